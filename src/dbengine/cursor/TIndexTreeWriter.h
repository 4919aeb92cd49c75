// The changes to the B-tree of a cursor's active index: adding, removing and
// updating keys, splitting pages and growing a new root, balancing and merging
// branch pages and lowering the tree. The cursor owns it, made with the
// cursor; it keeps the descent's path stack (level, parent page and entry
// position per level) for one change, and across changes the rightmost path
// of each index as the last append left it and the path of the last deletion.
// Both remembered paths are hints only, checked before every use.
//
// Errors: engine errors of the cursor: QDB_INDEXCORRUPT for a missing key or a
// damaged tree, QDB_TABLEFULL for a tree that would outgrow kMaxIndexLevels,
// QDB_KEYVIOL from RaiseKeyViolationError.
//
// Locking: the caller holds the table's write lock (or is inside its
// transaction), so pages are read without the restart rule; a change inside a
// record write notes its pages in the write's journal.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "dbengine/cursor/TDataCursorTypes.h"

namespace qdb {

class TDataCursor;

class TIndexTreeWriter {
  public:
    explicit TIndexTreeWriter(TDataCursor& cursor) : cursor_(cursor) {}
    TIndexTreeWriter(const TIndexTreeWriter&) = delete;
    TIndexTreeWriter& operator=(const TIndexTreeWriter&) = delete;

    // --- Keys of the active index (TIndexTreeWriter.cpp, TIndexTreeWriter_Delete.cpp) ------
    void AddIndexKey(const uint8_t* key, int32_t recordNumber);
    // QDB_INDEXCORRUPT when the key is missing.
    void RemoveIndexKey(const uint8_t* key);
    // Keys of the current index in ascending order, each in it once.
    void RemoveOrderedIndexKeys(std::span<const uint8_t* const> keys);
    void UpdateIndexKey(const uint8_t* oldKey, const uint8_t* newKey, int32_t recordNumber);
    bool CheckForKeyViolation(const uint8_t* key);
    // The same answer as CheckForKeyViolation, but a key past the last key of
    // the index is answered from the remembered rightmost path, without a search.
    bool CheckForKeyViolationAppending(const uint8_t* key);
    [[noreturn]] void RaiseKeyViolationError();

    // --- Pages of the active index ------------------------------------------------------------
    // A refused read emptied the caches; these retry until the read succeeds.
    TPage* FetchPage(int32_t number);
    TPage* TakeFreePage();
    // Onto the free chain, its neighbour links cleared.
    void FreePage(TPage* page);

    // --- The descent's path stack ---------------------------------------------------------------
    // Level 1 is the root; the level stays within 1 and kMaxIndexLevels.
    void IncCurIndexLevel() {
        if (curIndexLevel_ < kMaxIndexLevels) ++curIndexLevel_;
    }
    void DecCurIndexLevel() {
        if (curIndexLevel_ > 1) --curIndexLevel_;
    }
    uint8_t GetCurIndexLevel() const { return curIndexLevel_; }
    int32_t GetParentNumber() const { return parentNumbers_[curIndexLevel_ - 1u]; }
    void SetParentNumber(int32_t number) { parentNumbers_[curIndexLevel_ - 1u] = number; }
    void ClearParentNumbers() { parentNumbers_.fill(0); }
    int32_t GetIndexKeyCounter() const { return indexKeyCounters_[curIndexLevel_ - 1u]; }
    void SetIndexKeyCounter(int32_t counter) { indexKeyCounters_[curIndexLevel_ - 1u] = counter; }
    void ClearIndexKeyCounters() { indexKeyCounters_.fill(0); }

