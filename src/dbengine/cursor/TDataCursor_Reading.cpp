// Reading records in physical order one at a time and in blocks, and the
// read-ahead hints the cursor gives the caches.
#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/PhysicalReadAhead.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

// --- Physical positioning ------------------------------------------------------------------

namespace {

// A filtered scan reads a window only where the set is dense just ahead: at
// least this many members among the next slots, as many as one window holds
// (no fewer than kDenseSetSlots), so that a sparse set does not pull a whole
// window for each of its records. Small records make a long window, which
// pays already for a thin set.
constexpr int32_t kDenseSetSlots = 32;
constexpr int32_t kDenseSetMembers = 8;
constexpr int32_t kSetWindowBytes = 65536;

bool DenseSetAhead(const TRecordsBitmap& set, int32_t number, int32_t blockSize) {
    const int32_t slots = std::max(kDenseSetSlots, kSetWindowBytes / std::max(1, blockSize));
    int32_t member = number;
    return set.GetNextBitsSet(member, kDenseSetMembers) && member - number <= slots;
}

}  // namespace

// Reads slot number into CurrentRecord; true when it holds a record of the set.
bool TDataCursor::ReadSlot(int32_t number, uint8_t direction) {
    currentPhysicalRecord_ = number;
    if (direction == kDirectionForward && seekCache_->ScanWindowAllowed() &&
        (IndexOrder() ? seekCache_->ReadIndexWindowSlot(number) : seekCache_->ReadWindowSlot(number)))
        return currentRecord_->GetStatus() != kRecordDeleted;
    // A filter's set walked in physical order: the window under the same rules
    // as a scan of every record, where the set is dense. A cursor not told to
    // scan that way takes it too until a write moves the file on from the
    // window it read last (an edit of each record in turn would read a window
    // for each): the cache answers from then on.
    if (direction == kDirectionForward && bitmapNavigation_ && !IndexOrder() && !remote_ && dataTable_ &&
        !InCachedUpdates && (!GetInTransaction() || seekCache_->ScanWindowInTransaction()) &&
        (seekCache_->ScanWindow() || seekCache_->SeekWindowEmpty() ||
         seekCache_->SeekWindowStamp() == uint32_t(DataFile().GetLastUpdateStamp())) &&
        (seekCache_->SeekWindowHolds(number) ||
         DenseSetAhead(filterBitmap_, number, DataFile().GetIOBlockSize())) &&
        seekCache_->ReadWindowSlot(number))
        return currentRecord_->GetStatus() != kRecordDeleted;
    TRecord* record = nullptr;
    // A miss that finds the table changed empties the caches: read again.
    while (!GetRecord(number, direction != kDirectionNone, direction, record, true)) {
    }
    TRecordHold hold(*this, record);
    const int32_t size = std::min<int32_t>(record->Size(), currentRecord_->Size());
    std::memcpy(currentRecord_->Data(), record->Data(), size_t(size));
    currentRecord_->SetNumber(number);
    return record->GetStatus() != kRecordDeleted;
}

uint16_t TDataCursor::GetPhysicalRecord(int32_t number, uint8_t* buffer, bool readAhead) {
    TReadOperation operation(*this);
    if (IndexOrder() || number < 1 || number > DataFile().GetIOBlocksUsed()) {
        ClearRecord(buffer);
        return QDB_NOCURRREC;
    }
    isBOF_ = isEOF_ = false;
    ReadSlot(number, readAhead ? kDirectionForward : kDirectionNone);
    std::memcpy(buffer, currentRecord_->Data(), recordSize_);
    return 0;
}

bool TDataCursor::SlotInSet(int32_t number) {
    return !bitmapNavigation_ || (number <= filterBitmap_.NumOfBits() && filterBitmap_.IsBitSet(number));
}

bool TDataCursor::StepForward() {
    const int32_t used = DataFile().GetIOBlocksUsed();
    if (bitmapNavigation_) {
        // Only the set bits are candidates: skip straight to them.
        int32_t number = std::clamp(currentPhysicalRecord_, 0, filterBitmap_.NumOfBits());
        while (filterBitmap_.GetNextBitsSet(number, 1) && number <= used)
            if (ReadSlot(number, kDirectionForward)) return true;
        return false;
    }
    for (int32_t number = std::max(currentPhysicalRecord_, 0) + 1; number <= used; ++number) {
        if (SlotInSet(number) && ReadSlot(number, kDirectionForward)) return true;
    }
    return false;
}

