// Moving through the set in index order: first and last, skipping, record
// numbers from the subtree counts, the record count and the range bounds.
//
// The set is the keys of the active index inside the range and, with bitmap
// navigation, whose record's bit is set. A position always names a real key
// when the set is not empty; IsBOF / IsEOF say the cursor stands on the crack
// before / after it.
#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

// --- Single steps ----------------------------------------------------------------------------

bool TDataCursor::GotoRightPage(TPage*& page, bool& restart, int32_t& position) {
    const int32_t right = page->GetRightNumber();
    if (right == 0) return false;
    TPage* next = nullptr;
    if (!ReadIndexPage(right, next, restart)) return false;
    if (next->GetNumberOfKeys() == 0) {
        // Emptied under us: start again from the root.
        PutPage(next);
        restart = true;
        return false;
    }
    PutPage(page);
    page = next;
    position = 1;
    return true;
}

bool TDataCursor::GotoLeftPage(TPage*& page, bool& restart, int32_t& position) {
    const int32_t left = page->GetLeftNumber();
    if (left == 0) return false;
    TPage* next = nullptr;
    if (!ReadIndexPage(left, next, restart)) return false;
    if (next->GetNumberOfKeys() == 0) {
        PutPage(next);
        restart = true;
        return false;
    }
    PutPage(page);
    page = next;
    position = page->GetNumberOfKeys();
    return true;
}

bool TDataCursor::ScanForward(TPage*& page, int32_t& keyNumber, int32_t& position, bool& restart,
                              bool& moved) {
    moved = false;
    if (position < page->GetNumberOfKeys()) {
        ++position;
        ++keyNumber;
        moved = true;
        return true;
    }
    moved = GotoRightPage(page, restart, position);
    if (moved) ++keyNumber;
    return moved;
}

bool TDataCursor::ScanBackward(TPage*& page, int32_t& keyNumber, int32_t& position, bool& restart,
                               bool& moved) {
    moved = false;
    if (position > 1) {
        --position;
        --keyNumber;
        moved = true;
        return true;
    }
    moved = GotoLeftPage(page, restart, position);
    if (moved) --keyNumber;
    return moved;
}

// One key of the set forward: past the range end or the last key it fails.
bool TDataCursor::SetScanForward(TPage*& page, int32_t& keyNumber, int32_t& position, bool& restart,
                                 bool& moved) {
    for (;;) {
        if (!ScanForward(page, keyNumber, position, restart, moved)) return false;
        if (rangeActive_ && CompareKeys(page->GetKey(position), endRangeKey_.data(), keySize_) > 0)
            return false;
        if (KeyInSet(*page, position)) return true;
    }
}

bool TDataCursor::SetScanBackward(TPage*& page, int32_t& keyNumber, int32_t& position, bool& restart,
                                  bool& moved) {
    for (;;) {
        if (!ScanBackward(page, keyNumber, position, restart, moved)) return false;
        if (rangeActive_ && CompareKeys(page->GetKey(position), beginRangeKey_.data(), keySize_) < 0)
            return false;
        if (KeyInSet(*page, position)) return true;
    }
}

// --- First and last --------------------------------------------------------------------------

