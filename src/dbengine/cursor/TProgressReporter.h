// Progress of a long cursor operation: reported when it has moved on by the
// session's progress step, and 100 at the end unless that was the last report.
#pragma once

#include <algorithm>
#include <cstdint>

namespace qdb {

class TDataCursor;

class TProgressReporter {
  public:
    explicit TProgressReporter(TDataCursor& cursor);
    // Asked for each record: only a report that is due leaves the inline test.
    void Report(int64_t done, int64_t total) {
        if (total <= 0) return;
        const int percent = int(std::min<int64_t>(100, done * 100 / total));
        if (last_ + step_ <= percent) Send(percent);
    }
    void Finish();

  private:
    void Send(int percent);

    TDataCursor& cursor_;
    int step_ = 100;
    int last_ = 0;
};

}  // namespace qdb
