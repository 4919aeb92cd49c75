#include "dbengine/cursor/TFreeChains.h"

#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TWriteJournal.h"
#include "dbengine/cursor/storage/TBlobFile.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"

namespace qdb {

bool TFreeChains::GetNextFreeRecord(TRecord*& record) {
    TDataFile& file = cursor_.DataFile();
    const int32_t number = file.GetNextFreeRecordNumber();
    // Deleting records in order chains their slots next to each other, and
    // the chain is taken back the other way round: once two slots taken in
    // a row were neighbours, the next slots are read in one go.
    uint8_t direction = kDirectionNone;
    if (lastFreeSlot_ != 0 && number == lastFreeSlot_ - 1) direction = kDirectionBackward;
    if (lastFreeSlot_ != 0 && number == lastFreeSlot_ + 1) direction = kDirectionForward;
    if (direction != kDirectionNone && number <= file.GetIOBlocksUsed()) {
        record = nullptr;
        TBuffer* buffer = nullptr;
        if (!file.GetBufferRun(&cursor_, 0, number, file.ReadAhead(), direction, buffer)) return false;
        record = static_cast<TRecord*>(buffer);
        if (cursor_.journal_) cursor_.journal_->NoteRecord(*record);
        if (record->Size() < cursor_.recordSize_) record->SetSize(cursor_.recordSize_);
    } else if (!cursor_.GetRecord(number, false, kDirectionNone, record, false)) {
        return false;
    }
    lastFreeSlot_ = number;
    // A new slot has no link, so the chain stays empty.
    file.SetNextFreeRecordNumber(record->GetNextFreeNumber());
    record->SetOriginalNumber(number);
    return true;
}

void TFreeChains::SetNextFreeRecord(TRecord* record) {
    record->SetStatus(kRecordDeleted);
    if (cursor_.InCachedUpdates) return;
    // The stored head is 0 when the next free slot was the append position.
    record->SetNextFreeNumber(int32_t(cursor_.DataFile().GetHeader().NextFreeRecordNumber()));
    cursor_.Header().SetNextFreeRecordNumber(record->Number());
}

bool TFreeChains::GetNextFreePage(TPage*& page) {
    TCursorHeader& header = cursor_.Header();
    if (!cursor_.GetPage(header.GetNextFreePageNumber(), page)) return false;
    header.SetNextFreePageNumber(page->GetRightNumber());
    page->Initialize(cursor_.indexPos_);
    // A page taken from the chain or appended must reach the file.
    page->Dirty = true;
    return true;
}

bool TFreeChains::GetNextFreeDataPage(TPage*& page) {
    TCursorHeader& header = cursor_.Header();
    if (!cursor_.GetDataPage(header.GetNextFreePageNumber(), page)) return false;
    header.SetNextFreePageNumber(page->GetRightNumber());
    page->Initialize(kTextIndexNumber);
    page->Dirty = true;
    return true;
}

void TFreeChains::SetNextFreePage(TPage* page) {
    // The stored head is 0 when the next free page was the append position.
    page->SetRightNumber(int32_t(cursor_.IndexFile().GetHeader().NextFree()));
    page->SetNumberOfKeys(0);
    cursor_.Header().SetNextFreePageNumber(page->Number());
}

bool TFreeChains::GetNextFreeBlock(TBlock*& block) {
    TCursorHeader& header = cursor_.Header();
    if (!cursor_.GetBlock(header.GetNextFreeBlockNumber(), false, 1, block)) return false;
    header.SetNextFreeBlockNumber(block->GetNextNumber());
    block->Initialize(0);
    // A block taken from the chain or appended must reach the file.
    block->Dirty = true;
    return true;
}

}  // namespace qdb
