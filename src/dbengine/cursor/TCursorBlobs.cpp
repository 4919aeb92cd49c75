// BLOB handles: opening a BLOB field of a record image into a TBlobBuffer,
// reading and changing the value in memory, and saving it into its chain of
// blocks in the BLOB file. A chain is tied to the record that points to it by
// the BLOB signature in its first block; a reader whose image carries another
// signature knows that the record was rewritten meanwhile.
#include "dbengine/cursor/TCursorBlobs.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TBlobFile.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"

namespace qdb {

namespace {

// Within a BLOB field of a record image, after the null flag.
constexpr int32_t kBlobBlockOffset = 1;
constexpr int32_t kBlobSignatureOffset = 5;
constexpr size_t kMaxOpenBlobs = 128;
constexpr int64_t kMaxBlobSize = std::numeric_limits<int32_t>::max() - 1;

int32_t BlobFieldValue(const TFieldDefinition& field, const uint8_t* record) {
    return ReadInt32LE(record + field.Offset + kBlobBlockOffset);
}

void PutBlobFieldValue(const TFieldDefinition& field, uint8_t* record, int32_t value) {
    WriteInt32LE(record + field.Offset + kBlobBlockOffset, value);
}

// Calls action with every BLOB field of the cursor's logical or physical list.
template <typename Action>
void ForEachBlobField(TDataCursor& cursor, bool physical, Action action) {
    const uint16_t count = physical ? cursor.GetPhysicalFieldCount() : cursor.GetFieldCount();
    for (uint16_t position = 1; position <= count; ++position) {
        TFieldDefinition& field = physical ? *cursor.Fields().GetPhysicalFieldDefinitionByPos(position)
                                           : *cursor.Fields().GetFieldDefinitionByPos(position);
        if (field.DataType == NativeType::Blob && !field.IsExpression) action(position, field);
    }
}

// Gives a block of the cache back however the scope is left.
class TBlockHold {
  public:
    explicit TBlockHold(TDataCursor& cursor) : cursor_(cursor) {}
    ~TBlockHold() { cursor_.PutBlock(block_); }
    TBlockHold(const TBlockHold&) = delete;
    TBlockHold& operator=(const TBlockHold&) = delete;
    TBlock* get() const { return block_; }
    TBlock* operator->() const { return block_; }
    // Holds block instead, giving the previous one back.
    void Reset(TBlock* block) {
        TBlock* previous = block_;
        block_ = block;
        cursor_.PutBlock(previous);
    }

