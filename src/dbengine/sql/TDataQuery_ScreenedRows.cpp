// The row walk of a single table whose remaining conditions are typed tests
// of its record image: the records are tested where the scan window holds
// them, and only the rows that pass are copied out. The rows, their order and
// the progress steps are those of the row-by-row walk.
#include <algorithm>

#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TPhysicalWalk.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/util/expr/FilterBuilder.h"

namespace qdb {

bool TDataQuery::WalkScreenedRows(const std::function<bool()>& onRow, bool& done) {
    if (SourceTables.size() != 1 || ScanExpression || !TempScanExpression || !tempScanTyped_ ||
        !tempScanTyped_->ReadsImageOnly() || BlobResultColumns || !ContainsFields(TempScanTokens.get()))
        return false;
    TSourceTable& table = *SourceTables.front();
    if (tempScanTable_ != &table || !table.Cursor || !table.Joins.empty() || table.SeekingJoin ||
        table.JoinScanTokens)
        return false;
    TDataCursor& cursor = *table.Cursor;
    const TTypedFilter& typed = *tempScanTyped_;
    const int32_t total = std::max<int32_t>(1, cursor.GetRecordCount());
    const int32_t step = std::max<int32_t>(1, GetProgressPercent());
    int32_t counter = 1;
    int32_t lastPercent = 0;
    bool abort = false;
    bool stopped = false;
    using TWalkScreen = TPhysicalWalk::TWalkScreen;
    uint8_t* buffer = table.RecordBuffer.data();
    table.EOF_ = false;
    TPhysicalWalk(cursor).Walk(
        buffer,
        [&](const uint8_t* image) {
            // Only live records are rows of the source.
            if (image[0] != 0) return TWalkScreen::Skip;
            const int32_t percent = int32_t(int64_t(counter) * 100 / total);
            if (percent >= lastPercent + step) {
                AbortProgress(uint16_t(std::min(percent, 100)), abort);
                lastPercent = percent;
                if (abort) return TWalkScreen::Stop;
            }
            ++counter;
            return typed.Matches(image) ? TWalkScreen::Take : TWalkScreen::Skip;
        },
        [&](int32_t) {
            stopped = !onRow();
            return !stopped;
        });
    if (abort) {
        done = false;
        return true;
    }
    // Past the last row the buffer is blank, as a read at the end leaves it.
    if (!stopped) {
        table.EOF_ = true;
        cursor.ClearRecord(buffer);
    }
    if (lastPercent != 100) {
        bool ignored = false;
        AbortProgress(100, ignored);
    }
    done = true;
    return true;
}

}  // namespace qdb
