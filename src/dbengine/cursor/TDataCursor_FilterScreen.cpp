// A filter bitmap made by typed tests that read nothing but the record
// image: each record is tested where the read window holds it, without a copy
// of the record for each. Records, locks and the cursor's state afterwards are
// those of the record-by-record walk (TDataCursor_FilterWalks.cpp).
#include <algorithm>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TRecord.h"
#include "dbengine/util/expr/TTypedFilter.h"

namespace qdb {

namespace {

// Physical order while the screen reads, the cursor's own state back afterwards.
class TScreenWalkState {
  public:
    TScreenWalkState(uint8_t& indexPos, int32_t& current, bool& bitmapNavigation)
        : indexPos_(indexPos),
          current_(current),
          bitmapNavigation_(bitmapNavigation),
          savedIndexPos_(indexPos),
          savedCurrent_(current),
          savedNavigation_(bitmapNavigation) {
        indexPos_ = kPhysicalIndexPos;
        bitmapNavigation_ = false;
    }
    ~TScreenWalkState() {
        indexPos_ = savedIndexPos_;
        current_ = savedCurrent_;
        bitmapNavigation_ = savedNavigation_;
    }
    TScreenWalkState(const TScreenWalkState&) = delete;
    TScreenWalkState& operator=(const TScreenWalkState&) = delete;

  private:
    uint8_t& indexPos_;
    int32_t& current_;
    bool& bitmapNavigation_;
    uint8_t savedIndexPos_;
    int32_t savedCurrent_;
    bool savedNavigation_;
};

// What one read of the screen fetches at most, as a filter walk's read.
constexpr int32_t kScreenWindowBytes = 262144;

}  // namespace

bool TDataCursor::ScreenNonIndexedRecords(TRecordsBitmap& bitmap, const TTypedFilter& typed,
                                          TExpOperator mode) {
    // Inside a transaction blocks may be written before it ends: the cache alone
    // answers there. A stored record shorter than the cursor's, or an encrypted
    // one, is not the image the tests read.
    if (!typed.ReadsImageOnly() || remote_ || !dataTable_ || InCachedUpdates || GetInTransaction() ||
        DataFile().GetEncrypted() || DataFile().GetRecordSize() < int32_t(recordSize_))
        return false;
    const bool fresh = mode != eoAND;
    if (fresh) bitmap.SetBits();
    const int32_t heldBefore = readLocks_;
    {
        TScreenWalkState state(indexPos_, currentPhysicalRecord_, bitmapNavigation_);
        TDataFile& file = DataFile();
        const size_t blockSize = size_t(file.GetIOBlockSize());
        const int32_t size = bitmap.NumOfBits();
        const int32_t toVisit = fresh ? size : bitmap.GetTotalBitsSet();
        // Read locks taken on the way go again in the walk's steps.
        const int32_t cadence =
            std::max<int32_t>(1, toVisit / std::max<int32_t>(1, Engine().TableMaxReadLockCount));
        int32_t visited = 0;
        int32_t number = 0;
        // A window left from before may predate another workstation's writes.
        ForgetSeekWindow();
        try {
            while (fresh ? ++number <= size : bitmap.GetNextBitsSet(number, 1)) {
                currentPhysicalRecord_ = number;
                // A cached block may be newer than the file: the cache answers for it.
                if (number <= file.GetIOBlocksUsed() && file.CachedBuffer(number) == nullptr &&
                    (SeekWindowHolds(number) || FillSeekWindow(number, kScreenWindowBytes))) {
                    const uint8_t* image = seekWindow_.data() + size_t(number - seekWindowFirst_) * blockSize;
                    if (GetRecordStatus(image) == kRecordDeleted || !typed.Matches(image))
                        bitmap.ClearBit(number);
                } else {
                    TRecord* record = nullptr;
                    while (!GetRecord(number, true, kDirectionForward, record, false)) {
                    }
                    TRecordHold hold(*this, record);
                    if (record->GetStatus() == kRecordDeleted || !typed.Matches(record->Data()))
                        bitmap.ClearBit(number);
                }
                if (++visited % cadence == 0) ReleaseReadLocksTo(heldBefore);
            }
        } catch (...) {
            ReleaseReadLocksTo(heldBefore);
            throw;
        }
    }
    CheckForActiveFilters();
    ReleaseReadLocksTo(heldBefore);
    return true;
}

}  // namespace qdb
