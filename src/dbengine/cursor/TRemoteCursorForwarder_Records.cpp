// Records of a remote cursor: reading with the kept read-ahead reply, writes that
// carry a request id (a write sent again after a lost reply is applied once),
// bookmarks, locks, flushing, sizes and record blocks, each one request.
#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"

namespace qdb {

namespace {

constexpr uint32_t kBlobSlotSize = 9;

}  // namespace

// --- Reading -----------------------------------------------------------------------------------

uint16_t TRemoteCursorForwarder::RemoteGetCurrentRecord(uint8_t* buffer, bool lock) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    uint16_t result = 0;
    {
        TRemoteRequest scope(s);
        r.Begin(REQUEST_GETCURRECORD);
        r.PackPosition();
        // With the lock the server checks the caller's image against the stored record.
        s.Pack(buffer != nullptr ? buffer : cursor_.currentRecord_->Data(), cursor_.recordSize_);
        s.PackBool(lock);
        r.Exchange();
        result = s.UnpackU16();
        r.UnpackCursorInfo();
        r.UnpackRecord(cursor_.currentRecord_->Data(), cursor_.recordSize_);
    }
    if (result != 0) cursor_.currentRecord_->Initialize(0);
    if (buffer != nullptr) std::memcpy(buffer, cursor_.currentRecord_->Data(), cursor_.recordSize_);
    if (result == 0 && lock) {
        std::memcpy(cursor_.oldRecord_->Data(), cursor_.currentRecord_->Data(), cursor_.recordSize_);
        // The server holds the lock; the table notes it for this session.
        if (cursor_.LocksTable() && cursor_.GetDataSession()->LockProtocol() == lpPessimistic &&
            !cursor_.dataTable_->RecordIsLocked(cursor_.currentPhysicalRecord_))
            cursor_.dataTable_->LockRecord(cursor_.currentPhysicalRecord_);
    }
    return result;
}

uint16_t TRemoteCursorForwarder::RemoteCloneCurrentRecord(uint8_t* buffer) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(REQUEST_CLONECURRECORD);
    r.PackPosition();
    r.Exchange();
    const uint16_t result = s.UnpackU16();
    r.UnpackCursorInfo();
    std::vector<uint8_t> record(cursor_.recordSize_);
    r.UnpackRecord(record.data(), cursor_.recordSize_);
    // The BLOB contents of the clone follow; a caller that wants them opens the
    // record's BLOBs on its own.
    while (s.RemainingReplySize() > 0) s.SkipUnpack();
    if (buffer != nullptr) {
        if (result == 0)
            std::memcpy(buffer, record.data(), cursor_.recordSize_);
        else
            cursor_.ClearRecord(buffer);
    }
    return result;
}

uint16_t TRemoteCursorForwarder::RemoteReadRecord(uint16_t code, uint8_t* buffer) {
    TRemoteCursorRequests& r = RemoteRequests();
    if (r.ReadMoreRecords(code)) {
        TDataSession& s = r.Session();
        TRemoteRequest scope(s);
        r.Begin(code);
        r.PackPosition();
        s.PackI32(int32_t(std::max<uint32_t>(cursor_.remote_->ReadSize, 1)));
        r.Exchange();
        r.SaveReceiveBuffer();
    }
    const uint16_t result = r.LocalUnpackU16();
    r.LocalUnpackCursorInfo();
    if (r.LocalUnpack(cursor_.currentRecord_->Data(), cursor_.recordSize_) != cursor_.recordSize_)
        r.RaiseReplyDamaged();
    if (result != 0) {
        // The server stops after the end; nothing more is kept.
        r.DropKeptReply();
        if (buffer != nullptr) cursor_.ClearRecord(buffer);
        return result;
    }
    if (buffer != nullptr) std::memcpy(buffer, cursor_.currentRecord_->Data(), cursor_.recordSize_);
    return result;
}

// --- Writes ------------------------------------------------------------------------------------

