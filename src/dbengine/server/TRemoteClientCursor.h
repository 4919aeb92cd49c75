// A cursor of the test client (TRemoteClient): one server cursor on a database the
// client opened, with the record requests sent item by item as a remote engine
// session would, for tests and benchmarks that drive the server without an engine
// session.
//
// Errors: as TRemoteClient; the server's error replies raise their engine codes.
// Locking: one thread at a time uses the client and its cursors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

class TRemoteClient;

// Where the server cursor stands after a request.
struct TRemoteClientCursorInfo {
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

// The session's lock settings on the server: record and table lock retries and the
// milliseconds between them (the rest as the engine's defaults).
void SetRemoteLockRetries(TRemoteClient& client, uint8_t retries, uint16_t waitMs);

class TRemoteClientCursor {
  public:
    TRemoteClientCursor(TRemoteClient& client, uint32_t database);
    // Frees the server cursor; failures are ignored.
    ~TRemoteClientCursor();
    TRemoteClientCursor(const TRemoteClientCursor&) = delete;
    TRemoteClientCursor& operator=(const TRemoteClientCursor&) = delete;

    // The server describes a table with the first cursor a session opens on it; a
    // later cursor of the session takes the layout from one opened before.
    void Open(std::string_view tableName);
    void Open(std::string_view tableName, const TRemoteClientCursor& layoutFrom);
    void Close();
    // The primary index has the empty name.
    void SetIndexName(std::string_view indexName);

    // Finds key (in the index's key form) on the current index comparing fieldCount
    // fields; true when found, with the record the cursor then stands on.
    bool Find(const std::vector<uint8_t>& key, int32_t fieldCount, std::vector<uint8_t>& record);
    // 0 with the current record, or the engine's result code. With lock the record is
    // locked first and must still be what record held (else 8708, the record
    // changed or went; a record locked elsewhere raises 10258).
    uint16_t GetCurrentRecord(std::vector<uint8_t>& record, bool lock);
    // The record the cursor stands on becomes record.
    void ModifyRecord(const std::vector<uint8_t>& record, bool unlockAfterwards = true);
    void AppendRecord(const std::vector<uint8_t>& record);
    void UnlockRecord(int32_t recordNumber);

    const TRemoteClientCursorInfo& Info() const { return info_; }
    uint16_t RecordSize() const { return recordSize_; }
    const std::vector<TFieldDefinition>& Fields() const { return fields_; }
    // The key of an Integer field for Find: not-null flag and the value in index order.
    static std::vector<uint8_t> IntegerKey(int32_t value);

  private:
    void PackPosition();
    void UnpackInfo();
    void UnpackTableInfo();

    TRemoteClient& client_;
    uint32_t handle_ = 0;
    TRemoteClientCursorInfo info_;
    uint16_t recordSize_ = 0;
    std::vector<TFieldDefinition> fields_;
};

}  // namespace qdb
