// The result table a SELECT fills: it is exclusive, temporary and nobody's
// but the statement's, so the ordinary append's undo journal, record lock,
// change checks and repositioning after every row only cost time. The data
// changes are the ordinary append's. A run of appends that starts on empty
// indexes (a fresh result) keeps the keys in memory and builds each index
// bottom up at the end of the run, as a new index is built over a table:
// inserting key by key costs a descent and a page change for every row.
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TResultAppender.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/TRecordWriter.h"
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
bool TResultAppender::KeysDeferrable() {
    TDataCursor& cursor = cursor_;
    TDataCursor::TIndexPosSaver indexes(cursor);
    for (uint8_t index = 0; index <= cursor.GetIndexCount(); ++index) {
        cursor.InternalSetIndexPos(index);
        if (cursor.Header().GetRootPageNumber() != 0) return false;
        const TIndexDefinition& definition = cursor.IndexFile().GetIndexDefinition(index);
        if (definition.Unique && (definition.FieldCount == 0 ||
                                  definition.FieldNumbers[definition.FieldCount - 1] != RecordIDFieldNo))
            return false;
    }
    return true;
}

void TResultAppender::Start() {
    TDataCursor& cursor = cursor_;
    keys_.clear();
    keysDeferred_ = KeysDeferrable();
    if (keysDeferred_) keys_.resize(size_t(cursor.GetIndexCount()) + 1);
    // A table that never had a record: no slot to reuse, none cached.
    blockWrites_ = keysDeferred_ && cursor.Header().GetPhysicalRecordsUsed() == 0 &&
                   cursor.Header().GetNextFreeRecordNumber() == cursor.DataFile().GetNextIOBlock() &&
                   cursor.DataFile().CachedBufferCount() == 0;
    blockCount_ = 0;
    textIndexes_ = !cursor.Words().IndexedFields().empty();
    const uint16_t physicalSize = cursor.GetPhysicalRecordSize();
    hashedLength_ = physicalSize > RecordHeaderSize ? size_t(physicalSize - RecordHeaderSize) : 0;
    FindHashRuns();
    hashBatch_ = blockWrites_ && HashesBatchable();
}

// A block's hashes can wait for its write when nothing changes a field after
// the hash (no auto-increment), no key holds the hash and the slots go out as
// they are (not enciphered).
bool TResultAppender::HashesBatchable() {
    TDataCursor& cursor = cursor_;
    if (cursor.GetPhysicalRecordSize() <= RecordHeaderSize || cursor.HasAutoIncField() ||
        cursor.DataFile().GetEncrypted())
        return false;
    for (uint8_t index = 0; index <= cursor.GetIndexCount(); ++index) {
        const TIndexDefinition& definition = cursor.IndexFile().GetIndexDefinition(index);
        for (uint8_t k = 0; k < definition.FieldCount; ++k)
            if (definition.FieldNumbers[k] == RecordHashFieldNo) return false;
    }
    return true;
}

// As CalcRecordHash does: BLOB, hidden and expression fields count as zero bytes.
void TResultAppender::FindHashRuns() {
    TDataCursor& cursor = cursor_;
    hashRuns_.clear();
    const bool whole = cursor.GetBlobFieldCount() == 0 && !cursor.IsResultSet;
    for (uint16_t position = 1; !whole && position <= cursor.GetPhysicalFieldCount(); ++position) {
        const TFieldDefinition& field = *cursor.Fields().GetPhysicalFieldDefinitionByPos(position);
        if (field.DataType == NativeType::Blob || field.Hidden || field.IsExpression) continue;
        const uint16_t length = uint16_t(field.PhysicalSize + 1);
        if (!hashRuns_.empty() && hashRuns_.back().first + hashRuns_.back().second == field.Offset)
            hashRuns_.back().second = uint16_t(hashRuns_.back().second + length);
        else
            hashRuns_.emplace_back(field.Offset, length);
    }
    const uint16_t physicalSize = cursor.GetPhysicalRecordSize();
    const uint16_t length = physicalSize > RecordHeaderSize ? uint16_t(physicalSize - RecordHeaderSize) : 0;
    if (whole) hashRuns_.emplace_back(uint16_t(RecordHeaderSize), length);
}

TMD5Digest TResultAppender::RecordHash(const uint8_t* record) {
    const size_t length = hashedLength_;
    if (hashRuns_.size() == 1 && hashRuns_[0].first == RecordHeaderSize && hashRuns_[0].second == length)
        return MD5Buffer(record + RecordHeaderSize, length);
    TRecord& compareRecord = *cursor_.compareRecord_;
    uint8_t* compare = compareRecord.Data();
    std::memset(compare, 0, size_t(compareRecord.Size()));
    for (const auto& [offset, size] : hashRuns_) std::memcpy(compare + offset, record + offset, size);
    return MD5Buffer(compare + RecordHeaderSize, length);
}

