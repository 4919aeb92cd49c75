// Key-range walks of the current index for the filter bitmaps and the
// optimizer's counts. A walk that finds the index changed under it (a page
// read refused after the caches were emptied) starts again from the root.
#include <cstring>

#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/storage/TIndexFile.h"

namespace qdb {

// Sets the bits of the records whose keys lie between low and high; false
// when the walk has to start again.
bool TDataCursor::TryNavigateIndexedRecords(const uint8_t* low, const uint8_t* high, TRecordsBitmap& bitmap) {
    TIndexNavigator& navigator = *navigator_;
    TPage* page = nullptr;
    int32_t position = 0, keyNumber = 0;
    bool restart = false, equal = false;
    if (!navigator.DescendTo(low, TIndexNavigator::TDescent::LowerBound, page, position, keyNumber, restart,
                             equal)) {
        if (page) navigator.ReleasePage(page);
        return !restart;
    }
    bool more = CompareKeys(page->GetKey(position), low, keySize_) >= 0;
    while (more && CompareKeys(page->GetKey(position), high, keySize_) <= 0) {
        const int32_t record = page->GetRecordNumber(position);
        if (record >= 1 && record <= bitmap.NumOfBits()) bitmap.SetBit(record);
        bool moved = false;
        more = navigator.ScanForward(page, keyNumber, position, restart, moved);
    }
    if (page) navigator.ReleasePage(page);
    return !restart;
}

void TDataCursor::NavigateIndexedRecords(const uint8_t* low, const uint8_t* high, TRecordsBitmap& bitmap) {
    const int32_t heldBefore = readLocks_;
    bitmap.ClearBits();
    if (CompareKeys(low, high, keySize_) > 0) return;
    try {
        while (!TryNavigateIndexedRecords(low, high, bitmap)) bitmap.ClearBits();
    } catch (...) {
        ReleaseReadLocksTo(heldBefore);
        throw;
    }
    ReleaseReadLocksTo(heldBefore);
}

// The ordinal of the first key not below low and of the last key not above
// high, from the key counts of the branch pages; false to start again.
bool TDataCursor::TryCountIndexedRecords(const uint8_t* low, const uint8_t* high, int32_t& count) {
    count = 0;
    TIndexNavigator& navigator = *navigator_;
    TPage* page = nullptr;
    int32_t position = 0, first = 0, last = 0;
    bool restart = false, equal = false;
    if (!navigator.DescendTo(low, TIndexNavigator::TDescent::LowerBound, page, position, first, restart,
                             equal)) {
        if (page) navigator.ReleasePage(page);
        return !restart;
    }
    const bool none = CompareKeys(page->GetKey(position), low, keySize_) < 0;
    navigator.ReleasePage(page);
    if (none) return true;
    if (!navigator.DescendTo(high, TIndexNavigator::TDescent::NotAbove, page, position, last, restart,
                             equal)) {
        if (page) navigator.ReleasePage(page);
        return !restart;
    }
    const bool above = CompareKeys(page->GetKey(position), high, keySize_) > 0;
    navigator.ReleasePage(page);
    if (above) --last;
    count = last >= first && first >= 1 ? last - first + 1 : 0;
    return true;
}

int32_t TDataCursor::CountIndexedRecords(const uint8_t* low, const uint8_t* high) {
    if (CompareKeys(low, high, keySize_) > 0) return 0;
    const int32_t heldBefore = readLocks_;
    int32_t count = 0;
    try {
        while (!TryCountIndexedRecords(low, high, count)) {
        }
    } catch (...) {
        ReleaseReadLocksTo(heldBefore);
        throw;
    }
    ReleaseReadLocksTo(heldBefore);
    return count;
}

int TDataCursor::CompareRangeKeys(const uint8_t* a, const uint8_t* b) {
    return CompareKeys(a, b, keySize_);
}

}  // namespace qdb
