// What the buffered files of a table need of the objects around them: the
// cursor on whose behalf a block is read and the shared open table that owns
// the files. The cursor (TDataCursor) and the shared table (TDataTable) derive
// from these interfaces; the data, index and BLOB files (TDataFile, TIndexFile,
// TBlobFile) derive from TBufferedFile and use the layout values below.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dbengine/core/TBuffer.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

class TDataSession;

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

// Where a header repair reports each fault it finds, one line each: the
// repairing cursor's log. An empty one reports nothing; the answer still tells.
using THeaderFaultLog = std::function<void(std::string_view fault)>;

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
    // A statement's result table that only its statement opens.
    virtual bool IsPrivateResultTable() { return false; }
};

// What the data, index and BLOB files ask of their table beyond the cache:
// the table cipher and the password check. TDataTable implements it.
class TTableFileOwner : public TTableFileServices {
  public:
    // Raises QDB_NOTSUFFTABLERIGHTS unless a password of the session made the digest.
    virtual void VerifyDigest(const TMD5Digest& digest) = 0;
    // The table cipher in place, keyed from the password the table was opened with.
    virtual void Encrypt(void* buffer, int32_t size) = 0;
    virtual void Decrypt(void* buffer, int32_t size) = 0;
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
