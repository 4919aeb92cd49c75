#include "dbengine/cursor/TRemoteCursorRequests.h"

#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

namespace {

// Layout of the table information: 512-byte header blocks and 768-byte definitions.
constexpr uint32_t kHeaderBlockSize = 512;
constexpr uint32_t kRequestDefinitionSize = 768;
constexpr size_t kRecordSizeOffset = 45;
constexpr size_t kFieldCountOffset = 47;
constexpr size_t kRequestIndexCountOffset = 33;
constexpr uint8_t kLastSecondarySlot = 30;
constexpr uint8_t kRequestTextIndexSlot = 31;
constexpr uint16_t kMaxFields = 1024;
// The text-index parameters of a new table: no stop-word list.
constexpr uint32_t kRequestNoStopWords = 0xFFFFFFFF;
// The message header in front of a kept reply.
constexpr size_t kMessageHeaderSize = 27;
// Servers from 4.19 send one more flag with an error callback; from 4.09 the
// position of an error.
constexpr int64_t kVersionErrorCallbackFlag = 41900;
constexpr int64_t kVersionErrorPosition = 40900;

// Requests that leave the server cursor where it stands keep a kept reply valid.
bool MovesCursor(uint16_t code) {
    switch (code) {
        case REQUEST_FLUSHBUFFERS:
        case REQUEST_FLUSHOSBUFFERS:
        case REQUEST_UNLOCKTABLE:
        case REQUEST_UNLOCKRECORD:
        case REQUEST_LOCKSEMAPHORE:
        case REQUEST_UNLOCKSEMAPHORE:
        case REQUEST_GETDATAHEADER:
        case REQUEST_OPENBLOB:
        case REQUEST_FREEBLOB:
        case REQUEST_FREEALLBLOBS:
        case REQUEST_GETBLOB:
        case REQUEST_PUTBLOB:
        case REQUEST_TRUNCATEBLOB:
        case REQUEST_GETBLOBSIZE:
        case REQUEST_TEXTINDEXPARAMS:
        case REQUEST_ADDEXPRFILTER:
        case REQUEST_ADDCALLBACKFILTER:
        case REQUEST_CALLBACKRESPONSE:
        case REQUEST_TABLESIZE:
            return false;
        default:
            return true;
    }
}

}  // namespace

uint16_t TRemoteTableInfo::RecordSize() const {
    return ReadUInt16LE(DataHeader.data() + kRecordSizeOffset);
}

uint16_t TRemoteTableInfo::FieldCount() const {
    return ReadUInt16LE(DataHeader.data() + kFieldCountOffset);
}

TRemoteCursorRequests::TRemoteCursorRequests(TDataDirectory& directory, TDataCursor* owner, bool noHandle)
    : directory_(directory), owner_(owner) {
    if (noHandle) {
        // A result set's cursor: the server frees it with its statement.
        freeOnServer_ = false;
        return;
    }
    TRemoteRequest request(Session());
    Begin(REQUEST_CREATECURSOR, false);
    Session().PackU32(directory_.ServerHandle);
    Exchange();
    handle_ = Session().UnpackU32();
}

TRemoteCursorRequests::~TRemoteCursorRequests() {
    Free();
}

void TRemoteCursorRequests::Free() {
    if (open_) CloseCursor();
    if (!freeOnServer_ || handle_ == 0) return;
    try {
        TRemoteRequest request(Session());
        Begin(REQUEST_FREECURSOR);
        Exchange();
    } catch (...) {
        // The server frees its cursors with the database or the session.
    }
    handle_ = 0;
}

// --- Plumbing --------------------------------------------------------------------------------

TDataSession& TRemoteCursorRequests::Session() const {
    return directory_.Session();
}

void TRemoteCursorRequests::Begin(uint16_t code, bool withHandle) {
    TDataSession& s = Session();
    s.CheckForConnection(true);
    requestCode_ = code;
    s.SetRequestCode(code);
    s.BeginPack();
    if (withHandle) s.PackU32(handle_);
}

void TRemoteCursorRequests::PackPosition() {
    TDataSession& s = Session();
    s.Pack(info_.Bookmark.data(), uint32_t(info_.Bookmark.size()));
    s.PackBool(info_.IsBOF);
    s.PackBool(info_.IsEOF);
}