bool TDataCursor::StepBackward() {
    const int32_t used = DataFile().GetIOBlocksUsed();
    if (bitmapNavigation_) {
        int32_t number = std::min(currentPhysicalRecord_, std::min(used, filterBitmap_.NumOfBits()) + 1);
        while (number > 1 && filterBitmap_.GetPreviousBitsSet(number, 1))
            if (ReadSlot(number, kDirectionBackward)) return true;
        return false;
    }
    for (int32_t number = std::min(currentPhysicalRecord_, used + 1) - 1; number >= 1; --number) {
        if (SlotInSet(number) && ReadSlot(number, kDirectionBackward)) return true;
    }
    return false;
}

void TDataCursor::SetToBegin() {
    if (remote_) {
        TRemoteCursorForwarder(*this).RemoteMove(REQUEST_SETTOBEGIN, false);
        return;
    }
    // The descent may miss the cache and take the read lock; it goes again here.
    TReadOperation operation(*this);
    if (IndexOrder()) {
        GotoFirstIndexPosition();
        if (!(isBOF_ && isEOF_)) isBOF_ = true;
        if (currentRecord_) currentRecord_->Initialize(0);
        return;
    }
    currentPhysicalRecord_ = 0;
    isBOF_ = true;
    isEOF_ = false;
    if (currentRecord_) currentRecord_->Initialize(0);
}

void TDataCursor::SetToEnd() {
    if (remote_) {
        TRemoteCursorForwarder(*this).RemoteMove(REQUEST_SETTOEND, false);
        return;
    }
    // The descent may miss the cache and take the read lock; it goes again here.
    TReadOperation operation(*this);
    if (IndexOrder()) {
        if (!StaysOnLastKey()) GotoLastIndexPosition();
        if (!(isBOF_ && isEOF_)) isEOF_ = true;
        if (currentRecord_) currentRecord_->Initialize(0);
        return;
    }
    currentPhysicalRecord_ = DataFile().GetIOBlocksUsed() + 1;
    isBOF_ = false;
    isEOF_ = true;
    if (currentRecord_) currentRecord_->Initialize(0);
}

void TDataCursor::GotoFirstPosition() {
    SetToBegin();
    MoveNext();
}

void TDataCursor::GotoLastPosition() {
    SetToEnd();
    MovePrior();
}

// Before the set (BOF): to its first record; on a record: to the next one;
// at the end (EOF) nothing moves. Past the last record the cursor stands at
// the end, with both flags set when the set is empty.
void TDataCursor::MoveNext() {
    if (IndexOrder()) {
        IndexMoveNext();
        return;
    }
    if (isBOF_)
        currentPhysicalRecord_ = 0;
    else if (isEOF_)
        return;
    const int32_t from = currentPhysicalRecord_;
    if (StepForward()) {
        isBOF_ = isEOF_ = false;
        return;
    }
    const bool emptySet = isBOF_;
    currentPhysicalRecord_ = from;
    isEOF_ = true;
    if (emptySet) currentRecord_->Initialize(0);
}

void TDataCursor::MovePrior() {
    if (IndexOrder()) {
        IndexMovePrior();
        return;
    }
    if (isEOF_)
        currentPhysicalRecord_ = DataFile().GetIOBlocksUsed() + 1;
    else if (isBOF_)
        return;
    const int32_t from = currentPhysicalRecord_;
    if (StepBackward()) {
        isBOF_ = isEOF_ = false;
        return;
    }
    const bool emptySet = isEOF_;
    currentPhysicalRecord_ = from;
    isBOF_ = true;
    if (emptySet) currentRecord_->Initialize(0);
}

void TDataCursor::RefreshCurrentRecord() {
    if (IndexOrder()) {
        if (!isBOF_ && !isEOF_) RefreshIndexRecord(kDirectionNone);
        return;
    }
    if (isBOF_ || isEOF_ || currentPhysicalRecord_ < 1) return;
    if (currentPhysicalRecord_ > DataFile().GetIOBlocksUsed()) return;
    ReadSlot(currentPhysicalRecord_, kDirectionNone);
}

// A current record that left the set is replaced by the next one in the
// direction (forward without one).
void TDataCursor::VerifyCurrentRecord(uint8_t direction) {
    if (IndexOrder()) {
        VerifyIndexRecord(direction);
        return;
    }
    if (isBOF_ || isEOF_) return;
    if (currentPhysicalRecord_ >= 1 && SlotInSet(currentPhysicalRecord_) &&
        currentRecord_->GetStatus() != kRecordDeleted)
        return;
    if (direction == kDirectionBackward)
        MovePrior();
    else
        MoveNext();
}

void TDataCursor::RepositionCurrentRecord() {
    if (IndexOrder()) {
        UpdateRange();
        VerifyRecordPosition();
        RefreshCurrentRecord();
        VerifyCurrentRecord(kDirectionNone);
        return;
    }
    RefreshCurrentRecord();
    // A record that left the filtered set gives way to the next one.
    VerifyCurrentRecord(kDirectionNone);
}

