// Records, pages and blocks through the table's caches, taken from and given
// back to the free chains; the auto-increment value and BLOB signatures.
#include <algorithm>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TWriteJournal.h"
#include "dbengine/cursor/storage/TBlobFile.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

namespace {

// A BLOB field's 8 record bytes: the handle or reference, then the signature.
constexpr int32_t kStorageBlobSignatureOffset = 5;

}  // namespace

// --- Units -----------------------------------------------------------------------------------

bool TDataCursor::GetRecord(int32_t number, bool readAhead, uint8_t direction, TRecord*& record,
                            bool setOwnNumber) {
    record = nullptr;
    TBuffer* buffer = nullptr;
    if (!DataFile().GetBuffer(this, 0, number, readAhead, direction, buffer)) return false;
    record = static_cast<TRecord*>(buffer);
    if (journal_) journal_->NoteRecord(*record);
    // A mapping may place computed fields behind the stored record.
    if (record->Size() < recordSize_) record->SetSize(recordSize_);
    if (setOwnNumber && !InCachedUpdates && record->GetStatus() != kRecordDeleted)
        record->SetOriginalNumber(number);
    return true;
}

void TDataCursor::PutRecord(TRecord* record) {
    if (record && dataTable_) DataFile().PutBuffer(record);
}

std::unique_ptr<TRecord> TDataCursor::CreateRecord() {
    auto record = std::make_unique<TRecord>(DataFile());
    record->SetSize(std::max<int32_t>(recordSize_, DataFile().GetRecordSize()));
    record->Initialize(0);
    return record;
}

bool TDataCursor::GetPage(int32_t number, TPage*& page) {
    page = nullptr;
    TBuffer* buffer = nullptr;
    if (!IndexFile().GetBuffer(this, indexPos_, number, false, kDirectionNone, buffer)) return false;
    page = static_cast<TPage*>(buffer);
    if (journal_) journal_->NotePage(*page, indexPos_);
    return true;
}

bool TDataCursor::GetDataPage(int32_t number, TPage*& page) {
    page = nullptr;
    TBuffer* buffer = nullptr;
    if (!IndexFile().GetBuffer(this, kTextIndexNumber, number, false, kDirectionNone, buffer)) return false;
    page = static_cast<TPage*>(buffer);
    return true;
}

void TDataCursor::PutPage(TPage* page) {
    if (page && dataTable_) IndexFile().PutBuffer(page);
}

bool TDataCursor::GetBlock(int32_t number, bool readAhead, int32_t blockCount, TBlock*& block) {
    block = nullptr;
    TBlobFile* blobFile = BlobFile();
    if (!blobFile) Raise(QDB_MEMOCORRUPT);
    requestedBlockCount_ = blockCount;
    TBuffer* buffer = nullptr;
    if (!blobFile->GetBuffer(this, 0, number, readAhead, kDirectionForward, buffer)) return false;
    block = static_cast<TBlock*>(buffer);
    return true;
}

void TDataCursor::PutBlock(TBlock* block) {
    if (block && dataTable_ && BlobFile()) BlobFile()->PutBuffer(block);
}

// --- Free chains -------------------------------------------------------------------------------

bool TDataCursor::GetNextFreeRecord(TRecord*& record) {
    TDataFile& file = DataFile();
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
        if (!file.GetBufferRun(this, 0, number, file.ReadAhead(), direction, buffer)) return false;
        record = static_cast<TRecord*>(buffer);
        if (journal_) journal_->NoteRecord(*record);
        if (record->Size() < recordSize_) record->SetSize(recordSize_);
    } else if (!GetRecord(number, false, kDirectionNone, record, false)) {
        return false;
    }
    lastFreeSlot_ = number;
    // A new slot has no link, so the chain stays empty.
    file.SetNextFreeRecordNumber(record->GetNextFreeNumber());
    record->SetOriginalNumber(number);
    return true;
}

void TDataCursor::SetNextFreeRecord(TRecord* record) {
    record->SetStatus(kRecordDeleted);
    if (InCachedUpdates) return;
    // The stored head is 0 when the next free slot was the append position.
    record->SetNextFreeNumber(int32_t(DataFile().GetHeader().NextFreeRecordNumber()));
    Header().SetNextFreeRecordNumber(record->Number());
}

bool TDataCursor::GetNextFreePage(TPage*& page) {
    if (!GetPage(Header().GetNextFreePageNumber(), page)) return false;
    Header().SetNextFreePageNumber(page->GetRightNumber());
    page->Initialize(indexPos_);
    // A page taken from the chain or appended must reach the file.
    page->Dirty = true;
    return true;
}

bool TDataCursor::GetNextFreeDataPage(TPage*& page) {
    if (!GetDataPage(Header().GetNextFreePageNumber(), page)) return false;
    Header().SetNextFreePageNumber(page->GetRightNumber());
    page->Initialize(kTextIndexNumber);
    page->Dirty = true;
    return true;
}

void TDataCursor::SetNextFreePage(TPage* page) {
    // The stored head is 0 when the next free page was the append position.
    page->SetRightNumber(int32_t(IndexFile().GetHeader().NextFree()));
    page->SetNumberOfKeys(0);
    Header().SetNextFreePageNumber(page->Number());
}

bool TDataCursor::GetRootPage(TPage*& page, bool& restart) {
    page = nullptr;
    restart = false;
    const int32_t root = Header().GetRootPageNumber();
    if (root == 0) return false;
    if (!GetPage(root, page)) {
        restart = true;
        return false;
    }
    const uint8_t type = page->GetPageType();
    if ((type != kPageRoot && type != kPageRootLeaf) || page->GetNumberOfKeys() == 0) {
        PutPage(page);
        page = nullptr;
        Raise(QDB_INDEXCORRUPT);
    }
    return true;
}

bool TDataCursor::GetDataRootPage(TPage*& page) {
    page = nullptr;
    const int32_t root = Header().GetDataRootPageNumber();
    if (root == 0) return false;
    while (!GetDataPage(root, page)) {
    }
    if (page->GetPageType() != kPageData) {
        PutPage(page);
        page = nullptr;
        Raise(QDB_INDEXCORRUPT);
    }
    return true;
}

bool TDataCursor::GetNextFreeBlock(TBlock*& block) {
    if (!GetBlock(Header().GetNextFreeBlockNumber(), false, 1, block)) return false;
    Header().SetNextFreeBlockNumber(block->GetNextNumber());
    block->Initialize(0);
    // A block taken from the chain or appended must reach the file.
    block->Dirty = true;
    return true;
}

// --- Counters ----------------------------------------------------------------------------------

int32_t TDataCursor::GetLastAutoIncID() {
    if (!isOpen_) return int32_t(Header().ReadClosedHeader().LastAutoIncID());
    return DataFile().GetLastAutoIncID();
}

int32_t TDataCursor::GetBlobSignature(uint16_t fieldNumber, const uint8_t* record, bool physical) {
    const TFieldDefinition* field = physical ? Fields().GetPhysicalFieldDefinition(fieldNumber)
                                             : Fields().GetFieldDefinition(fieldNumber);
    return ReadInt32LE(record + field->Offset + kStorageBlobSignatureOffset);
}

void TDataCursor::PutBlobSignature(uint16_t fieldNumber, uint8_t* record, bool physical, int32_t signature) {
    const TFieldDefinition* field = physical ? Fields().GetPhysicalFieldDefinition(fieldNumber)
                                             : Fields().GetFieldDefinition(fieldNumber);
    WriteInt32LE(record + field->Offset + kStorageBlobSignatureOffset, signature);
}

}  // namespace qdb
