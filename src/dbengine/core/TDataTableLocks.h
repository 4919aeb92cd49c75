// One slot of a database's lock file: a table's name, its permanent slot
// number and the table-level locks this directory object holds for it.
//
// Lock bytes of slot s (all in the lock file's lock space, never data):
//   read         one random byte of [TableReadLockTop - s * 65535, TableReadLockTop - (s - 1) * 65535)
//   write        the whole of that region
//   transaction  the byte at TransLockTop - s
// Many readers coexist because each picks its own byte; a writer holds every
// byte and so excludes readers and other writers.
//
// The held set records what this object holds: a bit is set only after its
// lock was obtained and cleared only after it was released. While a bit is
// set (also when the directory set it for every slot at once) the operations
// below do not lock again and report no new lock. A failed lock leaves the
// held set as it was. Errors are engine errors naming the table and the
// database.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qdb {

class TDataDirectoryLocks;

constexpr uint8_t kHeldRead = 1;
constexpr uint8_t kHeldWrite = 2;
constexpr uint8_t kHeldTransaction = 4;

class TDataTableLocks {
  public:
    TDataTableLocks(TDataDirectoryLocks& owner, int32_t slot, std::string_view name);
    TDataTableLocks(const TDataTableLocks&) = delete;
    TDataTableLocks& operator=(const TDataTableLocks&) = delete;

    // False and nothing taken when any lock is held already; true when the
    // read lock was taken. QDB_READLOCK after all attempts.
    bool ReadLock();
    // QDB_READUNLOCK when the release fails.
    void ReadUnlock();
    // False when the write lock is held already. withTransactionByte also
    // takes the transaction byte when it is not held; true only when this call
    // took it. QDB_WRITELOCK after all attempts, with the byte given back.
    bool WriteLock(bool withTransactionByte);
    // QDB_WRITEUNLOCK when a release fails.
    void WriteUnlock(bool withTransactionByte);
    // False when the transaction byte is held already. QDB_TRANSLOCK.
    bool TransLock();
    // QDB_TRANSUNLOCK.
    void TransUnlock();

    // The name as a length byte and its characters; Read returns the bytes used.
    void Write(uint8_t* destination) const;
    int32_t ImageSize() const { return 1 + int32_t(name_.size()); }

    std::string GetProperDataDirectoryName() const;
    TDataDirectoryLocks& Owner() const { return owner_; }
    int32_t Slot() const { return slot_; }
    const std::string& Name() const { return name_; }
    uint8_t Held() const { return held_; }
    bool Holds(uint8_t bits) const { return (held_ & bits) != 0; }
    uint16_t ReadByte() const { return readByte_; }

    // The slot's shared change counter (TSharedChangeCounters); without one
    // HasChangeCounter is false and the others answer 0.
    bool HasChangeCounter() const;
    uint64_t ReadChangeCounter() const;
    uint64_t AdvanceChangeCounter();

    // The directory-wide locks mark every slot at once.
    void SetHeld(uint8_t bits) { held_ |= bits; }
    void ClearHeld(uint8_t bits) { held_ &= uint8_t(~bits); }

    // Where the slot's locks lie in the lock file.
    int64_t ReadRegionStart() const;
    int64_t WriteRegionStart() const;
    int64_t TransactionByte() const;

  private:
    [[noreturn]] void Raise(uint16_t code) const;

    TDataDirectoryLocks& owner_;
    int32_t slot_;
    std::string name_;
    uint8_t held_ = 0;
    uint16_t readByte_ = 0;
};

}  // namespace qdb
