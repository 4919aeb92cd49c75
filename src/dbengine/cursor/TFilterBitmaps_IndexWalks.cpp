// Key-range walks of the current index for the filter bitmaps and the
// optimizer's counts. A walk that finds the index changed under it (a page
// read refused after the caches were emptied) starts again from the root.
#include <cstring>

#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/TFilterBitmaps.h"
#include "dbengine/cursor/storage/TIndexFile.h"

namespace qdb {

// Sets the bits of the records whose keys lie between low and high; false
// when the walk has to start again.
bool TFilterBitmaps::TryNavigateIndexedRecords(const uint8_t* low, const uint8_t* high,
                                               TRecordsBitmap& bitmap) {
    TPage* page = nullptr;
    int32_t position = 0, keyNumber = 0;
    bool restart = false, equal = false;
    if (!cursor_.Navigator().DescendTo(low, TIndexNavigator::TDescent::LowerBound, page, position, keyNumber, restart,
                           equal)) {
        if (page) cursor_.Navigator().ReleasePage(page);
        return !restart;
    }
    bool more = cursor_.CompareKeys(page->GetKey(position), low, cursor_.keySize_) >= 0;
    while (more && cursor_.CompareKeys(page->GetKey(position), high, cursor_.keySize_) <= 0) {
        const int32_t record = page->GetRecordNumber(position);
        if (record >= 1 && record <= bitmap.NumOfBits()) bitmap.SetBit(record);
        bool moved = false;
        more = cursor_.Navigator().ScanForward(page, keyNumber, position, restart, moved);
    }
    if (page) cursor_.Navigator().ReleasePage(page);
    return !restart;
}

void TFilterBitmaps::NavigateIndexedRecords(const uint8_t* low, const uint8_t* high, TRecordsBitmap& bitmap) {
    const int32_t heldBefore = cursor_.readLocks_;
    bitmap.ClearBits();
    if (cursor_.CompareKeys(low, high, cursor_.keySize_) > 0) return;
    try {
        while (!TryNavigateIndexedRecords(low, high, bitmap)) bitmap.ClearBits();
    } catch (...) {
        cursor_.ReleaseReadLocksTo(heldBefore);
        throw;
    }
    cursor_.ReleaseReadLocksTo(heldBefore);
}

// The ordinal of the first key not below low and of the last key not above
// high, from the key counts of the branch pages; false to start again.
bool TFilterBitmaps::TryCountIndexedRecords(const uint8_t* low, const uint8_t* high, int32_t& count) {
    count = 0;
    TPage* page = nullptr;
    int32_t position = 0, first = 0, last = 0;
    bool restart = false, equal = false;
    if (!cursor_.Navigator().DescendTo(low, TIndexNavigator::TDescent::LowerBound, page, position, first, restart, equal)) {
        if (page) cursor_.Navigator().ReleasePage(page);
        return !restart;
    }
    const bool none = cursor_.CompareKeys(page->GetKey(position), low, cursor_.keySize_) < 0;
    cursor_.Navigator().ReleasePage(page);
    if (none) return true;
    if (!cursor_.Navigator().DescendTo(high, TIndexNavigator::TDescent::NotAbove, page, position, last, restart, equal)) {
        if (page) cursor_.Navigator().ReleasePage(page);
        return !restart;
    }
    const bool above = cursor_.CompareKeys(page->GetKey(position), high, cursor_.keySize_) > 0;
    cursor_.Navigator().ReleasePage(page);
    if (above) --last;
    count = last >= first && first >= 1 ? last - first + 1 : 0;
    return true;
}

int32_t TFilterBitmaps::CountIndexedRecords(const uint8_t* low, const uint8_t* high) {
    if (cursor_.CompareKeys(low, high, cursor_.keySize_) > 0) return 0;
    const int32_t heldBefore = cursor_.readLocks_;
    int32_t count = 0;
    try {
        while (!TryCountIndexedRecords(low, high, count)) {
        }
    } catch (...) {
        cursor_.ReleaseReadLocksTo(heldBefore);
        throw;
    }
    cursor_.ReleaseReadLocksTo(heldBefore);
    return count;
}

}  // namespace qdb
