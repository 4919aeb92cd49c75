// The record walks that make filter bitmaps: deciding records by reading
// them, and clearing the bits of deleted records.
#include <algorithm>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TRecord.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/expr/TTypedFilter.h"

namespace qdb {

namespace {

// Physical order for the walk's read-ahead, the cursor's own state back afterwards.
class TWalkState {
  public:
    explicit TWalkState(uint8_t& indexPos, int32_t& current, bool& bitmapNavigation)
        : indexPos_(indexPos),
          current_(current),
          bitmapNavigation_(bitmapNavigation),
          savedIndexPos_(indexPos),
          savedCurrent_(current),
          savedNavigation_(bitmapNavigation) {
        indexPos_ = kPhysicalIndexPos;
        bitmapNavigation_ = false;
    }
    ~TWalkState() {
        indexPos_ = savedIndexPos_;
        current_ = savedCurrent_;
        bitmapNavigation_ = savedNavigation_;
    }
    TWalkState(const TWalkState&) = delete;
    TWalkState& operator=(const TWalkState&) = delete;

  private:
    uint8_t& indexPos_;
    int32_t& current_;
    bool& bitmapNavigation_;
    uint8_t savedIndexPos_;
    int32_t savedCurrent_;
    bool savedNavigation_;
};

// What one read of a filter walk fetches at most: a walk reads every record it
// decides, so large reads past the cache save most of its system calls.
constexpr int32_t kFilterWalkWindowBytes = 262144;

}  // namespace

template <typename Visit>
void TDataCursor::WalkRecords(TRecordsBitmap& bitmap, bool everyRecord, Visit visit, bool inPlace) {
    const int32_t heldBefore = readLocks_;
    {
        TWalkState state(indexPos_, currentPhysicalRecord_, bitmapNavigation_);
        const int32_t size = bitmap.NumOfBits();
        const int32_t toVisit = everyRecord ? size : bitmap.GetTotalBitsSet();
        const int32_t cadence =
            std::max<int32_t>(1, toVisit / std::max<int32_t>(1, Engine().TableMaxReadLockCount));
        int32_t visited = 0;
        int32_t number = 0;
        // Inside a transaction blocks may be written before it ends: the cache alone answers there.
        const bool windowed = !remote_ && dataTable_ && !InCachedUpdates && !GetInTransaction();
        if (windowed && !walkRecord_) walkRecord_ = CreateRecord();
        // The window's image is the record's own where it is stored whole and in the clear.
        TDataFile* file = windowed ? &DataFile() : nullptr;
        inPlace = inPlace && file && !file->GetEncrypted() && file->GetRecordSize() >= int32_t(recordSize_);
        // A window left from before may predate another workstation's writes: the
        // walk's first read asks the file again, as a miss of the cache does.
        seekCache_->ForgetSeekWindow();
        try {
            while (everyRecord ? ++number <= size : bitmap.GetNextBitsSet(number, 1)) {
                currentPhysicalRecord_ = number;
                const uint8_t* image = nullptr;
                if (inPlace) {
                    // A cached block may be newer than the file: the cache answers for it.
                    if (number <= file->GetIOBlocksUsed() && file->CachedBuffer(number) == nullptr &&
                        (seekCache_->SeekWindowHolds(number) ||
                         seekCache_->FillSeekWindow(number, kFilterWalkWindowBytes)))
                        image = seekCache_->SeekWindowSlot(number, file->GetIOBlockSize());
                } else if (windowed &&
                           seekCache_->ReadWindowRecord(number, *walkRecord_, kFilterWalkWindowBytes,
                                                        seekCache_->SeekWindowHolds(number))) {
                    image = walkRecord_->Data();
                }
                if (image) {
                    if (GetRecordStatus(image) == kRecordDeleted)
                        bitmap.ClearBit(number);
                    else
                        visit(number, image);
                    if (++visited % cadence == 0) ReleaseReadLocksTo(heldBefore);
                    continue;
                }
                TRecord* record = nullptr;
                while (!GetRecord(number, true, kDirectionForward, record, false)) {
                }
                {
                    TRecordHold hold(*this, record);
                    if (record->GetStatus() == kRecordDeleted)
                        bitmap.ClearBit(number);
                    else
                        visit(number, record->Data());
                }
                if (++visited % cadence == 0) ReleaseReadLocksTo(heldBefore);
            }
        } catch (...) {
            ReleaseReadLocksTo(heldBefore);
            throw;
        }
    }
    filters_->CheckForActiveFilters();
    ReleaseReadLocksTo(heldBefore);
}

void TDataCursor::NavigateNonIndexedRecords(TRecordsBitmap& bitmap, TExpToken* token, TExpOperator mode,
                                            TFilterCallback* callback, int32_t tag) {
    const bool fresh = mode != eoAND;
    if (fresh) bitmap.SetBits();
    // Typed tests where they cover the tree: the same answers without a
    // field copy and a tree walk per record.
    const std::unique_ptr<TTypedFilter> typed = callback ? nullptr : filters_->PrepareTypedFilter(token);
    if (typed) {
        WalkRecords(
            bitmap, fresh,
            [&](int32_t number, const uint8_t* record) {
                if (!typed->Matches(record)) bitmap.ClearBit(number);
            },
            typed->ReadsImageOnly());
        return;
    }
    WalkRecords(bitmap, fresh, [&](int32_t number, const uint8_t* record) {
        filters_->EvaluateFilterForRecord(record, number, callback, tag, token, bitmap);
    });
}

void TDataCursor::NavigateNonDeletedRecords(TRecordsBitmap& bitmap) {
    WalkRecords(bitmap, false, [](int32_t, const uint8_t*) {});
}

}  // namespace qdb
