// The main listener's record block requests: many records and their bookmarks per
// round trip, and single-record writes from plain field values. No client position
// travels; reads go on from where the server cursor stands.
#include <algorithm>
#include <cstring>

#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRecordBlocks.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/server/ServerRequestSupport.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"

namespace qdb {

using namespace serverrequests;

namespace {

constexpr size_t kBlobSlotSize = 9;

// A block of count records: records and bookmarks side by side.
struct TRecordBlock {
    TRecordBlock(TDataCursor& cursor, int32_t count)
        : Records(size_t(std::max(count, 0)) * cursor.GetRecordSize()),
          Bookmarks(size_t(std::max(count, 0)) * cursor.GetBookmarkSize()) {}
    std::vector<uint8_t> Records;
    std::vector<uint8_t> Bookmarks;
};

// The count a block read may fill: what the client wants, as far as one reply holds.
int32_t ReadableCount(TDataCursor& cursor, int32_t wanted) {
    if (wanted <= 0) return 0;
    const size_t perRecord = size_t(cursor.GetRecordSize()) + cursor.GetBookmarkSize();
    return int32_t(std::min<size_t>(size_t(wanted), kMaxBlockReplyBytes / std::max<size_t>(perRecord, 1)));
}

template <typename Read>
void ReadBlock(TBaseThread& t, TDataCursor& cursor, int32_t wanted, Read read) {
    int32_t count = ReadableCount(cursor, wanted);
    TRecordBlock block(cursor, count);
    uint16_t result = 0;
    if (count > 0) result = read(count, block.Records.data(), block.Bookmarks.data());
    count = std::max(count, 0);
    t.Codec.PackU16(result);
    PackCursorInfo(t.Codec, cursor);
    t.Codec.PackU32(uint32_t(count));
    t.Codec.Pack(block.Records.data(), uint32_t(size_t(count) * cursor.GetRecordSize()));
    t.Codec.Pack(block.Bookmarks.data(), uint32_t(size_t(count) * cursor.GetBookmarkSize()));
}

// A records block and a bookmarks block of count entries each, as the client sent them.
TRecordBlock UnpackRecordBlock(TWireCodec& codec, TDataCursor& cursor, int32_t count) {
    if (count < 0) RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    TRecordBlock block(cursor, 0);
    block.Records = UnpackExact(codec, size_t(count) * cursor.GetRecordSize());
    block.Bookmarks = UnpackExact(codec, size_t(count) * cursor.GetBookmarkSize());
    return block;
}

// The field value slots of a block write: one per logical field, BLOB slots followed
// by their bytes, whose place in blobs goes into the slot's last four bytes.
std::vector<uint8_t> UnpackValueSlots(TWireCodec& codec, TDataCursor& cursor,
                                      std::vector<std::vector<uint8_t>>& blobs) {
    std::vector<uint8_t> values;
    for (uint16_t i = 1; i <= cursor.GetFieldCount(); ++i) {
        const TFieldDefinition& field = *cursor.Fields().GetFieldDefinition(i);
        if (field.DataType != NativeType::Blob) {
            const std::vector<uint8_t> slot = UnpackExact(codec, size_t(field.PhysicalSize) + 1);
            values.insert(values.end(), slot.begin(), slot.end());
            continue;
        }
        std::vector<uint8_t> slot = UnpackExact(codec, kBlobSlotSize);
        const uint32_t length = ReadUInt32LE(slot.data() + 1);
        blobs.push_back(UnpackExact(codec, length));
        WriteUInt32LE(slot.data() + 5, uint32_t(blobs.size() - 1));
        values.insert(values.end(), slot.begin(), slot.end());
    }
    return values;
}

template <typename Write>
void WriteBlock(TBaseThread& t, TDatabaseRight right, Write write) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    std::vector<uint8_t> record = UnpackRecord(t.Codec, cursor);
    std::vector<uint8_t> bookmark = UnpackBookmark(t.Codec, cursor);
    std::vector<std::vector<uint8_t>> blobs;
    const std::vector<uint8_t> values = UnpackValueSlots(t.Codec, cursor, blobs);
    uint64_t requestID = 0;
    CheckRight(t, cursor, right);
    if (ReplayApplied(t, requestID)) return;
    int32_t count = 0;
    write(cursor, count, values, blobs, record.data(), bookmark.data());
    PackCursorInfo(t.Codec, cursor);
    t.Codec.PackU32(uint32_t(count));
    t.Codec.Pack(record.data(), uint32_t(record.size()));
    t.Codec.Pack(bookmark.data(), uint32_t(bookmark.size()));
    RememberApplied(t, requestID);
}

}  // namespace

