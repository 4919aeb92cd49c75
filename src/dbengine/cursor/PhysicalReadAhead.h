// How many records of a record set lie ahead of the current one in physical
// order, for the data file's read-ahead.
#pragma once

#include <cstdint>

#include "dbengine/util/TRecordsBitmap.h"

namespace qdb {

// Walks the set's bitmap from current (exclusive) in the direction (1
// forward, any other backward), counting current as the first record. Gaps
// of up to maximum / 4 + 2 record numbers outside the set are bridged; the
// walk never leaves records 1 to the bitmap's size. At most maximum.
int32_t CountSequentialBits(const TRecordsBitmap& bitmap, int32_t current, int32_t maximum,
                            uint8_t direction);

}  // namespace qdb