  private:
    TDataCursor& cursor_;
    TBlock* block_ = nullptr;
};

}  // namespace

TCursorBlobs& TCursorBlobs::Of(TDataCursor& cursor) {
    return cursor.Blobs();
}

// --- Handles -----------------------------------------------------------------------------------

TFieldDefinition& TCursorBlobs::BlobFieldDefinition(uint16_t field, bool physical) {
    TFieldDefinition* definition = physical ? cursor_.Fields().GetPhysicalFieldDefinition(field)
                                            : cursor_.Fields().GetFieldDefinition(field);
    if (definition->DataType != NativeType::Blob) cursor_.Raise(QDB_NOTABLOB, definition->Name);
    return *definition;
}

bool TCursorBlobs::ValidBlobBufferHandle(int32_t handle, int32_t& index) {
    for (size_t i = 0; i < buffers_.size(); ++i) {
        if (buffers_[i]->Handle == handle) {
            index = int32_t(i);
            return true;
        }
    }
    index = -1;
    return false;
}

void TCursorBlobs::VerifyBlobHandle(int32_t& value, int32_t& index) {
    const int64_t handle = -int64_t(value);
    if (handle <= 0 || handle > std::numeric_limits<int32_t>::max() ||
        !ValidBlobBufferHandle(int32_t(handle), index))
        cursor_.Raise(QDB_INVALIDBLOBHANDLE);
    value = int32_t(handle);
}

bool TCursorBlobs::ValidBlobHandle(uint16_t field, const uint8_t* record, bool physical) {
    const int32_t value = BlobFieldValue(BlobFieldDefinition(field, physical), record);
    int32_t index;
    return value < 0 && value != std::numeric_limits<int32_t>::min() && ValidBlobBufferHandle(-value, index);
}

TBlobBuffer* TCursorBlobs::OpenBufferOf(const TFieldDefinition& field, const uint8_t* record) {
    const int32_t value = BlobFieldValue(field, record);
    int32_t index;
    if (value >= 0 || value == std::numeric_limits<int32_t>::min() || !ValidBlobBufferHandle(-value, index))
        return nullptr;
    return buffers_[size_t(index)].get();
}

TBlobBuffer& TCursorBlobs::BufferOf(const TFieldDefinition& field, const uint8_t* record) {
    int32_t value = BlobFieldValue(field, record);
    int32_t index;
    VerifyBlobHandle(value, index);
    return *buffers_[size_t(index)];
}

int32_t TCursorBlobs::NewBlobHandle() {
    int32_t index;
    do {
        lastHandle_ = lastHandle_ >= std::numeric_limits<int32_t>::max() ? 1 : lastHandle_ + 1;
    } while (ValidBlobBufferHandle(lastHandle_, index));
    return lastHandle_;
}

void TCursorBlobs::WriteBlobHandle(const TBlobBuffer& buffer, const TFieldDefinition& field,
                                   uint8_t* record) {
    PutBlobFieldValue(field, record, -buffer.Handle);
    record[field.Offset] = buffer.Size() > 0 ? FieldHasValue : FieldIsNull;
}

void TCursorBlobs::ReleaseBuffer(int32_t index, const TFieldDefinition& field, uint8_t* record) {
    PutBlobFieldValue(field, record, buffers_[size_t(index)]->FirstBlockNumber);
    buffers_.erase(buffers_.begin() + index);
}

// --- Opening and freeing -------------------------------------------------------------------------

int32_t TCursorBlobs::OpenBlob(uint16_t field, uint8_t* record, bool noRemoteRequest, bool temporary,
                               bool physical, uint8_t mode) {
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteOpenBlob(field, record, noRemoteRequest, temporary,
                                                              physical, mode);
    TDataCursor::TReadOperation operation(cursor_);
    const TFieldDefinition& definition = BlobFieldDefinition(field, physical);
    const int32_t value = BlobFieldValue(definition, record);
    if (value < 0) {
        TBlobBuffer* open = OpenBufferOf(definition, record);
        if (!open) cursor_.Raise(QDB_INVALIDBLOBOFFSET);
        if (mode == kBlobOpenReadWrite && open->Temporary && !temporary)
            open->Temporary = false;
        else
            open->IncUseCount();
        return open->Size();
    }
    if (buffers_.size() >= kMaxOpenBlobs) cursor_.Raise(QDB_OPENBLOBLIMIT);
    auto buffer = std::make_unique<TBlobBuffer>(cursor_.Engine(), definition);
    buffer->FirstBlockNumber = value;
    buffer->RecordNumber = GetRecordNo(record);
    buffer->OpenMode = mode;
    buffer->Temporary = temporary;
    buffer->BlobSignature = ReadInt32LE(record + definition.Offset + kBlobSignatureOffset);
    bool changed = false;
    ReadBlob(*buffer, changed);
    if (changed) RereadBlobOfRecord(*buffer, definition, record);
    buffer->UseCount = 1;
    buffer->Handle = NewBlobHandle();
    buffers_.push_back(std::move(buffer));
    WriteBlobHandle(*buffers_.back(), definition, record);
    return buffers_.back()->Size();
}

// The record was rewritten since the image was read: when it is still the
// same record, its chain is the one to read.
void TCursorBlobs::RereadBlobOfRecord(TBlobBuffer& buffer, const TFieldDefinition& field, uint8_t* record) {
    if (buffer.RecordNumber < 1 || buffer.RecordNumber > cursor_.Header().GetPhysicalRecordsUsed())
        cursor_.Raise(QDB_KEYORRECDELETED);
    TRecord* stored = nullptr;
    while (!cursor_.GetRecord(buffer.RecordNumber, false, kDirectionNone, stored, false)) {
    }
    TRecordHold hold(cursor_, stored);
    if (stored->GetStatus() == kRecordDeleted || stored->GetID() != GetRecordID(record))
        cursor_.Raise(QDB_KEYORRECDELETED);
    const size_t at = size_t(field.Offset) + kBlobBlockOffset;
    std::memcpy(record + at, stored->Data() + at, 8);
    buffer.FirstBlockNumber = BlobFieldValue(field, record);
    buffer.BlobSignature = ReadInt32LE(record + field.Offset + kBlobSignatureOffset);
    bool changed = false;
    ReadBlob(buffer, changed);
    if (changed) cursor_.Raise(QDB_MEMOCORRUPT);
}

void TCursorBlobs::FreeBlob(uint16_t field, uint8_t* record, bool physical) {
    if (cursor_.GetIsRemote()) return TRemoteCursorForwarder(cursor_).RemoteFreeBlob(field, record, physical);
    const TFieldDefinition& definition = BlobFieldDefinition(field, physical);
    int32_t value = BlobFieldValue(definition, record);
    int32_t index;
    VerifyBlobHandle(value, index);
    TBlobBuffer& buffer = *buffers_[size_t(index)];
    buffer.DecUseCount();
    if (buffer.UseCount == 0) ReleaseBuffer(index, definition, record);
}

void TCursorBlobs::FreeAllBlobs(bool all, bool noRemoteRequest) {
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteFreeAllBlobs(all, noRemoteRequest);
    for (size_t i = buffers_.size(); i-- > 0;) {
        if (all || buffers_[i]->Temporary) buffers_.erase(buffers_.begin() + int64_t(i));
    }
}

void TCursorBlobs::CancelAllBlobs(uint8_t* record) {
    // An open empty BLOB is marked null but holds its handle all the same.
    ForEachBlobField(cursor_, true, [&](uint16_t, const TFieldDefinition& field) {
        TBlobBuffer* buffer = OpenBufferOf(field, record);
        if (!buffer || (buffer->Modified && !buffer->Temporary)) return;
        int32_t index;
        ValidBlobBufferHandle(buffer->Handle, index);
        ReleaseBuffer(index, field, record);
    });
}

void TCursorBlobs::CreateBlobCopies(uint8_t* record, bool physical) {
    ForEachBlobField(cursor_, physical, [&](uint16_t position, const TFieldDefinition&) {
        OpenBlob(position, record, true, false, physical, kBlobOpenCopy);
    });
}

void TCursorBlobs::FreeBlobCopies(uint8_t* record, bool physical) {
    ForEachBlobField(cursor_, physical, [&](uint16_t, const TFieldDefinition& field) {
        TBlobBuffer* buffer = OpenBufferOf(field, record);
        if (!buffer) return;
        buffer->DecUseCount();
        if (buffer->UseCount > 0) return;
        int32_t index;
        ValidBlobBufferHandle(buffer->Handle, index);
        ReleaseBuffer(index, field, record);
    });
}

// --- The value in memory ----------------------------------------------------------------------

int32_t TCursorBlobs::GetBlob(uint16_t field, const uint8_t* record, int32_t offset, void* destination,
                              int32_t length, bool physical) {
    const TBlobBuffer& buffer = BufferOf(BlobFieldDefinition(field, physical), record);
    if (offset < 0) cursor_.Raise(QDB_INVALIDBLOBOFFSET);
    if (length <= 0 || offset >= buffer.Size()) return 0;
    const int32_t count = std::min(length, buffer.Size() - offset);
    std::memcpy(destination, buffer.Data() + offset, size_t(count));
    return count;
}

void TCursorBlobs::PutBlob(uint16_t field, uint8_t* record, int32_t offset, const void* source,
                           int32_t length, bool physical) {
    const TFieldDefinition& definition = BlobFieldDefinition(field, physical);
    TBlobBuffer& buffer = BufferOf(definition, record);
    if (buffer.OpenMode != kBlobOpenReadWrite) return;
    if (offset < 0) cursor_.Raise(QDB_INVALIDBLOBOFFSET);
    if (length < 0 || int64_t(offset) + length > kMaxBlobSize) cursor_.Raise(QDB_INVALIDBLOBLEN);
    buffer.Modified = true;
    const auto* bytes = static_cast<const uint8_t*>(source);
    if (offset == buffer.Size()) {
        // Writing at the end, as streams do, copies the bytes once.
        if (length > 0) buffer.Append(bytes, length);
    } else {
        if (offset + length > buffer.Size()) buffer.SetSize(offset + length);
        if (length > 0) std::memcpy(buffer.Data() + offset, bytes, size_t(length));
    }
    WriteBlobHandle(buffer, definition, record);
}

void TCursorBlobs::TruncateBlob(uint16_t field, uint8_t* record, int32_t newSize, bool physical) {
    const TFieldDefinition& definition = BlobFieldDefinition(field, physical);
    TBlobBuffer& buffer = BufferOf(definition, record);
    if (buffer.OpenMode != kBlobOpenReadWrite) return;
    if (newSize < 0 || newSize > kMaxBlobSize) cursor_.Raise(QDB_INVALIDBLOBLEN);
    buffer.Modified = true;
    buffer.SetSize(newSize);
    WriteBlobHandle(buffer, definition, record);
}

int32_t TCursorBlobs::GetBlobSize(uint16_t field, const uint8_t* record, bool physical) {
    return BufferOf(BlobFieldDefinition(field, physical), record).Size();
}

// --- The chain in the BLOB file ---------------------------------------------------------------

void TCursorBlobs::ReadBlob(TBlobBuffer& buffer, bool& changed) {
    changed = false;
    buffer.Modified = false;
    if (buffer.FirstBlockNumber == 0) {
        buffer.Assign({});
        return;
    }
    const int32_t blocksInFile = cursor_.Header().GetPhysicalBlocksUsed();
    const int32_t bufferSize = int32_t(cursor_.Header().GetBlobBlockBufferSize());
    if (buffer.FirstBlockNumber < 0 || buffer.FirstBlockNumber > blocksInFile) cursor_.Raise(QDB_MEMOCORRUPT);
    TBlockHold block(cursor_);
    TBlock* got = nullptr;
    if (!cursor_.GetBlock(buffer.FirstBlockNumber, false, 1, got)) {
        changed = true;
        return;
    }
    block.Reset(got);
    if (block->GetBlobSignature() != buffer.BlobSignature) {
        block.Reset(nullptr);
        // Taking the lock again refreshes the cache when the table changed;
        // the open that called us gives it back.
        if (cursor_.LocksTable()) cursor_.ReadLockTable();
        changed = true;
        return;
    }
    const int32_t total = block->GetTotalLength();
    // No chain in this file can hold more; checked before anything is allocated.
    if (total < 0 || int64_t(total) > int64_t(blocksInFile) * bufferSize) cursor_.Raise(QDB_ENDOFBLOB);
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(total));
    int32_t read = 0;
    int32_t current = buffer.FirstBlockNumber;
    for (;;) {
        if (block->GetLength() > bufferSize) cursor_.Raise(QDB_INVALIDBLOBLEN);
        const int32_t wanted = std::min(bufferSize, total - read);
        const int32_t count = std::min<int32_t>(wanted, block->GetLength());
        if (count > 0) bytes.insert(bytes.end(), block->Data(), block->Data() + count);
        read += count;
        const int32_t next = block->GetNextNumber();
        if (count < wanted || count <= 0 || read >= total || next == 0) break;
        if (next == current || next < 1 || next > blocksInFile) cursor_.Raise(QDB_MEMOCORRUPT);
        const int32_t remaining = cursor_.GetBlockCount(total - read, 0);
        cursor_.SetBlobReadAhead(remaining);
        const bool obtained = cursor_.GetBlock(next, true, remaining, got);
        cursor_.SetBlobReadAhead(0);
        if (!obtained) {
            changed = true;
            return;
        }
        block.Reset(got);
        // Every block names the one before it, so a chain that loops back
        // into itself is found at the first block it meets again.
        if (block->GetPrevNumber() != current) cursor_.Raise(QDB_MEMOCORRUPT);
        current = next;
    }
    block.Reset(nullptr);
    if (read < total) cursor_.Raise(QDB_ENDOFBLOB);
    buffer.Assign(std::move(bytes));
    buffer.Decompress();
    buffer.Modified = false;
}

