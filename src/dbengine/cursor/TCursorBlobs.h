// The open BLOBs of one cursor: each BLOB field of a record image that is
// opened gets a TBlobBuffer with the value in memory, and the image holds
// the buffer's handle instead of its chain until the BLOB is freed. Reads and
// changes work on the buffer; a record write saves the changed values into
// their chains in the table's BLOB file. On a cursor of a remote session the
// opens and frees go to the server (TRemoteCursorForwarder_Blobs.cpp).
//
// A BLOB field in a record image: 0 u8 null flag, 1 i32 the chain's first
// block (0 none) or, while open, the negated handle of its buffer, 5 u32 the
// chain's signature. field is physical or logical as physical says.
//
// Errors: engine errors of the cursor (QDB_NOTABLOB, QDB_INVALIDBLOBHANDLE,
// QDB_MEMOCORRUPT...). Locks: an open is a reading operation of the cursor;
// saving runs inside the cursor's record write, under its write lock. Used
// with its cursor by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dbengine/cursor/storage/TBlobBuffer.h"

namespace qdb {

class TBlock;
class TDataCursor;

class TCursorBlobs {
  public:
    explicit TCursorBlobs(TDataCursor& cursor) : cursor_(cursor) {}
    TCursorBlobs(const TCursorBlobs&) = delete;
    TCursorBlobs& operator=(const TCursorBlobs&) = delete;

    // The cursor's BLOBs, for a caller that needs nothing else of the cursor.
    static TCursorBlobs& Of(TDataCursor& cursor);

    // mode is kBlobOpenRead, kBlobOpenReadWrite or kBlobOpenCopy. Returns the size.
    int32_t OpenBlob(uint16_t field, uint8_t* record, bool noRemoteRequest, bool temporary, bool physical,
                     uint8_t mode);
    // Bytes copied: min(length, size - offset), 0 at or past the end.
    int32_t GetBlob(uint16_t field, const uint8_t* record, int32_t offset, void* destination, int32_t length,
                    bool physical);
    // Read-write opens only; other modes change nothing.
    void PutBlob(uint16_t field, uint8_t* record, int32_t offset, const void* source, int32_t length,
                 bool physical);
    void TruncateBlob(uint16_t field, uint8_t* record, int32_t newSize, bool physical);
    int32_t GetBlobSize(uint16_t field, const uint8_t* record, bool physical);
    void FreeBlob(uint16_t field, uint8_t* record, bool physical);
    // QDB_INVALIDBLOBHANDLE unless value is the negated handle of an open BLOB;
    // then value becomes the handle.
    void VerifyBlobHandle(int32_t& value, int32_t& index);
    bool ValidBlobHandle(uint16_t field, const uint8_t* record, bool physical);
    bool ValidBlobBufferHandle(int32_t handle, int32_t& index);
    void ReadBlob(TBlobBuffer& buffer, bool& changed);
    void WriteBlob(TBlobBuffer& buffer);
    void RemoveBlob(TBlobBuffer& buffer);
    // Saves every modified buffer that is no copy; true when anything was saved.
    bool FlushBlobBuffers();
    void UpdateBlobSignatures(uint8_t* record, bool physical);
    void UpdateBlobBlocks(uint8_t* record, bool adopt, bool physical);
    void CopyBlobBlocks(const uint8_t* source, uint8_t* destination, bool physical);
    void DeleteAllBlobs(uint8_t* record);
    void CancelAllBlobs(uint8_t* record);
    void FreeAllBlobs(bool all, bool noRemoteRequest);
    void CreateBlobCopies(uint8_t* record, bool physical);
    // The BLOB part of posting a record: new signatures, every changed value
    // saved, the image given its chains' first blocks, temporary opens freed.
    // With append the image is the slot's old one first, whose chains are reused.
    void SaveRecordBlobs(uint8_t* record, bool append, bool physical);
    // The BLOB part of a record write on the stored slot: with reused (the
    // slot's image before the write) new values take over the chains it had;
    // changed values are saved and the slot gets first blocks, never handles.
    // True when the BLOB file changed.
    bool SaveSlotBlobs(uint8_t* slot, const uint8_t* reused);
    void FreeBlobCopies(uint8_t* record, bool physical);
    // After a record write succeeded: the values it saved are closed and the
    // image gets their chains back, so posting rows never piles up open BLOBs.
    void ReleaseSavedBlobs(uint8_t* record);
    int32_t OpenBlobCount() const { return int32_t(buffers_.size()); }
    // The open BLOB at index 0 to OpenBlobCount() - 1, in the order they were opened.
    TBlobBuffer& GetBlobBuffer(int32_t index) { return *buffers_.at(size_t(index)); }
    // Drops every open BLOB unsaved: the cursor closes, or the buffers went elsewhere.
    void Clear() { buffers_.clear(); }

  private:
    // A remote open takes the server's handle for its buffer.
    friend class TRemoteCursorForwarder;

    TFieldDefinition& BlobFieldDefinition(uint16_t field, bool physical);
    TBlobBuffer& BufferOf(const TFieldDefinition& field, const uint8_t* record);
    TBlobBuffer* OpenBufferOf(const TFieldDefinition& field, const uint8_t* record);
    void ReleaseBuffer(int32_t index, const TFieldDefinition& field, uint8_t* record);
    void WriteBlobHandle(const TBlobBuffer& buffer, const TFieldDefinition& field, uint8_t* record);
    int32_t NewBlobHandle();
    void RereadBlobOfRecord(TBlobBuffer& buffer, const TFieldDefinition& field, uint8_t* record);
    void FillBlobChain(TBlobBuffer& buffer, TBlock* first, std::span<const uint8_t> stored);

    TDataCursor& cursor_;
    // A handle is the Handle of one of them.
    std::vector<std::unique_ptr<TBlobBuffer>> buffers_;
    int32_t lastHandle_ = 0;
};

}  // namespace qdb
