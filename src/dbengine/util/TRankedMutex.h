// A re-entrant mutex with a place in the engine's lock order.
//
// The order, outermost first. A thread holding a lock may take another only
// of a higher rank, or of the same rank at a higher address (two file
// sections of one copy are taken by address), or one it already holds:
//
//   DataSessionList  the engine's list of sessions
//   SessionRequest   one session's request lock
//   LocaleSettings   the engine's saved locale settings
//   PhysicalFileList the registry's list of physical files
//   MemoryFileList   the registry's list of in-memory files
//   FileSection      one file object's handles, positions and size
//   LockSection      one file object's list of byte-range locks
//
// Builds with QUORV_LOCK_ORDER_CHECKS (debug and sanitizer builds) abort with
// both locks named when a thread takes a lock against this order.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>

namespace qdb {

enum class TLockRank : uint8_t {
    DataSessionList = 1,
    SessionRequest,
    LocaleSettings,
    PhysicalFileList,
    MemoryFileList,
    FileSection,
    LockSection,
};

const char* LockRankName(TLockRank rank);

class TRankedMutex;

// The held lock that forbids taking next, or nullptr when the order allows it.
const TRankedMutex* LockOrderConflict(std::span<const TRankedMutex* const> held, const TRankedMutex& next);

class TRankedMutex {
  public:
    explicit TRankedMutex(TLockRank rank) : rank_(rank) {}
    TRankedMutex(const TRankedMutex&) = delete;
    TRankedMutex& operator=(const TRankedMutex&) = delete;

    void lock();
    void unlock();
    TLockRank Rank() const { return rank_; }

  private:
    std::recursive_mutex mutex_;
    const TLockRank rank_;
};

}  // namespace qdb
