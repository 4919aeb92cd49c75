// The upkeep of one cursor's filter and range bitmaps, and the walks that
// make bitmaps: rebuilt after a filter change or a change seen by change
// detection, and record by record after the cursor's own writes. The cursor
// keeps the combined filter bitmap and navigates by it: it holds the records
// that pass every active filter (and the range), and its set bits are the set
// in physical order. The range bitmap, kept here, holds the records whose
// keys in the current index lie inside the cursor's range.
//
// Errors: engine errors (EQDBEngineError) from the reads, as the cursor's own.
// Locks: the walks release the read locks they took before they return,
// however they end; a long walk gives them back as it goes, as often as the
// engine's read lock limit asks. The cursor owns one, made with it, used by
// the cursor's thread alone.
#pragma once

#include <cstdint>
#include <memory>

#include "dbengine/cursor/TFilter.h"
#include "dbengine/util/TRecordsBitmap.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

class TDataCursor;
class TRecord;

class TFilterBitmaps {
  public:
    explicit TFilterBitmaps(TDataCursor& cursor);
    ~TFilterBitmaps();
    TFilterBitmaps(const TFilterBitmaps&) = delete;
    TFilterBitmaps& operator=(const TFilterBitmaps&) = delete;

    // --- Upkeep (TFilterBitmaps.cpp) ----------------------------------------------------
    void UpdateRangeBitmap();
    void UpdateAllFilters();
    void RebuildFilterBitmap();
    bool VerifyRecordInSet(int32_t recordNumber, const uint8_t* record);
    void UpdateRecordInBitmap(int32_t recordNumber, const uint8_t* record);
    void DeleteRecordInBitmap(int32_t recordNumber);
    // After a change seen by change detection, and after the cursor's own writes.
    void RefreshFilters();
    void RefreshFilterUpdate(int32_t recordNumber, const uint8_t* record);
    void RefreshFilterDelete(int32_t recordNumber);
    // As UpdateRangeBitmap last left it; a filter with a range starts from it.
    const TRecordsBitmap& RangeBitmap() const { return rangeBitmap_; }
    // The walk record is sized for the table the cursor had open.
    void ForgetWalkRecord() { walkRecord_.reset(); }

    // --- Record walks (TFilterBitmaps_Walks.cpp) ----------------------------------------
    // Reads records: fresh mode decides every record, eoAND only the set bits.
    void NavigateNonIndexedRecords(TRecordsBitmap& bitmap, TExpToken* token, TExpOperator mode,
                                   TFilterCallback* callback, int32_t tag);
    void NavigateNonDeletedRecords(TRecordsBitmap& bitmap);

    // --- Index walks (TFilterBitmaps_IndexWalks.cpp) ------------------------------------
    // Records whose keys in the cursor's current index lie between low and high.
    void NavigateIndexedRecords(const uint8_t* low, const uint8_t* high, TRecordsBitmap& bitmap);
    int32_t CountIndexedRecords(const uint8_t* low, const uint8_t* high);

  private:
    // Sets or clears the record's bit in the range bitmap; whether it is in the range.
    bool UpdateRecordInRange(int32_t recordNumber, const uint8_t* record);
    // Visits records 1 to the bitmap's size, or only its set bits; deleted ones
    // have their bits cleared, the others go to visit(number, record image).
    // inPlace: visit reads no more than the cursor's fields of the image, which
    // it may then be given in the read window itself.
    template <typename Visit>
    void WalkRecords(TRecordsBitmap& bitmap, bool everyRecord, Visit visit, bool inPlace = false);
    bool TryNavigateIndexedRecords(const uint8_t* low, const uint8_t* high, TRecordsBitmap& bitmap);
    bool TryCountIndexedRecords(const uint8_t* low, const uint8_t* high, int32_t& count);

    TDataCursor& cursor_;
    TRecordsBitmap rangeBitmap_;
    // The record a filter walk reads through the window, made on first use.
    std::unique_ptr<TRecord> walkRecord_;
};

}  // namespace qdb