void TCursorBlobs::WriteBlob(TBlobBuffer& buffer) {
    // Only a compressed value needs a copy of its own.
    std::vector<uint8_t> compressed;
    if (buffer.Field().Compression != 0) compressed = buffer.StoredForm();
    const std::span<const uint8_t> stored =
        buffer.Field().Compression != 0 ? std::span<const uint8_t>(compressed)
                                        : std::span<const uint8_t>(buffer.Data(), size_t(buffer.Size()));
    TBlockHold block(cursor_);
    TBlock* got = nullptr;
    if (buffer.FirstBlockNumber != 0) {
        if (buffer.FirstBlockNumber < 0 || buffer.FirstBlockNumber > cursor_.Header().GetPhysicalBlocksUsed())
            cursor_.Raise(QDB_MEMOCORRUPT);
        while (!cursor_.GetBlock(buffer.FirstBlockNumber, false, 1, got)) {
        }
        block.Reset(got);
    } else {
        while (!cursor_.FreeChains().GetNextFreeBlock(got)) {
        }
        block.Reset(got);
        buffer.FirstBlockNumber = block->Number();
    }
    block->SetBlobSignature(buffer.BlobSignature);
    block->SetTotalLength(int32_t(stored.size()));
    FillBlobChain(buffer, block.get(), stored);
}

