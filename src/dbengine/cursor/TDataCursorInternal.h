// What the cursor's source files share and nobody else uses.
#pragma once

#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/TSeekCache.h"

namespace qdb {

// Brackets a reading operation: change detection first, and at the end the
// release of exactly the read locks the operation took (under strict change
// detection its own, otherwise one the cache took on a miss). A read lock
// the caller held before stays held.
class TDataCursor::TReadOperation {
  public:
    explicit TReadOperation(TDataCursor& cursor, bool detectChanges = true)
        : cursor_(cursor), heldBefore_(cursor.readLocks_) {
        if (!detectChanges) return;
        try {
            cursor_.CheckForChangeDetection();
        } catch (...) {
            cursor_.ReleaseReadLocksTo(heldBefore_);
            throw;
        }
    }
    ~TReadOperation() {
        if (cursor_.readLocks_ > heldBefore_) cursor_.ReleaseReadLocksTo(heldBefore_);
    }
    TReadOperation(const TReadOperation&) = delete;
    TReadOperation& operator=(const TReadOperation&) = delete;

  private:
    TDataCursor& cursor_;
    int32_t heldBefore_;
};

// Gives a record of the cache back however the scope is left.
class TRecordHold {
  public:
    TRecordHold(TDataCursor& cursor, TRecord* record) : cursor_(cursor), record_(record) {}
    ~TRecordHold() { cursor_.PutRecord(record_); }
    TRecordHold(const TRecordHold&) = delete;
    TRecordHold& operator=(const TRecordHold&) = delete;

  private:
    TDataCursor& cursor_;
    TRecord* record_;
};

// Puts the current index back however the scope is left.
class TDataCursor::TIndexPosSaver {
  public:
    explicit TIndexPosSaver(TDataCursor& cursor) : cursor_(cursor), position_(cursor.indexPos_) {}
    ~TIndexPosSaver() { cursor_.SelectFilterIndex(position_); }
    TIndexPosSaver(const TIndexPosSaver&) = delete;
    TIndexPosSaver& operator=(const TIndexPosSaver&) = delete;

  private:
    TDataCursor& cursor_;
    uint8_t position_;
};

// Asked for each record a scan reads: kept inline.
inline bool TSeekCache::ScanWindowAllowed() {
    return scanWindow_ && !cursor_.remote_ && cursor_.dataTable_ && !cursor_.InCachedUpdates &&
           !cursor_.bitmapNavigation_ && (!cursor_.GetInTransaction() || scanWindowInTransaction_);
}

// The navigator's page reads and key tests, used at every step: kept inline.

inline bool TIndexNavigator::ReadIndexPage(int32_t number, TPage*& page, bool& restart) {
    if (cursor_.GetPage(number, page)) return true;
    restart = true;
    return false;
}

inline void TIndexNavigator::ReleasePage(TPage*& page) {
    cursor_.PutPage(page);
    page = nullptr;
}

inline bool TIndexNavigator::KeyInSet(const TPage& page, int32_t position) const {
    if (!cursor_.bitmapNavigation_) return true;
    const int32_t record = page.GetRecordNumber(position);
    return record >= 1 && record <= cursor_.filterBitmap_.NumOfBits() &&
           cursor_.filterBitmap_.IsBitSet(record);
}

inline bool TIndexNavigator::KeyInRange(const uint8_t* key) const {
    if (!cursor_.rangeActive_) return true;
    return cursor_.CompareKeys(key, cursor_.beginRangeKey_.data(), cursor_.keySize_) >= 0 &&
           cursor_.CompareKeys(key, cursor_.endRangeKey_.data(), cursor_.keySize_) <= 0;
}

}  // namespace qdb
