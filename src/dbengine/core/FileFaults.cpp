#include "dbengine/core/FileFaults.h"

#include <atomic>

namespace qdb {

namespace {

std::atomic<int32_t> writesUntilFault{0};

}  // namespace

void SetWriteFaultAfter(int32_t writes) {
    writesUntilFault.store(writes > 0 ? writes : 0);
}

bool WriteFaultDue() {
    int32_t left = writesUntilFault.load(std::memory_order_relaxed);
    while (left > 0) {
        if (writesUntilFault.compare_exchange_weak(left, left - 1)) return left == 1;
    }
    return false;
}

}  // namespace qdb
