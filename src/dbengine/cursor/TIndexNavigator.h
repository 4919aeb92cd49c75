// The machinery of a cursor's moves in index order: descents from the root,
// steps from key to key and page to page, the set's keys (range and filter
// bitmap), and the cursor's copy of the current leaf. The cursor's own
// navigation (FindIndexKey, SkipIndexKeys, GotoRecordNumber, MoveNext...)
// is built on it; the key-range walks of the seek cache and the word index
// use its descents and steps. It keeps no position of its own: it works on
// the cursor's (current leaf copy, key position and number, crack flags).
// The cursor owns one, made with it.
//
// Errors: engine errors of the cursor, QDB_INDEXCORRUPT for a damaged tree.
//
// Restart rule: a page read that takes a read lock and finds the table
// changed is refused (every cache was emptied); the operation lets go of what
// it holds, answers false with restart set, and the caller starts again from
// the root. The second try holds the read lock and cannot be refused again.
#pragma once

#include <cstdint>
#include <vector>

#include "dbengine/cursor/storage/TPage.h"

namespace qdb {

class TBuffer;
class TDataCursor;
class TIndexFile;

class TIndexNavigator {
  public:
    explicit TIndexNavigator(TDataCursor& cursor) : cursor_(cursor) {}
    TIndexNavigator(const TIndexNavigator&) = delete;
    TIndexNavigator& operator=(const TIndexNavigator&) = delete;

    // --- Pages and descents (TIndexNavigator.cpp) ---------------------------------------------
    // Used at every step, these two and KeyInSet, KeyInRange are inline in
    // TDataCursorInternal.h, which the cursor's sources include.
    // A page of the active index; false with restart set when the read was refused.
    inline bool ReadIndexPage(int32_t number, TPage*& page, bool& restart);
    inline void ReleasePage(TPage*& page);
    // False without a root (restart false) or when the read found the table
    // changed (restart true); QDB_INDEXCORRUPT for a root that is none or is empty.
    bool GetRootPage(TPage*& page, bool& restart);
    enum class TDescent { First, Last, LowerBound, NotAbove };
    // Last entry not above the key; 1 when every entry is above it.
    int32_t LastEntryNotAbove(const TPage& page, const uint8_t* key, uint16_t length, bool& equal) const;
    // countKeys false leaves keyNumber alone: summing the subtree counts of
    // every branch passed costs more than the descent for a mere look-up.
    // A cursor descends to the same place again and again (a statement's key
    // lookup: for the range's bounds, to settle, at the first read; its
    // result at every read), so the last descent of each mode is kept: while
    // every page it passed is still the cached page it read, unchanged, and
    // the root is the same, the same descent ends where it did, and only its
    // leaf is read.
    bool DescendTo(const uint8_t* key, TDescent mode, TPage*& page, int32_t& position, int32_t& keyNumber,
                   bool& restart, bool& equal, bool countKeys = true);
    // One key forward / back in the index, to the neighbour page at a page's
    // end; false at the index's end, or on a restart.
    bool ScanForward(TPage*& page, int32_t& keyNumber, int32_t& position, bool& restart, bool& moved);
    bool ScanBackward(TPage*& page, int32_t& keyNumber, int32_t& position, bool& restart, bool& moved);
    // The same for the keys of the set: past the range end or the last key they fail.
    bool SetScanForward(TPage*& page, int32_t& keyNumber, int32_t& position, bool& restart, bool& moved);
    bool SetScanBackward(TPage*& page, int32_t& keyNumber, int32_t& position, bool& restart, bool& moved);
    // The key's record is in the filter bitmap (always without bitmap navigation).
    inline bool KeyInSet(const TPage& page, int32_t position) const;
    inline bool KeyInRange(const uint8_t* key) const;
    // Makes the page's key the cursor's position, copying the leaf.
    void CommitPosition(const TPage& page, int32_t position, int32_t keyNumber, bool bof, bool eof);
    enum class TFindOutcome { Found, NotFound, Restart };
    TFindOutcome TryFindIndexKey(const uint8_t* key, bool nearest);

    // --- Moves of the cursor (TIndexNavigator_Steps.cpp) --------------------------------------
    // Each answers false on a restart.
    bool TryGotoEdge(bool last);
    bool TrySkipIndexKeys(int32_t count);
    bool TryGotoRecordNumber(int32_t number);
    // One key of the set inside the leaf copy; false leaves the position alone.
    bool StepInLeafCopy(int32_t step);
    // The cursor's MoveNext / MovePrior in index order, the current record read.
    void MoveNext();
    void MovePrior();
    // Reads the current key's record; a key whose record is gone (a stale
    // leaf copy) is left in the direction.
    void RefreshRecord(uint8_t direction);
    void VerifyRecord(uint8_t direction);
    // Keys from the current one whose records lie in sequence in the direction.
    int32_t CountSequentialRecords(int32_t maximum, uint8_t direction);
    // When the cursor closes.
    void ForgetLeafSource() {
        leafSourceFile_ = nullptr;
        leafSource_ = nullptr;
        for (TDescentMemo& memo : descents_) memo.File = nullptr;
    }

  private:
    bool GotoRightPage(TPage*& page, bool& restart, int32_t& position);
    bool GotoLeftPage(TPage*& page, bool& restart, int32_t& position);
    bool GotoNeighbourPage(int32_t number, TPage*& page, bool& restart);
    // The leaf copy still is the cached leaf: the cache holds the very page
    // object it was copied from, unchanged since.
    bool LeafCopyCurrent();
    // MoveNext's step when the next key lies in the leaf copy and its record
    // in the held read window; false leaves everything alone.
    bool StepForwardInWindow();

    TDataCursor& cursor_;
    // The cached buffer LeafCopyCurrent last found for block leafSourceNumber_
    // of leafSourceFile_, and that file's change mark then. While the mark
    // stands still the cache has handed out, dropped and recycled nothing, so
    // the buffer still is that block's and the look-up is not made again; the
    // copy is still checked against it. Forgotten when the cursor closes.
    const TBuffer* leafSource_ = nullptr;
    const TIndexFile* leafSourceFile_ = nullptr;
    int32_t leafSourceNumber_ = 0;
    uint64_t leafSourceMark_ = 0;
    // A page a descent passed: its block, and what it held then.
    struct TPathPage {
        int32_t Number;
        uint64_t Object;
        uint64_t Changes;
    };
    // The last descent of a mode: for which key of which index of which
    // file, from which root through which pages, and where it ended.
    struct TDescentMemo {
        const TIndexFile* File = nullptr;  // null: none kept
        uint8_t Index = 0;
        int32_t Root = 0;
        bool CountedKeys = false;
        std::vector<uint8_t> Key;
        std::vector<TPathPage> Path;
        int32_t Position = 0;
        int32_t KeyNumber = 0;
        bool Equal = false;
    };
    bool DescendFromRoot(const uint8_t* key, TDescent mode, TPage*& page, int32_t& position,
                         int32_t& keyNumber, bool& restart, bool& equal, bool countKeys,
                         std::vector<TPathPage>& path);
    bool RetraceDescent(const TDescentMemo& memo, const uint8_t* key, TDescent mode, bool countKeys,
                        TPage*& page, bool& restart);
    TDescentMemo descents_[4];
};

}  // namespace qdb