void TResultAppender::DeferKey(uint8_t index, const uint8_t* key, int32_t number) {
    const uint16_t keySize = cursor_.keySize_;
    TNewIndexKeys& keys = keys_[index];
    keys.keySize = keySize;
    const size_t at = keys.bytes.size();
    keys.bytes.resize(at + keySize);
    std::memcpy(keys.bytes.data() + at, key, keySize);
    keys.records.push_back(number);
    keys.used = std::max(keys.used, number);
}

void TResultAppender::LoadKeys() {
    if (!keysDeferred_) return;
    keysDeferred_ = false;
    TDataCursor& cursor = cursor_;
    std::vector<TNewIndexKeys> all;
    all.swap(keys_);
    TDataCursor::TIndexPosSaver indexes(cursor);
    for (uint8_t index = 0; index < all.size(); ++index) {
        if (all[index].records.empty()) continue;
        cursor.InternalSetIndexPos(index);
        TIndexMaintenance(cursor).LoadAllNewIndexKeys(all[index]);
        cursor.TreeWriter().ForgetAppendPath();
    }
    cursor.ClearKeyInformation();
}

// The slot image's header, the table's counters and every index entry of a
// new record; data holds the record as the append prepared it.
void TResultAppender::FillSlot(uint8_t* data, int32_t number) {
    TDataCursor& cursor = cursor_;
    PutRecordStatus(data, kRecordLive);
    PutRecordNo(data, number);
    cursor.DataFile().IncRecordCount();
    if (cursor.HasAutoIncField()) cursor.Rules().SetAutoIncFields(data, true);
    // The append gave the record the next ID already, unless it keeps its own.
    if (cursor.KeepRecordIDs) cursor.Rules().SetRecordID(data, true);
    uint8_t* key = cursor.RecordWriter().KeyBuffer();
    for (uint8_t index = 0; index <= cursor.GetIndexCount(); ++index) {
        cursor.InternalSetIndexPos(index);
        cursor.GetKeyValues(data, key);
        if (keysDeferred_)
            DeferKey(index, key, number);
        else
            cursor.TreeWriter().AddIndexKey(key, number);
    }
    if (textIndexes_) cursor.Words().AddRecordKeys(data, number);
}

// A fresh table's new slots go to the file in blocks written past the cache:
// taking a cache buffer for each of them recycles, and writes, another.
void TResultAppender::AppendBlockSlot(const uint8_t* work, int32_t number, bool hashLater) {
    TDataCursor& cursor = cursor_;
    const uint16_t recordSize = cursor.recordSize_;
    TRecord& slot = *cursor.currentRecord_;
    if (slot.Size() < recordSize) slot.SetSize(recordSize);
    std::memcpy(slot.Data(), work, recordSize);
    FillSlot(slot.Data(), number);
    slot.SetNumber(number);
    const size_t blockSize = size_t(cursor.DataFile().GetIOBlockSize());
    const size_t maxSlots = std::max<size_t>(1, kResultBlockBytes / blockSize);
    if (blockCount_ == 0) blockFirst_ = number;
    const size_t at = size_t(blockCount_);
    // The buffers grow with the rows, so a small result zeroes no more than it
    // holds. Each slot of a block takes the same bytes every time; the rest
    // stays zero.
    if ((at + 1) * blockSize > block_.size() || at >= blockHashes_.size() ||
        (hashLater && (at + 1) * hashedLength_ > hashBytes_.size())) {
        const size_t slots = std::min(maxSlots, std::max({size_t(8), 2 * at, at + 1}));
        if (block_.size() < slots * blockSize) block_.resize(slots * blockSize, 0);
        if (blockHashes_.size() < slots) blockHashes_.resize(slots, 0);
        if (hashLater && hashBytes_.size() < slots * hashedLength_)
            hashBytes_.resize(slots * hashedLength_, 0);
    }
    blockHashes_[at] = hashLater ? 1 : 0;
    // The bytes the hash takes, as CalcRecordHash lays them out.
    if (hashLater) {
        uint8_t* bytes = hashBytes_.data() + size_t(blockCount_) * hashedLength_;
        std::memset(bytes, 0, hashedLength_);
        for (const auto& [offset, size] : hashRuns_)
            std::memcpy(bytes + (offset - RecordHeaderSize), work + offset, size);
    }
    slot.Write(block_.data() + size_t(blockCount_) * blockSize);
    if (size_t(++blockCount_) >= maxSlots) WriteBlock();
}

void TResultAppender::WriteBlock() {
    const int32_t count = blockCount_;
    blockCount_ = 0;
    HashBlock(count);
    cursor_.DataFile().WriteBlocksUncached(blockFirst_, count, block_.data());
}

