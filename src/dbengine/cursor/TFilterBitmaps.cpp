// Keeping the filter bitmaps current: rebuilt after a filter change or a
// change seen by change detection, and record by record after the cursor's
// own writes. The combined filter bitmap holds the records that pass every
// active filter (and the range); its set bits are the set in physical order.
#include "dbengine/cursor/TFilterBitmaps.h"

#include <algorithm>
#include <vector>

#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

// Keeps three layers of bitmaps in step: the range bitmap, one bitmap per filter, and the cursor's
// combined bitmap made from them. The Update, Verify and Delete methods change the first two
// layers, and RebuildFilterBitmap then combines them and recounts without reading a record. The
// Refresh methods run both steps in that order, so navigation sees a change once they return.
// Without bitmap navigation they do nothing.
TFilterBitmaps::TFilterBitmaps(TDataCursor& cursor) : cursor_(cursor) {}

TFilterBitmaps::~TFilterBitmaps() = default;

void TFilterBitmaps::UpdateRangeBitmap() {
    if (!cursor_.HasRange()) return;
    // The size is taken from the combined bitmap, which therefore has to be sized first, as
    // UpdateAllFilters does. The index walk skips record numbers beyond it.
    rangeBitmap_.SetNumOfBits(cursor_.filterBitmap_.NumOfBits());
    NavigateIndexedRecords(cursor_.beginRangeKey_.data(), cursor_.endRangeKey_.data(), rangeBitmap_);
}

void TFilterBitmaps::UpdateAllFilters() {
    if (!cursor_.bitmapNavigation_ || cursor_.Header().GetPhysicalRecordsUsed() < 1) return;
    cursor_.filterBitmap_.SetNumOfBits(cursor_.Header().GetPhysicalRecordsUsed());
    // The range comes before the filters because a filter with a range starts from the range
    // bitmap.
    UpdateRangeBitmap();
    for (const auto& filter : cursor_.filters_->List())
        if (filter->Active) cursor_.filters_->UpdateFilter(*filter);
}

void TFilterBitmaps::RebuildFilterBitmap() {
    if (!cursor_.bitmapNavigation_) return;
    const int32_t used = cursor_.Header().GetPhysicalRecordsUsed();
    if (used < 1) {
        cursor_.filterBitmap_.SetNumOfBits(0);
        cursor_.filteredRecordCount_ = 0;
        return;
    }
    cursor_.filterBitmap_.SetNumOfBits(used);
    if (cursor_.HasRange()) {
        rangeBitmap_.SetNumOfBits(used);
        cursor_.filterBitmap_.Assign(rangeBitmap_);
    } else {
        cursor_.filterBitmap_.SetBits();
    }
    bool any = false;
    for (const auto& filter : cursor_.filters_->List()) {
        if (!filter->Active) continue;
        // Records appended since the filter last looked stay out until decided.
        filter->Bitmap->SetNumOfBits(used);
        // With no range the combined bitmap is all ones here, so copying the first filter gives
        // the same result as ANDing it. Later filters, or a first one under a range, have to be
        // ANDed.
        if (!any && !cursor_.HasRange())
            cursor_.filterBitmap_.Assign(*filter->Bitmap);
        else
            cursor_.filterBitmap_.AndBits(*filter->Bitmap);
        any = true;
    }
    // Here every bit is set, deleted records included, so counting bits would give too many. With
    // 10 physical records of which 2 are deleted, 10 bits are set; the data file's own count is
    // used instead.
    if (!any && !cursor_.HasRange()) {
        cursor_.filteredRecordCount_ = cursor_.DataFile().GetRecordCount();
        return;
    }
    cursor_.filteredRecordCount_ = cursor_.filterBitmap_.GetTotalBitsSet();
    if (cursor_.HasRange())
        cursor_.filteredRecordCount_ =
            std::min(cursor_.filteredRecordCount_, cursor_.DataFile().GetRecordCount());
}