// Writes the stored form block by block from the chain's first block,
// following the chain and lengthening it when it is too short. The caller
// holds and gives back the first block; blocks after the last one used stay
// linked behind it for a later, longer value.
void TCursorBlobs::FillBlobChain(TBlobBuffer& buffer, TBlock* first, std::span<const uint8_t> stored) {
    const int32_t size = int32_t(stored.size());
    const int32_t bufferSize = int32_t(cursor_.Header().GetBlobBlockBufferSize());
    const int32_t blocksInFile = cursor_.Header().GetPhysicalBlocksUsed();
    TBlock* block = first;
    int32_t written = 0;
    try {
        for (;;) {
            const int32_t count = std::min(bufferSize, size - written);
            std::memcpy(block->Data(), stored.data() + written, size_t(count));
            block->SetLength(uint16_t(count));
            written += count;
            if (written >= size) break;
            TBlock* next = nullptr;
            const int32_t nextNumber = block->GetNextNumber();
            if (nextNumber != 0) {
                if (nextNumber == block->Number() || nextNumber < 1 || nextNumber > blocksInFile)
                    cursor_.Raise(QDB_MEMOCORRUPT);
                const int32_t remaining = cursor_.GetBlockCount(size - written, 0);
                cursor_.SetBlobReadAhead(remaining);
                while (!cursor_.GetBlock(nextNumber, true, remaining, next)) {
                }
                cursor_.SetBlobReadAhead(0);
            } else {
                while (!cursor_.FreeChains().GetNextFreeBlock(next)) {
                }
                block->SetNextNumber(next->Number());
            }
            next->SetPrevNumber(block->Number());
            next->SetBlobSignature(0);
            next->SetTotalLength(0);
            if (block != first) cursor_.PutBlock(block);
            block = next;
        }
    } catch (...) {
        cursor_.SetBlobReadAhead(0);
        if (block != first) cursor_.PutBlock(block);
        throw;
    }
    if (block != first) cursor_.PutBlock(block);
    if (written < size) cursor_.Raise(QDB_ENDOFBLOB);
    buffer.Modified = false;
}