// The hashes the block's slots wait for, several digested at once; the last
// slot is the current record, which takes its hash too.
void TResultAppender::HashBlock(int32_t count) {
    const size_t blockSize = size_t(cursor_.DataFile().GetIOBlockSize());
    std::vector<const uint8_t*> inputs;
    std::vector<int32_t> slots;
    for (int32_t i = 0; i < count; ++i) {
        if (blockHashes_[size_t(i)] == 0) continue;
        inputs.push_back(hashBytes_.data() + size_t(i) * hashedLength_);
        slots.push_back(i);
    }
    if (inputs.empty()) return;
    std::vector<TMD5Digest> digests(inputs.size());
    MD5Buffers(inputs.data(), inputs.size(), hashedLength_, digests.data());
    for (size_t k = 0; k < slots.size(); ++k)
        PutRecordHash(block_.data() + size_t(slots[k]) * blockSize, digests[k]);
    if (slots.back() == count - 1) PutRecordHash(cursor_.currentRecord_->Data(), digests.back());
}

bool TResultAppender::Append(uint8_t* record, bool computeHash) {
    TDataCursor& cursor = cursor_;
    if (cursor.remote_ || !cursor.dataTable_ || !cursor.IsTemporary || !cursor.Exclusive ||
        !cursor.NoTriggers || cursor.ReadOnly || cursor.InCachedUpdates || cursor.bitmapNavigation_ ||
        cursor.GetBlobFieldCount() > 0 || cursor.GetInTransaction())
        return false;
    if (!pending_) Start();
    TDataCursor::TIndexPosSaver indexes(cursor);
    const uint16_t recordSize = cursor.recordSize_;
    TRecord& workRecord = *cursor.workRecord_;
    uint8_t* work = workRecord.Data();
    std::memcpy(work, record, recordSize);
    PutRecordNo(work, 0);
    if (cursor.HasValidityChecks()) cursor.Rules().CheckRecordValidity(work);
    cursor.Rules().SetRecordID(work, false);
    const bool hashLater = computeHash && hashBatch_;
    if (computeHash && !hashLater) PutRecordHash(work, RecordHash(work));
    int32_t number;
    if (blockWrites_) {
        number = cursor.DataFile().GrowUncached();
        workRecord.SetNumber(number);
        AppendBlockSlot(work, number, hashLater);
    } else {
        number = cursor.Header().GetNextFreeRecordNumber();
        workRecord.SetNumber(number);
        TRecord* slot = nullptr;
        while (!cursor.FreeChains().GetNextFreeRecord(slot)) {
        }
        TRecordHold hold(cursor, slot);
        std::memcpy(slot->Data(), work, recordSize);
        slot->Dirty = true;
        FillSlot(slot->Data(), number);
        cursor.currentRecord_->Copy(*slot);
        cursor.currentRecord_->SetNumber(number);
    }
    cursor.currentPhysicalRecord_ = number;
    cursor.isBOF_ = cursor.isEOF_ = false;
    PutRecordNo(record, number);
    pending_ = true;
    if (keysDeferred_ && keys_[0].bytes.size() * keys_.size() > kResultKeyBudget) LoadKeys();
    return true;
}

void TResultAppender::End() {
    if (!pending_) return;
    pending_ = false;
    TDataCursor& cursor = cursor_;
    // A result of one block keeps its buffer for the next run, the slots it
    // used blank again: a statement that answers a few rows at every run
    // neither allocates nor clears a whole block for them.
    const int32_t pending = blockCount_;
    const bool onlyBlock =
        pending > 0 && blockFirst_ + pending - 1 == cursor.Header().GetPhysicalRecordsUsed();
    if (pending > 0) {
        // The rows are read at once: the last block stays in the cache, where
        // an exclusive table keeps its changes until a forced flush or the
        // close (a result emptied at the next run never reaches the disk).
        blockCount_ = 0;
        HashBlock(pending);
        if (!cursor.DataFile().KeepBlocks(0, blockFirst_, pending, block_.data(), false))
            cursor.DataFile().WriteBlocksUncached(blockFirst_, pending, block_.data());
    }
    if (onlyBlock) {
        std::memset(block_.data(), 0, size_t(pending) * size_t(cursor.DataFile().GetIOBlockSize()));
    } else {
        block_ = {};
        hashBytes_ = {};
    }
    blockWrites_ = false;
    hashBatch_ = false;
    LoadKeys();
    cursor.FlushBuffers(false, false, true, true, false);
    cursor.RecordWriter().RepositionAfterWrite(true);
}

TResultAppender& TDataCursor::MakeResultAppender() {
    resultAppender_ = std::make_unique<TResultAppender>(*this);
    return *resultAppender_;
}

}  // namespace qdb
