// Keeping the filter bitmaps current: rebuilt after a filter change or a
// change seen by change detection, and record by record after this cursor's
// own writes. The combined filter bitmap holds the records that pass every
// active filter (and the range); its set bits are the set in physical order.
#include <algorithm>
#include <vector>

#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

// Takes its size from filterBitmap_, so filterBitmap_ must already have the current number of
// records. UpdateAllFilters and UpdateFilter both size it just before calling this. The bits
// themselves come from walking the index between the two range keys.
void TDataCursor::UpdateRangeBitmap() {
    if (!HasRange()) return;
    rangeBitmap_.SetNumOfBits(filterBitmap_.NumOfBits());
    NavigateIndexedRecords(beginRangeKey_.data(), endRangeKey_.data(), rangeBitmap_);
}

// Brings the range bitmap and each active filter's own bitmap up to date, in list order, so a
// dependent filter finds the bitmaps in front of it already renewed. The combined bitmap is not
// put together here; RebuildFilterBitmap does that afterwards.
void TDataCursor::UpdateAllFilters() {
    if (!bitmapNavigation_ || Header().GetPhysicalRecordsUsed() < 1) return;
    filterBitmap_.SetNumOfBits(Header().GetPhysicalRecordsUsed());
    UpdateRangeBitmap();
    for (const auto& filter : filters_->List())
        if (filter->Active) filters_->UpdateFilter(*filter);
}

// Combines bitmaps that are already decided and reads no record, so the range and filter bitmaps
// must be current before the call. With filters passing records 1, 3, 4 and 3, 4, 5 and no range,
// the result is 3, 4 and the count 2.
void TDataCursor::RebuildFilterBitmap() {
    if (!bitmapNavigation_) return;
    const int32_t used = Header().GetPhysicalRecordsUsed();
    if (used < 1) {
        filterBitmap_.SetNumOfBits(0);
        filteredRecordCount_ = 0;
        return;
    }
    filterBitmap_.SetNumOfBits(used);
    if (HasRange()) {
        rangeBitmap_.SetNumOfBits(used);
        filterBitmap_.Assign(rangeBitmap_);
    } else {
        filterBitmap_.SetBits();
    }
    bool any = false;
    for (const auto& filter : filters_->List()) {
        if (!filter->Active) continue;
        // Records appended since the filter last looked stay out until decided.
        filter->Bitmap->SetNumOfBits(used);
        // Without a range the first active filter replaces the all-set bitmap; later filters, or
        // the first one under a range, can only take bits away.
        if (!any && !HasRange())
            filterBitmap_.Assign(*filter->Bitmap);
        else
            filterBitmap_.AndBits(*filter->Bitmap);
        any = true;
    }
    // With nothing to restrict the set, the bitmap is all ones and would count deleted records
    // too, so the count comes from the data file.
    if (!any && !HasRange()) {
        filteredRecordCount_ = DataFile().GetRecordCount();
        return;
    }
    filteredRecordCount_ = filterBitmap_.GetTotalBitsSet();
    if (HasRange()) filteredRecordCount_ = std::min(filteredRecordCount_, DataFile().GetRecordCount());
}

bool TDataCursor::UpdateRecordInRange(int32_t recordNumber, const uint8_t* record) {
    if (!HasRange()) return true;
    // Sized first, so that a record just appended has a bit of its own before the number is
    // checked.
    rangeBitmap_.SetNumOfBits(Header().GetPhysicalRecordsUsed());
    if (recordNumber < 1 || recordNumber > rangeBitmap_.NumOfBits()) return false;
    std::vector<uint8_t> key(kMaxKeyBufferSize, 0);
    GetKeyValues(record, key.data());
    const bool inRange = navigator_->KeyInRange(key.data());
    if (inRange)
        rangeBitmap_.SetBit(recordNumber);
    else
        rangeBitmap_.ClearBit(recordNumber);
    return inRange;
}

// Tells whether the record belongs to the current set, and on the way corrects its range bit, or
// clears its bits if it is deleted.
bool TDataCursor::VerifyRecordInSet(int32_t recordNumber, const uint8_t* record) {
    if (Header().GetPhysicalRecordsUsed() < 1) return false;
    if (GetRecordStatus(record) == kRecordDeleted) {
        if (bitmapNavigation_) {
            if (HasRange() && recordNumber <= rangeBitmap_.NumOfBits()) rangeBitmap_.ClearBit(recordNumber);
            for (const auto& filter : filters_->List())
                if (filter->Active) filter->DeleteRecord(recordNumber);
        }
        return false;
    }
    if (!bitmapNavigation_) {
        if (!HasRange()) return true;
        std::vector<uint8_t> key(kMaxKeyBufferSize, 0);
        GetKeyValues(record, key.data());
        return navigator_->KeyInRange(key.data());
    }
    // Every active filter is asked, even after the range or an earlier filter has said no.
    bool passes = UpdateRecordInRange(recordNumber, record);
    for (const auto& filter : filters_->List())
        if (filter->Active && !filter->VerifyRecord(recordNumber, record)) passes = false;
    return passes;
}

// Changes the range bitmap and the filters' own bitmaps; the combined one follows in
// RefreshFilterUpdate's rebuild.
void TDataCursor::UpdateRecordInBitmap(int32_t recordNumber, const uint8_t* record) {
    if (!bitmapNavigation_ || Header().GetPhysicalRecordsUsed() < 1) return;
    filterBitmap_.SetNumOfBits(Header().GetPhysicalRecordsUsed());
    UpdateRecordInRange(recordNumber, record);
    for (const auto& filter : filters_->List())
        if (filter->Active) filter->UpdateRecord(recordNumber, record);
}

void TDataCursor::DeleteRecordInBitmap(int32_t recordNumber) {
    if (!bitmapNavigation_ || Header().GetPhysicalRecordsUsed() < 1) return;
    if (HasRange() && recordNumber >= 1 && recordNumber <= rangeBitmap_.NumOfBits())
        rangeBitmap_.ClearBit(recordNumber);
    for (const auto& filter : filters_->List())
        if (filter->Active) filter->DeleteRecord(recordNumber);
    // In RefreshFilterDelete the rebuild that follows replaces this count with a freshly taken
    // one.
    --filteredRecordCount_;
}

void TDataCursor::RefreshFilters() {
    if (!bitmapNavigation_) return;
    UpdateAllFilters();
    RebuildFilterBitmap();
}

void TDataCursor::RefreshFilterUpdate(int32_t recordNumber, const uint8_t* record) {
    if (!bitmapNavigation_) return;
    UpdateRecordInBitmap(recordNumber, record);
    RebuildFilterBitmap();
}

void TDataCursor::RefreshFilterDelete(int32_t recordNumber) {
    if (!bitmapNavigation_) return;
    DeleteRecordInBitmap(recordNumber);
    RebuildFilterBitmap();
}

}  // namespace qdb