    // --- Remembered append paths -----------------------------------------------------------------
    // The rightmost path of each index (root first) as the last insertion at
    // its end left it; a hint only, checked before every use.
    struct TAppendPath {
        uint8_t Levels = 0;
        std::array<int32_t, kMaxIndexLevels> Pages{};
        // The key the last append put at the end, no lower than any key of
        // the index while the root and the index file's change mark are the
        // ones noted with it: a key above it is no duplicate.
        std::vector<uint8_t> EndKey;
        int32_t EndRoot = 0;
        uint64_t EndMark = 0;
        // The path's buffers as that append held them, in HeldFile: while its
        // change mark is EndMark no buffer of it was handed out, dropped or
        // recycled since, so they still hold the path's blocks unchanged.
        std::array<TPage*, kMaxIndexLevels> Held{};
        const void* HeldFile = nullptr;
    };
    // Null for an index no append has remembered a path of.
    const TAppendPath* AppendPathOf(uint8_t index) const {
        return index < appendPaths_.size() ? &appendPaths_[index] : nullptr;
    }
    // The path's leaf, held, while nothing has handed out or dropped its buffers
    // since its last append; else null.
    TPage* HeldAppendLeaf(const TAppendPath& path);
    // The active index's path.
    void ForgetAppendPath();
    // Every index's path: they point into the table's files.
    void ForgetAppendPaths() { appendPaths_.clear(); }
    // After a record's appends to its indexes, which began at the index file's change mark since.
    void NoteAppendPathsAfterRecord(uint64_t since);

  private:
    void BeginIndexKeyInsert(const uint8_t* key, int32_t recordNumber);
    // Appending: a key past the last key of the index goes to the end of the
    // rightmost leaf along the path the previous append remembered, without
    // a search on every level. The path is checked from the root down before
    // it is used, so a stale one only costs the ordinary descent.
    bool HoldAppendPath(const uint8_t* key, std::array<TPage*, kMaxIndexLevels>& pages, uint8_t& levels);
    bool RetakeAppendPath(const uint8_t* key, std::array<TPage*, kMaxIndexLevels>& pages, uint8_t& levels);
    bool AppendIndexKey(const uint8_t* key, int32_t recordNumber);
    void RememberAppendPath(const int32_t* pages, uint8_t levels);
    // True when key lies above the key the last append put at the end and the
    // index has not changed since: then it is no duplicate.
    bool AboveAppendEnd(const uint8_t* key);
    void InsertIndexKey(TPage* page, const uint8_t* key, int32_t number, int32_t lowerCount);
    void SplitPage(TPage* page, TPage* newPage);
    void UpdateUpperIndexKeys(TPage* page, const uint8_t* key);
    void BeginIndexKeyDelete(const uint8_t* key);
    // The leaf of the last deletion's path, held, when the ordinary descent for
    // key would take exactly that path; the path state is then set as it sets it.
    using TDeletePathPages = std::array<TPage*, kMaxIndexLevels>;
    TPage* HoldDeletePath(const uint8_t* key, bool& equal, TDeletePathPages& branches);
    void TakeDownDeletePath(TPage* leaf, bool equal, TDeletePathPages* held);
    void TakeDownPathCounts(int32_t taken);
    void DeleteIndexKey(TPage* page);
    void BalanceLeftPage(TPage* page, TPage* left);
    void BalanceRightPage(TPage* page, TPage* right);
    void MergeLeftPage(TPage* page, TPage* left);
    void MergeRightPage(TPage* page, TPage* right);

    TDataCursor& cursor_;
    uint8_t curIndexLevel_ = 1;
    std::array<int32_t, kMaxIndexLevels> parentNumbers_{};
    std::array<int32_t, kMaxIndexLevels> indexKeyCounters_{};
    std::vector<TAppendPath> appendPaths_;
    // The branch pages and entry positions (root first) of the last deletion's
    // descent, with its index; a hint only, checked level by level before use.
    struct TDeletePath {
        uint8_t Index = 0;
        uint8_t Depth = 0;
        int32_t Leaf = 0;
        int32_t LeafPosition = 0;
        std::array<int32_t, kMaxIndexLevels> Pages{};
        std::array<int32_t, kMaxIndexLevels> Positions{};
    };
    TDeletePath deletePath_;
};

}  // namespace qdb
