#include "dbengine/cursor/TProgressReporter.h"

#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TDataCursor.h"

namespace qdb {

TProgressReporter::TProgressReporter(TDataCursor& cursor) : cursor_(cursor) {
    const TDataSession* session = cursor.GetDataSession();
    step_ = std::max<int>(1, session ? session->GetProgressPercent() : 100);
}

void TProgressReporter::Send(int percent) {
    last_ = percent;
    cursor_.Callbacks().DoProgress(uint16_t(percent));
}

void TProgressReporter::Finish() {
    if (last_ != 100) cursor_.Callbacks().DoProgress(100);
}

}  // namespace qdb
