// Moving through the set in index order: first and last, skipping, record
// numbers, the record count and the range bounds; the steps themselves are
// the navigator's (TIndexNavigator.h).
#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

// --- First and last --------------------------------------------------------------------------

void TDataCursor::GotoFirstIndexPosition() {
    // Without an index order the physical order answers, so the navigator is used only when keys
    // lead the way.
    if (!IndexOrder()) {
        GotoFirstPosition();
        return;
    }
    // The argument picks the edge, false for the first key and true for the last. A false result
    // means the attempt was not completed, and it is repeated until one is.
    while (!navigator_->TryGotoEdge(false)) {
    }
}

void TDataCursor::GotoLastIndexPosition() {
    if (!IndexOrder()) {
        GotoLastPosition();
        return;
    }
    while (!navigator_->TryGotoEdge(true)) {
    }
}

// --- Skipping --------------------------------------------------------------------------------

void TDataCursor::SkipIndexKeys(int32_t count) {
    if (count == 0) return;
    // A single step tries the navigator's leaf copy first; when that declines, the same step falls
    // through to the general skip below.
    if ((count == 1 || count == -1) && IndexOrder() && navigator_->StepInLeafCopy(count)) return;
    if (!IndexOrder()) {
        // The loop ends early at the crack it moves towards, so a count of -3 with one record
        // before the cursor stops once isBOF_ is set.
        for (int32_t n = std::abs(count); n > 0 && !(count > 0 ? isEOF_ : isBOF_); --n) {
            if (count > 0)
                MoveNext();
            else
                MovePrior();
        }
        return;
    }
    while (!navigator_->TrySkipIndexKeys(count)) {
    }
}

// --- Record numbers --------------------------------------------------------------------------

void TDataCursor::GotoRecordNumber(int32_t number) {
    // Physical order has no key numbers to jump to, so the record is reached by stepping from the
    // beginning: number 3 takes three MoveNext calls, fewer if the end comes first.
    if (!IndexOrder()) {
        SetToBegin();
        for (int32_t n = 0; n < number && !isEOF_; ++n) MoveNext();
        return;
    }
    while (!navigator_->TryGotoRecordNumber(number)) {
    }
}

bool TDataCursor::SetToRecordNumber(int32_t number) {
    // A remote cursor takes its new position from the reply and reports true whatever that
    // position is; only the local path below compares the number reached.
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
        navigator_->RefreshRecord(kDirectionNone);
        navigator_->VerifyRecord(kDirectionForward);
    }
    // Tested after the refresh and verify, so the answer tells where the cursor stands now, not
    // where the jump first landed.
    return !isBOF_ && !isEOF_ && GetRecordNumber() == number;
}

int32_t TDataCursor::GetRecordNumber() {
    if (remote_) return currentKeyNumber_;
    // Zero stands for no number: an empty set, no current key, or physical order.
    if (GetRecordCount() == 0 || currentKeyNumber_ <= 0 || !IndexOrder()) return 0;
    // currentKeyNumber_ counts from the start of the index, the result from the start of the
    // range: key 12 in a range starting at 10 is record 3. A start of 0 counts as 1.
    return currentKeyNumber_ - std::max(rangeStart_, 1) + 1;
}

int32_t TDataCursor::GetPhysicalRecordNumber() {
    if (remote_) return currentPhysicalRecord_;
    if (!IndexOrder()) return currentPhysicalRecord_;
    // In index order the number comes from the current leaf entry; both crack flags together mean
    // an empty set, which has no entry to read.
    if ((isBOF_ && isEOF_) || !currentPage_) return 0;
    return currentPage_->GetRecordNumber(currentKeyPos_);
}

int32_t TDataCursor::GetTotalRecordCount() {
    return DataFile().GetRecordCount();
}

