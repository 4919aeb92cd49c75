// A statement's result cursor on a remote database, run again: the server's result
// is fresh, so what the client kept of the old one goes.
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursor.h"

namespace qdb {

void TDataCursor::ResetRemoteResult() {
    if (remote_) remote_->DropKeptReply();
    blobs_->Clear();
    filters_->DropAllFilters();
    rangeActive_ = false;
}

}  // namespace qdb