// The pending BLOB contents of the record: the cursor's changed BLOBs.
void TRemoteCursorForwarder::PackRemoteBlobs() {
    TDataSession& s = RemoteRequests().Session();
    uint32_t count = 0;
    const std::vector<std::unique_ptr<TBlobBuffer>>& buffers = cursor_.Blobs().buffers_;
    for (const auto& buffer : buffers)
        if (buffer->Modified) ++count;
    s.PackU32(count);
    for (const auto& buffer : buffers) {
        if (!buffer->Modified) continue;
        s.PackU32(uint32_t(buffer->Handle));
        s.PackBool(true);
        s.PackU32(uint32_t(buffer->Size()));
        if (buffer->Size() > 0) s.Pack(buffer->Data(), uint32_t(buffer->Size()));
    }
}

void TRemoteCursorForwarder::RemoteAppendRecord(uint8_t* record, bool reposition) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    {
        TRemoteRequest scope(s);
        r.Begin(REQUEST_APPENDRECORD);
        r.PackPosition();
        s.Pack(record, cursor_.recordSize_);
        s.PackBool(reposition);
        PackRemoteBlobs();
        // An append sent again after a lost reply is answered, not applied twice.
        s.PackI64(int64_t(s.NewRequestID()));
        r.Exchange();
        r.UnpackCursorInfo();
    }
    cursor_.Blobs().Clear();
    s.LastAutoIncValue = r.Info().LastAutoIncID;
}

void TRemoteCursorForwarder::RemoteModifyRecord(uint8_t* record, bool unlockAfterwards, bool reposition) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    const int32_t number = cursor_.currentPhysicalRecord_;
    {
        TRemoteRequest scope(s);
        r.Begin(REQUEST_MODIFYRECORD);
        r.PackPosition();
        s.Pack(record, cursor_.recordSize_);
        s.PackBool(unlockAfterwards);
        s.PackBool(reposition);
        PackRemoteBlobs();
        s.PackI64(int64_t(s.NewRequestID()));
        r.Exchange();
        r.UnpackCursorInfo();
    }
    cursor_.Blobs().Clear();
    if (unlockAfterwards && cursor_.LocksTable() && s.LockProtocol() == lpPessimistic &&
        cursor_.dataTable_->RecordIsLocked(number))
        cursor_.dataTable_->UnlockRecord(number);
}

void TRemoteCursorForwarder::RemoteDeleteRecord(uint8_t* record, bool reposition) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    const int32_t number = cursor_.currentPhysicalRecord_;
    {
        TRemoteRequest scope(s);
        r.Begin(REQUEST_DELETERECORD);
        r.PackPosition();
        s.Pack(record, cursor_.recordSize_);
        s.PackBool(reposition);
        s.PackI64(int64_t(s.NewRequestID()));
        r.Exchange();
        r.UnpackCursorInfo();
    }
    // A lock an edit left on the record went with it.
    if (cursor_.LocksTable() && cursor_.dataTable_->RecordIsLocked(number))
        cursor_.dataTable_->UnlockRecord(number);
}

// --- Record blocks -------------------------------------------------------------------------------

uint16_t TRemoteCursorForwarder::RemoteReadBlock(uint16_t code, int32_t number, const uint8_t* bookmark,
                                                 bool restore, int32_t& count, uint8_t* records,
                                                 uint8_t* bookmarks) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(code);
    if (code == REQUEST_READABSOLUTERECORDBLOCK) s.PackI32(number);
    if (code == REQUEST_READBOOKMARKRECORDBLOCK) {
        s.PackI32(number);
        s.Pack(bookmark, cursor_.GetBookmarkSize());
        s.PackBool(restore);
    }
    s.PackI32(count);
    r.Exchange();
    const uint16_t result = s.UnpackU16();
    r.UnpackCursorInfo();
    const uint32_t read = s.UnpackU32();
    const TRemoteItem recordBlock = s.UnpackItem();
    const TRemoteItem bookmarkBlock = s.UnpackItem();
    const uint16_t bookmarkSize = cursor_.GetBookmarkSize();
    if (read > uint32_t(std::max(count, 0)) || uint64_t(read) * cursor_.recordSize_ != recordBlock.Length ||
        uint64_t(read) * bookmarkSize != bookmarkBlock.Length)
        r.RaiseReplyDamaged();
    if (read > 0) {
        std::memcpy(records, recordBlock.Data, recordBlock.Length);
        std::memcpy(bookmarks, bookmarkBlock.Data, bookmarkBlock.Length);
    }
    count = int32_t(read);
    return result;
}

