// Reading records in physical order one at a time, and the read-ahead hints
// the cursor gives the caches.
#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/PhysicalReadAhead.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TRecordWriter.h"
#include "dbengine/cursor/TIndexNavigator.h"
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
        if (!recordWriter_->StaysOnLastKey()) GotoLastIndexPosition();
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
        navigator_->MoveNext();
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
        navigator_->MovePrior();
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
        if (!isBOF_ && !isEOF_) navigator_->RefreshRecord(kDirectionNone);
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
        navigator_->VerifyRecord(direction);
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
    if (IndexOrder()) return navigator_->CountSequentialRecords(maximum, direction);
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
    const int32_t bufferSize = int32_t(Header().GetBlobBlockBufferSize());
    if (length <= 0 || offset >= length || bufferSize <= 0) return 1;
    return (length - std::max(offset, 0) + bufferSize - 1) / bufferSize;
}

}  // namespace qdb