// False only on a restart; an empty set resets the position.
bool TDataCursor::TryGotoEdge(bool last) {
    if (GetRecordCount() == 0) {
        ResetIndexPosition();
        return true;
    }
    TPage* page = nullptr;
    int32_t position = 0, keyNumber = 0;
    bool restart = false, equal = false;
    bool reached;
    if (!rangeActive_)
        reached = DescendTo(nullptr, last ? TDescent::Last : TDescent::First, page, position, keyNumber,
                            restart, equal);
    else if (!last)
        reached =
            DescendTo(beginRangeKey_.data(), TDescent::LowerBound, page, position, keyNumber, restart, equal);
    else
        reached =
            DescendTo(endRangeKey_.data(), TDescent::NotAbove, page, position, keyNumber, restart, equal);
    if (!reached) {
        if (page) ReleasePage(page);
        if (restart) return false;
        ResetIndexPosition();
        return true;
    }
    bool ok = KeyInRange(page->GetKey(position)) && KeyInSet(*page, position);
    if (!ok) {
        bool moved = false;
        const bool outside = !KeyInRange(page->GetKey(position));
        if (last) {
            // A key above the range end steps back into it.
            if (!outside || CompareKeys(page->GetKey(position), endRangeKey_.data(), keySize_) > 0)
                ok = SetScanBackward(page, keyNumber, position, restart, moved);
        } else if (!outside || CompareKeys(page->GetKey(position), beginRangeKey_.data(), keySize_) < 0) {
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
        ResetIndexPosition();
    if (page) ReleasePage(page);
    return true;
}

void TDataCursor::GotoFirstIndexPosition() {
    if (!IndexOrder()) {
        GotoFirstPosition();
        return;
    }
    while (!TryGotoEdge(false)) {
    }
}

void TDataCursor::GotoLastIndexPosition() {
    if (!IndexOrder()) {
        GotoLastPosition();
        return;
    }
    while (!TryGotoEdge(true)) {
    }
}

// --- Skipping --------------------------------------------------------------------------------

// False on a restart. The leaf copy is checked against the cache first: a
// page that changed or emptied since the position was taken repositions by
// the key of the current record.
bool TDataCursor::TrySkipIndexKeys(int32_t count) {
    if (GetRecordCount() == 0) {
        ResetIndexPosition();
        return true;
    }
    if (!currentPage_ || currentKeyPos_ < 1) {
        // No position yet: from the edge in the direction of travel.
        if (!TryGotoEdge(count < 0)) return false;
        return true;
    }
    TPage* page = nullptr;
    bool restart = false;
    if (!ReadIndexPage(currentPage_->Number(), page, restart)) return false;
    int32_t position = std::min<int32_t>(currentKeyPos_, page->GetNumberOfKeys());
    if (!page->IsLeaf() || position < 1 ||
        std::memcmp(page->GetKey(position), currentPage_->GetKey(currentKeyPos_), keySize_) != 0) {
        ReleasePage(page);
        VerifyRecordPosition();
        if (isBOF_ && isEOF_) return true;
        if (!ReadIndexPage(currentPage_->Number(), page, restart)) return false;
        position = currentKeyPos_;
    }
    int32_t keyNumber = currentKeyNumber_;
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
    if (!(isBOF_ && isEOF_)) {
        isEOF_ = forward;
        isBOF_ = !forward;
    }
    return true;
}

// Every change to a cached page counts on that page object, and a page read
// again from the file is a new object. So while the cache holds the object the
// copy came from, unchanged, the copy is what a fetch would give; a leaf that
// left the cache is fetched as before (a miss looks for changes by others).
bool TDataCursor::LeafCopyCurrent() {
    if (!currentPage_ || !currentPage_->IsLeaf() || currentKeyPos_ < 1) return false;
    const TIndexFile& file = IndexFile();
    const int32_t number = currentPage_->Number();
    if (leafSourceFile_ != &file || leafSourceNumber_ != number || leafSourceMark_ != file.ChangeMark()) {
        leafSource_ = file.CachedBuffer(number);
        leafSourceFile_ = &file;
        leafSourceNumber_ = number;
        leafSourceMark_ = file.ChangeMark();
    }
    return leafSource_ && currentPage_->HoldsCopyOf(static_cast<const TPage&>(*leafSource_));
}

// The step TrySkipIndexKeys takes when the next key lies in the same leaf,
// without fetching the leaf; anything else is left to it.
bool TDataCursor::StepInLeafCopy(int32_t step) {
    const int32_t next = currentKeyPos_ + step;
    if (isBOF_ || isEOF_ || !currentPage_ || next < 1 || next > currentPage_->GetNumberOfKeys()) return false;
    // Without a range, an unchanged cached leaf with keys is a table with records.
    if (rangeActive_ && GetRecordCount() == 0) return false;
    if (!LeafCopyCurrent()) return false;
    if (rangeActive_) {
        const uint8_t* key = currentPage_->GetKey(next);
        if (step > 0 ? CompareKeys(key, endRangeKey_.data(), keySize_) > 0
                     : CompareKeys(key, beginRangeKey_.data(), keySize_) < 0)
            return false;
    }
    if (!KeyInSet(*currentPage_, next)) return false;
    currentKeyPos_ = next;
    currentKeyNumber_ += step;
    return true;
}

// A scan in index order mostly steps to the next key of an unchanged leaf
// whose record the read window holds and the cache does not. That step is
// taken here in one go, ending where SkipIndexKeys, RefreshIndexRecord and
// VerifyIndexRecord end on the same path.
bool TDataCursor::StepForwardInWindow() {
    const int32_t next = currentKeyPos_ + 1;
    if (isBOF_ || isEOF_ || rangeActive_ || bitmapNavigation_ || seekCache_->SeekWindowEmpty() ||
        !currentPage_ || next > currentPage_->GetNumberOfKeys() || !seekCache_->ScanWindowAllowed() ||
        !LeafCopyCurrent())
        return false;
    const int32_t number = currentPage_->GetRecordNumber(next);
    TDataFile& file = DataFile();
    const TSeekCache& window = *seekCache_;
    if (number < std::max(window.SeekWindowFirst(), 1) ||
        number >= window.SeekWindowFirst() + window.SeekWindowCount() || number > file.GetIOBlocksUsed() ||
        window.SeekWindowStamp() != uint32_t(file.GetLastUpdateStamp()) ||
        file.CachedBuffer(number) != nullptr)
        return false;
    currentKeyPos_ = next;
    ++currentKeyNumber_;
    currentPhysicalRecord_ = number;
    seekCache_->CopyWindowRecord(file, number, *currentRecord_);
    if (currentRecord_->GetStatus() == kRecordDeleted) VerifyIndexRecord(kDirectionForward);
    return true;
}

void TDataCursor::SkipIndexKeys(int32_t count) {
    if (count == 0) return;
    if ((count == 1 || count == -1) && IndexOrder() && StepInLeafCopy(count)) return;
    if (!IndexOrder()) {
        for (int32_t n = std::abs(count); n > 0 && !(count > 0 ? isEOF_ : isBOF_); --n) {
            if (count > 0)
                MoveNext();
            else
                MovePrior();
        }
        return;
    }
    while (!TrySkipIndexKeys(count)) {
    }
}

// --- Record numbers --------------------------------------------------------------------------

bool TDataCursor::TryGotoRecordNumber(int32_t number) {
    const int32_t count = GetRecordCount();
    if (count == 0) {
        ResetIndexPosition();
        return true;
    }
    if (number < 1) {
        if (!TryGotoEdge(false)) return false;
        isBOF_ = true;
        isEOF_ = false;
        return true;
    }
    if (number > count && !bitmapNavigation_) {
        if (!TryGotoEdge(true)) return false;
        isBOF_ = false;
        isEOF_ = true;
        return true;
    }
    if (noKeyStatistics_ || bitmapNavigation_) {
        // Without counts, or counting keys the filter leaves out: walk.
        if (!TryGotoEdge(false)) return false;
        if (number > 1) SkipIndexKeys(number - 1);
        return true;
    }
    const int32_t target = number + std::max(rangeStart_, 1) - 1;
    TPage* page = nullptr;
    bool restart = false;
    if (!GetRootPage(page, restart)) {
        if (restart) return false;
        ResetIndexPosition();
        return true;
    }
    int32_t keyNumber = 1;
    int32_t position = 1;
    for (uint8_t level = 1;; ++level) {
        const int32_t keys = page->GetNumberOfKeys();
        if (keys == 0 || level > kMaxIndexLevels) {
            ReleasePage(page);
            Raise(QDB_INDEXCORRUPT);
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

void TDataCursor::GotoRecordNumber(int32_t number) {
    if (!IndexOrder()) {
        SetToBegin();
        for (int32_t n = 0; n < number && !isEOF_; ++n) MoveNext();
        return;
    }
    while (!TryGotoRecordNumber(number)) {
    }
}

bool TDataCursor::SetToRecordNumber(int32_t number) {
    if (remote_) {
        TRemoteCursorRequests& r = remote_->Requests();
        TRemoteRequest scope(r.Session());
        r.Begin(REQUEST_SETTORECNO);
        r.Session().PackI32(number);
        r.Exchange();
        r.UnpackCursorInfo();
        return true;
    }
    TReadOperation operation(*this);
    GotoRecordNumber(number);
    if (IndexOrder()) {
        RefreshIndexRecord(kDirectionNone);
        VerifyIndexRecord(kDirectionForward);
    }
    return !isBOF_ && !isEOF_ && GetRecordNumber() == number;
}

int32_t TDataCursor::GetRecordNumber() {
    if (remote_) return currentKeyNumber_;
    if (GetRecordCount() == 0 || currentKeyNumber_ <= 0 || !IndexOrder()) return 0;
    return currentKeyNumber_ - std::max(rangeStart_, 1) + 1;
}

int32_t TDataCursor::GetPhysicalRecordNumber() {
    if (remote_) return currentPhysicalRecord_;
    if (!IndexOrder()) return currentPhysicalRecord_;
    if ((isBOF_ && isEOF_) || !currentPage_) return 0;
    return currentPage_->GetRecordNumber(currentKeyPos_);
}

int32_t TDataCursor::GetTotalRecordCount() {
    return DataFile().GetRecordCount();
}

int32_t TDataCursor::GetRecordCount() {
    if (remote_) return remote_->RecordCount();
    if (bitmapNavigation_) return filterBitmap_.GetTotalBitsSet();
    if (!IndexOrder() || !rangeActive_) return GetTotalRecordCount();
    return rangeStart_ >= 1 && rangeEnd_ >= 1 ? std::max(0, rangeEnd_ - rangeStart_ + 1) : 0;
}

// --- Range bounds ----------------------------------------------------------------------------

void TDataCursor::UpdateRange() {
    if (!IndexOrder() || !rangeActive_) {
        rangeStart_ = 1;
        rangeEnd_ = GetTotalRecordCount();
        return;
    }
    if (CompareKeys(beginRangeKey_.data(), endRangeKey_.data(), keySize_) > 0) {
        rangeStart_ = rangeEnd_ = 0;
        return;
    }
    for (;;) {
        TPage* page = nullptr;
        int32_t position = 0, keyNumber = 0;
        bool restart = false, equal = false;
        if (!DescendTo(beginRangeKey_.data(), TDescent::LowerBound, page, position, keyNumber, restart,
                       equal)) {
            if (page) ReleasePage(page);
            if (restart) continue;
            rangeStart_ = rangeEnd_ = 0;
            return;
        }
        // Below the begin key only when every key is.
        rangeStart_ =
            CompareKeys(page->GetKey(position), beginRangeKey_.data(), keySize_) < 0 ? 0 : keyNumber;
        ReleasePage(page);
        if (!DescendTo(endRangeKey_.data(), TDescent::NotAbove, page, position, keyNumber, restart, equal)) {
            if (page) ReleasePage(page);
            if (restart) continue;
            rangeStart_ = rangeEnd_ = 0;
            return;
        }
        rangeEnd_ = CompareKeys(page->GetKey(position), endRangeKey_.data(), keySize_) > 0 ? keyNumber - 1
                                                                                           : keyNumber;
        ReleasePage(page);
        if (rangeStart_ < 1 || rangeEnd_ < rangeStart_) rangeStart_ = rangeEnd_ = 0;
        return;
    }
}

// --- The current record ------------------------------------------------------------------------

void TDataCursor::VerifyRecordPosition() {
    if (GetRecordCount() == 0) {
        ResetIndexPosition();
        return;
    }
    const bool wasBOF = isBOF_;
    const bool wasEOF = isEOF_;
    if (wasBOF || wasEOF || !currentRecord_) {
        while (!TryGotoEdge(wasEOF && !wasBOF)) {
        }
        if (!(isBOF_ && isEOF_)) {
            isBOF_ = wasBOF || !wasEOF;
            isEOF_ = wasEOF && !wasBOF;
        }
        return;
    }
    std::vector<uint8_t> key(keySize_);
    GetKeyValues(currentRecord_->Data(), key.data());
    FindIndexKey(key.data(), true, false);
}

void TDataCursor::RefreshIndexRecord(uint8_t direction) {
    const int32_t number = GetPhysicalRecordNumber();
    if (number >= 1 && number <= DataFile().GetIOBlocksUsed() && !(isBOF_ && isEOF_))
        ReadSlot(number, direction);
    else if (currentRecord_)
        currentRecord_->Initialize(0);
}

// A key whose record is gone (a stale leaf copy) is left in the direction.
void TDataCursor::VerifyIndexRecord(uint8_t direction) {
    for (int32_t guard = 0; guard < 1000000; ++guard) {
        if (isBOF_ || isEOF_) return;
        // Only a filter's bitmap needs the key's record number, which the leaf decodes.
        if (currentRecord_->GetStatus() != kRecordDeleted &&
            (!bitmapNavigation_ || SlotInSet(GetPhysicalRecordNumber())))
            return;
        SkipIndexKeys(direction == kDirectionBackward ? -1 : 1);
        RefreshIndexRecord(direction == kDirectionBackward ? kDirectionBackward : kDirectionForward);
    }
}

void TDataCursor::IndexMoveNext() {
    if (isBOF_ && isEOF_) {
        // An empty set may have filled since.
        GotoFirstIndexPosition();
    } else if (isBOF_) {
        GotoFirstIndexPosition();
    } else if (isEOF_) {
        return;
    } else {
        if (StepForwardInWindow()) return;
        SkipIndexKeys(1);
        if (isEOF_) return;
    }
    if (isBOF_ && isEOF_) return;
    RefreshIndexRecord(kDirectionForward);
    VerifyIndexRecord(kDirectionForward);
}

void TDataCursor::IndexMovePrior() {
    if (isBOF_ && isEOF_) {
        GotoLastIndexPosition();
    } else if (isEOF_) {
        GotoLastIndexPosition();
    } else if (isBOF_) {
        return;
    } else {
        SkipIndexKeys(-1);
        if (isBOF_) return;
    }
    if (isBOF_ && isEOF_) return;
    RefreshIndexRecord(kDirectionBackward);
    VerifyIndexRecord(kDirectionBackward);
}

// Keys from the current one whose records lie in sequence in the direction,
// so that the data file reads them in one go.
int32_t TDataCursor::CountSequentialRecords(int32_t maximum, uint8_t direction) {
    if (!currentPage_ || !currentPage_->IsLeaf() || currentKeyPos_ < 1 ||
        currentKeyPos_ > currentPage_->GetNumberOfKeys())
        return 1;
    const int32_t step = direction == kDirectionBackward ? -1 : 1;
    const int32_t first = currentPage_->GetRecordNumber(currentKeyPos_);
    int32_t count = 1;
    for (int32_t position = currentKeyPos_ + step;
         count < maximum && position >= 1 && position <= currentPage_->GetNumberOfKeys(); position += step) {
        if (currentPage_->GetRecordNumber(position) != first + step * count) break;
        ++count;
    }
    return count;
}

}  // namespace qdb