void TRemoteCursorRequests::Exchange() {
    TDataSession& s = Session();
    const uint16_t code = requestCode_;
    s.EndPack();
    if (MovesCursor(code)) {
        // What was read ahead no longer follows from where the server stands.
        lastRequestCode_ = code;
        DropKeptReply();
    }
    s.SendReceive([this](uint16_t kind) { return AnswerCallback(kind); });
    s.CheckForException();
}

void TRemoteCursorRequests::RaiseReplyDamaged() {
    TDataSession& s = Session();
    s.Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
}

void TRemoteCursorRequests::UnpackInfoItems(const int32_t* recordNumber) {
    TDataSession& s = Session();
    info_.RecordNumber = recordNumber != nullptr ? *recordNumber : s.UnpackI32();
    info_.PhysicalRecordNumber = s.UnpackI32();
    info_.RecordCount = s.UnpackI32();
    info_.PhysicalRecordsUsed = s.UnpackI32();
    info_.LastAutoIncID = s.UnpackI32();
    const int64_t updated = s.UnpackI64();
    std::memcpy(&info_.LastUpdated, &updated, sizeof updated);
    info_.TotalRecordCount = s.UnpackI32();
    const TRemoteItem bookmark = s.UnpackItem();
    info_.Bookmark.assign(bookmark.Data, bookmark.Data + bookmark.Length);
    info_.IsBOF = s.UnpackBool();
    info_.IsEOF = s.UnpackBool();
}

void TRemoteCursorRequests::FollowInfo(bool position) {
    if (owner_ != nullptr) owner_->Remote()->ApplyCursorInfo(info_, position);
}

void TRemoteCursorRequests::UnpackCursorInfo() {
    UnpackInfoItems(nullptr);
    FollowInfo(true);
}

void TRemoteCursorRequests::UnpackCursorInfoFrom(int32_t recordNumber) {
    UnpackInfoItems(&recordNumber);
    FollowInfo(true);
}

void TRemoteCursorRequests::UnpackCursorCounts() {
    const TRemoteCursorInfo before = info_;
    UnpackInfoItems(nullptr);
    // The client stays where it stood; the server cursor is brought back by the
    // position of the next request that carries one.
    info_.RecordNumber = before.RecordNumber;
    info_.PhysicalRecordNumber = before.PhysicalRecordNumber;
    info_.Bookmark = before.Bookmark;
    info_.IsBOF = before.IsBOF;
    info_.IsEOF = before.IsEOF;
    FollowInfo(false);
}

TRemoteTableInfo TRemoteCursorRequests::UnpackTableInfo(bool readOnly) {
    TDataSession& s = Session();
    TRemoteTableInfo table;
    table.ReadOnly = readOnly;
    table.NoLocking = s.UnpackBool();
    if (s.Unpack(table.DataHeader.data(), kHeaderBlockSize) != kHeaderBlockSize) RaiseReplyDamaged();
    table.Password = s.UnpackString();
    const uint16_t fieldCount = table.FieldCount();
    if (fieldCount > kMaxFields) RaiseReplyDamaged();
    uint8_t image[kRequestDefinitionSize];
    table.Fields.assign(fieldCount, {});
    for (TFieldDefinition& f : table.Fields) {
        if (s.Unpack(image, kRequestDefinitionSize) != kRequestDefinitionSize) RaiseReplyDamaged();
        f.ReadFrom(image);
    }
    if (s.Unpack(table.IndexHeader.data(), kHeaderBlockSize) != kHeaderBlockSize) RaiseReplyDamaged();
    const uint8_t secondary =
        std::min<uint8_t>(table.IndexHeader[kRequestIndexCountOffset], kLastSecondarySlot);
    for (uint8_t i = 0; i <= secondary; ++i) {
        if (s.Unpack(image, kRequestDefinitionSize) != kRequestDefinitionSize) RaiseReplyDamaged();
        table.Indexes[i].ReadFrom(image);
    }
    if (s.Unpack(image, kRequestDefinitionSize) != kRequestDefinitionSize) RaiseReplyDamaged();
    table.Indexes[kRequestTextIndexSlot].ReadFrom(image);
    if (s.Unpack(table.BlobHeader.data(), kHeaderBlockSize) != kHeaderBlockSize) RaiseReplyDamaged();
    return table;
}

