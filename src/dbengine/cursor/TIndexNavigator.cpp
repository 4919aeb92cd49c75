// Pages and descents of the cursor's active index, and the keyed positioning
// built on them.
#include "dbengine/cursor/TIndexNavigator.h"

#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/ShortKeyOrder.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/storage/TIndexFile.h"

namespace qdb {

// Binary search over entries 1..count. With keys 10, 20, 30, 40 and search key 25, entry 2 (20) is
// below and becomes the result, entry 3 (30) is above, so 2 is returned. An exact match ends the
// search at once with equal set. The page must hold at least one key, because 1 is returned even
// when nothing qualifies.
int32_t TIndexNavigator::LastEntryNotAbove(const TPage& page, const uint8_t* key, uint16_t length,
                                           bool& equal) const {
    const int32_t count = page.GetNumberOfKeys();
    int32_t low = 1, high = count, result = 0;
    equal = false;
    // The search key is converted to its comparable value once, before the loop, so a short key
    // costs one integer comparison per probe; other keys go through CompareKeys.
    const TShortKeyOrder order(cursor_.plainKeyCompare_ && cursor_.indexPos_ != kTextIndexNumber, length);
    const uint64_t keyValue = order.Short() ? order.Value(key) : 0;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        const int c = order.Short() ? TShortKeyOrder::Compare(order.Value(page.GetKey(middle)), keyValue)
                                    : cursor_.CompareKeys(page.GetKey(middle), key, length);
        if (c == 0) {
            equal = true;
            return middle;
        }
        if (c < 0) {
            result = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // A key below the whole page still gets entry 1, so that a branch has a child to descend into.
    // The caller must therefore compare again before it takes the entry for one not above the key.
    return std::max(result, 1);
}

// False has two meanings: with restart clear the index has no root and is empty, with restart set
// the root could not be obtained and the caller has to begin again. On true the page is held and
// has at least one key.
bool TIndexNavigator::GetRootPage(TPage*& page, bool& restart) {
    page = nullptr;
    restart = false;
    const int32_t root = cursor_.Header().GetRootPageNumber();
    if (root == 0) return false;
    if (!cursor_.GetPage(root, page)) {
        restart = true;
        return false;
    }
    const uint8_t type = page->GetPageType();
    if ((type != kPageRoot && type != kPageRootLeaf) || page->GetNumberOfKeys() == 0) {
        // Given back before the error is raised, since the caller gets no page to release.
        cursor_.PutPage(page);
        page = nullptr;
        cursor_.Raise(QDB_INDEXCORRUPT);
    }
    return true;
}

// From the root to a leaf. Branches take the entry whose subtree holds the
// key (or the first / last entry); the leaf position follows the mode.
// keyNumber is the ordinal of the key at the position in the whole index.
bool TIndexNavigator::DescendTo(const uint8_t* key, TDescent mode, TPage*& page, int32_t& position,
                                int32_t& keyNumber, bool& restart, bool& equal, bool countKeys) {
    // One memo is kept per mode, so a repeated search can reuse its last result while the pages on
    // its path are unchanged.
    TDescentMemo& memo = descents_[static_cast<int>(mode)];
    if (RetraceDescent(memo, key, mode, countKeys, page, restart)) {
        position = memo.Position;
        keyNumber = memo.KeyNumber;
        equal = memo.Equal;
        return true;
    }
    // The memo is invalidated before its Path is refilled below. A descent that fails or throws
    // halfway then leaves nothing that a later call could mistake for a complete result.
    memo.File = nullptr;
    if (restart) return false;
    if (!DescendFromRoot(key, mode, page, position, keyNumber, restart, equal, countKeys, memo.Path))
        return false;
    // A lower bound that went on to the next leaf depends on that leaf too.
    if (memo.Path.back().Number != page->Number()) return true;
    TDataCursor& cursor = cursor_;
    memo.File = &cursor.IndexFile();
    memo.Index = cursor.indexPos_;
    memo.Root = cursor.Header().GetRootPageNumber();
    // Without counting, KeyNumber is not the ordinal in the whole index, so such a memo may not
    // answer a later call that asks for counts. The other way round is fine.
    memo.CountedKeys = countKeys;
    if (key)
        memo.Key.assign(key, key + cursor.keySize_);
    else
        memo.Key.clear();
    memo.Position = position;
    memo.KeyNumber = keyNumber;
    memo.Equal = equal;
    return true;
}

// True with the leaf held when the memo's descent would end on the same
// page now; false with restart set when reading that leaf was refused.
bool TIndexNavigator::RetraceDescent(const TDescentMemo& memo, const uint8_t* key, TDescent mode,
                                     bool countKeys, TPage*& page, bool& restart) {
    page = nullptr;
    restart = false;
    TDataCursor& cursor = cursor_;
    const TIndexFile& file = cursor.IndexFile();
    if (memo.File != &file || memo.Index != cursor.indexPos_ || (countKeys && !memo.CountedKeys) ||
        memo.Root != cursor.Header().GetRootPageNumber())
        return false;
    const bool keyed = mode == TDescent::LowerBound || mode == TDescent::NotAbove;
    // The size is tested first: a memo made without a key has an empty Key, and memcmp would read
    // past it.
    if (keyed && (memo.Key.size() != cursor.keySize_ || std::memcmp(memo.Key.data(), key, cursor.keySize_) != 0))
        return false;
    // The path is verified from cached buffers without reading pages. A page that has left the
    // cache, been replaced by another object or been changed makes the memo useless.
    for (const TPathPage& step : memo.Path) {
        const auto* cached = static_cast<const TPage*>(file.CachedBuffer(step.Number));
        if (!cached || cached->ObjectId() != step.Object || cached->ChangeCount() != step.Changes) return false;
    }
    const TPathPage& leaf = memo.Path.back();
    if (!ReadIndexPage(leaf.Number, page, restart)) return false;
    // Checked once more, because the loop looked at the cached buffer and not at the page this
    // read handed out.
    if (page->ObjectId() == leaf.Object && page->ChangeCount() == leaf.Changes) return true;
    ReleasePage(page);
    return false;
}

bool TIndexNavigator::DescendFromRoot(const uint8_t* key, TDescent mode, TPage*& page, int32_t& position,
                                      int32_t& keyNumber, bool& restart, bool& equal, bool countKeys,
                                      std::vector<TPathPage>& path) {
    page = nullptr;
    restart = false;
    equal = false;
    keyNumber = 1;
    position = 1;
    path.clear();
    if (!GetRootPage(page, restart)) return false;
    for (uint8_t level = 1;; ++level) {
        // The level limit also ends a descent through damaged child numbers that lead round in a
        // circle.
        if (page->GetNumberOfKeys() == 0 || level > kMaxIndexLevels) {
            cursor_.PutPage(page);
            page = nullptr;
            cursor_.Raise(QDB_INDEXCORRUPT);
        }
        path.push_back({page->Number(), page->ObjectId(), page->ChangeCount()});
        const int32_t count = page->GetNumberOfKeys();
        if (mode == TDescent::First)
            position = 1;
        else if (mode == TDescent::Last)
            position = count;
        else
            position = LastEntryNotAbove(*page, key, cursor_.keySize_, equal);
        if (page->IsLeaf()) break;
        // Adds the count the branch stores for the chosen entry. With 120 here and leaf position 5
        // the ordinal becomes 1 + 120 + 4 = 125. Without countKeys the result is just the position
        // within the leaf.
        if (countKeys) keyNumber += page->GetPageKeyCount(position);
        const int32_t child = page->GetRecordNumber(position);
        TPage* next = nullptr;
        // The parent stays held until the child has been read, and is then given back whether or
        // not the read succeeded.
        const bool ok = ReadIndexPage(child, next, restart);
        cursor_.PutPage(page);
        page = next;
        if (!ok) return false;
    }
    keyNumber += position - 1;
    // The search left the last entry not above the key, while a lower bound wants the first not
    // below it. In a leaf of 10, 20, 30 the key 25 stops at 20 and moves on to 30. The key 5 stops
    // at entry 1, which is already above it, and stays. The equal flag is the leaf's own, as each
    // level resets it.
    if (mode == TDescent::LowerBound && !equal &&
        cursor_.CompareKeys(page->GetKey(position), key, cursor_.keySize_) < 0) {
        // Every key of the leaf up to here is smaller: the next key is the first not below.
        if (position < page->GetNumberOfKeys()) {
            ++position;
            ++keyNumber;
        } else {
            bool moved = false;
            if (!ScanForward(page, keyNumber, position, restart, moved)) {
                // The leaf is still held here, so the caller has to release it before starting
                // again.
                if (restart) return false;
                // No key is as large: stay on the last one, which is below the key.
                return true;
            }
        }
    }
    return true;
}

// --- Single steps ----------------------------------------------------------------------------

// Moves to the neighbour page of that number, 0 for none; false there, or on a restart.
bool TIndexNavigator::GotoNeighbourPage(int32_t number, TPage*& page, bool& restart) {
    if (number == 0) return false;
    TPage* next = nullptr;
    // The current page is given up after the neighbour has proved usable. On false the caller
    // still holds the old page at its old position.
    if (!ReadIndexPage(number, next, restart)) return false;
    if (next->GetNumberOfKeys() == 0) {
        // Emptied under us: start again from the root.
        cursor_.PutPage(next);
        restart = true;
        return false;
    }
    cursor_.PutPage(page);
    page = next;
    return true;
}

bool TIndexNavigator::GotoRightPage(TPage*& page, bool& restart, int32_t& position) {
    if (!GotoNeighbourPage(page->GetRightNumber(), page, restart)) return false;
    position = 1;
    return true;
}

bool TIndexNavigator::GotoLeftPage(TPage*& page, bool& restart, int32_t& position) {
    if (!GotoNeighbourPage(page->GetLeftNumber(), page, restart)) return false;
    position = page->GetNumberOfKeys();
    return true;
}

// False with restart clear means the last key of the index was reached; page, position and
// keyNumber are then unchanged.
bool TIndexNavigator::ScanForward(TPage*& page, int32_t& keyNumber, int32_t& position, bool& restart,
                                  bool& moved) {
    moved = false;
    if (position < page->GetNumberOfKeys()) {
        ++position;
        ++keyNumber;
        moved = true;
        return true;
    }
    moved = GotoRightPage(page, restart, position);
    if (moved) ++keyNumber;
    return moved;
}

bool TIndexNavigator::ScanBackward(TPage*& page, int32_t& keyNumber, int32_t& position, bool& restart,
                                   bool& moved) {
    moved = false;
    if (position > 1) {
        --position;
        --keyNumber;
        moved = true;
        return true;
    }
    moved = GotoLeftPage(page, restart, position);
    if (moved) --keyNumber;
    return moved;
}

// Steps until a key of the set turns up. When false comes from the range check, the position
// already stands on a key past the range's end, so it must not be committed.
bool TIndexNavigator::SetScanForward(TPage*& page, int32_t& keyNumber, int32_t& position, bool& restart,
                                     bool& moved) {
    for (;;) {
        if (!ScanForward(page, keyNumber, position, restart, moved)) return false;
        // Tested before set membership, so a sparse set cannot drag the scan through all the keys
        // beyond the range.
        if (cursor_.rangeActive_ &&
            cursor_.CompareKeys(page->GetKey(position), cursor_.endRangeKey_.data(), cursor_.keySize_) > 0)
            return false;
        if (KeyInSet(*page, position)) return true;
    }
}

// The mirror of SetScanForward, bounded by the range's first key; here too a false result may
// leave the position outside the range.
bool TIndexNavigator::SetScanBackward(TPage*& page, int32_t& keyNumber, int32_t& position, bool& restart,
                                      bool& moved) {
    for (;;) {
        if (!ScanBackward(page, keyNumber, position, restart, moved)) return false;
        if (cursor_.rangeActive_ &&
            cursor_.CompareKeys(page->GetKey(position), cursor_.beginRangeKey_.data(), cursor_.keySize_) < 0)
            return false;
        if (KeyInSet(*page, position)) return true;
    }
}

// --- The position ---------------------------------------------------------------------------

void TIndexNavigator::CommitPosition(const TPage& page, int32_t position, int32_t keyNumber, bool bof,
                                     bool eof) {
    // The cursor keeps its own copy of the page, which is why callers can release theirs straight
    // after committing.
    std::unique_ptr<TPage>& copy = cursor_.currentPage_;
    if (!copy) copy = std::make_unique<TPage>(cursor_.IndexFile());
    // A move within a page that nobody changed keeps the copy it has.
    if (!copy->HoldsCopyOf(page)) {
        // After appends to the leaf the cursor stood on, only the new entries.
        if (!copy->CopyAppended(page)) copy->Copy(page);
        copy->Dirty = false;
    }
    cursor_.currentKeyPos_ = position;
    cursor_.currentKeyNumber_ = keyNumber;
    cursor_.isBOF_ = bof;
    cursor_.isEOF_ = eof;
}

// --- Keyed positioning ---------------------------------------------------------------------

TIndexNavigator::TFindOutcome TIndexNavigator::TryFindIndexKey(const uint8_t* key, bool nearest) {
    // Found is returned for an exact match within the set and nothing else. After NotFound with
    // nearest, the cursor stands on the closest key the set offers; Restart asks the caller to run
    // the search again.
    TDataCursor& cursor = cursor_;
    if (cursor.GetRecordCount() == 0) {
        cursor.ResetIndexPosition();
        return TFindOutcome::NotFound;
    }
    if (cursor.rangeActive_ && cursor.CompareKeys(key, cursor.beginRangeKey_.data(), cursor.keySize_) < 0) {
        if (!TryGotoEdge(false)) return TFindOutcome::Restart;
        return TFindOutcome::NotFound;
    }
    if (cursor.rangeActive_ && cursor.CompareKeys(key, cursor.endRangeKey_.data(), cursor.keySize_) > 0) {
        if (!TryGotoEdge(true)) return TFindOutcome::Restart;
        if (!cursor.isBOF_ || !cursor.isEOF_) cursor.isEOF_ = true;
        return TFindOutcome::NotFound;
    }
    TPage* page = nullptr;
    int32_t position = 0, keyNumber = 0;
    bool restart = false, equal = false;
    // An exact search has no use for the next larger key, so NotAbove spares it the possible step
    // to the right leaf.
    if (!DescendTo(key, nearest ? TDescent::LowerBound : TDescent::NotAbove, page, position, keyNumber,
                   restart, equal)) {
        // A restart while crossing to the next leaf returns with the old leaf still held.
        if (page) ReleasePage(page);
        if (restart) return TFindOutcome::Restart;
        cursor.ResetIndexPosition();
        return TFindOutcome::NotFound;
    }
    // An equal key outside the set does not count as found; a nearest search goes on from it to
    // later keys.
    if (equal && KeyInSet(*page, position)) {
        CommitPosition(*page, position, keyNumber, false, false);
        ReleasePage(page);
        return TFindOutcome::Found;
    }
    // Inside the range, a failed exact search in a non-empty set leaves the cursor's position as
    // it was.
    if (!nearest) {
        ReleasePage(page);
        return TFindOutcome::NotFound;
    }
    // The first key of the set not below the search key, else the set's last key.
    bool below = cursor.CompareKeys(page->GetKey(position), key, cursor.keySize_) < 0;
    bool ok = !below && KeyInRange(page->GetKey(position)) && KeyInSet(*page, position);
    // Scanning makes sense only from a key still within the range's end. For a range of 10 to 50
    // and search key 30, landing on 60 skips the scan and falls through to the set's last key.
    if (!ok && !below &&
        (!cursor.rangeActive_ ||
         cursor.CompareKeys(page->GetKey(position), cursor.endRangeKey_.data(), cursor.keySize_) <= 0)) {
        bool moved = false;
        ok = SetScanForward(page, keyNumber, position, restart, moved);
    }
    if (restart) {
        if (page) ReleasePage(page);
        return TFindOutcome::Restart;
    }
    if (ok) {
        CommitPosition(*page, position, keyNumber, false, false);
        ReleasePage(page);
        return TFindOutcome::NotFound;
    }
    // No key of the set is at or above the search key: the cursor goes to the last one and is
    // marked as at the end.
    if (page) ReleasePage(page);
    if (!TryGotoEdge(true)) return TFindOutcome::Restart;
    if (!(cursor.isBOF_ && cursor.isEOF_)) cursor.isEOF_ = true;
    return TFindOutcome::NotFound;
}

}  // namespace qdb
