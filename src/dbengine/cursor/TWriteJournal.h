// The undo of one record write outside a transaction. While the write runs,
// the cursor hands every record slot and index page it fetches to the
// journal, which keeps the block's image as it was before the write touched
// it, together with the data and index headers. An index page is kept as it
// is in memory rather than packed: packing every page a write passes through
// would cost more than the write itself. When the write fails half
// way, Undo puts every image and header back (as changed buffers, written
// by the next flush) and drops the blocks the write had added, so the data
// file and every index agree again. Inside a transaction the rollback does
// this instead.
#pragma once

#include <cstdint>
#include <vector>

#include "dbengine/cursor/storage/TPage.h"
#include "dbengine/cursor/storage/TableFileHeaders.h"

namespace qdb {

class TBuffer;
class TTableFiles;

class TWriteJournal {
  public:
    explicit TWriteJournal(TTableFiles& files);

    // The first fetch of a block during the write keeps its image.
    void NoteRecord(TBuffer& record);
    void NotePage(TPage& page, uint8_t kind);
    // Restores every noted block and both headers; the update stamps stay.
    void Undo();

  private:
    struct TImage {
        int32_t Number;
        uint8_t Kind;
        std::vector<uint8_t> Bytes;
    };
    struct TPageImage {
        int32_t Number;
        uint8_t Kind;
        TPage::TImage Page;
    };

    // A write fetches a handful of blocks: a look through the images beats a
    // hash set built for every write.
    template <typename TImages>
    static bool Noted(const TImages& images, int32_t number);

    TTableFiles& files_;
    TTableFileHeader::Image dataHeader_;
    TTableFileHeader::Image indexHeader_;
    int32_t dataBlocks_;
    int32_t indexBlocks_;
    std::vector<TImage> records_;
    std::vector<TPageImage> pages_;
};

}  // namespace qdb
