// The requests a cursor of a remote session sends: one server-side cursor, named
// by the handle the server gave it, does the file work; the client keeps where it
// stands (the cursor information that follows most replies) and the table's
// layout from the table information of the open.
//
// A TDataCursor of a remote session owns one of these and sends every request
// through its plumbing; a request is
//   TRemoteRequest scope(r.Session());
//   r.Begin(code); r.PackPosition(); ...Pack...; r.Exchange(); r.UnpackCursorInfo(); ...Unpack...
// Exchange answers the server's callbacks (filter, progress, log, data lost,
// error) through the owning cursor while it waits. UnpackCursorInfo also moves
// the owning cursor to where the server cursor stands. The calls below the
// plumbing serve callers without a TDataCursor (tests, benchmarks).
//
// Errors: the server's errors are raised with its code; a reply that does not
// hold what it should raises 15002; a lost connection is retried once through the
// session's reconnection, then raised (11276).
// Locking: each request holds its session's request lock.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"

namespace qdb {

class TDataCursor;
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

// The table as the open describes it to the first cursor of a session on it.
struct TRemoteTableInfo {
    static constexpr size_t kHeaderSize = 512;
    // The server's answer for this user and open mode.
    bool ReadOnly = false;
    // A file of the table carries the read-only attribute.
    bool NoLocking = false;
    std::array<uint8_t, kHeaderSize> DataHeader{};
    std::string Password;
    std::vector<TFieldDefinition> Fields;
    std::array<uint8_t, kHeaderSize> IndexHeader{};
    std::array<TIndexDefinition, 32> Indexes{};
    std::array<uint8_t, kHeaderSize> BlobHeader{};
    uint16_t RecordSize() const;
    uint16_t FieldCount() const;
};

// A write of a cached update that failed on the server, asked back of the client.
struct TRemoteErrorCallback {
    const uint8_t* NewRecord = nullptr;
    const uint8_t* OldRecord = nullptr;
    uint32_t RecordSize = 0;
    int32_t OriginalNumber = 0;
    uint8_t Kind = 0;
    bool Retrying = false;
    uint16_t Code = 0;
    // User, database, table, field, index, message, procedure, event.
    std::string Texts[8];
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
    // Makes the server cursor on the directory's database (request 140). With
    // noHandle no request goes out; the handle comes later (SetRemoteHandle).
    // owner, when given, answers the server's callbacks and follows the cursor info.
    explicit TRemoteCursorRequests(TDataDirectory& directory, TDataCursor* owner = nullptr,
                                   bool noHandle = false);
    // Frees the server cursor (request 170, failures ignored).
    ~TRemoteCursorRequests();
    // The same, earlier; nothing more goes out for this handle.
    void Free();
    TRemoteCursorRequests(const TRemoteCursorRequests&) = delete;
    TRemoteCursorRequests& operator=(const TRemoteCursorRequests&) = delete;

    // --- Plumbing -------------------------------------------------------------------
    TDataSession& Session() const;
    uint32_t RemoteHandle() const { return handle_; }
    void SetRemoteHandle(uint32_t handle) { handle_ = handle; }
    // Ensures the connection, sets the code and starts packing; the handle is the
    // first item unless withHandle is false.
    void Begin(uint16_t code, bool withHandle = true);
    // The client position: bookmark, IsBOF, IsEOF.
    void PackPosition();
    // Ends packing, sends and waits for the reply answering the server's callbacks
    // (a broken exchange reconnects once and is sent again), then raises the
    // server's error. A request that moves the server cursor drops the kept reply.
    void Exchange();
    // The cursor info block of the reply; the owning cursor follows it.
    void UnpackCursorInfo();
    // The same when its first number was read already (the open's reply).
    void UnpackCursorInfoFrom(int32_t recordNumber);
    // As UnpackCursorInfo, but the owning cursor takes only the counts and the
    // table's changing values, not the position (requests that do not move it).
    void UnpackCursorCounts();
    // The table information block (after its first flag item, already read).
    TRemoteTableInfo UnpackTableInfo(bool readOnly);
    // A record item of exactly size bytes into record (15002 otherwise); a null
    // record skips it.
    void UnpackRecord(uint8_t* record, uint16_t size);
    [[noreturn]] void RaiseReplyDamaged();
    const TRemoteCursorInfo& Info() const { return info_; }
    TRemoteCursorInfo& MutableInfo() { return info_; }
    // The code of the last request that moved the server cursor.
    uint16_t GetLastRequestCode() const { return lastRequestCode_; }

    // --- Kept reply of the prefetching reads ------------------------------------------
    // Copies the rest of the session's reply (after its 27-byte header) into the
    // cursor's own buffer.
    void SaveReceiveBuffer();
    // True when the kept reply is used up or answers another request.
    bool ReadMoreRecords(uint16_t code) const;
    // The next kept item into destination (at most capacity bytes); 15002 past the end.
    uint32_t LocalUnpack(void* destination, uint32_t capacity);
    void SkipLocalUnpack();
    uint16_t LocalUnpackU16();
    int32_t LocalUnpackI32();
    bool LocalUnpackBool();
    void LocalUnpackCursorInfo();
    size_t RemainingLocalReplySize() const { return keptSize_ - keptOffset_; }
    // 0 frees it.
    void ResizeLocalReceiveBuffer(size_t size);
    // Forgets the kept reply (a request or a change made it stale).
    void DropKeptReply();

    // --- Standalone calls (no TDataCursor) -----------------------------------------------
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
    void OpenRequest(std::string_view tableName, bool exclusive, bool readOnly);
    void UnpackInfoItems(const int32_t* recordNumber);
    void FollowInfo(bool position);
    bool AnswerCallback(uint16_t kind);
    void SendCallbackAnswer(const uint8_t* data, uint32_t length);
    uint16_t ReadBlock(uint16_t code, int32_t& count, std::vector<uint8_t>& records,
                       std::vector<uint8_t>& bookmarks);
    uint16_t FetchRecord(uint16_t code, uint8_t* record);

    TDataDirectory& directory_;
    TDataCursor* owner_ = nullptr;
    uint32_t handle_ = 0;
    bool freeOnServer_ = true;
    TRemoteCursorInfo info_;
    uint16_t requestCode_ = 0;
    uint16_t lastRequestCode_ = 0;
    std::vector<uint8_t> kept_;
    size_t keptSize_ = 0;
    size_t keptOffset_ = 0;
    uint16_t recordSize_ = 0;
    std::vector<TFieldDefinition> fields_;
    bool readOnly_ = false;
    bool open_ = false;
};

}  // namespace qdb
