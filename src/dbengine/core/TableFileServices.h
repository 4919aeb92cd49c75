// What the buffered files of a table need of the objects around them: the
// cursor on whose behalf a block is read and the shared open table that owns
// the files. The cursor (TDataCursor) and the shared table (TDataTable) derive
// from these interfaces; the data, index and BLOB files (TDataFile, TIndexFile,
// TBlobFile) derive from TBufferedFile and use the layout values below.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/core/TBuffer.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

class TDataSession;
class TDataCursor;

// Table files of the cursor layer.
class TDataFile;
class TIndexFile;
class TBlobFile;
class TRecord;
class TPage;
class TBlock;

// Directions of navigation as the cursor passes them to the cache. 0 reads
// no more than the block asked for.
constexpr uint8_t kDirectionNone = 0;
constexpr uint8_t kDirectionForward = 1;
constexpr uint8_t kDirectionBackward = 2;

// What the cache asks of the cursor that wants a block.
class TCursorFileServices {
  public:
    virtual ~TCursorFileServices() = default;

    virtual TDataSession* GetDataSession() = 0;
    // False when the cursor already holds the table's lock state; otherwise
    // the table's read lock, true when it was newly taken and the table had
    // changed (every cache of the table has then been emptied).
    virtual bool InternalReadLockTable() = 0;
    // How many records from the current one on lie in sequence in the
    // direction: at least 1, at most maximum.
    virtual int32_t GetNumReadAheadRecords(int32_t maximum, uint8_t direction) = 0;
    // The smaller of the BLOB blocks still to be read and maximum.
    virtual int32_t GetNumReadAheadBlocks(int32_t maximum, uint8_t direction) = 0;
};

// What a buffered file asks of the shared table that owns it.
class TTableFileServices {
  public:
    virtual ~TTableFileServices() = default;

    virtual TDataSession* GetDataSession() = 0;
    virtual bool GetIsRemote() = 0;
    // The table takes part in its directory's transaction: nothing may be written.
    virtual bool GetInTransaction() = 0;
    // Blocks or headers were written since the table was opened, so blocks
    // may exist only in memory and a read may come back short.
    virtual bool GetWritten() = 0;
    virtual void SetWritten(bool written) = 0;
    virtual std::string GetTableName() = 0;
    virtual std::string GetProperDataDirectoryName() = 0;
};

// What the data, index and BLOB files ask of their table beyond the cache:
// the table cipher and the password check. TDataTable implements it.
class TTableFileOwner : public TTableFileServices {
  public:
    // A header write changed the table for every other opener.
    virtual void SetTableChanged() = 0;
    // Raises QDB_NOTSUFFTABLERIGHTS unless a password of the session made the digest.
    virtual void VerifyDigest(const TMD5Digest& digest) = 0;
    // The table cipher in place, keyed from the password the table was opened with.
    virtual void Encrypt(void* buffer, int32_t size) = 0;
    virtual void Decrypt(void* buffer, int32_t size) = 0;
};

// What a cursor asks of the shared open table (TDataTable implements it). The
// files stay the table's; the cursor reads their headers and caches through
// these references.
//
// Locks: read and write locks are counted per table. Each successful
// ReadLockTable/WriteLockTable is matched by one unlock; only the first lock
// takes the byte lock and re-reads the headers, only the last unlock releases
// it. Record, table and semaphore locks keep the rules of the lock file.
class TCursorTableServices : public TTableFileOwner {
  public:
    virtual TDataFile& GetDataFile() = 0;
    virtual TIndexFile& GetIndexFile() = 0;
    // Null when the table has no BLOB fields.
    virtual TBlobFile* GetBlobFile() = 0;

    // A file of the table could only be opened for reading.
    virtual bool GetReadOnly() = 0;
    // A file carries the read-only attribute: no locks at all, implies read-only.
    virtual bool GetNoLocking() = 0;
    // The password the table was opened with; empty when none.
    virtual std::string GetPassword() = 0;

