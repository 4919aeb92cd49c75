// B-tree search: descents from the root, keyed positioning and the lookups
// of the key-violation and removal checks.
//
// Restart rule: a page read that takes a read lock and finds the table
// changed is refused (every cache was emptied); the operation lets go of
// what it holds and starts again from the root. The second try holds the
// read lock and cannot be refused again.
#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/ShortKeyOrder.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

bool TDataCursor::ReadIndexPage(int32_t number, TPage*& page, bool& restart) {
    if (GetPage(number, page)) return true;
    restart = true;
    return false;
}

// Last entry not above the key; 1 when every entry is above it.
int32_t TDataCursor::LastEntryNotAbove(const TPage& page, const uint8_t* key, uint16_t length,
                                       bool& equal) const {
    const int32_t count = page.GetNumberOfKeys();
    int32_t low = 1, high = count, result = 0;
    equal = false;
    const TShortKeyOrder order(plainKeyCompare_ && indexPos_ != kTextIndexNumber, length);
    const uint64_t keyValue = order.Short() ? order.Value(key) : 0;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        const int c = order.Short() ? TShortKeyOrder::Compare(order.Value(page.GetKey(middle)), keyValue)
                                    : CompareKeys(page.GetKey(middle), key, length);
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
    return std::max(result, 1);
}

// From the root to a leaf. Branches take the entry whose subtree holds the
// key (or the first / last entry); the leaf position follows the mode.
// keyNumber is the ordinal of the key at the position in the whole index.
bool TDataCursor::DescendTo(const uint8_t* key, TDescent mode, TPage*& page, int32_t& position,
                            int32_t& keyNumber, bool& restart, bool& equal, bool countKeys) {
    page = nullptr;
    restart = false;
    equal = false;
    keyNumber = 1;
    position = 1;
    if (!GetRootPage(page, restart)) return false;
    for (uint8_t level = 1;; ++level) {
        if (page->GetNumberOfKeys() == 0 || level > kMaxIndexLevels) {
            PutPage(page);
            page = nullptr;
            Raise(QDB_INDEXCORRUPT);
        }
        const int32_t count = page->GetNumberOfKeys();
        if (mode == TDescent::First)
            position = 1;
        else if (mode == TDescent::Last)
            position = count;
        else
            position = LastEntryNotAbove(*page, key, keySize_, equal);
        if (page->IsLeaf()) break;
        if (countKeys) keyNumber += page->GetPageKeyCount(position);
        const int32_t child = page->GetRecordNumber(position);
        TPage* next = nullptr;
        const bool ok = ReadIndexPage(child, next, restart);
        PutPage(page);
        page = next;
        if (!ok) return false;
    }
    keyNumber += position - 1;
    if (mode == TDescent::LowerBound && !equal && CompareKeys(page->GetKey(position), key, keySize_) < 0) {
        // Every key of the leaf up to here is smaller: the next key is the first not below.
        if (position < page->GetNumberOfKeys()) {
            ++position;
            ++keyNumber;
        } else {
            bool moved = false;
            if (!ScanForward(page, keyNumber, position, restart, moved)) {
                if (restart) return false;
                // No key is as large: stay on the last one, which is below the key.
                return true;
            }
        }
    }
    return true;
}

void TDataCursor::ReleasePage(TPage*& page) {
    PutPage(page);
    page = nullptr;
}

void TDataCursor::CommitPosition(const TPage& page, int32_t position, int32_t keyNumber, bool bof, bool eof) {
    if (!currentPage_) currentPage_ = std::make_unique<TPage>(IndexFile());
    // A move within a page that nobody changed keeps the copy it has.
    if (!currentPage_->HoldsCopyOf(page)) {
        // After appends to the leaf the cursor stood on, only the new entries.
        if (!currentPage_->CopyAppended(page)) currentPage_->Copy(page);
        currentPage_->Dirty = false;
    }
    currentKeyPos_ = position;
    currentKeyNumber_ = keyNumber;
    isBOF_ = bof;
    isEOF_ = eof;
}

void TDataCursor::ResetIndexPosition() {
    currentKeyNumber_ = 0;
    currentKeyPos_ = 0;
    rangeStart_ = rangeEnd_ = 0;
    isBOF_ = isEOF_ = true;
    if (currentPage_) currentPage_->Initialize(indexPos_);
    currentPhysicalRecord_ = 0;
}

const uint8_t* TDataCursor::GetKey() const {
    if (!currentPage_ || currentKeyPos_ < 1 || currentKeyPos_ > currentPage_->GetNumberOfKeys())
        return nullptr;
    return currentPage_->GetKey(currentKeyPos_);
}

