// Progress of a long cursor operation: reported when it has moved on by the
// session's progress step, and 100 at the end unless that was the last report.
#pragma once

#include <algorithm>
#include <cstdint>

#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TDataCursor.h"

namespace qdb {

class TProgressReporter {
  public:
    explicit TProgressReporter(TDataCursor& cursor) : cursor_(cursor) {
        const TDataSession* session = cursor.GetDataSession();
        step_ = std::max<int>(1, session ? session->GetProgressPercent() : 100);
    }
    void Report(int64_t done, int64_t total) {
        if (total <= 0) return;
        const int percent = int(std::min<int64_t>(100, done * 100 / total));
        if (last_ + step_ <= percent) {
            last_ = percent;
            cursor_.Callbacks().DoProgress(uint16_t(percent));
        }
    }
    void Finish() {
        if (last_ != 100) cursor_.Callbacks().DoProgress(100);
    }

  private:
    TDataCursor& cursor_;
    int step_ = 100;
    int last_ = 0;
};

}  // namespace qdb
