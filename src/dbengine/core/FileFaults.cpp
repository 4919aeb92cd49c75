/*
 * Two independent atomic countdowns, armed by the Set functions and stepped by the write path,
 * where 0 means disarmed.
 */
#include "dbengine/core/FileFaults.h"

#include <unistd.h>

#include <atomic>

namespace qdb {

namespace {

std::atomic<int32_t> writesUntilFault{0};
std::atomic<int32_t> writesUntilCut{0};

// Counts one down; true when it reached its end.
bool CountDown(std::atomic<int32_t>& counter) {
    int32_t left = counter.load(std::memory_order_relaxed);
    while (left > 0) {
        // A failed exchange reloads left, so each count is taken once; armed with 2, the calls
        // give false, true, then false.
        if (counter.compare_exchange_weak(left, left - 1)) return left == 1;
    }
    return false;
}

}  // namespace

void SetWriteFaultAfter(int32_t writes) {
    writesUntilFault.store(writes > 0 ? writes : 0);
}

bool WriteFaultDue() {
    return CountDown(writesUntilFault);
}

void SetWriteCutAfter(int32_t writes) {
    writesUntilCut.store(writes > 0 ? writes : 0);
}

void WriteCutPoint() {
    if (CountDown(writesUntilCut)) _exit(137);
}

}  // namespace qdb
