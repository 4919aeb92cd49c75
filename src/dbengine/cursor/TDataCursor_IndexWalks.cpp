// Key-range walks of the current index for the filter bitmaps and the
// optimizer's counts.
#include <cstring>

#include "dbengine/cursor/TDataCursor.h"

namespace qdb {

void TDataCursor::NavigateIndexedRecords(const uint8_t* /*low*/, const uint8_t* /*high*/,
                                         TRecordsBitmap& bitmap) {
    bitmap.ClearBits();
}

int32_t TDataCursor::CountIndexedRecords(const uint8_t* /*low*/, const uint8_t* /*high*/) {
    return 0;
}

int TDataCursor::CompareRangeKeys(const uint8_t* a, const uint8_t* b) {
    return std::memcmp(a, b, GetCurrentKeyLength());
}

}  // namespace qdb