void TCursorBlobs::RemoveBlob(TBlobBuffer& buffer) {
    if (buffer.FirstBlockNumber != 0) {
        if (buffer.FirstBlockNumber < 0 || buffer.FirstBlockNumber > cursor_.Header().GetPhysicalBlocksUsed())
            cursor_.Raise(QDB_MEMOCORRUPT);
        TBlockHold block(cursor_);
        TBlock* got = nullptr;
        while (!cursor_.GetBlock(buffer.FirstBlockNumber, false, 1, got)) {
        }
        block.Reset(got);
        block->SetTotalLength(0);
        block->SetLength(0);
        block->SetBlobSignature(buffer.BlobSignature);
    }
    buffer.Modified = false;
}

bool TCursorBlobs::FlushBlobBuffers() {
    bool saved = false;
    int32_t lastRecord = 0;
    for (auto& buffer : buffers_) {
        if (!buffer->Modified || buffer->OpenMode == kBlobOpenCopy) continue;
        // Everything saved together belongs to one record.
        if (lastRecord != 0 && buffer->RecordNumber != lastRecord) cursor_.Raise(QDB_MEMOCORRUPT);
        if (buffer->Size() < 1)
            RemoveBlob(*buffer);
        else
            WriteBlob(*buffer);
        lastRecord = buffer->RecordNumber;
        saved = true;
    }
    return saved;
}

