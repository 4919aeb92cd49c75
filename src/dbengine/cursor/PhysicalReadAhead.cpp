/*
 * Alternates between counting a run of set bits and stepping over a gap, which adds nothing to the
 * count, until the maximum is reached or no set bit follows within reach.
 */
#include "dbengine/cursor/PhysicalReadAhead.h"

namespace qdb {

int32_t CountSequentialBits(const TRecordsBitmap& bitmap, int32_t current, int32_t maximum,
                            uint8_t direction) {
    const int32_t step = direction == 1 ? 1 : -1;
    const int32_t last = bitmap.NumOfBits();
    auto inside = [&](int32_t r) { return r >= 1 && r <= last; };
    auto set = [&](int32_t r) { return inside(r) && bitmap.IsBitSet(r); };
    int32_t count = 1;
    int32_t r = current + step;
    while (count < maximum) {
        while (count < maximum && set(r)) {
            ++count;
            r += step;
        }
        // Past the unset record; bridge a short gap.
        r += step;
        const int32_t gapStart = r;
        // Multiplying by step keeps the distance positive backward too. With maximum 8, distances
        // 0 to 2 pass, so four unset records are bridged, counting the one skipped above.
        while (count < maximum && inside(r) && !bitmap.IsBitSet(r) && (r - gapStart) * step <= maximum / 4)
            r += step;
        if (!set(r)) break;
    }
    return count;
}

}  // namespace qdb
