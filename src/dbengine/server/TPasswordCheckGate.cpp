/*
 * Counts password checks running and waiting under one lock. Enter takes a free turn or queues for
 * one, and Leave gives it back and wakes one waiter.
 */
#include "dbengine/server/TPasswordCheckGate.h"

#include <algorithm>

namespace qdb {

void TPasswordCheckGate::SetLimits(int running, int waiting, uint32_t waitMs) {
    std::lock_guard lock(lock_);
    maxRunning_ = std::max(1, running);
    maxWaiting_ = std::max(0, waiting);
    wait_ = std::chrono::milliseconds(waitMs);
    // Raising the limit from 2 to 5 frees three turns at once, so all waiters must look again.
    turn_.notify_all();
}

bool TPasswordCheckGate::Enter() {
    std::unique_lock lock(lock_);
    if (running_ < maxRunning_ && waiting_ == 0) {
        ++running_;
        return true;
    }
    if (waiting_ >= maxWaiting_) return false;
    ++waiting_;
    // The count is tested once more at timeout, so a turn freed late still counts.
    const bool got = turn_.wait_for(lock, wait_, [this] { return running_ < maxRunning_; });
    --waiting_;
    if (!got) return false;
    ++running_;
    return true;
}

void TPasswordCheckGate::Leave() {
    {
        std::lock_guard lock(lock_);
        if (running_ > 0) --running_;
    }
    turn_.notify_one();
}

int TPasswordCheckGate::Running() const {
    std::lock_guard lock(lock_);
    return running_;
}

int TPasswordCheckGate::Waiting() const {
    std::lock_guard lock(lock_);
    return waiting_;
}

}  // namespace qdb
