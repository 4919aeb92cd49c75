// The undo of one record write outside a transaction. While the write runs,
// the cursor hands every record slot and index page it fetches to the
// journal, which keeps the block's image as it was before the write touched
// it, together with the data and index headers. When the write fails half
// way, Undo puts every image and header back (as changed buffers, written
// by the next flush) and drops the blocks the write had added, so the data
// file and every index agree again. Inside a transaction the rollback does
// this instead.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "dbengine/cursor/storage/TableFileHeaders.h"

namespace qdb {

class TBuffer;
class TTableFiles;

class TWriteJournal {
  public:
    explicit TWriteJournal(TTableFiles& files);

    // The first fetch of a block during the write keeps its image.
    void NoteRecord(TBuffer& record);
    void NotePage(TBuffer& page, uint8_t kind);
    // Restores every noted block and both headers; the update stamps stay.
    void Undo();

  private:
    struct TImage {
        int32_t Number;
        uint8_t Kind;
        std::vector<uint8_t> Bytes;
    };
    void Note(TBuffer& buffer, uint8_t kind, int32_t blocksBefore, int32_t blockSize,
              std::unordered_set<int32_t>& seen, std::vector<TImage>& images);

    TTableFiles& files_;
    TTableFileHeader::Image dataHeader_;
    TTableFileHeader::Image indexHeader_;
    int32_t dataBlocks_;
    int32_t indexBlocks_;
    std::unordered_set<int32_t> seenRecords_;
    std::unordered_set<int32_t> seenPages_;
    std::vector<TImage> records_;
    std::vector<TImage> pages_;
};

}  // namespace qdb
