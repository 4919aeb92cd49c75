// One named file of the process, shared by every engine file that opens the
// name. Each opener gets its own handle number and names it in every call.
// Results that can fail are a handle (1 or more) or 0 on success, or the
// negated engine error code; nothing here raises.
//
// The file section guards handles, positions, the size and every read, write
// and seek; it is re-entrant so that a caller may hold it across a seek and
// the transfer that follows. The lock section guards the lock list. A caller
// that holds a registry list lock may enter these sections, never the other
// way round.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/core/TScopedLock.h"
#include "dbengine/util/TRankedMutex.h"

namespace qdb {

class TDataEngine;

// Seek origins.
constexpr uint16_t kSeekFromStart = 0;
constexpr uint16_t kSeekFromCurrent = 1;
// A physical file adds the offset to the end, an in-memory file counts it
// back from the end.
constexpr uint16_t kSeekFromEnd = 2;

// Starting room of the lists and the step by which the lock list grows. The
// lock list gets its room with its first lock: a table's files opened for one
// statement take one lock or none, and room for thousands at every open made
// the heap grow and shrink again at every statement.
constexpr size_t kInitialLockListRoom = 64;
constexpr size_t kLockListGrowth = 1024;
constexpr size_t kInitialHandleListRoom = 64;

// A byte-range lock held through a file object. Owner is the handle that took
// it (0 for a lock taken without one); only that owner can release it.
struct TLockRecord {
    int64_t Start = 0;
    int64_t End = 0;  // Start + Length - 1
    int64_t Length = 0;
    int32_t Owner = 0;
};

struct THandleRecord {
    uint32_t Handle = 0;
    int64_t Position = 0;
};

class TBaseFile {
  public:
    explicit TBaseFile(TDataEngine& engine);
    virtual ~TBaseFile();
    TBaseFile(const TBaseFile&) = delete;
    TBaseFile& operator=(const TBaseFile&) = delete;

    virtual int64_t GetFileSize();
    // A new, empty file: a new handle at position 0, size 0.
    virtual int32_t CreateNew();
    // A new handle at position 0; the size stays.
    virtual int32_t Open();
    // A handle that is not open is ignored. Locks that the handle still owns
    // are released with it.
    virtual int32_t Close(int32_t handle);
    virtual int32_t Rename(std::string_view newName);
    virtual int32_t Delete();
    // Bytes transferred; 0 for a handle that is not open, -1 when the system
    // call fails.
    virtual int32_t Read(int32_t handle, void* buffer, int32_t count);
    // Count 0 cuts or extends the file at the handle's position.
    virtual int32_t Write(int32_t handle, const void* buffer, int32_t count);
    virtual bool Flush(int32_t handle);
    // The new position; 0 for a handle that is not open.
    virtual int64_t Seek(int32_t handle, int64_t offset, uint16_t origin);
    // Exclusive and never waiting: false at once when the range overlaps any
    // lock held through this object, by any owner.
    virtual bool Lock(int64_t offset, int64_t length, int32_t owner = 0);
    // Releases the lock of owner that starts at offset; the length is not
    // compared. False when there is none.
    virtual bool Unlock(int64_t offset, int64_t length, int32_t owner = 0);

    void LockLockSection();
    void UnlockLockSection();
    void LockFileSection();
    void UnlockFileSection();

    // Binary search by start: true when a lock starts exactly at offset;
    // otherwise index is the insertion place.
    bool FindLock(int64_t offset, int32_t& index) const;
    // Index of the handle's record, or -1.
    int32_t GetHandlePos(int32_t handle) const;
    void FreeLocks();
    void FreeHandles();

    TDataEngine& Engine() const { return engine_; }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string_view name);
    uint16_t OpenCount() const { return openCount_; }
    const std::vector<TLockRecord>& Locks() const { return locks_; }

    // Set by the registry before CreateNew or Open.
    bool Exclusive = false;
    bool ReadOnly = false;
    bool ReadOnlyAttribute = false;
    bool Temporary = false;
    bool Hidden = false;
    // CreateNew fails when the name exists in any form.
    bool CreateExclusively = false;

  protected:
    // Whether [offset, offset + length) may be locked, and where its record
    // goes. Caller holds the lock section.
    bool CanLock(int64_t offset, int64_t length, int32_t& index) const;
    void InsertLock(int32_t index, int64_t offset, int64_t length, int32_t owner);
    // Index of owner's lock starting at offset, or -1. Caller holds the lock section.
    int32_t FindOwnedLock(int64_t offset, int32_t owner) const;
    void RemoveLock(int32_t index);
    // Releases one lock record; a physical file also tells the system.
    virtual void ReleaseLock(const TLockRecord& lock);
    void ReleaseLocksOf(int32_t owner);

    THandleRecord* FindHandle(int32_t handle);
    int32_t AddHandle();

    int64_t fileSize_ = 0;

  private:
    TDataEngine& engine_;
    TRankedMutex lockSection_{TLockRank::LockSection};
    TRankedMutex fileSection_{TLockRank::FileSection};
    std::string fileName_;
    std::vector<TLockRecord> locks_;
    uint16_t openCount_ = 0;
    std::vector<THandleRecord> handles_;
    uint32_t lastHandle_ = 0;
};

// Holds a file's file section for a scope.
using TFileSectionGuard = TScopedLock<TBaseFile, &TBaseFile::LockFileSection, &TBaseFile::UnlockFileSection>;

// Holds the file sections of two files (the same one or two) for a scope,
// taken in address order so that crossed copies never wait on each other.
class TFileSectionPairGuard {
  public:
    TFileSectionPairGuard(TBaseFile& a, TBaseFile& b);
    ~TFileSectionPairGuard();
    TFileSectionPairGuard(const TFileSectionPairGuard&) = delete;
    TFileSectionPairGuard& operator=(const TFileSectionPairGuard&) = delete;

  private:
    TBaseFile& first_;
    TBaseFile& second_;
};

}  // namespace qdb
