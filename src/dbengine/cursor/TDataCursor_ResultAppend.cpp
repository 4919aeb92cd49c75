// The result table a SELECT fills: it is exclusive, temporary and nobody's
// but the statement's, so the ordinary append's undo journal, record lock,
// change checks and repositioning after every row only cost time. The data
// changes are the ordinary append's. A run of appends that starts on empty
// indexes (a fresh result) keeps the keys in memory and builds each index
// bottom up at the end of the run, as a new index is built over a table:
// inserting key by key costs a descent and a page change for every row.
#include <algorithm>
#include <cstring>

#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"

namespace qdb {

namespace {

// Key bytes a run may hold back; beyond it the keys so far are built and the
// rest of the run inserts key by key.
constexpr size_t kResultKeyBudget = size_t(64) << 20;
// Bytes of new slots gathered before one write.
constexpr size_t kResultBlockBytes = 65536;

}  // namespace

// The keys can wait when every index is empty and none can refuse a key: a
// unique index whose key ends in the record ID never meets a duplicate.
bool TDataCursor::ResultKeysDeferrable() {
    TIndexPosSaver indexes(*this);
    for (uint8_t index = 0; index <= GetIndexCount(); ++index) {
        InternalSetIndexPos(index);
        if (GetRootPageNumber() != 0) return false;
        const TIndexDefinition& definition = IndexFile().GetIndexDefinition(index);
        if (definition.Unique && (definition.FieldCount == 0 ||
                                  definition.FieldNumbers[definition.FieldCount - 1] != RecordIDFieldNo))
            return false;
    }
    return true;
}

void TDataCursor::StartResultAppend() {
    resultKeys_.clear();
    resultKeysDeferred_ = ResultKeysDeferrable();
    if (resultKeysDeferred_) resultKeys_.resize(size_t(GetIndexCount()) + 1);
    // A table that never had a record: no slot to reuse, none cached.
    resultBlockWrites_ = resultKeysDeferred_ && GetPhysicalRecordsUsed() == 0 &&
                         GetNextFreeRecordNumber() == DataFile().GetNextIOBlock() &&
                         DataFile().CachedBufferCount() == 0;
    resultBlockCount_ = 0;
    resultTextIndexes_ = !words_->IndexedFields().empty();
    FindResultHashRuns();
    resultHashBatch_ = resultBlockWrites_ && ResultHashesBatchable();
}

// A block's hashes can wait for its write when nothing changes a field after
// the hash (no auto-increment), no key holds the hash and the slots go out as
// they are (not enciphered).
bool TDataCursor::ResultHashesBatchable() {
    if (GetPhysicalRecordSize() <= RecordHeaderSize || HasAutoIncField() || DataFile().GetEncrypted())
        return false;
    for (uint8_t index = 0; index <= GetIndexCount(); ++index) {
        const TIndexDefinition& definition = IndexFile().GetIndexDefinition(index);
        for (uint8_t k = 0; k < definition.FieldCount; ++k)
            if (definition.FieldNumbers[k] == RecordHashFieldNo) return false;
    }
    return true;
}

// As CalcRecordHash does: BLOB, hidden and expression fields count as zero bytes.
void TDataCursor::FindResultHashRuns() {
    resultHashRuns_.clear();
    const bool whole = GetBlobFieldCount() == 0 && !IsResultSet;
    for (uint16_t position = 1; !whole && position <= GetPhysicalFieldCount(); ++position) {
        const TFieldDefinition& field = *GetPhysicalFieldDefinitionByPos(position);
        if (field.DataType == NativeType::Blob || field.Hidden || field.IsExpression) continue;
        const uint16_t length = uint16_t(field.PhysicalSize + 1);
        if (!resultHashRuns_.empty() &&
            resultHashRuns_.back().first + resultHashRuns_.back().second == field.Offset)
            resultHashRuns_.back().second = uint16_t(resultHashRuns_.back().second + length);
        else
            resultHashRuns_.emplace_back(field.Offset, length);
    }
    const uint16_t physicalSize = GetPhysicalRecordSize();
    const uint16_t length = physicalSize > RecordHeaderSize ? uint16_t(physicalSize - RecordHeaderSize) : 0;
    if (whole) resultHashRuns_.emplace_back(uint16_t(RecordHeaderSize), length);
}

size_t TDataCursor::HashedLength() {
    const uint16_t physicalSize = GetPhysicalRecordSize();
    return physicalSize > RecordHeaderSize ? size_t(physicalSize - RecordHeaderSize) : 0;
}

TMD5Digest TDataCursor::ResultRecordHash(const uint8_t* record) {
    const uint16_t physicalSize = GetPhysicalRecordSize();
    const size_t length = physicalSize > RecordHeaderSize ? physicalSize - RecordHeaderSize : 0;
    if (resultHashRuns_.size() == 1 && resultHashRuns_[0].first == RecordHeaderSize &&
        resultHashRuns_[0].second == length)
        return MD5Buffer(record + RecordHeaderSize, length);
    uint8_t* compare = compareRecord_->Data();
    std::memset(compare, 0, size_t(compareRecord_->Size()));
    for (const auto& [offset, size] : resultHashRuns_) std::memcpy(compare + offset, record + offset, size);
    return MD5Buffer(compare + RecordHeaderSize, length);
}

void TDataCursor::DeferResultKey(uint8_t index, const uint8_t* key, int32_t number) {
    TNewIndexKeys& keys = resultKeys_[index];
    keys.keySize = keySize_;
    const size_t at = keys.bytes.size();
    keys.bytes.resize(at + keySize_);
    std::memcpy(keys.bytes.data() + at, key, keySize_);
    keys.records.push_back(number);
    keys.used = std::max(keys.used, number);
}

void TDataCursor::LoadResultKeys() {
    if (!resultKeysDeferred_) return;
    resultKeysDeferred_ = false;
    std::vector<TNewIndexKeys> all;
    all.swap(resultKeys_);
    TIndexPosSaver indexes(*this);
    for (uint8_t index = 0; index < all.size(); ++index) {
        if (all[index].records.empty()) continue;
        InternalSetIndexPos(index);
        LoadAllNewIndexKeys(all[index]);
        treeWriter_->ForgetAppendPath();
    }
    ClearKeyInformation();
}

// The slot image's header, the table's counters and every index entry of a
// new record; data holds the record as the append prepared it.
void TDataCursor::FillResultSlot(uint8_t* data, int32_t number) {
    PutRecordStatus(data, kRecordLive);
    PutRecordNo(data, number);
    DataFile().IncRecordCount();
    if (HasAutoIncField()) SetAutoIncFields(data, true);
    // The append gave the record the next ID already, unless it keeps its own.
    if (KeepRecordIDs) SetRecordID(data, true);
    uint8_t* key = writeKey_.data();
    for (uint8_t index = 0; index <= GetIndexCount(); ++index) {
        InternalSetIndexPos(index);
        GetKeyValues(data, key);
        if (resultKeysDeferred_)
            DeferResultKey(index, key, number);
        else
            treeWriter_->AddIndexKey(key, number);
    }
    if (resultTextIndexes_) words_->AddRecordKeys(data, number);
}

// A fresh table's new slots go to the file in blocks written past the cache:
// taking a cache buffer for each of them recycles, and writes, another.
void TDataCursor::AppendResultBlockSlot(const uint8_t* work, int32_t number, bool hashLater) {
    TRecord& slot = *currentRecord_;
    if (slot.Size() < recordSize_) slot.SetSize(recordSize_);
    std::memcpy(slot.Data(), work, recordSize_);
    FillResultSlot(slot.Data(), number);
    slot.SetNumber(number);
    const size_t blockSize = size_t(DataFile().GetIOBlockSize());
    const size_t maxSlots = std::max<size_t>(1, kResultBlockBytes / blockSize);
    if (resultBlockCount_ == 0) resultBlockFirst_ = number;
    const size_t at = size_t(resultBlockCount_);
    // The buffers grow with the rows, so a small result zeroes no more than it
    // holds. Each slot of a block takes the same bytes every time; the rest
    // stays zero.
    if ((at + 1) * blockSize > resultBlock_.size() || at >= resultBlockHashes_.size() ||
        (hashLater && (at + 1) * HashedLength() > resultHashBytes_.size())) {
        const size_t slots = std::min(maxSlots, std::max({size_t(8), 2 * at, at + 1}));
        if (resultBlock_.size() < slots * blockSize) resultBlock_.resize(slots * blockSize, 0);
        if (resultBlockHashes_.size() < slots) resultBlockHashes_.resize(slots, 0);
        if (hashLater && resultHashBytes_.size() < slots * HashedLength())
            resultHashBytes_.resize(slots * HashedLength(), 0);
    }
    resultBlockHashes_[at] = hashLater ? 1 : 0;
    // The bytes the hash takes, as CalcRecordHash lays them out.
    if (hashLater) {
        uint8_t* bytes = resultHashBytes_.data() + size_t(resultBlockCount_) * HashedLength();
        std::memset(bytes, 0, HashedLength());
        for (const auto& [offset, size] : resultHashRuns_)
            std::memcpy(bytes + (offset - RecordHeaderSize), work + offset, size);
    }
    slot.Write(resultBlock_.data() + size_t(resultBlockCount_) * blockSize);
    if (size_t(++resultBlockCount_) >= maxSlots) WriteResultBlock();
}

void TDataCursor::WriteResultBlock() {
    const int32_t count = resultBlockCount_;
    resultBlockCount_ = 0;
    HashResultBlock(count);
    DataFile().WriteBlocksUncached(resultBlockFirst_, count, resultBlock_.data());
}

// The hashes the block's slots wait for, several digested at once; the last
// slot is the current record, which takes its hash too.
void TDataCursor::HashResultBlock(int32_t count) {
    const size_t blockSize = size_t(DataFile().GetIOBlockSize());
    std::vector<const uint8_t*> inputs;
    std::vector<int32_t> slots;
    for (int32_t i = 0; i < count; ++i) {
        if (resultBlockHashes_[size_t(i)] == 0) continue;
        inputs.push_back(resultHashBytes_.data() + size_t(i) * HashedLength());
        slots.push_back(i);
    }
    if (inputs.empty()) return;
    std::vector<TMD5Digest> digests(inputs.size());
    MD5Buffers(inputs.data(), inputs.size(), HashedLength(), digests.data());
    for (size_t k = 0; k < slots.size(); ++k)
        PutRecordHash(resultBlock_.data() + size_t(slots[k]) * blockSize, digests[k]);
    if (slots.back() == count - 1) PutRecordHash(currentRecord_->Data(), digests.back());
}

bool TDataCursor::AppendResultRecord(uint8_t* record, bool computeHash) {
    if (remote_ || !dataTable_ || !IsTemporary || !Exclusive || !NoTriggers || ReadOnly || InCachedUpdates ||
        bitmapNavigation_ || GetBlobFieldCount() > 0 || GetInTransaction())
        return false;
    if (!resultAppendPending_) StartResultAppend();
    TIndexPosSaver indexes(*this);
    uint8_t* work = workRecord_->Data();
    std::memcpy(work, record, recordSize_);
    PutRecordNo(work, 0);
    if (HasValidityChecks()) CheckRecordValidity(work);
    SetRecordID(work, false);
    const bool hashLater = computeHash && resultHashBatch_;
    if (computeHash && !hashLater) PutRecordHash(work, ResultRecordHash(work));
    int32_t number;
    if (resultBlockWrites_) {
        number = DataFile().GrowUncached();
        workRecord_->SetNumber(number);
        AppendResultBlockSlot(work, number, hashLater);
    } else {
        number = GetNextFreeRecordNumber();
        workRecord_->SetNumber(number);
        TRecord* slot = nullptr;
        while (!GetNextFreeRecord(slot)) {
        }
        TRecordHold hold(*this, slot);
        std::memcpy(slot->Data(), work, recordSize_);
        slot->Dirty = true;
        FillResultSlot(slot->Data(), number);
        currentRecord_->Copy(*slot);
        currentRecord_->SetNumber(number);
    }
    currentPhysicalRecord_ = number;
    isBOF_ = isEOF_ = false;
    PutRecordNo(record, number);
    resultAppendPending_ = true;
    if (resultKeysDeferred_ && resultKeys_[0].bytes.size() * resultKeys_.size() > kResultKeyBudget)
        LoadResultKeys();
    return true;
}

void TDataCursor::EndResultAppend() {
    if (!resultAppendPending_) return;
    resultAppendPending_ = false;
    // A result of one block keeps its buffer for the next run, the slots it
    // used blank again: a statement that answers a few rows at every run
    // neither allocates nor clears a whole block for them.
    const int32_t pending = resultBlockCount_;
    const bool onlyBlock = pending > 0 && resultBlockFirst_ + pending - 1 == GetPhysicalRecordsUsed();
    if (pending > 0) {
        // The rows are read at once: the last block stays in the cache, where
        // an exclusive table keeps its changes until a forced flush or the
        // close (a result emptied at the next run never reaches the disk).
        resultBlockCount_ = 0;
        HashResultBlock(pending);
        if (!DataFile().KeepBlocks(0, resultBlockFirst_, pending, resultBlock_.data(), false))
            DataFile().WriteBlocksUncached(resultBlockFirst_, pending, resultBlock_.data());
    }
    if (onlyBlock) {
        std::memset(resultBlock_.data(), 0, size_t(pending) * size_t(DataFile().GetIOBlockSize()));
    } else {
        resultBlock_ = {};
        resultHashBytes_ = {};
    }
    resultBlockWrites_ = false;
    resultHashBatch_ = false;
    LoadResultKeys();
    FlushBuffers(false, false, true, true, false);
    RepositionAfterWrite(true);
}

}  // namespace qdb