int32_t TDataCursor::GetRecordCount() {
    if (remote_) return remote_->RecordCount();
    // The bitmap goes before the range, so while it navigates the count is its set bits, whatever
    // the range bounds are.
    if (bitmapNavigation_) return filterBitmap_.GetTotalBitsSet();
    if (!IndexOrder() || !rangeActive_) return GetTotalRecordCount();
    // Both bounds are inclusive, so 5 to 9 counts 5; bounds of 0, as UpdateRange stores for an
    // empty range, count 0.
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
    TIndexNavigator& navigator = *navigator_;
    // A restart in either descent begins the pass again, so the start is also found anew and both
    // bounds come from one uninterrupted pass.
    for (;;) {
        TPage* page = nullptr;
        int32_t position = 0, keyNumber = 0;
        bool restart = false, equal = false;
        if (!navigator.DescendTo(beginRangeKey_.data(), TIndexNavigator::TDescent::LowerBound, page, position,
                                 keyNumber, restart, equal)) {
            // A failed descent can still hand back a page, which has to be released before
            // retrying or leaving.
            if (page) navigator.ReleasePage(page);
            if (restart) continue;
            rangeStart_ = rangeEnd_ = 0;
            return;
        }
        // Below the begin key only when every key is; above the end key, the set is empty.
        const uint8_t* first = page->GetKey(position);
        // With keys 5 and 30 and a range of 10 to 20, the descent lands on 30, past the end key,
        // and the range is empty.
        if (CompareKeys(first, beginRangeKey_.data(), keySize_) < 0 ||
            CompareKeys(first, endRangeKey_.data(), keySize_) > 0) {
            navigator.ReleasePage(page);
            rangeStart_ = rangeEnd_ = 0;
            return;
        }
        rangeStart_ = keyNumber;
        // A range that ends before this leaf's last key ends in this leaf,
        // where the descent to the end key would come too.
        const int32_t count = page->GetNumberOfKeys();
        if (CompareKeys(page->GetKey(count), endRangeKey_.data(), keySize_) > 0) {
            const int32_t last = navigator.LastEntryNotAbove(*page, endRangeKey_.data(), keySize_, equal);
            // Entries of one leaf are numbered in a row: if position 3 is key number 40, entry 7
            // is number 44. When the entry found is still above the end key, the bound is one
            // less.
            const int32_t lastNumber = keyNumber + last - position;
            rangeEnd_ = CompareKeys(page->GetKey(last), endRangeKey_.data(), keySize_) > 0 ? lastNumber - 1
                                                                                            : lastNumber;
            navigator.ReleasePage(page);
            if (rangeEnd_ < rangeStart_) rangeStart_ = rangeEnd_ = 0;
            return;
        }
        // Released before the second descent, which reuses the page variable.
        navigator.ReleasePage(page);
        if (!navigator.DescendTo(endRangeKey_.data(), TIndexNavigator::TDescent::NotAbove, page, position,
                                 keyNumber, restart, equal)) {
            if (page) navigator.ReleasePage(page);
            if (restart) continue;
            rangeStart_ = rangeEnd_ = 0;
            return;
        }
        rangeEnd_ = CompareKeys(page->GetKey(position), endRangeKey_.data(), keySize_) > 0 ? keyNumber - 1
                                                                                           : keyNumber;
        navigator.ReleasePage(page);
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
    // On a crack or without a record there is no key to look up, so the cursor goes to an edge:
    // the last for EOF alone, otherwise the first.
    if (wasBOF || wasEOF || !currentRecord_) {
        while (!navigator_->TryGotoEdge(wasEOF && !wasBOF)) {
        }
        // Both flags set after the move mean the set is empty and stay. Otherwise one crack is
        // restored, and a cursor that had no record and no flag ends on BOF.
        if (!(isBOF_ && isEOF_)) {
            isBOF_ = wasBOF || !wasEOF;
            isEOF_ = wasEOF && !wasBOF;
        }
        return;
    }
    std::vector<uint8_t> key(keySize_);
    GetKeyValues(currentRecord_->Data(), key.data());
    // The result is ignored because nearest accepts another key when the record's own is gone.
    FindIndexKey(key.data(), true, false);
}

}  // namespace qdb
