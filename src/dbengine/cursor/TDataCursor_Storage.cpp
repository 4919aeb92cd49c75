// Records, pages and blocks through the table's caches; the auto-increment
// value and BLOB signatures.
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

}  // namespace qdb
