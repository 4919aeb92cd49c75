// The table header's values as one cursor sees them: the heads of the free
// chains and the index roots, the record ID, auto-increment and BLOB
// signature counters, the sizes of the table's files and the header's own
// values. The chains, roots and counters are the open table's; the header
// values come from the open table, or from the data file of a closed cursor.
// A remote cursor asks its server where the cursor did before.
//
// Errors: engine errors of the cursor (QDB_MEMOCORRUPT for the BLOB chain of
// a table without BLOB file, and whatever reading a closed file raises).
// Locks: the chains and counters change under the cursor's write lock, as
// its record writes hold it. The cursor owns one, made with it, used by the
// cursor's thread alone.
#pragma once

#include <cstdint>
#include <string>

#include "dbengine/cursor/storage/TableFileHeaders.h"

namespace qdb {

class TDataCursor;

class TCursorHeader {
  public:
    explicit TCursorHeader(TDataCursor& cursor) : cursor_(cursor) {}
    TCursorHeader(const TCursorHeader&) = delete;
    TCursorHeader& operator=(const TCursorHeader&) = delete;

    // --- Free chains and roots (TCursorHeader.cpp) ---------------------------------------
    int32_t GetNextFreeRecordNumber();
    void SetNextFreeRecordNumber(int32_t number);
    int32_t GetNextFreePageNumber();
    void SetNextFreePageNumber(int32_t number);
    // Of the cursor's active index.
    int32_t GetRootPageNumber();
    void SetRootPageNumber(int32_t number);
    // Of the text index's data pages.
    int32_t GetDataRootPageNumber();
    void SetDataRootPageNumber(int32_t number);
    int32_t GetNextFreeBlockNumber();
    void SetNextFreeBlockNumber(int32_t number);

    // --- Counters (TCursorHeader.cpp) --------------------------------------------------------
    int32_t GetLastRecordID();
    void SetLastRecordID(int32_t id);
    // QDB_TABLEFULL after 2,147,483,647.
    int32_t GetNextRecordID();
    void SetLastAutoIncID(int32_t id);
    int32_t GetLastBlobSignature();
    void SetLastBlobSignature(int32_t signature);
    int32_t GetNextBlobSignature();
    uint32_t GetBlobBlockSize();
    uint32_t GetBlobBlockBufferSize();

    // --- Sizes and header values (TCursorHeader_Values.cpp) ------------------------------------
    uint64_t GetTableSize();
    uint64_t GetDataFileSize();
    uint64_t GetIndexFileSize();
    uint64_t GetBlobFileSize();
    int32_t GetPhysicalRecordsUsed();
    int32_t GetPhysicalPagesUsed();
    int32_t GetPhysicalBlocksUsed();
    uint32_t GetIndexPageSize();
    uint32_t GetIndexPageBufferSize();
    uint32_t GetLocaleID();
    uint16_t GetUserMajorVersion();
    uint16_t GetUserMinorVersion();
    std::string GetVersionNum();
    std::string GetDescription();
    double GetLastUpdated();
    bool GetEncrypted();
    std::string GetPassword();
    // The data file's header as stored, open or closed.
    TDataHeader GetDataHeader();

  private:
    // The closed cursor's auto-increment value and the table operations read it too.
    friend class TDataCursor;
    friend class TTableOperations;
    // The data file's header read from disk, for a closed cursor.
    TDataHeader ReadClosedHeader();

    TDataCursor& cursor_;
};

}  // namespace qdb
