// Following the server cursor: its position and counts after each request, the
// table's description from the open, and a statement's result run again.
#include "dbengine/cursor/TRemoteCursor.h"

#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TBlobFile.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

TRemoteCursor::TRemoteCursor(TDataCursor& cursor, bool noHandle)
    : cursor_(cursor), requests_(cursor.GetDataDirectory(), &cursor, noHandle) {}

void TRemoteCursor::LoadTableInfo(const TRemoteTableInfo& info) {
    TTableFiles& files = cursor_.Files();
    files.Data().SetRemoteDescription(info.DataHeader, info.Fields);
    files.Index().SetRemoteDescription(info.IndexHeader, info.Indexes);
    files.Blob().RestoreHeaderImage(info.BlobHeader);
    // The server's read-only answer includes this open's own wish, which says
    // nothing of what other cursors of the session may do.
    cursor_.dataTable_->SetRemoteReadOnly(info.ReadOnly && !cursor_.ReadOnly, info.NoLocking);
    if (info.ReadOnly) cursor_.ReadOnly = true;
}

void TRemoteCursor::ApplyCursorInfo(const TRemoteCursorInfo& info, bool position) {
    recordCount_ = info.RecordCount;
    if (cursor_.dataTable_ && cursor_.DataFile().GetFieldCount() > 0)
        cursor_.DataFile().SetRemoteVariableInfo(info.PhysicalRecordsUsed, info.LastAutoIncID,
                                                 info.LastUpdated, info.TotalRecordCount);
    if (!position) return;
    cursor_.currentKeyNumber_ = info.RecordNumber;
    cursor_.currentPhysicalRecord_ = info.PhysicalRecordNumber;
    cursor_.isBOF_ = info.IsBOF;
    cursor_.isEOF_ = info.IsEOF;
}

void TRemoteCursor::ForgetCursorInfo() {
    recordCount_ = 0;
    requests_.MutableInfo() = TRemoteCursorInfo{};
}

// The server's result is fresh, so what the client kept of the old one goes.
void TRemoteCursor::ResetResult() {
    requests_.DropKeptReply();
    cursor_.Blobs().Clear();
    cursor_.Filters().DropAllFilters();
    cursor_.rangeActive_ = false;
}

}  // namespace qdb
