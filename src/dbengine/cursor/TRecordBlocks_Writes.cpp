// Record writes from packed field values, one record each: what a server does for a
// client that adds, changes or deletes records of a block it holds.
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRecordBlocks.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TRecord.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"

namespace qdb {

namespace {

// A BLOB field's entry: a byte not used, the u32 length, the u32 key of the content.
constexpr size_t kBlobEntrySize = 9;

size_t EntrySize(const TFieldDefinition& field) {
    return field.DataType == NativeType::Blob ? kBlobEntrySize : size_t(field.PhysicalSize) + 1;
}

void MarkGone(uint8_t* record) {
    PutRecordStatus(record, kRecordDeleted);
    PutRecordNo(record, QDB_KEYORRECDELETED);
}

}  // namespace

// Stores the packed values into the record; a BLOB field gets a new value of its own
// through an open BLOB of the record. The entries were sized by the same definitions,
// so a list of another size is refused before anything is stored.
static void StorePackedFields(TDataCursor& cursor, const uint8_t* values, size_t valuesSize,
                              const std::vector<std::vector<uint8_t>>& blobContents, uint8_t* record,
                              bool newRecord) {
    size_t total = 0;
    for (uint16_t i = 1; i <= cursor.GetFieldCount(); ++i)
        total += EntrySize(*cursor.Fields().GetFieldDefinition(i));
    if (total != valuesSize) cursor.CheckError(QDB_INVALIDBLOBLEN, {});
    size_t at = 0;
    for (uint16_t i = 1; i <= cursor.GetFieldCount(); ++i) {
        const TFieldDefinition& field = *cursor.Fields().GetFieldDefinition(i);
        const uint8_t* entry = values + at;
        at += EntrySize(field);
        if (field.IsExpression) continue;
        if (field.DataType != NativeType::Blob) {
            cursor.PutField(i, record, entry[0] != 0 ? entry + 1 : nullptr);
            continue;
        }
        const uint32_t length = ReadUInt32LE(entry + 1);
        const uint32_t key = ReadUInt32LE(entry + 5);
        if (key >= blobContents.size() || blobContents[key].size() != length)
            cursor.CheckError(QDB_INVALIDBLOBLEN, field.Name);
        if (newRecord) {
            // A new record starts without a chain: none of another record is reused.
            const int32_t none = 0;
            cursor.InternalPutField(field, record, nullptr, false, true);
            std::memcpy(record + field.Offset + 1, &none, sizeof none);
        }
        cursor.Blobs().OpenBlob(i, record, true, true, false, kBlobOpenReadWrite);
        cursor.Blobs().TruncateBlob(i, record, 0, false);
        if (length > 0)
            cursor.Blobs().PutBlob(i, record, 0, blobContents[key].data(), int32_t(length), false);
    }
}

void TRecordBlocks::AddRecordBlock(int32_t& count, const uint8_t* values, size_t valuesSize,
                                   const std::vector<std::vector<uint8_t>>& blobContents, uint8_t* record,
                                   uint8_t* bookmark) {
    count = 0;
    if (cursor_.remote_) {
        cursor_.CheckNotReadOnly();
        TRemoteCursorForwarder(cursor_).RemoteWriteBlock(REQUEST_ADDRECORDBLOCK, count, values, valuesSize,
                                                         blobContents, record, bookmark);
        return;
    }
    try {
        StorePackedFields(cursor_, values, valuesSize, blobContents, record, true);
        cursor_.AppendRecord(record, true, true);
    } catch (...) {
        cursor_.Blobs().CancelAllBlobs(record);
        throw;
    }
    PutRecordStatus(record, kRecordLive);
    cursor_.GetBookmark(bookmark);
    count = 1;
    cursor_.Blobs().CancelAllBlobs(record);
}

void TRecordBlocks::UpdateRecordBlock(int32_t& count, const uint8_t* values, size_t valuesSize,
                                      const std::vector<std::vector<uint8_t>>& blobContents, uint8_t* record,
                                      uint8_t* bookmark) {
    count = 0;
    if (cursor_.remote_) {
        cursor_.CheckNotReadOnly();
        TRemoteCursorForwarder(cursor_).RemoteWriteBlock(REQUEST_UPDATERECORDBLOCK, count, values, valuesSize,
                                                         blobContents, record, bookmark);
        return;
    }
    if (!cursor_.SetToBookmark(bookmark, false) || cursor_.GetCurrentRecord(record, true) != 0) {
        cursor_.ClearRecord(record);
        MarkGone(record);
        return;
    }
    try {
        StorePackedFields(cursor_, values, valuesSize, blobContents, record, false);
        cursor_.ModifyRecord(record, true, true);
    } catch (...) {
        cursor_.Blobs().CancelAllBlobs(record);
        cursor_.CancelRecord();
        throw;
    }
    PutRecordStatus(record, kRecordLive);
    cursor_.GetBookmark(bookmark);
    count = 1;
    cursor_.Blobs().CancelAllBlobs(record);
}

void TRecordBlocks::DeleteRecordBlock(int32_t count, int32_t& deleted, uint8_t* records,
                                      const uint8_t* bookmarks) {
    deleted = 0;
    if (cursor_.remote_) {
        cursor_.CheckNotReadOnly();
        TRemoteCursorForwarder(cursor_).RemoteDeleteRecordBlock(count, deleted, records, bookmarks);
        return;
    }
    const size_t bookmarkSize = cursor_.GetBookmarkSize();
    for (int32_t slot = 1; slot <= count; ++slot) {
        uint8_t* record = records + size_t(slot - 1) * cursor_.recordSize_;
        const uint8_t* mark = bookmarks + size_t(slot - 1) * bookmarkSize;
        if (!cursor_.SetToBookmark(mark, false)) {
            cursor_.ClearRecord(record);
            MarkGone(record);
            continue;
        }
        cursor_.DeleteRecord(record, true);
        cursor_.SkipIndexKeys(-1);
        PutRecordStatus(record, kRecordDeleted);
        ++deleted;
    }
}

}  // namespace qdb
