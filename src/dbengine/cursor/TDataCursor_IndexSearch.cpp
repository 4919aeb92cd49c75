// B-tree search: keyed positioning and the lookups of the key-violation and
// removal checks, over the navigator's descents (TIndexNavigator.h), which
// answer a refused page read by a restart from the root.
#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

// Leaves the cursor in the form the other methods read as an empty set: both crack flags set, no
// key or record number, and range bounds of 0.
void TDataCursor::ResetIndexPosition() {
    currentKeyNumber_ = 0;
    currentKeyPos_ = 0;
    rangeStart_ = rangeEnd_ = 0;
    isBOF_ = isEOF_ = true;
    if (currentPage_) currentPage_->Initialize(indexPos_);
    currentPhysicalRecord_ = 0;
}

const uint8_t* TDataCursor::GetKey() const {
    // Key positions count from 1, so 0, as set by a reset, yields nullptr just as a position past
    // the last key does.
    if (!currentPage_ || currentKeyPos_ < 1 || currentKeyPos_ > currentPage_->GetNumberOfKeys())
        return nullptr;
    return currentPage_->GetKey(currentKeyPos_);
}

// --- Keyed positioning ---------------------------------------------------------------------

bool TDataCursor::FindIndexKey(const uint8_t* key, bool nearest, bool keepCrackFlags) {
    // Saved before the search so the old crack can be told from the flags the search leaves.
    const bool wasBOF = isBOF_;
    const bool wasEOF = isEOF_;
    using TFindOutcome = TIndexNavigator::TFindOutcome;
    TFindOutcome outcome;
    while ((outcome = navigator_->TryFindIndexKey(key, nearest)) == TFindOutcome::Restart) {
    }
    // Skipped when the set is empty now or was before, since both flags together mark no real
    // crack.
    if (keepCrackFlags && !(isBOF_ && isEOF_) && !(wasBOF && wasEOF)) {
        // A cursor that stood on a crack stays on the crack of its new position.
        if (wasBOF) {
            // One step back shows whether a key precedes the new position. If none does, the
            // cursor stays on BOF; otherwise the step forward undoes it. The EOF case mirrors
            // this.
            SkipIndexKeys(-1);
            if (!isBOF_) SkipIndexKeys(1);
        }
        if (wasEOF) {
            SkipIndexKeys(1);
            if (!isEOF_) SkipIndexKeys(-1);
        }
    }
    return outcome == TFindOutcome::Found;
}

bool TDataCursor::FindExactIndexKey(const uint8_t* key) {
    // Keys of a non-unique index end in a suffix that tells duplicates apart. It is left out of
    // the compare and lowered in the search key, so the descent aims at the first duplicate.
    const uint16_t length = uniqueIndex_ ? keySize_ : uint16_t(keySize_ - NonUniqueKeySuffixSize);
    std::vector<uint8_t> low(key, key + keySize_);
    if (!uniqueIndex_) SetLowBytes(low.data(), length);
    TIndexNavigator& navigator = *navigator_;
    for (;;) {
        TPage* page = nullptr;
        int32_t position = 0, keyNumber = 0;
        bool restart = false, equal = false;
        if (!navigator.DescendTo(low.data(), TIndexNavigator::TDescent::LowerBound, page, position, keyNumber,
                                 restart, equal)) {
            if (page) navigator.ReleasePage(page);
            if (restart) continue;
            // A descent that fails outright empties the position, while a mismatch below leaves
            // the cursor where it was.
            ResetIndexPosition();
            return false;
        }
        const bool found = CompareKeys(page->GetKey(position), key, length) == 0;
        // Committed while the page is still held, as the position is taken from it.
        if (found) navigator.CommitPosition(*page, position, keyNumber, false, false);
        navigator.ReleasePage(page);
        return found;
    }
}

bool TDataCursor::SearchIndexKeys(const uint8_t* key) {
    TIndexNavigator& navigator = *navigator_;
    for (;;) {
        TPage* page = nullptr;
        int32_t position = 0, keyNumber = 0;
        bool restart = false, equal = false;
        // Only a lookup: nothing is committed, so the cursor's position is not set from the entry
        // found.
        const bool reached = navigator.DescendTo(key, TIndexNavigator::TDescent::NotAbove, page, position,
                                                 keyNumber, restart, equal, false);
        if (page) navigator.ReleasePage(page);
        if (!reached && restart) continue;
        return reached && equal;
    }
}

}  // namespace qdb
