#include "dbengine/util/TRankedMutex.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#if !defined(NDEBUG) && !defined(QUORV_LOCK_ORDER_CHECKS)
#define QUORV_LOCK_ORDER_CHECKS 1
#endif

namespace qdb {

namespace {

#if defined(QUORV_LOCK_ORDER_CHECKS)
// The ranked locks this thread holds, in the order taken; a re-entered lock
// appears once per entry.
thread_local std::vector<const TRankedMutex*> heldLocks;

void CheckOrder(const TRankedMutex& next) {
    const TRankedMutex* conflict = LockOrderConflict(heldLocks, next);
    if (!conflict) return;
    std::fprintf(stderr, "Lock order violated: %s taken while holding %s\n", LockRankName(next.Rank()),
                 LockRankName(conflict->Rank()));
    std::abort();
}
#endif

}  // namespace

const char* LockRankName(TLockRank rank) {
    switch (rank) {
        case TLockRank::DataSessionList:
            return "DataSessionList";
        case TLockRank::SessionRequest:
            return "SessionRequest";
        case TLockRank::LocaleSettings:
            return "LocaleSettings";
        case TLockRank::PhysicalFileList:
            return "PhysicalFileList";
        case TLockRank::MemoryFileList:
            return "MemoryFileList";
        case TLockRank::FileSection:
            return "FileSection";
        case TLockRank::LockSection:
            return "LockSection";
    }
    return "?";
}

const TRankedMutex* LockOrderConflict(std::span<const TRankedMutex* const> held, const TRankedMutex& next) {
    // Re-entering a held lock never waits.
    if (std::find(held.begin(), held.end(), &next) != held.end()) return nullptr;
    for (const TRankedMutex* m : held) {
        if (m->Rank() > next.Rank()) return m;
        if (m->Rank() == next.Rank() && std::less<const TRankedMutex*>()(&next, m)) return m;
    }
    return nullptr;
}

void TRankedMutex::lock() {
#if defined(QUORV_LOCK_ORDER_CHECKS)
    CheckOrder(*this);
#endif
    mutex_.lock();
#if defined(QUORV_LOCK_ORDER_CHECKS)
    heldLocks.push_back(this);
#endif
}

void TRankedMutex::unlock() {
#if defined(QUORV_LOCK_ORDER_CHECKS)
    auto it = std::find(heldLocks.rbegin(), heldLocks.rend(), this);
    if (it != heldLocks.rend()) heldLocks.erase(std::next(it).base());
#endif
    mutex_.unlock();
}

}  // namespace qdb
