// The requests a cursor of a remote session sends: one server-side cursor, named
// by the handle the server gave it, does the file work; the client keeps where it
// stands (the cursor information that follows most replies) and the table's
// layout from the table information of the open.
//
// Errors: the server's errors are raised with its code; a reply that does not
// hold what it should raises 15002; a lost connection is retried once through the
// session's reconnection, then raised (11276).
// Locking: each request holds its session's request lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"

namespace qdb {

class TDataDirectory;
class TDataSession;

// Where the server cursor stands after a request.
struct TRemoteCursorInfo {
    int32_t RecordNumber = 0;
    int32_t PhysicalRecordNumber = 0;
    int32_t RecordCount = 0;
    int32_t PhysicalRecordsUsed = 0;
    int32_t LastAutoIncID = 0;
    double LastUpdated = 0;
    int32_t TotalRecordCount = 0;
    std::vector<uint8_t> Bookmark;
    bool IsBOF = true;
    bool IsEOF = false;
};

// What a new table is made with beside its definitions.
struct TRemoteTableParameters {
    int32_t LocaleID = 0;
    uint16_t UserMajorVersion = 0;
    uint16_t UserMinorVersion = 0;
    std::string Description;
    int32_t IndexPageSize = 4096;
    int32_t BlobBlockSize = 512;
};

class TRemoteCursorRequests {
  public:
    // Makes the server cursor on the directory's database.
    explicit TRemoteCursorRequests(TDataDirectory& directory);
    // Frees the server cursor; failures are ignored.
    ~TRemoteCursorRequests();
    TRemoteCursorRequests(const TRemoteCursorRequests&) = delete;
    TRemoteCursorRequests& operator=(const TRemoteCursorRequests&) = delete;

    uint32_t RemoteHandle() const { return handle_; }
    const TRemoteCursorInfo& Info() const { return info_; }
    uint16_t RecordSize() const { return recordSize_; }
    const std::vector<TFieldDefinition>& Fields() const { return fields_; }
    bool ReadOnly() const { return readOnly_; }

    // The table with its fields and primary index (an empty definition: none).
    void CreateTable(std::string_view name, const std::vector<TFieldDefinition>& fields,
                     const TIndexDefinition& primary, const TRemoteTableParameters& parameters = {});
    void OpenCursor(std::string_view tableName, bool exclusive = false, bool readOnly = false);
    void CloseCursor();
    void SetIndexName(std::string_view indexName);
    void SetToBegin();
    void SetToEnd();
    void SetToRecordNumber(int32_t recordNumber);
    // 0 with the record, or the engine's result code (BOF, EOF, record not found).
    uint16_t GetCurrentRecord(uint8_t* record, bool lock = false);
    uint16_t GetNextRecord(uint8_t* record);
    uint16_t GetPriorRecord(uint8_t* record);
    // Record writes carry a request id, so one sent again after a lost reply is
    // applied once.
    void AppendRecord(const uint8_t* record, bool reposition = true);
    // The record the cursor stands on becomes record.
    void ModifyRecord(const uint8_t* record, bool unlockAfterwards = true, bool reposition = true);
    void DeleteRecord(const uint8_t* record, bool reposition = true);
    // Up to count records and their bookmarks from where the cursor stands; count
    // becomes the number read.
    uint16_t ReadNextRecordBlock(int32_t& count, std::vector<uint8_t>& records, std::vector<uint8_t>& bookmarks);
    uint16_t ReadFirstRecordBlock(int32_t& count, std::vector<uint8_t>& records,
                                  std::vector<uint8_t>& bookmarks);

  private:
    TDataSession& Session() const;
    void Begin(uint16_t code, bool withHandle = true);
    void PackPosition();
    void Exchange();
    // The first number may have been read already (see OpenCursor).
    void UnpackCursorInfo(const int32_t* recordNumber);
    // After its first item, the read-only flag.
    void UnpackTableInfo(bool readOnly);
    void UnpackRecord(uint8_t* record);
    uint16_t ReadBlock(uint16_t code, int32_t& count, std::vector<uint8_t>& records,
                       std::vector<uint8_t>& bookmarks);
    uint16_t FetchRecord(uint16_t code, uint8_t* record);

    TDataDirectory& directory_;
    uint32_t handle_ = 0;
    TRemoteCursorInfo info_;
    uint16_t recordSize_ = 0;
    std::vector<TFieldDefinition> fields_;
    std::vector<TIndexDefinition> indexes_;
    bool readOnly_ = false;
    bool open_ = false;
};

}  // namespace qdb