    // True when this lock was the first and a header had changed; the table's
    // caches are then empty.
    virtual bool ReadLockTable() = 0;
    virtual void ReadUnlockTable() = 0;
    virtual bool WriteLockTable() = 0;
    virtual void WriteUnlockTable() = 0;
    // Raise QDB_RECLOCKFAILED; true when the table changed meanwhile.
    virtual bool LockRecord(int32_t recordNumber) = 0;
    // Raises QDB_UNLOCKFAILED when the record is not locked here.
    virtual void UnlockRecord(int32_t recordNumber) = 0;
    virtual bool RecordIsLocked(int32_t recordNumber) = 0;
    // Raises QDB_LOCKED; true when the table changed meanwhile.
    virtual bool LockTable() = 0;
    virtual void UnlockTable() = 0;
    virtual bool TableIsLocked() = 0;
    virtual bool LockSemaphore(int32_t slot) = 0;
    virtual bool UnlockSemaphore(int32_t slot) = 0;

    virtual void FlushBuffers(bool adjustCache, bool dataChanged, bool forceOSFlush, bool indexChanged,
                              bool blobChanged) = 0;
    virtual void FreeBuffers(bool adjustBufferCount, bool rereadHeaders, bool rereadIndexDefinitions) = 0;
    virtual void FlushOSBuffers() = 0;
    virtual void UpdateHeaderStamps(bool data, bool index, bool blob) = 0;
};

// What a cursor asks of its open database (TDataDirectory implements it).
class TCursorDirectoryServices {
  public:
    virtual ~TCursorDirectoryServices() = default;

    virtual TDataSession* GetDataSession() = 0;
    // The database name used in messages.
    virtual std::string GetProperDataDirectoryName() = 0;
    // What a field's source table name holds: the database name on a server,
    // else the directory path.
    virtual std::string GetSourceDirectoryName() = 0;
    // The database's files live in memory; else the directory path, with a
    // trailing separator.
    virtual bool GetInMemory() = 0;
    virtual std::string GetDirectoryPath() = 0;
    // The shared table of that name, opened or found; raises QDB_OSEACCES when
    // an exclusive use and another use meet.
    virtual TCursorTableServices* OpenDataTable(std::string_view tableName, std::string_view errorTableName,
                                                bool exclusive, bool temporary, bool resultSet,
                                                bool sqlSource, bool attachOnly, bool checkHeaders) = 0;
    virtual void CloseDataTable(TCursorTableServices* table, bool discard, bool resultSet, bool sqlSource,
                                bool attachOnly) = 0;
    virtual void AddDataCursor(TDataCursor* cursor) = 0;
    virtual void RemoveDataCursor(TDataCursor* cursor) = 0;
    // Commits the transaction in progress, if any.
    virtual void CheckTransaction() = 0;
};

// ---------------------------------------------------------------------------
// Layout values of the three table files.

constexpr int32_t kDataHeaderSize = 512;
constexpr int32_t kIndexHeaderSize = 25088;
constexpr int32_t kBlobHeaderSize = 512;
// A stored index page and BLOB block start with a header of their own.
constexpr int32_t kIndexPageHeaderSize = 13;
constexpr int32_t kBlobBlockHeaderSize = 18;
// Every header write of any session or process advances this counter, the
// first four bytes of the data file's header; other openers compare it to
// notice changes.
constexpr int32_t kUpdateCounterOffset = 0;

constexpr uint8_t kDataMRUBuffers = 4;
constexpr uint8_t kIndexMRUBuffers = 2;
constexpr uint8_t kBlobMRUBuffers = 4;
constexpr uint8_t kDataBufferExpand = 64;
constexpr uint8_t kIndexBufferExpand = 4;
constexpr uint8_t kBlobBufferExpand = 32;

constexpr int64_t DataHeaderSize(int32_t fieldCount) {
    return kDataHeaderSize + int64_t(TFieldDefinition::ImageSize) * fieldCount;
}

inline int32_t ReadUpdateCounter(const uint8_t* header) {
    return ReadInt32LE(header + kUpdateCounterOffset);
}

// Buffers a file's cache may hold: what fits the engine's byte limit, at most
// the count limit, at least one. Without a buffer size the count alone.
constexpr int32_t CalculateBufferCapacity(int32_t maxBufferBytes, int32_t maxBufferCount,
                                          int32_t bufferSize) {
    if (bufferSize <= 0) return std::max(maxBufferCount, 1);
    const int64_t fits = int64_t(maxBufferBytes) / (int64_t(bufferSize) + int64_t(sizeof(TBuffer)));
    return int32_t(std::max<int64_t>(std::min<int64_t>(fits, maxBufferCount), 1));
}

// The data file reads ahead at most half of what its cache holds.
constexpr int32_t CalculateDataReadAhead(int32_t dataCapacity) {
    return std::max(1, dataCapacity / 2);
}

}  // namespace qdb
