// The lock file of one database directory ("qdb.lck" unless the engine's
// LockFileName says otherwise) as one directory object uses it.
//
// The file gives every table of the directory a permanent slot, 1 to 4096:
// its place in the name list the file stores. Slots are never reused or
// reordered; the list only grows. File image, little-endian:
//   0   int32  change counter, advanced (WrapIncInteger) at every write of the list
//   4   int32  L = 4 + sum over the names of (1 + length)
//   8   ...    the names in slot order, each a length byte and its characters
// The file is L + 4 bytes long. A file shorter than 8 bytes reads as an empty
// list.
//
// No process sees the file before its first list: the creator writes it whole
// under a new name beside it and renames it into place, a rename that never
// replaces. When two processes make it at once, the one whose rename succeeds
// made it; the other deletes its own and opens the one in place. A creator that
// dies before its rename leaves only its own file ("qdb.lck.<process>-<random>").
// The in-memory database's lock file, which no other process can open, is
// made in place.
//
// Far beyond its end lies the directory's lock space (TDataEngine's lock-region
// constants):
//   [TransLockTop, TransLockTop + 65535)          the name list: read lock while reading, write lock while
//   adding [TransLockTop - 4096, TransLockTop)           a full-database transaction; byte TransLockTop - s
//   is slot s's slot s: [TableReadLockTop - s * 65535, + 65535)  the slot's read and write locks
// All slot regions together are the transaction write region.
//
// Locks are byte-range locks of the file object (OFD locks between processes,
// the file object's list between sessions of one process), so each directory
// object's locks are its own. Waiting is sleeping between attempts on the
// calling thread; there is no queue.
//
// A lock file that cannot be made or opened, or that is marked read-only,
// makes the database read-only: every lock then succeeds at once without the
// system, and the name list lives only in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/core/TDataTableLocks.h"
#include "dbengine/core/TEngineFile.h"
#include "dbengine/core/TSharedChangeCounters.h"

namespace qdb {

class TDataEngine;

// What the lock file asks of the directory that owns it.
class TLockFileOwner {
  public:
    virtual ~TLockFileOwner() = default;
    virtual TDataEngine& Engine() const = 0;
    // With a trailing separator; empty for the in-memory database.
    virtual std::string GetDirectoryPath() const = 0;
    virtual bool GetInMemory() const = 0;
    virtual std::string GetProperDataDirectoryName() const = 0;
    // The database's table names without extensions, in listing order.
    virtual void ListTableNames(std::vector<std::string>& names) = 0;
};

constexpr int32_t kMaxTableSlots = 4096;
// Attempts and waits of the name-list locks; the table settings do not apply.
constexpr uint16_t kLockFileRetryCount = 32768;
constexpr uint16_t kLockFileWaitTime = 3;
constexpr int kLockFileOpenAttempts = 11;
constexpr int kLockFileOpenWait = 100;
// New names tried for making the lock file when one is taken.
constexpr int kLockFileTempAttempts = 8;

class TDataDirectoryLocks {
  public:
    explicit TDataDirectoryLocks(TLockFileOwner& directory);
    ~TDataDirectoryLocks();
    TDataDirectoryLocks(const TDataDirectoryLocks&) = delete;
    TDataDirectoryLocks& operator=(const TDataDirectoryLocks&) = delete;

    // Opens the lock file, making it when it does not exist, and loads the
    // name list. Never raises: a failure leaves the database read-only.
    void Open();

    // A shared lock on one random byte of the 65535-byte region at
    // regionStart; readByte gets the byte. False after retryCount + 1 attempts.
    bool ReadLock(uint16_t& readByte, int64_t regionStart, uint16_t retryCount, uint16_t waitTime);
    bool ReadUnlock(uint16_t readByte, int64_t regionStart);
    bool WriteLock(int64_t start, int64_t length, uint16_t retryCount, uint16_t waitTime);
    bool WriteUnlock(int64_t start, int64_t length);

    // The name list's own locks; QDB_LOCKREADLOCK, QDB_LOCKREADUNLOCK,
    // QDB_LOCKWRITELOCK, QDB_LOCKWRITEUNLOCK.
    void ReadLockFile();
    void ReadUnlockFile();
    void WriteLockFile();
    void WriteUnlockFile();

    // Load and store the name list (inside the file's file section).
    void ReadDataTables();
    void WriteDataTables();
    void PopulateDataTables();
    // Index in the list, or -1; file-name comparison.
    int32_t FindDataTable(std::string_view name) const;
    // The slot of the name, added to the file when it is not there yet.
    TDataTableLocks& AddDataTable(std::string_view name);
    // QDB_DATABASEFULL when every slot is taken.
    void CheckTableLimit();
    void FreeDataTableLocks();

    // A full-database transaction: QDB_TRANSLOCK, QDB_TRANSUNLOCK.
    void TransLockDataDirectory();
    void TransUnlockDataDirectory();
    // The write locks of every slot, for a commit: QDB_TRANSLOCK, QDB_TRANSUNLOCK.
    void TransWriteLockDataDirectory();
    void TransWriteUnlockDataDirectory();

    std::string GetProperDataDirectoryName() const;
    TDataEngine& Engine() const;
    bool ReadOnly() const { return readOnly_; }
    // This object made the lock file.
    bool Created() const { return created_; }
    int32_t ChangeCounter() const { return changeCounter_; }
    const std::vector<std::unique_ptr<TDataTableLocks>>& TableLocks() const { return tableLocks_; }
    TEngineFile& LockFile() { return lockFile_; }
    // The tables' change counters that every process of the machine shares;
    // unavailable for a read-only or in-memory database.
    TSharedChangeCounters& ChangeCounters() { return changeCounters_; }

  private:
    // Makes the lock file when it does not exist; only the process that
    // creates it writes the first list. False when it could not be made and
    // nobody else made it.
    bool CreateLockFile();
    bool CreateLockFileInPlace();
    // True when this object's file, list and all, was put in place.
    bool PublishLockFile();
    // Makes lockFile_'s new file with the first list and closes it; a file it
    // could not finish is deleted.
    bool WriteTempLockFile();
    void DeleteTempLockFile();
    bool TryOpenLockFile();
    void MarkAll(uint8_t bits, bool held);
    [[noreturn]] void Raise(uint16_t code) const;

    TLockFileOwner& directory_;
    TEngineFile lockFile_;
    TSharedChangeCounters changeCounters_;
    std::vector<uint8_t> scratch_;
    int32_t changeCounter_ = 0;
    uint16_t readByte_ = 0;
    std::vector<std::unique_ptr<TDataTableLocks>> tableLocks_;
    bool readOnly_ = false;
    bool created_ = false;
};

}  // namespace qdb