void TRemoteCursorRequests::UnpackRecord(uint8_t* record, uint16_t size) {
    TDataSession& s = Session();
    if (record == nullptr) {
        s.SkipUnpack();
        return;
    }
    if (s.Unpack(record, size) != size) RaiseReplyDamaged();
}

// --- Server callbacks ------------------------------------------------------------------------

void TRemoteCursorRequests::SendCallbackAnswer(const uint8_t* data, uint32_t length) {
    // Sent without waiting; the reply of the request itself is awaited next.
    TDataSession& s = Session();
    s.SetRequestCode(REQUEST_CALLBACKRESPONSE);
    s.BeginPack();
    for (uint32_t i = 0; i < length; ++i) s.PackU8(data[i]);
    s.EndPack();
    s.Send();
}

bool TRemoteCursorRequests::AnswerCallback(uint16_t kind) {
    TDataSession& s = Session();
    switch (kind) {
        case kRemoteCallbackFilter: {
            const TRemoteItem record = s.UnpackItem();
            const int32_t value = s.UnpackI32();
            const uint8_t passes =
                owner_ != nullptr && TRemoteCursorForwarder(*owner_).AnswerRemoteFilterCallback(
                                         record.Data, record.Length, value)
                    ? 1
                    : 0;
            SendCallbackAnswer(&passes, 1);
            return true;
        }
        case kRemoteCallbackProgress: {
            const uint16_t percent = s.UnpackU16();
            if (owner_ != nullptr) owner_->Callbacks().DoProgress(percent);
            return true;
        }
        case kRemoteCallbackSteppedProgress: {
            const std::string message = s.UnpackString();
            const uint16_t step = s.UnpackU16();
            if (owner_ != nullptr)
                owner_->Callbacks().DoSteppedProgress(message, step);
            else
                directory_.DoSteppedProgress(message, step);
            return true;
        }
        case kRemoteCallbackLog: {
            const std::string text = s.UnpackString();
            if (owner_ != nullptr)
                owner_->Callbacks().DoLog(text);
            else
                directory_.DoLog(text);
            return true;
        }
        case kRemoteCallbackDataLost: {
            const uint8_t cause = s.UnpackU8();
            const std::string context = s.UnpackString();
            bool continueOperation = s.UnpackBool();
            bool stopAsking = s.UnpackBool();
            if (owner_ != nullptr)
                owner_->Callbacks().DoDataLost(cause, context, continueOperation, stopAsking);
            const uint8_t answer[2] = {uint8_t(continueOperation ? 1 : 0), uint8_t(stopAsking ? 1 : 0)};
            SendCallbackAnswer(answer, 2);
            return true;
        }
        case kRemoteCallbackError: {
            const TRemoteItem newItem = s.UnpackItem();
            const std::vector<uint8_t> newRecord(newItem.Data, newItem.Data + newItem.Length);
            const TRemoteItem oldItem = s.UnpackItem();
            const std::vector<uint8_t> oldRecord(oldItem.Data, oldItem.Data + oldItem.Length);
            TRemoteErrorCallback error;
            error.OriginalNumber = s.UnpackI32();
            error.Kind = s.UnpackU8();
            if (s.RemoteEngineVersion >= kVersionErrorCallbackFlag) error.Retrying = s.UnpackBool();
            error.Code = s.UnpackU16();
            for (std::string& text : error.Texts) text = s.UnpackString();
            if (s.RemoteEngineVersion >= kVersionErrorPosition && s.RemainingReplySize() > 0) {
                s.UnpackI32();
                s.UnpackI32();
            }
            error.NewRecord = newRecord.data();
            error.OldRecord = oldRecord.data();
            error.RecordSize = uint32_t(std::min(newRecord.size(), oldRecord.size()));
            const uint8_t action =
                owner_ != nullptr ? TRemoteCursorForwarder(*owner_).AnswerRemoteErrorCallback(error) : 0;
            SendCallbackAnswer(&action, 1);
            return true;
        }
        default:
            return false;
    }
}

// --- Kept reply --------------------------------------------------------------------------------

