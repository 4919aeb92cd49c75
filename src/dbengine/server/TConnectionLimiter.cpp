/*
 * Keeps one count per address and a total under one mutex; both rise and fall together, so the
 * total is the sum of the table's counts. A refused TryAcquire leaves both as they were.
 */
#include "dbengine/server/TConnectionLimiter.h"

namespace qdb {

void TConnectionLimiter::SetLimits(int maxTotal, int maxPerAddress) {
    std::lock_guard lock(lock_);
    maxTotal_ = maxTotal;
    maxPerAddress_ = maxPerAddress;
}

bool TConnectionLimiter::TryAcquire(const std::string& address) {
    std::lock_guard lock(lock_);
    if (total_ >= maxTotal_) return false;
    int& count = perAddress_[address];
    if (count >= maxPerAddress_) {
        // The lookup above made an entry of 0 for a new address; when the per-address limit is 0
        // or less it would otherwise stay.
        if (count == 0) perAddress_.erase(address);
        return false;
    }
    ++count;
    ++total_;
    return true;
}

void TConnectionLimiter::Release(const std::string& address) {
    std::lock_guard lock(lock_);
    auto it = perAddress_.find(address);
    if (it == perAddress_.end()) return;
    --total_;
    // Addresses without a connection are forgotten, so the table stays as small as the load.
    if (--it->second == 0) perAddress_.erase(it);
}

int TConnectionLimiter::Count() const {
    std::lock_guard lock(lock_);
    return total_;
}

int TConnectionLimiter::CountOf(const std::string& address) const {
    std::lock_guard lock(lock_);
    auto it = perAddress_.find(address);
    return it == perAddress_.end() ? 0 : it->second;
}

}  // namespace qdb