bool TDataCursor::GotoPhysicalRecordNumber(int32_t number) {
    if (number < 1 || number > DataFile().GetIOBlocksUsed()) return false;
    isBOF_ = isEOF_ = false;
    ReadSlot(number, kDirectionNone);
    return true;
}

// --- Reading one record ------------------------------------------------------------------------

uint16_t TDataCursor::GetNextRecord(uint8_t* buffer) {
    if (remote_) return TRemoteCursorForwarder(*this).RemoteReadRecord(REQUEST_GETNEXTRECORD, buffer);
    TReadOperation operation(*this);
    MoveNext();
    if (isEOF_) {
        if (buffer) ClearRecord(buffer);
        return QDB_EOF;
    }
    if (buffer) std::memcpy(buffer, currentRecord_->Data(), recordSize_);
    return 0;
}

uint16_t TDataCursor::GetPriorRecord(uint8_t* buffer) {
    if (remote_) return TRemoteCursorForwarder(*this).RemoteReadRecord(REQUEST_GETPRIORRECORD, buffer);
    TReadOperation operation(*this);
    MovePrior();
    if (isBOF_) {
        if (buffer) ClearRecord(buffer);
        return QDB_BOF;
    }
    if (buffer) std::memcpy(buffer, currentRecord_->Data(), recordSize_);
    return 0;
}

// --- Read-ahead --------------------------------------------------------------------------------

int32_t TDataCursor::GetNumReadAheadRecords(int32_t maximum, uint8_t direction) {
    const int32_t count = CountSequentialPhysicalRecords(maximum, direction);
    ++readAheadRequests_;
    readAheadRecords_ += uint32_t(count);
    return count;
}

int32_t TDataCursor::CountSequentialPhysicalRecords(int32_t maximum, uint8_t direction) {
    if (maximum < 1) return 1;
    if (IndexOrder()) return CountSequentialRecords(maximum, direction);
    if (bitmapNavigation_)
        return CountSequentialBits(filterBitmap_, currentPhysicalRecord_, maximum, direction);
    const int32_t used = DataFile().GetIOBlocksUsed();
    const int32_t ahead =
        direction == kDirectionForward ? used - currentPhysicalRecord_ + 1 : currentPhysicalRecord_;
    return std::clamp(ahead, 1, maximum);
}

int32_t TDataCursor::GetNumReadAheadBlocks(int32_t maximum, uint8_t /*direction*/) {
    return std::min(std::max(blobReadAhead_, requestedBlockCount_), maximum);
}

int32_t TDataCursor::GetBlockCount(int32_t length, int32_t offset) {
    const int32_t bufferSize = int32_t(GetBlobBlockBufferSize());
    if (length <= 0 || offset >= length || bufferSize <= 0) return 1;
    return (length - std::max(offset, 0) + bufferSize - 1) / bufferSize;
}

// --- Record blocks -----------------------------------------------------------------------------

void TDataCursor::CopySlot(int32_t slot, uint8_t* records, uint8_t* bookmarks) {
    uint8_t* record = records + size_t(slot - 1) * recordSize_;
    std::memcpy(record, currentRecord_->Data(), recordSize_);
    PutRecordStatus(record, kRecordLive);
    GetBookmark(bookmarks + size_t(slot - 1) * GetBookmarkSize());
}

void TDataCursor::ClearSlot(int32_t slot, uint8_t* records, uint8_t* bookmarks) {
    ClearRecord(records + size_t(slot - 1) * recordSize_);
    ClearBookmark(bookmarks + size_t(slot - 1) * GetBookmarkSize());
}

uint16_t TDataCursor::PopulateRecordBlockForward(int32_t firstSlot, int32_t& count, uint8_t* records,
                                                 uint8_t* bookmarks) {
    if (count < firstSlot) {
        count = firstSlot - 1;
        return 0;
    }
    for (int32_t slot = firstSlot; slot <= count; ++slot) {
        if (!isEOF_) MoveNext();
        if (isEOF_) {
            ClearSlot(slot, records, bookmarks);
            count = slot - 1;
            return QDB_EOF;
        }
        CopySlot(slot, records, bookmarks);
    }
    return 0;
}

uint16_t TDataCursor::PopulateRecordBlockBackward(int32_t& count, uint8_t* records, uint8_t* bookmarks,
                                                  bool shift) {
    uint16_t result = 0;
    int32_t filled = 0;
    for (int32_t slot = count; slot >= 1; --slot) {
        if (!isBOF_) MovePrior();
        if (isBOF_) {
            ClearSlot(slot, records, bookmarks);
            result = QDB_BOF;
            break;
        }
        CopySlot(slot, records, bookmarks);
        ++filled;
    }
    if (filled < count && shift && filled > 0) {
        const size_t bookmarkSize = GetBookmarkSize();
        const int32_t first = count - filled;
        std::memmove(records, records + size_t(first) * recordSize_, size_t(filled) * recordSize_);
        std::memmove(bookmarks, bookmarks + size_t(first) * bookmarkSize, size_t(filled) * bookmarkSize);
    }
    count = filled;
    return result;
}