void TRemoteCursorRequests::SaveReceiveBuffer() {
    TDataSession& s = Session();
    const std::vector<uint8_t>& message = s.ReceivedMessage();
    kept_.assign(message.begin(), message.begin() + std::min(message.size(), kMessageHeaderSize));
    kept_.resize(kMessageHeaderSize, 0);
    while (s.RemainingReplySize() > 0) {
        const TRemoteItem item = s.UnpackItem();
        uint8_t length[4];
        WriteUInt32LE(length, item.Length);
        kept_.insert(kept_.end(), length, length + 4);
        kept_.insert(kept_.end(), item.Data, item.Data + item.Length);
    }
    keptSize_ = kept_.size();
    keptOffset_ = kMessageHeaderSize;
    // The header's size field bounds the reading of what was kept.
    WriteUInt32LE(kept_.data() + 16, uint32_t(keptSize_));
}

bool TRemoteCursorRequests::ReadMoreRecords(uint16_t code) const {
    return lastRequestCode_ != code || keptOffset_ >= keptSize_;
}

uint32_t TRemoteCursorRequests::LocalUnpack(void* destination, uint32_t capacity) {
    if (keptSize_ - keptOffset_ < 4) RaiseReplyDamaged();
    const uint32_t length = ReadUInt32LE(kept_.data() + keptOffset_);
    if (length > keptSize_ - keptOffset_ - 4 || length > capacity) RaiseReplyDamaged();
    if (destination != nullptr && length > 0)
        std::memcpy(destination, kept_.data() + keptOffset_ + 4, length);
    keptOffset_ += 4 + size_t(length);
    return length;
}

void TRemoteCursorRequests::SkipLocalUnpack() {
    LocalUnpack(nullptr, UINT32_MAX);
}

uint16_t TRemoteCursorRequests::LocalUnpackU16() {
    uint8_t bytes[2];
    if (LocalUnpack(bytes, 2) != 2) RaiseReplyDamaged();
    return ReadUInt16LE(bytes);
}

int32_t TRemoteCursorRequests::LocalUnpackI32() {
    uint8_t bytes[4];
    if (LocalUnpack(bytes, 4) != 4) RaiseReplyDamaged();
    return ReadInt32LE(bytes);
}

bool TRemoteCursorRequests::LocalUnpackBool() {
    uint8_t byte = 0;
    if (LocalUnpack(&byte, 1) != 1) RaiseReplyDamaged();
    return byte != 0;
}

void TRemoteCursorRequests::LocalUnpackCursorInfo() {
    info_.RecordNumber = LocalUnpackI32();
    info_.PhysicalRecordNumber = LocalUnpackI32();
    info_.RecordCount = LocalUnpackI32();
    info_.PhysicalRecordsUsed = LocalUnpackI32();
    info_.LastAutoIncID = LocalUnpackI32();
    uint8_t updated[8];
    if (LocalUnpack(updated, 8) != 8) RaiseReplyDamaged();
    std::memcpy(&info_.LastUpdated, updated, sizeof info_.LastUpdated);
    info_.TotalRecordCount = LocalUnpackI32();
    if (keptSize_ - keptOffset_ < 4) RaiseReplyDamaged();
    const uint32_t length = ReadUInt32LE(kept_.data() + keptOffset_);
    info_.Bookmark.resize(std::min<size_t>(length, keptSize_));
    LocalUnpack(info_.Bookmark.data(), uint32_t(info_.Bookmark.size()));
    info_.IsBOF = LocalUnpackBool();
    info_.IsEOF = LocalUnpackBool();
    FollowInfo(true);
}

void TRemoteCursorRequests::ResizeLocalReceiveBuffer(size_t size) {
    kept_.resize(size);
    kept_.shrink_to_fit();
    keptSize_ = std::min(keptSize_, size);
    keptOffset_ = std::min(keptOffset_, keptSize_);
}

void TRemoteCursorRequests::DropKeptReply() {
    keptSize_ = keptOffset_ = 0;
}

// --- Standalone calls ------------------------------------------------------------------------------