// One item per logical field: a plain field's flag byte and data, a BLOB field's
// 9-byte entry followed by its content.
void TRemoteCursorForwarder::PackRemoteFieldSlots(const uint8_t* values, size_t valuesSize,
                                                  const std::vector<std::vector<uint8_t>>& blobContents) {
    TDataSession& s = RemoteRequests().Session();
    size_t at = 0;
    for (uint16_t i = 1; i <= cursor_.fieldCount_; ++i) {
        const TFieldDefinition& field = *cursor_.Fields().GetFieldDefinition(i);
        const size_t size =
            field.DataType == NativeType::Blob ? kBlobSlotSize : size_t(field.PhysicalSize) + 1;
        if (at + size > valuesSize) cursor_.Raise(QDB_OUTOFRANGE, field.Name);
        s.Pack(values + at, uint32_t(size));
        if (field.DataType == NativeType::Blob) {
            const uint32_t key = ReadUInt32LE(values + at + 5);
            const uint32_t length = ReadUInt32LE(values + at + 1);
            if (key >= blobContents.size() || blobContents[key].size() < length)
                cursor_.Raise(QDB_OUTOFRANGE, field.Name);
            s.Pack(blobContents[key].data(), length);
        }
        at += size;
    }
}

void TRemoteCursorForwarder::RemoteWriteBlock(uint16_t code, int32_t& count, const uint8_t* values,
                                              size_t valuesSize,
                                              const std::vector<std::vector<uint8_t>>& blobContents,
                                              uint8_t* record, uint8_t* bookmark) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(code);
    s.Pack(record, cursor_.recordSize_);
    s.Pack(bookmark, cursor_.GetBookmarkSize());
    PackRemoteFieldSlots(values, valuesSize, blobContents);
    s.PackI64(int64_t(s.NewRequestID()));
    r.Exchange();
    r.UnpackCursorInfo();
    count = int32_t(s.UnpackU32());
    r.UnpackRecord(record, cursor_.recordSize_);
    if (s.Unpack(bookmark, cursor_.GetBookmarkSize()) != cursor_.GetBookmarkSize()) r.RaiseReplyDamaged();
}

}  // namespace qdb

namespace qdb {

void TRemoteCursorForwarder::RemoteRefreshRecordBlock(int32_t count, uint8_t* records, uint8_t* bookmarks) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    const size_t recordBytes = size_t(std::max(count, 0)) * cursor_.recordSize_;
    const size_t bookmarkBytes = size_t(std::max(count, 0)) * cursor_.GetBookmarkSize();
    r.Begin(REQUEST_REFRESHRECORDBLOCK);
    s.PackI32(count);
    s.Pack(records, uint32_t(recordBytes));
    s.Pack(bookmarks, uint32_t(bookmarkBytes));
    r.Exchange();
    r.UnpackCursorInfo();
    if (s.Unpack(records, uint32_t(recordBytes)) != recordBytes) r.RaiseReplyDamaged();
    if (s.Unpack(bookmarks, uint32_t(bookmarkBytes)) != bookmarkBytes) r.RaiseReplyDamaged();
}