bool TFilterBitmaps::UpdateRecordInRange(int32_t recordNumber, const uint8_t* record) {
    if (!cursor_.HasRange()) return true;
    rangeBitmap_.SetNumOfBits(cursor_.Header().GetPhysicalRecordsUsed());
    if (recordNumber < 1 || recordNumber > rangeBitmap_.NumOfBits()) return false;
    // The key is built for the cursor's current index, the same one the range keys belong to.
    std::vector<uint8_t> key(TDataCursor::kMaxKeyBufferSize, 0);
    cursor_.GetKeyValues(record, key.data());
    const bool inRange = cursor_.Navigator().KeyInRange(key.data());
    if (inRange)
        rangeBitmap_.SetBit(recordNumber);
    else
        rangeBitmap_.ClearBit(recordNumber);
    return inRange;
}

bool TFilterBitmaps::VerifyRecordInSet(int32_t recordNumber, const uint8_t* record) {
    if (cursor_.Header().GetPhysicalRecordsUsed() < 1) return false;
    // A deleted record loses its bits at once, so a later rebuild cannot bring it back into the
    // set.
    if (GetRecordStatus(record) == kRecordDeleted) {
        if (cursor_.bitmapNavigation_) {
            if (cursor_.HasRange() && recordNumber <= rangeBitmap_.NumOfBits())
                rangeBitmap_.ClearBit(recordNumber);
            for (const auto& filter : cursor_.filters_->List())
                if (filter->Active) filter->DeleteRecord(recordNumber);
        }
        return false;
    }
    // Without bitmap navigation the range alone decides here; filters are not asked.
    if (!cursor_.bitmapNavigation_) {
        if (!cursor_.HasRange()) return true;
        std::vector<uint8_t> key(TDataCursor::kMaxKeyBufferSize, 0);
        cursor_.GetKeyValues(record, key.data());
        return cursor_.Navigator().KeyInRange(key.data());
    }
    bool passes = UpdateRecordInRange(recordNumber, record);
    // The loop goes on after a failure because each active filter has to store its own answer for
    // this record, and RebuildFilterBitmap reads those bits later.
    for (const auto& filter : cursor_.filters_->List())
        if (filter->Active && !filter->VerifyRecord(recordNumber, record)) passes = false;
    return passes;
}

void TFilterBitmaps::UpdateRecordInBitmap(int32_t recordNumber, const uint8_t* record) {
    if (!cursor_.bitmapNavigation_ || cursor_.Header().GetPhysicalRecordsUsed() < 1) return;
    cursor_.filterBitmap_.SetNumOfBits(cursor_.Header().GetPhysicalRecordsUsed());
    // The results are not needed here: the calls are made for the bits they set or clear.
    UpdateRecordInRange(recordNumber, record);
    for (const auto& filter : cursor_.filters_->List())
        if (filter->Active) filter->UpdateRecord(recordNumber, record);
}

void TFilterBitmaps::DeleteRecordInBitmap(int32_t recordNumber) {
    if (!cursor_.bitmapNavigation_ || cursor_.Header().GetPhysicalRecordsUsed() < 1) return;
    if (cursor_.HasRange() && recordNumber >= 1 && recordNumber <= rangeBitmap_.NumOfBits())
        rangeBitmap_.ClearBit(recordNumber);
    for (const auto& filter : cursor_.filters_->List())
        if (filter->Active) filter->DeleteRecord(recordNumber);
    // RefreshFilterDelete has the count computed afresh by RebuildFilterBitmap right after this.
    --cursor_.filteredRecordCount_;
}

void TFilterBitmaps::RefreshFilters() {
    if (!cursor_.bitmapNavigation_) return;
    UpdateAllFilters();
    RebuildFilterBitmap();
}

void TFilterBitmaps::RefreshFilterUpdate(int32_t recordNumber, const uint8_t* record) {
    if (!cursor_.bitmapNavigation_) return;
    UpdateRecordInBitmap(recordNumber, record);
    RebuildFilterBitmap();
}

void TFilterBitmaps::RefreshFilterDelete(int32_t recordNumber) {
    if (!cursor_.bitmapNavigation_) return;
    DeleteRecordInBitmap(recordNumber);
    RebuildFilterBitmap();
}

}  // namespace qdb
