// Reading blocks of records with their bookmarks: one read operation per
// block, then slot by slot in the set's order from where the cursor stands.
#include "dbengine/cursor/TRecordBlocks.h"

#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TRecord.h"

namespace qdb {

void TRecordBlocks::CopySlot(int32_t slot, uint8_t* records, uint8_t* bookmarks) {
    uint8_t* record = records + size_t(slot - 1) * cursor_.recordSize_;
    std::memcpy(record, cursor_.currentRecord_->Data(), cursor_.recordSize_);
    PutRecordStatus(record, kRecordLive);
    cursor_.GetBookmark(bookmarks + size_t(slot - 1) * cursor_.GetBookmarkSize());
}

void TRecordBlocks::ClearSlot(int32_t slot, uint8_t* records, uint8_t* bookmarks) {
    cursor_.ClearRecord(records + size_t(slot - 1) * cursor_.recordSize_);
    cursor_.ClearBookmark(bookmarks + size_t(slot - 1) * cursor_.GetBookmarkSize());
}

uint16_t TRecordBlocks::PopulateRecordBlockForward(int32_t firstSlot, int32_t& count, uint8_t* records,
                                                   uint8_t* bookmarks) {
    if (count < firstSlot) {
        count = firstSlot - 1;
        return 0;
    }
    for (int32_t slot = firstSlot; slot <= count; ++slot) {
        if (!cursor_.isEOF_) cursor_.MoveNext();
        if (cursor_.isEOF_) {
            ClearSlot(slot, records, bookmarks);
            count = slot - 1;
            return QDB_EOF;
        }
        CopySlot(slot, records, bookmarks);
    }
    return 0;
}

uint16_t TRecordBlocks::PopulateRecordBlockBackward(int32_t& count, uint8_t* records, uint8_t* bookmarks,
                                                    bool shift) {
    uint16_t result = 0;
    int32_t filled = 0;
    for (int32_t slot = count; slot >= 1; --slot) {
        if (!cursor_.isBOF_) cursor_.MovePrior();
        if (cursor_.isBOF_) {
            ClearSlot(slot, records, bookmarks);
            result = QDB_BOF;
            break;
        }
        CopySlot(slot, records, bookmarks);
        ++filled;
    }
    if (filled < count && shift && filled > 0) {
        const size_t bookmarkSize = cursor_.GetBookmarkSize();
        const int32_t first = count - filled;
        std::memmove(records, records + size_t(first) * cursor_.recordSize_,
                     size_t(filled) * cursor_.recordSize_);
        std::memmove(bookmarks, bookmarks + size_t(first) * bookmarkSize, size_t(filled) * bookmarkSize);
    }
    count = filled;
    return result;
}

uint16_t TRecordBlocks::ReadFirstRecordBlock(int32_t& count, uint8_t* records, uint8_t* bookmarks) {
    if (cursor_.remote_)
        return TRemoteCursorForwarder(cursor_).RemoteReadBlock(REQUEST_READFIRSTRECORDBLOCK, 0, nullptr,
                                                               false, count, records, bookmarks);
    TDataCursor::TReadOperation operation(cursor_);
    cursor_.SetToBegin();
    return PopulateRecordBlockForward(1, count, records, bookmarks);
}

uint16_t TRecordBlocks::ReadNextRecordBlock(int32_t& count, uint8_t* records, uint8_t* bookmarks) {
    if (cursor_.remote_)
        return TRemoteCursorForwarder(cursor_).RemoteReadBlock(REQUEST_READNEXTRECORDBLOCK, 0, nullptr, false,
                                                               count, records, bookmarks);
    TDataCursor::TReadOperation operation(cursor_);
    return PopulateRecordBlockForward(1, count, records, bookmarks);
}

uint16_t TRecordBlocks::ReadPriorRecordBlock(int32_t& count, uint8_t* records, uint8_t* bookmarks) {
    if (cursor_.remote_)
        return TRemoteCursorForwarder(cursor_).RemoteReadBlock(REQUEST_READPRIORRECORDBLOCK, 0, nullptr,
                                                               false, count, records, bookmarks);
    TDataCursor::TReadOperation operation(cursor_);
    return PopulateRecordBlockBackward(count, records, bookmarks, true);
}

uint16_t TRecordBlocks::ReadLastRecordBlock(int32_t& count, uint8_t* records, uint8_t* bookmarks) {
    if (cursor_.remote_)
        return TRemoteCursorForwarder(cursor_).RemoteReadBlock(REQUEST_READLASTRECORDBLOCK, 0, nullptr, false,
                                                               count, records, bookmarks);
    TDataCursor::TReadOperation operation(cursor_);
    cursor_.SetToEnd();
    return PopulateRecordBlockBackward(count, records, bookmarks, true);
}

uint16_t TRecordBlocks::ReadAbsoluteRecordBlock(int32_t recordNumber, int32_t& count, uint8_t* records,
                                                uint8_t* bookmarks) {
    if (cursor_.remote_)
        return TRemoteCursorForwarder(cursor_).RemoteReadBlock(REQUEST_READABSOLUTERECORDBLOCK, recordNumber,
                                                               nullptr, false, count, records, bookmarks);
    TDataCursor::TReadOperation operation(cursor_);
    // Stand on record n - 1 of the set, before the first for n = 1.
    cursor_.SetToBegin();
    for (int32_t n = 1; n < recordNumber && !cursor_.isEOF_; ++n) cursor_.MoveNext();
    return PopulateRecordBlockForward(1, count, records, bookmarks);
}

uint16_t TRecordBlocks::ReadBookmarkRecordBlock(int32_t offset, const uint8_t* bookmark, bool restore,
                                                int32_t& count, uint8_t* records, uint8_t* bookmarks) {
    if (cursor_.remote_)
        return TRemoteCursorForwarder(cursor_).RemoteReadBlock(REQUEST_READBOOKMARKRECORDBLOCK, offset,
                                                               bookmark, restore, count, records, bookmarks);
    TDataCursor::TReadOperation operation(cursor_);
    if (!cursor_.SetToBookmark(bookmark, false, true)) {
        count = 0;
        return QDB_EOF;
    }
    if (offset > 1)
        for (int32_t n = 1; n < offset; ++n) cursor_.MoveNext();
    else if (offset < 1)
        cursor_.MovePrior();
    cursor_.isEOF_ = false;
    const uint16_t result = PopulateRecordBlockForward(1, count, records, bookmarks);
    if (restore) cursor_.SetToBookmark(bookmark, true, true);
    return result;
}

void TRecordBlocks::RefreshRecordBlock(int32_t count, uint8_t* records, uint8_t* bookmarks) {
    if (cursor_.remote_) {
        TRemoteCursorForwarder(cursor_).RemoteRefreshRecordBlock(count, records, bookmarks);
        return;
    }
    TDataCursor::TReadOperation operation(cursor_);
    TDataSession* session = cursor_.GetDataSession();
    if (!session || !session->StrictChangeDetection()) cursor_.Refresh();
    const size_t bookmarkSize = cursor_.GetBookmarkSize();
    for (int32_t slot = 1; slot <= count; ++slot) {
        uint8_t* record = records + size_t(slot - 1) * cursor_.recordSize_;
        uint8_t* mark = bookmarks + size_t(slot - 1) * bookmarkSize;
        if (cursor_.SetToBookmark(mark, false, true)) {
            cursor_.GetCurrentRecord(record, false);
            PutRecordStatus(record, kRecordLive);
            cursor_.GetBookmark(mark);
        } else {
            cursor_.ClearRecord(record);
            PutRecordStatus(record, kRecordDeleted);
            PutRecordNo(record, QDB_KEYORRECDELETED);
        }
    }
}

}  // namespace qdb