void RegisterBlockRequests(TRequestHandlers& h) {
    using Reader = uint16_t (TRecordBlocks::*)(int32_t&, uint8_t*, uint8_t*);
    const std::pair<uint16_t, Reader> simpleReads[] = {
        {REQUEST_READFIRSTRECORDBLOCK, &TRecordBlocks::ReadFirstRecordBlock},
        {REQUEST_READNEXTRECORDBLOCK, &TRecordBlocks::ReadNextRecordBlock},
        {REQUEST_READPRIORRECORDBLOCK, &TRecordBlocks::ReadPriorRecordBlock},
        {REQUEST_READLASTRECORDBLOCK, &TRecordBlocks::ReadLastRecordBlock}};
    for (const auto& [code, reader] : simpleReads) {
        Register(h, code, [reader = reader](TBaseThread& t) {
            TDataCursor& cursor = UnpackOpenCursor(t);
            const int32_t wanted = t.Codec.UnpackI32();
            ReadBlock(t, cursor, wanted, [&](int32_t& count, uint8_t* records, uint8_t* bookmarks) {
                return (TRecordBlocks(cursor).*reader)(count, records, bookmarks);
            });
        });
    }
    Register(h, REQUEST_READABSOLUTERECORDBLOCK, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        const int32_t number = t.Codec.UnpackI32();
        const int32_t wanted = t.Codec.UnpackI32();
        ReadBlock(t, cursor, wanted, [&](int32_t& count, uint8_t* records, uint8_t* bookmarks) {
            return TRecordBlocks(cursor).ReadAbsoluteRecordBlock(number, count, records, bookmarks);
        });
    });
    Register(h, REQUEST_READBOOKMARKRECORDBLOCK, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        const int32_t offset = t.Codec.UnpackI32();
        const std::vector<uint8_t> bookmark = UnpackBookmark(t.Codec, cursor);
        const bool restore = t.Codec.UnpackBool();
        const int32_t wanted = t.Codec.UnpackI32();
        ReadBlock(t, cursor, wanted, [&](int32_t& count, uint8_t* records, uint8_t* bookmarks) {
            return TRecordBlocks(cursor).ReadBookmarkRecordBlock(offset, bookmark.data(), restore, count,
                                                                 records, bookmarks);
        });
    });
    Register(h, REQUEST_REFRESHRECORDBLOCK, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        const int32_t count = t.Codec.UnpackI32();
        TRecordBlock block = UnpackRecordBlock(t.Codec, cursor, count);
        if (count > 0)
            TRecordBlocks(cursor).RefreshRecordBlock(count, block.Records.data(), block.Bookmarks.data());
        PackCursorInfo(t.Codec, cursor);
        t.Codec.Pack(block.Records.data(), uint32_t(block.Records.size()));
        t.Codec.Pack(block.Bookmarks.data(), uint32_t(block.Bookmarks.size()));
    });
    Register(h, REQUEST_ADDRECORDBLOCK, [](TBaseThread& t) {
        WriteBlock(t, drInsert,
                   [](TDataCursor& c, int32_t& count, const std::vector<uint8_t>& values,
                      const std::vector<std::vector<uint8_t>>& blobs, uint8_t* record, uint8_t* bookmark) {
                       TRecordBlocks(c).AddRecordBlock(count, values.data(), values.size(), blobs, record,
                                                       bookmark);
                   });
    });
    Register(h, REQUEST_UPDATERECORDBLOCK, [](TBaseThread& t) {
        WriteBlock(t, drUpdate,
                   [](TDataCursor& c, int32_t& count, const std::vector<uint8_t>& values,
                      const std::vector<std::vector<uint8_t>>& blobs, uint8_t* record, uint8_t* bookmark) {
                       TRecordBlocks(c).UpdateRecordBlock(count, values.data(), values.size(), blobs, record,
                                                          bookmark);
                   });
    });
    Register(h, REQUEST_DELETERECORDBLOCK, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        const int32_t count = t.Codec.UnpackI32();
        TRecordBlock block = UnpackRecordBlock(t.Codec, cursor, count);
        CheckRight(t, cursor, drDelete);
        uint64_t requestID = 0;
        if (ReplayApplied(t, requestID)) return;
        int32_t deleted = 0;
        if (count > 0)
            TRecordBlocks(cursor).DeleteRecordBlock(count, deleted, block.Records.data(),
                                                    block.Bookmarks.data());
        PackCursorInfo(t.Codec, cursor);
        t.Codec.PackU32(uint32_t(deleted));
        t.Codec.Pack(block.Records.data(), uint32_t(block.Records.size()));
        RememberApplied(t, requestID);
    });
}

}  // namespace qdb
