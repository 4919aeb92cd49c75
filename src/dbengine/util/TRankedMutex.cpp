#include "dbengine/util/TRankedMutex.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#if !defined(NDEBUG) && !defined(QUORV_LOCK_ORDER_CHECKS)
#define QUORV_LOCK_ORDER_CHECKS 1
#endif

namespace qdb {

namespace {

#if defined(QUORV_LOCK_ORDER_CHECKS)
// The ranked locks this thread holds, in the order taken; a re-entered lock
// appears once per entry. A plain array: it must outlive every destructor that
// runs at exit, the engine object's included.
constexpr int kMaxHeldLocks = 256;
thread_local const TRankedMutex* heldLocks[kMaxHeldLocks];
thread_local int heldCount = 0;

[[noreturn]] void Fail(const char* what, const TRankedMutex& next, const TRankedMutex* conflict) {
    std::fprintf(stderr, "%s: %s taken while holding %s\n", what, LockRankName(next.Rank()),
                 conflict ? LockRankName(conflict->Rank()) : "too many locks");
    std::abort();
}

void CheckOrder(const TRankedMutex& next) {
    if (const TRankedMutex* conflict = LockOrderConflict({heldLocks, size_t(heldCount)}, next))
        Fail("Lock order violated", next, conflict);
    if (heldCount == kMaxHeldLocks) Fail("Lock order not tracked", next, nullptr);
}

void Record(const TRankedMutex* m) {
    heldLocks[heldCount++] = m;
}

void Forget(const TRankedMutex* m) {
    for (int i = heldCount - 1; i >= 0; --i) {
        if (heldLocks[i] != m) continue;
        std::copy(heldLocks + i + 1, heldLocks + heldCount, heldLocks + i);
        --heldCount;
        return;
    }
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
    Record(this);
#endif
}

void TRankedMutex::unlock() {
#if defined(QUORV_LOCK_ORDER_CHECKS)
    Forget(this);
#endif
    mutex_.unlock();
}

}  // namespace qdb
