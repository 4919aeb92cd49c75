// The cursor's moves in index order: to the first and last key of the set,
// key by key (inside the leaf copy when it is still the cached leaf), to a
// record number from the subtree counts, and the record read at each stop.
//
// The set is the keys of the active index inside the range and, with bitmap
// navigation, whose record's bit is set. A position always names a real key
// when the set is not empty; IsBOF / IsEOF say the cursor stands on the crack
// before / after it.
#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"

namespace qdb {

// --- First and last --------------------------------------------------------------------------

// False only on a restart; an empty set resets the position.
bool TIndexNavigator::TryGotoEdge(bool last) {
    TDataCursor& cursor = cursor_;
    if (cursor.GetRecordCount() == 0) {
        cursor.ResetIndexPosition();
        return true;
    }
    const uint16_t keySize = cursor.keySize_;
    TPage* page = nullptr;
    int32_t position = 0, keyNumber = 0;
    bool restart = false, equal = false;
    bool reached;
    if (!cursor.rangeActive_)
        reached = DescendTo(nullptr, last ? TDescent::Last : TDescent::First, page, position, keyNumber,
                            restart, equal);
    else if (!last)
        reached = DescendTo(cursor.beginRangeKey_.data(), TDescent::LowerBound, page, position, keyNumber,
                            restart, equal);
    else
        reached = DescendTo(cursor.endRangeKey_.data(), TDescent::NotAbove, page, position, keyNumber,
                            restart, equal);
    if (!reached) {
        if (page) ReleasePage(page);
        if (restart) return false;
        cursor.ResetIndexPosition();
        return true;
    }
    bool ok = KeyInRange(page->GetKey(position)) && KeyInSet(*page, position);
    if (!ok) {
        bool moved = false;
        const bool outside = !KeyInRange(page->GetKey(position));
        if (last) {
            // A key above the range end steps back into it.
            if (!outside ||
                cursor.CompareKeys(page->GetKey(position), cursor.endRangeKey_.data(), keySize) > 0)
                ok = SetScanBackward(page, keyNumber, position, restart, moved);
        } else if (!outside ||
                   cursor.CompareKeys(page->GetKey(position), cursor.beginRangeKey_.data(), keySize) < 0) {
            ok = SetScanForward(page, keyNumber, position, restart, moved);
        }
    }
    if (restart) {
        if (page) ReleasePage(page);
        return false;
    }
    if (ok)
        CommitPosition(*page, position, keyNumber, false, false);
    else
        cursor.ResetIndexPosition();
    if (page) ReleasePage(page);
    return true;
}

// --- Skipping --------------------------------------------------------------------------------

// False on a restart. The leaf copy is checked against the cache first: a
// page that changed or emptied since the position was taken repositions by
// the key of the current record.
bool TIndexNavigator::TrySkipIndexKeys(int32_t count) {
    TDataCursor& cursor = cursor_;
    if (cursor.GetRecordCount() == 0) {
        cursor.ResetIndexPosition();
        return true;
    }
    if (!cursor.currentPage_ || cursor.currentKeyPos_ < 1) {
        // No position yet: from the edge in the direction of travel.
        if (!TryGotoEdge(count < 0)) return false;
        return true;
    }
    TPage* page = nullptr;
    bool restart = false;
    if (!ReadIndexPage(cursor.currentPage_->Number(), page, restart)) return false;
    int32_t position = std::min<int32_t>(cursor.currentKeyPos_, page->GetNumberOfKeys());
    if (!page->IsLeaf() || position < 1 ||
        std::memcmp(page->GetKey(position), cursor.currentPage_->GetKey(cursor.currentKeyPos_),
                    cursor.keySize_) != 0) {
        ReleasePage(page);
        cursor.VerifyRecordPosition();
        if (cursor.isBOF_ && cursor.isEOF_) return true;
        if (!ReadIndexPage(cursor.currentPage_->Number(), page, restart)) return false;
        position = cursor.currentKeyPos_;
    }
    int32_t keyNumber = cursor.currentKeyNumber_;
    const bool forward = count > 0;
    bool failed = false;
    for (int32_t n = std::abs(count); n > 0; --n) {
        bool moved = false;
        const bool ok = forward ? SetScanForward(page, keyNumber, position, restart, moved)
                                : SetScanBackward(page, keyNumber, position, restart, moved);
        if (restart) {
            if (page) ReleasePage(page);
            return false;
        }
        if (!ok) {
            failed = true;
            break;
        }
    }
    if (!failed) {
        CommitPosition(*page, position, keyNumber, false, false);
        ReleasePage(page);
        return true;
    }
    // Past the end of the set: on its last (first) key, on the crack.
    ReleasePage(page);
    if (!TryGotoEdge(forward)) return false;
    if (!(cursor.isBOF_ && cursor.isEOF_)) {
        cursor.isEOF_ = forward;
        cursor.isBOF_ = !forward;
    }
    return true;
}

// Every change to a cached page counts on that page object, and a page read
// again from the file is a new object. So while the cache holds the object the
// copy came from, unchanged, the copy is what a fetch would give; a leaf that
// left the cache is fetched as before (a miss looks for changes by others).
bool TIndexNavigator::LeafCopyCurrent() {
    const TPage* copy = cursor_.currentPage_.get();
    if (!copy || !copy->IsLeaf() || cursor_.currentKeyPos_ < 1) return false;
    const TIndexFile& file = cursor_.IndexFile();
    const int32_t number = copy->Number();
    if (leafSourceFile_ != &file || leafSourceNumber_ != number || leafSourceMark_ != file.ChangeMark()) {
        leafSource_ = file.CachedBuffer(number);
        leafSourceFile_ = &file;
        leafSourceNumber_ = number;
        leafSourceMark_ = file.ChangeMark();
    }
    return leafSource_ && copy->HoldsCopyOf(static_cast<const TPage&>(*leafSource_));
}

// The step TrySkipIndexKeys takes when the next key lies in the same leaf,
// without fetching the leaf; anything else is left to it.
bool TIndexNavigator::StepInLeafCopy(int32_t step) {
    TDataCursor& cursor = cursor_;
    const int32_t next = cursor.currentKeyPos_ + step;
    if (cursor.isBOF_ || cursor.isEOF_ || !cursor.currentPage_ || next < 1 ||
        next > cursor.currentPage_->GetNumberOfKeys())
        return false;
    // Without a range, an unchanged cached leaf with keys is a table with records.
    if (cursor.rangeActive_ && cursor.GetRecordCount() == 0) return false;
    if (!LeafCopyCurrent()) return false;
    if (cursor.rangeActive_) {
        const uint8_t* key = cursor.currentPage_->GetKey(next);
        if (step > 0 ? cursor.CompareKeys(key, cursor.endRangeKey_.data(), cursor.keySize_) > 0
                     : cursor.CompareKeys(key, cursor.beginRangeKey_.data(), cursor.keySize_) < 0)
            return false;
    }
    if (!KeyInSet(*cursor.currentPage_, next)) return false;
    cursor.currentKeyPos_ = next;
    cursor.currentKeyNumber_ += step;
    return true;
}

// A scan in index order, over the whole index or a range, mostly steps to the
// next key of an unchanged leaf whose record the read window holds and the
// cache does not. That step is taken here in one go, ending where
// SkipIndexKeys, RefreshRecord and VerifyRecord end on the same path; a key
// past the range end is left to SkipIndexKeys, which ends the walk.
bool TIndexNavigator::StepForwardInWindow() {
    TDataCursor& cursor = cursor_;
    TSeekCache& window = *cursor.seekCache_;
    const int32_t next = cursor.currentKeyPos_ + 1;
    if (cursor.isBOF_ || cursor.isEOF_ || cursor.bitmapNavigation_ || window.SeekWindowEmpty() ||
        !cursor.currentPage_ || next > cursor.currentPage_->GetNumberOfKeys() || !window.ScanWindowAllowed())
        return false;
    if (cursor.rangeActive_ &&
        (cursor.GetRecordCount() == 0 || cursor.CompareKeys(cursor.currentPage_->GetKey(next),
                                                            cursor.endRangeKey_.data(), cursor.keySize_) > 0))
        return false;
    if (!LeafCopyCurrent()) return false;
    const int32_t number = cursor.currentPage_->GetRecordNumber(next);
    TDataFile& file = cursor.DataFile();
    if (number < std::max(window.SeekWindowFirst(), 1) ||
        number >= window.SeekWindowFirst() + window.SeekWindowCount() || number > file.GetIOBlocksUsed() ||
        window.SeekWindowStamp() != uint32_t(file.GetLastUpdateStamp()) ||
        file.CachedBuffer(number) != nullptr)
        return false;
    cursor.currentKeyPos_ = next;
    ++cursor.currentKeyNumber_;
    cursor.currentPhysicalRecord_ = number;
    window.CopyWindowRecord(file, number, *cursor.currentRecord_);
    if (cursor.currentRecord_->GetStatus() == kRecordDeleted) VerifyRecord(kDirectionForward);
    return true;
}

// --- Record numbers --------------------------------------------------------------------------

bool TIndexNavigator::TryGotoRecordNumber(int32_t number) {
    TDataCursor& cursor = cursor_;
    const int32_t count = cursor.GetRecordCount();
    if (count == 0) {
        cursor.ResetIndexPosition();
        return true;
    }
    if (number < 1) {
        if (!TryGotoEdge(false)) return false;
        cursor.isBOF_ = true;
        cursor.isEOF_ = false;
        return true;
    }
    if (number > count && !cursor.bitmapNavigation_) {
        if (!TryGotoEdge(true)) return false;
        cursor.isBOF_ = false;
        cursor.isEOF_ = true;
        return true;
    }
    if (cursor.noKeyStatistics_ || cursor.bitmapNavigation_) {
        // Without counts, or counting keys the filter leaves out: walk.
        if (!TryGotoEdge(false)) return false;
        if (number > 1) cursor.SkipIndexKeys(number - 1);
        return true;
    }
    const int32_t target = number + std::max(cursor.rangeStart_, 1) - 1;
    TPage* page = nullptr;
    bool restart = false;
    if (!cursor.Navigator().GetRootPage(page, restart)) {
        if (restart) return false;
        cursor.ResetIndexPosition();
        return true;
    }
    int32_t keyNumber = 1;
    int32_t position = 1;
    for (uint8_t level = 1;; ++level) {
        const int32_t keys = page->GetNumberOfKeys();
        if (keys == 0 || level > kMaxIndexLevels) {
            ReleasePage(page);
            cursor.Raise(QDB_INDEXCORRUPT);
        }
        if (page->IsLeaf()) {
            position = std::clamp(target - keyNumber + 1, 1, keys);
            keyNumber += position - 1;
            break;
        }
        position = 1;
        while (position < keys && keyNumber + page->GetLowerKeyCount(position) <= target) {
            keyNumber += page->GetLowerKeyCount(position);
            ++position;
        }
        TPage* child = nullptr;
        const bool ok = ReadIndexPage(page->GetRecordNumber(position), child, restart);
        ReleasePage(page);
        if (!ok) return false;
        page = child;
    }
    CommitPosition(*page, position, keyNumber, false, false);
    ReleasePage(page);
    return true;
}

// --- The current record ------------------------------------------------------------------------

void TIndexNavigator::RefreshRecord(uint8_t direction) {
    TDataCursor& cursor = cursor_;
    const int32_t number = cursor.GetPhysicalRecordNumber();
    if (number >= 1 && number <= cursor.DataFile().GetIOBlocksUsed() && !(cursor.isBOF_ && cursor.isEOF_))
        cursor.ReadSlot(number, direction);
    else if (cursor.currentRecord_)
        cursor.currentRecord_->Initialize(0);
}

void TIndexNavigator::VerifyRecord(uint8_t direction) {
    TDataCursor& cursor = cursor_;
    for (int32_t guard = 0; guard < 1000000; ++guard) {
        if (cursor.isBOF_ || cursor.isEOF_) return;
        // Only a filter's bitmap needs the key's record number, which the leaf decodes.
        if (cursor.currentRecord_->GetStatus() != kRecordDeleted &&
            (!cursor.bitmapNavigation_ || cursor.SlotInSet(cursor.GetPhysicalRecordNumber())))
            return;
        cursor.SkipIndexKeys(direction == kDirectionBackward ? -1 : 1);
        RefreshRecord(direction == kDirectionBackward ? kDirectionBackward : kDirectionForward);
    }
}

void TIndexNavigator::MoveNext() {
    TDataCursor& cursor = cursor_;
    if (cursor.isBOF_ && cursor.isEOF_) {
        // An empty set may have filled since.
        cursor.GotoFirstIndexPosition();
    } else if (cursor.isBOF_) {
        cursor.GotoFirstIndexPosition();
    } else if (cursor.isEOF_) {
        return;
    } else {
        if (StepForwardInWindow()) return;
        cursor.SkipIndexKeys(1);
        if (cursor.isEOF_) return;
    }
    if (cursor.isBOF_ && cursor.isEOF_) return;
    RefreshRecord(kDirectionForward);
    VerifyRecord(kDirectionForward);
}

void TIndexNavigator::MovePrior() {
    TDataCursor& cursor = cursor_;
    if (cursor.isBOF_ && cursor.isEOF_) {
        cursor.GotoLastIndexPosition();
    } else if (cursor.isEOF_) {
        cursor.GotoLastIndexPosition();
    } else if (cursor.isBOF_) {
        return;
    } else {
        cursor.SkipIndexKeys(-1);
        if (cursor.isBOF_) return;
    }
    if (cursor.isBOF_ && cursor.isEOF_) return;
    RefreshRecord(kDirectionBackward);
    VerifyRecord(kDirectionBackward);
}

// So that the data file reads them in one go.
int32_t TIndexNavigator::CountSequentialRecords(int32_t maximum, uint8_t direction) {
    const TPage* leaf = cursor_.currentPage_.get();
    const int32_t current = cursor_.currentKeyPos_;
    if (!leaf || !leaf->IsLeaf() || current < 1 || current > leaf->GetNumberOfKeys()) return 1;
    const int32_t step = direction == kDirectionBackward ? -1 : 1;
    const int32_t first = leaf->GetRecordNumber(current);
    int32_t count = 1;
    for (int32_t position = current + step;
         count < maximum && position >= 1 && position <= leaf->GetNumberOfKeys(); position += step) {
        if (leaf->GetRecordNumber(position) != first + step * count) break;
        ++count;
    }
    return count;
}

}  // namespace qdb