void TRemoteCursorForwarder::RemoteDeleteRecordBlock(int32_t count, int32_t& deleted, uint8_t* records,
                                                     const uint8_t* bookmarks) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    const size_t recordBytes = size_t(std::max(count, 0)) * cursor_.recordSize_;
    r.Begin(REQUEST_DELETERECORDBLOCK);
    s.PackI32(count);
    s.Pack(records, uint32_t(recordBytes));
    s.Pack(bookmarks, uint32_t(size_t(std::max(count, 0)) * cursor_.GetBookmarkSize()));
    s.PackI64(int64_t(s.NewRequestID()));
    r.Exchange();
    r.UnpackCursorInfo();
    deleted = int32_t(s.UnpackU32());
    if (s.Unpack(records, uint32_t(recordBytes)) != recordBytes) r.RaiseReplyDamaged();
}

bool TRemoteCursorForwarder::RemoteSetToBookmark(const uint8_t* bookmark, bool acceptNearest,
                                                 bool changeDetectionDone) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(REQUEST_SETTOBOOKMARK);
    s.Pack(bookmark, cursor_.GetBookmarkSize());
    s.PackBool(acceptNearest);
    s.PackBool(changeDetectionDone);
    r.Exchange();
    const bool result = s.UnpackBool();
    r.UnpackCursorInfo();
    return result;
}

void TRemoteCursorForwarder::RemoteCancelRecord() {
    TRemoteCursorRequests& r = RemoteRequests();
    const int32_t number = cursor_.currentPhysicalRecord_;
    {
        TRemoteRequest scope(r.Session());
        r.Begin(REQUEST_CANCELRECORD);
        r.Exchange();
    }
    if (cursor_.LocksTable() && cursor_.GetDataSession()->LockProtocol() == lpPessimistic &&
        cursor_.dataTable_->RecordIsLocked(number))
        cursor_.dataTable_->UnlockRecord(number);
    cursor_.oldRecord_->Initialize(0);
}

// A request of the handle and plain values that answers with a flag, or nothing.
bool TRemoteCursorForwarder::RemoteFlagRequest(uint16_t code, const std::vector<uint8_t>& flags,
                                               const int32_t* number, bool answers) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(code);
    for (uint8_t flag : flags) s.PackU8(flag);
    if (number != nullptr) s.PackI32(*number);
    r.Exchange();
    return answers && s.UnpackBool();
}

void TRemoteCursorForwarder::RemoteUnlockRecord(int32_t recordNumber) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(REQUEST_UNLOCKRECORD);
    r.PackPosition();
    s.PackI32(recordNumber);
    r.Exchange();
}

void TRemoteCursorForwarder::RemoteLockTable() {
    TRemoteCursorRequests& r = RemoteRequests();
    TRemoteRequest scope(r.Session());
    r.Begin(REQUEST_LOCKTABLE);
    r.Exchange();
    // The lock moves nothing: only the counts are taken.
    r.UnpackCursorCounts();
}

uint64_t TRemoteCursorForwarder::RemoteTableSize() {
    TRemoteCursorRequests& r = RemoteRequests();
    TRemoteRequest scope(r.Session());
    r.Begin(REQUEST_TABLESIZE);
    r.Exchange();
    return uint64_t(r.Session().UnpackI64());
}

TDataHeader TRemoteCursorForwarder::RemoteClosedHeader() {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(REQUEST_GETDATAHEADER);
    s.PackString(cursor_.tableName_);
    r.Exchange();
    TDataHeader header;
    if (s.Unpack(header.Bytes().data(), kTableHeaderSize) != kTableHeaderSize) r.RaiseReplyDamaged();
    header.SetHeaderChanged(false);
    return header;
}

void TRemoteCursorForwarder::RemoteSetToDataCursor(TDataCursor& other) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(REQUEST_SETTOCURSOR);
    r.PackPosition();
    s.PackU32(other.remote_->Requests().RemoteHandle());
    other.remote_->Requests().PackPosition();
    r.Exchange();
    r.UnpackCursorInfo();
}

}  // namespace qdb
