// Blocks of records with their bookmarks, read from and written to a cursor's
// set: what a remote cursor asks its server for, many records per round trip,
// and the single-record writes a server does from packed field values. The
// records of a block lie side by side, GetRecordSize() bytes each, and so do
// the bookmarks, GetBookmarkSize() bytes each; slots are numbered from 1. This
// holds nothing of its own and lives for the call. A remote cursor's blocks
// come from and go to its server.
//
// Errors: engine errors of the cursor; the reads answer with the cursor's
// navigation codes (0, QDB_EOF, QDB_BOF) instead.
//
// Locking: a read runs as one read operation of the cursor and releases the
// read locks it took; the writes lock as the cursor's record writes do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qdb {

class TDataCursor;

class TRecordBlocks {
  public:
    explicit TRecordBlocks(TDataCursor& cursor) : cursor_(cursor) {}
    TRecordBlocks(const TRecordBlocks&) = delete;
    TRecordBlocks& operator=(const TRecordBlocks&) = delete;

    // --- Reads (TRecordBlocks.cpp) ---------------------------------------------------------
    // count in: slots, out: filled. Prior and last fill from the end of the
    // block and then shift what they filled to its front.
    uint16_t ReadFirstRecordBlock(int32_t& count, uint8_t* records, uint8_t* bookmarks);
    uint16_t ReadNextRecordBlock(int32_t& count, uint8_t* records, uint8_t* bookmarks);
    uint16_t ReadPriorRecordBlock(int32_t& count, uint8_t* records, uint8_t* bookmarks);
    uint16_t ReadLastRecordBlock(int32_t& count, uint8_t* records, uint8_t* bookmarks);
    uint16_t ReadAbsoluteRecordBlock(int32_t recordNumber, int32_t& count, uint8_t* records,
                                     uint8_t* bookmarks);
    uint16_t ReadBookmarkRecordBlock(int32_t offset, const uint8_t* bookmark, bool restore, int32_t& count,
                                     uint8_t* records, uint8_t* bookmarks);
    // From where the cursor stands, without change detection of their own.
    uint16_t PopulateRecordBlockForward(int32_t firstSlot, int32_t& count, uint8_t* records,
                                        uint8_t* bookmarks);
    uint16_t PopulateRecordBlockBackward(int32_t& count, uint8_t* records, uint8_t* bookmarks, bool shift);
    // Reads each slot's record again by its bookmark; a record gone is marked so.
    void RefreshRecordBlock(int32_t count, uint8_t* records, uint8_t* bookmarks);

    // --- Writes (TRecordBlocks_Writes.cpp) --------------------------------------------------
    // One record from packed field values: per logical field a null flag byte
    // and the field's bytes, a BLOB field as 9 bytes (a byte, the u32 length,
    // the u32 key of its content in blobContents). count is set to the records
    // written; a bookmark that names no record marks the record gone.
    void AddRecordBlock(int32_t& count, const uint8_t* values, size_t valuesSize,
                        const std::vector<std::vector<uint8_t>>& blobContents, uint8_t* record,
                        uint8_t* bookmark);
    void UpdateRecordBlock(int32_t& count, const uint8_t* values, size_t valuesSize,
                           const std::vector<std::vector<uint8_t>>& blobContents, uint8_t* record,
                           uint8_t* bookmark);
    void DeleteRecordBlock(int32_t count, int32_t& deleted, uint8_t* records, const uint8_t* bookmarks);

  private:
    // The cursor's current record and its bookmark into slot; an empty slot.
    void CopySlot(int32_t slot, uint8_t* records, uint8_t* bookmarks);
    void ClearSlot(int32_t slot, uint8_t* records, uint8_t* bookmarks);

    TDataCursor& cursor_;
};

}  // namespace qdb