uint16_t TDataCursor::ReadFirstRecordBlock(int32_t& count, uint8_t* records, uint8_t* bookmarks) {
    if (remote_)
        return TRemoteCursorForwarder(*this).RemoteReadBlock(REQUEST_READFIRSTRECORDBLOCK, 0, nullptr, false,
                                                             count, records, bookmarks);
    TReadOperation operation(*this);
    SetToBegin();
    return PopulateRecordBlockForward(1, count, records, bookmarks);
}

uint16_t TDataCursor::ReadNextRecordBlock(int32_t& count, uint8_t* records, uint8_t* bookmarks) {
    if (remote_)
        return TRemoteCursorForwarder(*this).RemoteReadBlock(REQUEST_READNEXTRECORDBLOCK, 0, nullptr, false,
                                                             count, records, bookmarks);
    TReadOperation operation(*this);
    return PopulateRecordBlockForward(1, count, records, bookmarks);
}

uint16_t TDataCursor::ReadPriorRecordBlock(int32_t& count, uint8_t* records, uint8_t* bookmarks) {
    if (remote_)
        return TRemoteCursorForwarder(*this).RemoteReadBlock(REQUEST_READPRIORRECORDBLOCK, 0, nullptr, false,
                                                             count, records, bookmarks);
    TReadOperation operation(*this);
    return PopulateRecordBlockBackward(count, records, bookmarks, true);
}

uint16_t TDataCursor::ReadLastRecordBlock(int32_t& count, uint8_t* records, uint8_t* bookmarks) {
    if (remote_)
        return TRemoteCursorForwarder(*this).RemoteReadBlock(REQUEST_READLASTRECORDBLOCK, 0, nullptr, false,
                                                             count, records, bookmarks);
    TReadOperation operation(*this);
    SetToEnd();
    return PopulateRecordBlockBackward(count, records, bookmarks, true);
}

uint16_t TDataCursor::ReadAbsoluteRecordBlock(int32_t recordNumber, int32_t& count, uint8_t* records,
                                              uint8_t* bookmarks) {
    if (remote_)
        return TRemoteCursorForwarder(*this).RemoteReadBlock(REQUEST_READABSOLUTERECORDBLOCK, recordNumber,
                                                             nullptr, false, count, records, bookmarks);
    TReadOperation operation(*this);
    // Stand on record n - 1 of the set, before the first for n = 1.
    SetToBegin();
    for (int32_t n = 1; n < recordNumber && !isEOF_; ++n) MoveNext();
    return PopulateRecordBlockForward(1, count, records, bookmarks);
}

uint16_t TDataCursor::ReadBookmarkRecordBlock(int32_t offset, const uint8_t* bookmark, bool restore,
                                              int32_t& count, uint8_t* records, uint8_t* bookmarks) {
    if (remote_)
        return TRemoteCursorForwarder(*this).RemoteReadBlock(REQUEST_READBOOKMARKRECORDBLOCK, offset,
                                                             bookmark, restore, count, records, bookmarks);
    TReadOperation operation(*this);
    if (!SetToBookmark(bookmark, false, true)) {
        count = 0;
        return QDB_EOF;
    }
    if (offset > 1)
        for (int32_t n = 1; n < offset; ++n) MoveNext();
    else if (offset < 1)
        MovePrior();
    isEOF_ = false;
    const uint16_t result = PopulateRecordBlockForward(1, count, records, bookmarks);
    if (restore) SetToBookmark(bookmark, true, true);
    return result;
}

void TDataCursor::RefreshRecordBlock(int32_t count, uint8_t* records, uint8_t* bookmarks) {
    if (remote_) {
        TRemoteCursorForwarder(*this).RemoteRefreshRecordBlock(count, records, bookmarks);
        return;
    }
    TReadOperation operation(*this);
    TDataSession* session = GetDataSession();
    if (!session || !session->StrictChangeDetection()) Refresh();
    const size_t bookmarkSize = GetBookmarkSize();
    for (int32_t slot = 1; slot <= count; ++slot) {
        uint8_t* record = records + size_t(slot - 1) * recordSize_;
        uint8_t* mark = bookmarks + size_t(slot - 1) * bookmarkSize;
        if (SetToBookmark(mark, false, true)) {
            GetCurrentRecord(record, false);
            PutRecordStatus(record, kRecordLive);
            GetBookmark(mark);
        } else {
            ClearRecord(record);
            PutRecordStatus(record, kRecordDeleted);
            PutRecordNo(record, QDB_KEYORRECDELETED);
        }
    }
}

}  // namespace qdb