bool TDataCursor::KeyInSet(const TPage& page, int32_t position) const {
    if (!bitmapNavigation_) return true;
    const int32_t record = page.GetRecordNumber(position);
    return record >= 1 && record <= filterBitmap_.NumOfBits() && filterBitmap_.IsBitSet(record);
}

bool TDataCursor::KeyInRange(const uint8_t* key) const {
    if (!rangeActive_) return true;
    return CompareKeys(key, beginRangeKey_.data(), keySize_) >= 0 &&
           CompareKeys(key, endRangeKey_.data(), keySize_) <= 0;
}

// --- Keyed positioning ---------------------------------------------------------------------

TDataCursor::TFindOutcome TDataCursor::TryFindIndexKey(const uint8_t* key, bool nearest) {
    if (GetRecordCount() == 0) {
        ResetIndexPosition();
        return TFindOutcome::NotFound;
    }
    if (rangeActive_ && CompareKeys(key, beginRangeKey_.data(), keySize_) < 0) {
        if (!TryGotoEdge(false)) return TFindOutcome::Restart;
        return TFindOutcome::NotFound;
    }
    if (rangeActive_ && CompareKeys(key, endRangeKey_.data(), keySize_) > 0) {
        if (!TryGotoEdge(true)) return TFindOutcome::Restart;
        if (!isBOF_ || !isEOF_) isEOF_ = true;
        return TFindOutcome::NotFound;
    }
    TPage* page = nullptr;
    int32_t position = 0, keyNumber = 0;
    bool restart = false, equal = false;
    if (!DescendTo(key, nearest ? TDescent::LowerBound : TDescent::NotAbove, page, position, keyNumber,
                   restart, equal)) {
        if (page) ReleasePage(page);
        if (restart) return TFindOutcome::Restart;
        ResetIndexPosition();
        return TFindOutcome::NotFound;
    }
    if (equal && KeyInSet(*page, position)) {
        CommitPosition(*page, position, keyNumber, false, false);
        ReleasePage(page);
        return TFindOutcome::Found;
    }
    if (!nearest) {
        ReleasePage(page);
        return TFindOutcome::NotFound;
    }
    // The first key of the set not below the search key, else the set's last key.
    bool below = CompareKeys(page->GetKey(position), key, keySize_) < 0;
    bool ok = !below && KeyInRange(page->GetKey(position)) && KeyInSet(*page, position);
    if (!ok && !below &&
        (!rangeActive_ || CompareKeys(page->GetKey(position), endRangeKey_.data(), keySize_) <= 0)) {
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
    if (page) ReleasePage(page);
    if (!TryGotoEdge(true)) return TFindOutcome::Restart;
    if (!(isBOF_ && isEOF_)) isEOF_ = true;
    return TFindOutcome::NotFound;
}

bool TDataCursor::FindIndexKey(const uint8_t* key, bool nearest, bool keepCrackFlags) {
    const bool wasBOF = isBOF_;
    const bool wasEOF = isEOF_;
    TFindOutcome outcome;
    while ((outcome = TryFindIndexKey(key, nearest)) == TFindOutcome::Restart) {
    }
    if (keepCrackFlags && !(isBOF_ && isEOF_) && !(wasBOF && wasEOF)) {
        // A cursor that stood on a crack stays on the crack of its new position.
        if (wasBOF) {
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
    const uint16_t length = uniqueIndex_ ? keySize_ : uint16_t(keySize_ - NonUniqueKeySuffixSize);
    std::vector<uint8_t> low(key, key + keySize_);
    if (!uniqueIndex_) SetLowBytes(low.data(), length);
    for (;;) {
        TPage* page = nullptr;
        int32_t position = 0, keyNumber = 0;
        bool restart = false, equal = false;
        if (!DescendTo(low.data(), TDescent::LowerBound, page, position, keyNumber, restart, equal)) {
            if (page) ReleasePage(page);
            if (restart) continue;
            ResetIndexPosition();
            return false;
        }
        const bool found = CompareKeys(page->GetKey(position), key, length) == 0;
        if (found) CommitPosition(*page, position, keyNumber, false, false);
        ReleasePage(page);
        return found;
    }
}

bool TDataCursor::SearchIndexKeys(const uint8_t* key) {
    for (;;) {
        TPage* page = nullptr;
        int32_t position = 0, keyNumber = 0;
        bool restart = false, equal = false;
        const bool reached =
            DescendTo(key, TDescent::NotAbove, page, position, keyNumber, restart, equal, false);
        if (page) ReleasePage(page);
        if (!reached && restart) continue;
        return reached && equal;
    }
}

}  // namespace qdb
