// The free chains of one cursor's table: data-file slots, index pages (of the
// active index, or the text index's data pages) and BLOB blocks. A unit taken
// comes from the chain's head, or is appended when the chain is empty, and is
// handed to the caller held in the cache; a unit given back goes on the head.
// The heads themselves are the cursor's header values (TCursorHeader.h).
//
// Errors: engine errors of the cursor. A take answers false when the read
// found the table changed under a read lock: the caller restarts.
// Locks: the chains change under the cursor's write lock, as its record
// writes hold it. The cursor owns one, made with it, used by the cursor's
// thread alone.
#pragma once

#include <cstdint>

namespace qdb {

class TBlock;
class TDataCursor;
class TPage;
class TRecord;

class TFreeChains {
  public:
    explicit TFreeChains(TDataCursor& cursor) : cursor_(cursor) {}
    TFreeChains(const TFreeChains&) = delete;
    TFreeChains& operator=(const TFreeChains&) = delete;

    // The chain head or a new slot at the end; the head moves on. Put the
    // record back when done.
    bool GetNextFreeRecord(TRecord*& record);
    // Marks the record deleted and pushes it on the free chain.
    void SetNextFreeRecord(TRecord* record);
    // The chain head or a new page, zeroed for the active index (or as a data page).
    bool GetNextFreePage(TPage*& page);
    bool GetNextFreeDataPage(TPage*& page);
    // Pushes the page on the free chain with no keys.
    void SetNextFreePage(TPage* page);
    bool GetNextFreeBlock(TBlock*& block);

  private:
    TDataCursor& cursor_;
    // The slot the last take got, 0 for none.
    int32_t lastFreeSlot_ = 0;
};

}  // namespace qdb
