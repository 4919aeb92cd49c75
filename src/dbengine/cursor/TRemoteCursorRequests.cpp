#include "dbengine/cursor/TRemoteCursorRequests.h"

#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

namespace {

// Layout of the table information: 512-byte header blocks and 768-byte definitions.
constexpr uint32_t kHeaderBlockSize = 512;
constexpr uint32_t kDefinitionSize = 768;
constexpr size_t kRecordSizeOffset = 45;
constexpr size_t kFieldCountOffset = 47;
constexpr size_t kIndexCountOffset = 33;
constexpr uint8_t kLastSecondarySlot = 30;
// The text-index parameters of a new table: no stop-word list.
constexpr uint32_t kNoStopWords = 0xFFFFFFFF;

}  // namespace

TRemoteCursorRequests::TRemoteCursorRequests(TDataDirectory& directory) : directory_(directory) {
    TRemoteRequest request(Session());
    Begin(REQUEST_CREATECURSOR, false);
    Session().PackU32(directory_.ServerHandle);
    Exchange();
    handle_ = Session().UnpackU32();
}

TRemoteCursorRequests::~TRemoteCursorRequests() {
    try {
        if (open_) CloseCursor();
        TRemoteRequest request(Session());
        Begin(REQUEST_FREECURSOR);
        Exchange();
    } catch (...) {
        // The server frees its cursors with the database or the session.
    }
}

TDataSession& TRemoteCursorRequests::Session() const {
    return directory_.Session();
}

void TRemoteCursorRequests::Begin(uint16_t code, bool withHandle) {
    TDataSession& s = Session();
    s.CheckForConnection(true);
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
    s.EndPack();
    directory_.SendReceive();
    s.CheckForException();
}

void TRemoteCursorRequests::UnpackCursorInfo(const int32_t* recordNumber) {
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

void TRemoteCursorRequests::UnpackTableInfo(bool readOnly) {
    TDataSession& s = Session();
    readOnly_ = readOnly;
    if (s.UnpackBool()) readOnly_ = true;  // the files' read-only attribute
    uint8_t header[kHeaderBlockSize];
    if (s.Unpack(header, kHeaderBlockSize) != kHeaderBlockSize)
        Session().Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
    recordSize_ = ReadUInt16LE(header + kRecordSizeOffset);
    const uint16_t fieldCount = ReadUInt16LE(header + kFieldCountOffset);
    s.UnpackString();  // the table password, for a client that keeps table objects
    uint8_t image[kDefinitionSize];
    fields_.assign(fieldCount, {});
    for (TFieldDefinition& f : fields_) {
        if (s.Unpack(image, kDefinitionSize) != kDefinitionSize)
            Session().Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
        f.ReadFrom(image);
    }
    if (s.Unpack(header, kHeaderBlockSize) != kHeaderBlockSize)
        Session().Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
    const uint8_t secondary = std::min(header[kIndexCountOffset], kLastSecondarySlot);
    indexes_.assign(size_t(secondary) + 2, {});
    for (TIndexDefinition& index : indexes_) {
        if (s.Unpack(image, kDefinitionSize) != kDefinitionSize)
            Session().Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
        index.ReadFrom(image);
    }
    s.SkipUnpack();  // BLOB file header
}

void TRemoteCursorRequests::UnpackRecord(uint8_t* record) {
    TDataSession& s = Session();
    if (s.Unpack(record, recordSize_) != recordSize_)
        Session().Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
}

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
    s.PackU32(kNoStopWords);
    s.PackString("");
    s.PackString("");
    s.PackBool(false);
    s.PackU16(uint16_t(fields.size()));
    uint8_t image[kDefinitionSize];
    for (const TFieldDefinition& f : fields) {
        f.WriteTo(image);
        s.Pack(image, kDefinitionSize);
    }
    s.PackU8(0);  // no secondary indexes
    primary.WriteTo(image);
    s.Pack(image, kDefinitionSize);
    TIndexDefinition().WriteTo(image);
    s.Pack(image, kDefinitionSize);
    Exchange();
}

void TRemoteCursorRequests::OpenCursor(std::string_view tableName, bool exclusive, bool readOnly) {
    TDataSession& s = Session();
    TRemoteRequest request(s);
    Begin(REQUEST_OPENCURSOR);
    s.PackString(tableName);
    s.PackBool(exclusive);
    s.PackBool(readOnly);
    Exchange();
    // The table's description comes with the first cursor of the session on it:
    // its first item is a flag, where the cursor information starts with a number.
    const TRemoteItem first = s.UnpackItem();
    bool described = false;
    if (first.Length == 1) {
        UnpackTableInfo(first.Data[0] != 0);
        described = true;
        UnpackCursorInfo(nullptr);
    } else {
        if (first.Length != 4) s.Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
        const int32_t recordNumber = ReadInt32LE(first.Data);
        UnpackCursorInfo(&recordNumber);
    }
    s.UnpackU8();  // the active index
    open_ = true;
    if (!described && recordSize_ == 0) {
        // Another cursor of this session opened the table first: its header gives the layout.
        Begin(REQUEST_GETDATAHEADER);
        s.PackString(tableName);
        Exchange();
        uint8_t header[kHeaderBlockSize];
        if (s.Unpack(header, kHeaderBlockSize) != kHeaderBlockSize)
            s.Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
        recordSize_ = ReadUInt16LE(header + kRecordSizeOffset);
    }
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
    UnpackCursorInfo(nullptr);
}

void TRemoteCursorRequests::SetToBegin() {
    TRemoteRequest request(Session());
    Begin(REQUEST_SETTOBEGIN);
    Exchange();
    UnpackCursorInfo(nullptr);
}

void TRemoteCursorRequests::SetToEnd() {
    TRemoteRequest request(Session());
    Begin(REQUEST_SETTOEND);
    Exchange();
    UnpackCursorInfo(nullptr);
}

void TRemoteCursorRequests::SetToRecordNumber(int32_t recordNumber) {
    TRemoteRequest request(Session());
    Begin(REQUEST_SETTORECNO);
    Session().PackI32(recordNumber);
    Exchange();
    UnpackCursorInfo(nullptr);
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
    UnpackCursorInfo(nullptr);
    UnpackRecord(record);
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
    UnpackCursorInfo(nullptr);
    UnpackRecord(record);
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
    UnpackCursorInfo(nullptr);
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
    UnpackCursorInfo(nullptr);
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
    UnpackCursorInfo(nullptr);
}

uint16_t TRemoteCursorRequests::ReadBlock(uint16_t code, int32_t& count, std::vector<uint8_t>& records,
                                          std::vector<uint8_t>& bookmarks) {
    TDataSession& s = Session();
    TRemoteRequest request(s);
    Begin(code);
    s.PackI32(count);
    Exchange();
    const uint16_t result = s.UnpackU16();
    UnpackCursorInfo(nullptr);
    const uint32_t read = s.UnpackU32();
    const TRemoteItem recordBlock = s.UnpackItem();
    const TRemoteItem bookmarkBlock = s.UnpackItem();
    if (uint64_t(read) * recordSize_ != recordBlock.Length ||
        (read > 0 && bookmarkBlock.Length % read != 0) || read > uint32_t(std::max(count, 0)))
        s.Engine().RaiseError(QDB_UNCOMPRESS, s.GetRemoteLocation());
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