void TRemoteCursorRequests::CreateTable(std::string_view name, const std::vector<TFieldDefinition>& fields,
                                        const TIndexDefinition& primary, const TRemoteTableParameters& p) {
    TDataSession& s = Session();
    TRemoteRequest request(s);
    Begin(REQUEST_CREATETABLE);
    s.PackString(name);
    s.PackBool(false);  // not temporary
    s.PackI32(p.LocaleID);
    s.PackU16(p.UserMajorVersion);
    s.PackU16(p.UserMinorVersion);
    s.PackBool(false);  // not encrypted
    s.PackString("");
    s.PackString(p.Description);
    s.PackI32(p.IndexPageSize);
    s.PackI32(p.BlobBlockSize);
    s.PackI32(0);
    s.PackU32(kRequestNoStopWords);
    s.PackString("");
    s.PackString("");
    s.PackBool(false);
    s.PackU16(uint16_t(fields.size()));
    uint8_t image[kRequestDefinitionSize];
    for (const TFieldDefinition& f : fields) {
        f.WriteTo(image);
        s.Pack(image, kRequestDefinitionSize);
    }
    s.PackU8(0);  // no secondary indexes
    primary.WriteTo(image);
    s.Pack(image, kRequestDefinitionSize);
    TIndexDefinition().WriteTo(image);
    s.Pack(image, kRequestDefinitionSize);
    Exchange();
}

void TRemoteCursorRequests::OpenCursor(std::string_view tableName, bool exclusive, bool readOnly) {
    TDataSession& s = Session();
    {
        TRemoteRequest request(s);
        OpenRequest(tableName, exclusive, readOnly);
    }
    if (recordSize_ != 0) return;
    // Another cursor of this session opened the table first, so no description came.
    // The header gives the layout; it is asked through a cursor of its own, as the
    // server names the table of the request's cursor, which is open now.
    TRemoteCursorRequests probe(directory_);
    TRemoteRequest request(s);
    probe.Begin(REQUEST_GETDATAHEADER);
    s.PackString(tableName);
    probe.Exchange();
    uint8_t header[kHeaderBlockSize];
    if (s.Unpack(header, kHeaderBlockSize) != kHeaderBlockSize) RaiseReplyDamaged();
    recordSize_ = ReadUInt16LE(header + kRecordSizeOffset);
}

void TRemoteCursorRequests::OpenRequest(std::string_view tableName, bool exclusive, bool readOnly) {
    TDataSession& s = Session();
    Begin(REQUEST_OPENCURSOR);
    s.PackString(tableName);
    s.PackBool(exclusive);
    s.PackBool(readOnly);
    Exchange();
    // The table's description comes with the first cursor of the session on it:
    // its first item is a flag, where the cursor information starts with a number.
    const TRemoteItem first = s.UnpackItem();
    if (first.Length == 1) {
        const TRemoteTableInfo table = UnpackTableInfo(first.Data[0] != 0);
        readOnly_ = table.ReadOnly || table.NoLocking;
        recordSize_ = table.RecordSize();
        fields_ = table.Fields;
        UnpackCursorInfo();
    } else {
        if (first.Length != 4) RaiseReplyDamaged();
        UnpackCursorInfoFrom(ReadInt32LE(first.Data));
    }
    s.UnpackU8();  // the active index
    open_ = true;
}

void TRemoteCursorRequests::CloseCursor() {
    open_ = false;
    try {
        TRemoteRequest request(Session());
        Begin(REQUEST_CLOSECURSOR);
        Exchange();
    } catch (...) {
        // Closing goes on whatever the server answers.
    }
}

void TRemoteCursorRequests::SetIndexName(std::string_view indexName) {
    TRemoteRequest request(Session());
    Begin(REQUEST_SETINDEXNAME);
    PackPosition();
    Session().PackString(indexName);
    Exchange();
    UnpackCursorInfo();
}

void TRemoteCursorRequests::SetToBegin() {
    TRemoteRequest request(Session());
    Begin(REQUEST_SETTOBEGIN);
    Exchange();
    UnpackCursorInfo();
}

void TRemoteCursorRequests::SetToEnd() {
    TRemoteRequest request(Session());
    Begin(REQUEST_SETTOEND);
    Exchange();
    UnpackCursorInfo();
}

void TRemoteCursorRequests::SetToRecordNumber(int32_t recordNumber) {
    TRemoteRequest request(Session());
    Begin(REQUEST_SETTORECNO);
    Session().PackI32(recordNumber);
    Exchange();
    UnpackCursorInfo();
}