// --- A record's BLOB fields ---------------------------------------------------------------------

void TCursorBlobs::UpdateBlobSignatures(uint8_t* record, bool physical) {
    ForEachBlobField(cursor_, physical, [&](uint16_t, const TFieldDefinition& field) {
        TBlobBuffer* buffer = OpenBufferOf(field, record);
        if (!buffer || !buffer->Modified || buffer->OpenMode == kBlobOpenCopy) return;
        buffer->BlobSignature = cursor_.Header().GetNextBlobSignature();
        WriteInt32LE(record + field.Offset + kBlobSignatureOffset, buffer->BlobSignature);
    });
}

void TCursorBlobs::UpdateBlobBlocks(uint8_t* record, bool adopt, bool /*physical*/) {
    for (auto& buffer : buffers_) {
        if (buffer->OpenMode == kBlobOpenCopy) continue;
        const TFieldDefinition& field = buffer->Field();
        if (!adopt || buffer->FirstBlockNumber != 0)
            PutBlobFieldValue(field, record, buffer->FirstBlockNumber);
        else
            buffer->FirstBlockNumber = std::max(0, BlobFieldValue(field, record));
    }
}

void TCursorBlobs::CopyBlobBlocks(const uint8_t* source, uint8_t* destination, bool physical) {
    ForEachBlobField(cursor_, physical, [&](uint16_t, const TFieldDefinition& field) {
        const size_t at = size_t(field.Offset) + kBlobBlockOffset;
        std::memcpy(destination + at, source + at, 8);
    });
}

void TCursorBlobs::DeleteAllBlobs(uint8_t* record) {
    ForEachBlobField(cursor_, true, [&](uint16_t position, const TFieldDefinition&) {
        OpenBlob(position, record, true, true, true, kBlobOpenReadWrite);
        TruncateBlob(position, record, 0, true);
    });
}

// --- Posting a record -----------------------------------------------------------------------------

void TCursorBlobs::ReleaseSavedBlobs(uint8_t* record) {
    ForEachBlobField(cursor_, true, [&](uint16_t, const TFieldDefinition& field) {
        TBlobBuffer* buffer = OpenBufferOf(field, record);
        if (!buffer || buffer->OpenMode == kBlobOpenCopy || buffer->Modified) return;
        int32_t index;
        ValidBlobBufferHandle(buffer->Handle, index);
        ReleaseBuffer(index, field, record);
    });
}

void TCursorBlobs::SaveRecordBlobs(uint8_t* record, bool append, bool physical) {
    // A new record takes over the chains of the slot it reuses.
    if (append) UpdateBlobBlocks(record, true, physical);
    UpdateBlobSignatures(record, physical);
    FlushBlobBuffers();
    UpdateBlobBlocks(record, false, physical);
    FreeAllBlobs(false, true);
}

bool TCursorBlobs::SaveSlotBlobs(uint8_t* slot, const uint8_t* reused) {
    if (reused) {
        ForEachBlobField(cursor_, true, [&](uint16_t, const TFieldDefinition& field) {
            TBlobBuffer* buffer = OpenBufferOf(field, slot);
            if (buffer && buffer->OpenMode != kBlobOpenCopy && buffer->FirstBlockNumber == 0)
                buffer->FirstBlockNumber = std::max(0, BlobFieldValue(field, reused));
        });
    }
    UpdateBlobSignatures(slot, true);
    const bool saved = FlushBlobBuffers();
    // Only this image's own buffers: the cursor may hold other records' BLOBs open.
    ForEachBlobField(cursor_, true, [&](uint16_t, const TFieldDefinition& field) {
        if (TBlobBuffer* buffer = OpenBufferOf(field, slot))
            PutBlobFieldValue(field, slot, buffer->FirstBlockNumber);
    });
    FreeAllBlobs(false, true);
    return saved;
}

}  // namespace qdb