uint16_t TRemoteCursorRequests::GetCurrentRecord(uint8_t* record, bool lock) {
    TDataSession& s = Session();
    TRemoteRequest request(s);
    Begin(REQUEST_GETCURRECORD);
    PackPosition();
    s.Pack(record, recordSize_);
    s.PackBool(lock);
    Exchange();
    const uint16_t result = s.UnpackU16();
    UnpackCursorInfo();
    UnpackRecord(record, recordSize_);
    return result;
}

uint16_t TRemoteCursorRequests::FetchRecord(uint16_t code, uint8_t* record) {
    TDataSession& s = Session();
    TRemoteRequest request(s);
    Begin(code);
    PackPosition();
    s.PackI32(1);
    Exchange();
    const uint16_t result = s.UnpackU16();
    UnpackCursorInfo();
    UnpackRecord(record, recordSize_);
    return result;
}

uint16_t TRemoteCursorRequests::GetNextRecord(uint8_t* record) {
    return FetchRecord(REQUEST_GETNEXTRECORD, record);
}

uint16_t TRemoteCursorRequests::GetPriorRecord(uint8_t* record) {
    return FetchRecord(REQUEST_GETPRIORRECORD, record);
}

void TRemoteCursorRequests::AppendRecord(const uint8_t* record, bool reposition) {
    TDataSession& s = Session();
    TRemoteRequest request(s);
    Begin(REQUEST_APPENDRECORD);
    PackPosition();
    s.Pack(record, recordSize_);
    s.PackBool(reposition);
    s.PackU32(0);  // no BLOB contents
    // An append sent again after a lost reply is answered, not applied twice.
    s.PackI64(int64_t(s.NewRequestID()));
    Exchange();
    UnpackCursorInfo();
}

void TRemoteCursorRequests::ModifyRecord(const uint8_t* record, bool unlockAfterwards, bool reposition) {
    TDataSession& s = Session();
    TRemoteRequest request(s);
    Begin(REQUEST_MODIFYRECORD);
    PackPosition();
    s.Pack(record, recordSize_);
    s.PackBool(unlockAfterwards);
    s.PackBool(reposition);
    s.PackU32(0);  // no BLOB contents
    s.PackI64(int64_t(s.NewRequestID()));
    Exchange();
    UnpackCursorInfo();
}

void TRemoteCursorRequests::DeleteRecord(const uint8_t* record, bool reposition) {
    TDataSession& s = Session();
    TRemoteRequest request(s);
    Begin(REQUEST_DELETERECORD);
    PackPosition();
    s.Pack(record, recordSize_);
    s.PackBool(reposition);
    s.PackI64(int64_t(s.NewRequestID()));
    Exchange();
    UnpackCursorInfo();
}

uint16_t TRemoteCursorRequests::ReadBlock(uint16_t code, int32_t& count, std::vector<uint8_t>& records,
                                          std::vector<uint8_t>& bookmarks) {
    TDataSession& s = Session();
    TRemoteRequest request(s);
    Begin(code);
    s.PackI32(count);
    Exchange();
    const uint16_t result = s.UnpackU16();
    UnpackCursorInfo();
    const uint32_t read = s.UnpackU32();
    const TRemoteItem recordBlock = s.UnpackItem();
    const TRemoteItem bookmarkBlock = s.UnpackItem();
    if (uint64_t(read) * recordSize_ != recordBlock.Length ||
        (read > 0 && bookmarkBlock.Length % read != 0) || read > uint32_t(std::max(count, 0)))
        RaiseReplyDamaged();
    records.assign(recordBlock.Data, recordBlock.Data + recordBlock.Length);
    bookmarks.assign(bookmarkBlock.Data, bookmarkBlock.Data + bookmarkBlock.Length);
    count = int32_t(read);
    return result;
}

uint16_t TRemoteCursorRequests::ReadNextRecordBlock(int32_t& count, std::vector<uint8_t>& records,
                                                    std::vector<uint8_t>& bookmarks) {
    return ReadBlock(REQUEST_READNEXTRECORDBLOCK, count, records, bookmarks);
}

uint16_t TRemoteCursorRequests::ReadFirstRecordBlock(int32_t& count, std::vector<uint8_t>& records,
                                                     std::vector<uint8_t>& bookmarks) {
    return ReadBlock(REQUEST_READFIRSTRECORDBLOCK, count, records, bookmarks);
}

}  // namespace qdb
