// The record buffer ring and navigation: fetching records into the ring, moving the
// active record, resynchronising after the cursor moved, and bookmarks.
#include <algorithm>

#include "platform/vcl/TDataSet.h"
#include "platform/vcl/TDataSource.h"

namespace vcl {

namespace {

constexpr int kMaxBufferCount = 1024;

}  // namespace

void TDataSet::SetBufListSize(int count) {
    const auto wanted = static_cast<size_t>(std::max(count, 0));
    while (buffers_.size() > wanted) {
        char* buffer = buffers_.back();
        buffers_.pop_back();
        FreeRecordBuffer(buffer);
    }
    buffers_.reserve(wanted);
    while (buffers_.size() < wanted) buffers_.push_back(AllocRecordBuffer());
}

void TDataSet::UpdateBufferCount() {
    // A dataset being freed has lost its record operations already.
    if (ComponentState().Contains(csDestroying) || !internalOpenComplete_ || !IsCursorOpen()) return;
    int wanted = 1;
    for (TDataSource* source : dataSources_)
        for (TDataLink* link : source->dataLinks_) wanted = std::max(wanted, link->BufferCount());
    SetBufferCount(wanted);
}

void TDataSet::SetBufferCount(int value) {
    value = std::clamp(value, 1, kMaxBufferCount);
    if (value == bufferCount_ && static_cast<int>(buffers_.size()) == value + 1) return;
    int shift = 0;
    if (value < bufferCount_ && recordCount_ > 0) {
        // Keep the active record inside the smaller ring: drop records before it first.
        shift = std::max(0, activeRecord_ - (value - 1));
        for (int i = 0; i < shift; ++i) MoveBuffer(0, bufferCount_);
        activeRecord_ -= shift;
        recordCount_ = std::min(recordCount_ - shift, value);
        CursorPosChanged();
    }
    // The spare buffer stays last: keep it apart while the list changes.
    char* spare = nullptr;
    if (!buffers_.empty()) {
        spare = buffers_.back();
        buffers_.pop_back();
    }
    SetBufListSize(value);
    if (spare != nullptr)
        buffers_.push_back(spare);
    else
        buffers_.push_back(AllocRecordBuffer());
    bufferCount_ = value;
    if (currentRecord_ >= bufferCount_) CursorPosChanged();
    for (TDataSource* source : dataSources_)
        for (TDataLink* link : source->dataLinks_)
            if (link->Active()) link->firstRecord_ = std::max(0, link->firstRecord_ - shift);
    // Opening fills the ring from the cursor's first position; a larger ring fills around the active record.
    if (internalOpenComplete_) {
        GetNextRecords();
        const int added = GetPriorRecords();
        for (TDataSource* source : dataSources_)
            for (TDataLink* link : source->dataLinks_)
                if (link->Active()) link->firstRecord_ += added;
    }
}

void TDataSet::ClearBuffers() {
    recordCount_ = 0;
    activeRecord_ = 0;
    currentRecord_ = -1;
    bof_ = true;
    eof_ = true;
}

void TDataSet::ActivateBuffers() {
    recordCount_ = 1;
    activeRecord_ = 0;
    bof_ = false;
    eof_ = false;
}

void TDataSet::MoveBuffer(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    // One buffer and the spare: what every step of a plain scan moves.
    if (curIndex - newIndex == 1 || newIndex - curIndex == 1) {
        std::swap(buffers_[static_cast<size_t>(curIndex)], buffers_[static_cast<size_t>(newIndex)]);
        return;
    }
    auto cur = buffers_.begin() + curIndex;
    auto dst = buffers_.begin() + newIndex;
    if (curIndex < newIndex)
        std::rotate(cur, cur + 1, dst + 1);
    else
        std::rotate(dst, cur, cur + 1);
}

void TDataSet::SetCurrentRecord(int index) {
    if (currentRecord_ == index) return;
    char* buffer = buffers_[static_cast<size_t>(index)];
    switch (GetBookmarkFlag(buffer)) {
        case bfCurrent:
        case bfInserted:
            InternalSetToRecord(buffer);
            break;
        case bfBOF:
            InternalFirst();
            break;
        case bfEOF:
            InternalLast();
            break;
    }
    currentRecord_ = index;
}

void TDataSet::UpdateCursorPos() {
    if (recordCount_ > 0) SetCurrentRecord(activeRecord_);
}

bool TDataSet::GetNextRecord() {
    TGetMode mode = gmNext;
    if (recordCount_ > 0) {
        SetCurrentRecord(recordCount_ - 1);
        // A record being inserted at the end is not on the cursor yet: the cursor's own
        // record is the next one.
        if (state_ == dsInsert && currentRecord_ == activeRecord_ &&
            GetBookmarkFlag(ActiveBuffer()) == bfCurrent)
            mode = gmCurrent;
    }
    if (GetRecord(buffers_[static_cast<size_t>(recordCount_)], mode, true) != grOK) {
        CursorPosChanged();
        return false;
    }
    if (recordCount_ == 0) {
        ActivateBuffers();
    } else if (recordCount_ < bufferCount_) {
        ++recordCount_;
    } else {
        MoveBuffer(0, recordCount_);
        if (activeRecord_ > 0) --activeRecord_;
    }
    currentRecord_ = recordCount_ - 1;
    return true;
}

bool TDataSet::GetPriorRecord() {
    if (recordCount_ > 0) SetCurrentRecord(0);
    if (GetRecord(buffers_[static_cast<size_t>(recordCount_)], gmPrior, true) != grOK) {
        CursorPosChanged();
        return false;
    }
    if (recordCount_ == 0) {
        ActivateBuffers();
    } else {
        MoveBuffer(recordCount_, 0);
        if (recordCount_ < bufferCount_) {
            ++recordCount_;
            ++activeRecord_;
        } else if (activeRecord_ < recordCount_ - 1) {
            ++activeRecord_;
        }
    }
    currentRecord_ = 0;
    return true;
}

int TDataSet::GetNextRecords() {
    int n = 0;
    while (recordCount_ < bufferCount_ && GetNextRecord()) ++n;
    return n;
}

int TDataSet::GetPriorRecords() {
    int n = 0;
    while (recordCount_ < bufferCount_ && GetPriorRecord()) ++n;
    return n;
}

void TDataSet::First() {
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalFirst();
        GetNextRecord();
        GetNextRecords();
    } catch (...) {
        bof_ = true;
        DataEvent(deDataSetChange, 0);
        throw;
    }
    bof_ = true;
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

void TDataSet::Last() {
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalLast();
        GetPriorRecord();
        GetPriorRecords();
    } catch (...) {
        eof_ = true;
        DataEvent(deDataSetChange, 0);
        throw;
    }
    eof_ = true;
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    int moved = 0;
    DoBeforeScroll();
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = false;
        eof_ = false;
        const int oldRecordCount = recordCount_;
        // How far the records moved inside the ring, for grids that scroll their rows.
        int scrolled = 0;
        auto finish = [&] {
            if (recordCount_ != oldRecordCount)
                DataEvent(deDataSetChange, 0);
            else
                DataEvent(deDataSetScroll, scrolled);
        };
        try {
            while (moved < distance) {
                if (activeRecord_ < recordCount_ - 1) {
                    ++activeRecord_;
                } else {
                    const bool full = recordCount_ >= bufferCount_;
                    if (!GetNextRecord()) {
                        eof_ = true;
                        break;
                    }
                    if (full) --scrolled;
                    activeRecord_ = recordCount_ - 1;
                }
                ++moved;
            }
            while (moved > distance) {
                if (activeRecord_ > 0) {
                    --activeRecord_;
                } else {
                    const bool full = recordCount_ >= bufferCount_;
                    if (!GetPriorRecord()) {
                        bof_ = true;
                        break;
                    }
                    if (full) ++scrolled;
                    activeRecord_ = 0;
                }
                --moved;
            }
        } catch (...) {
            finish();
            throw;
        }
        finish();
    }
    DoAfterScroll();
    return moved;
}

// Calculated fields were computed when each record was fetched: moving among the
// buffers (a grid painting its rows) computes nothing.
void TDataSet::SetActiveRecord(int index) {
    activeRecord_ = index;
}

void TDataSet::Resync(TResyncMode mode) {
    char* spare = buffers_[static_cast<size_t>(recordCount_)];
    if (mode.Contains(rmExact)) {
        CursorPosChanged();
        if (GetRecord(spare, gmCurrent, true) != grOK) DatabaseError(SRecordNotFound, this);
    } else if (GetRecord(spare, gmCurrent, false) != grOK && GetRecord(spare, gmNext, false) != grOK &&
               GetRecord(spare, gmPrior, false) != grOK) {
        ClearBuffers();
        DataEvent(deDataSetChange, 0);
        return;
    }
    int count = mode.Contains(rmCenter) ? (bufferCount_ - 1) / 2 : activeRecord_;
    MoveBuffer(recordCount_, 0);
    ActivateBuffers();
    currentRecord_ = 0;
    try {
        while (count > 0 && GetPriorRecord()) --count;
        GetNextRecords();
        GetPriorRecords();
    } catch (...) {
        DataEvent(deDataSetChange, 0);
        throw;
    }
    DataEvent(deDataSetChange, 0);
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    DoBeforeRefresh();
    UpdateCursorPos();
    InternalRefresh();
    Resync(TResyncMode{});
    DoAfterRefresh();
}

void TDataSet::SetRecNo(int) {}

bool TDataSet::FindRecord(bool, bool) {
    return false;
}

bool TDataSet::BookmarkAvailable() const {
    return (state_ == dsBrowse || state_ == dsEdit || state_ == dsInsert) && !IsEmpty() &&
           const_cast<TDataSet*>(this)->GetBookmarkFlag(ActiveBuffer()) == bfCurrent;
}

TBookmark TDataSet::GetBookmark() const {
    TBookmark bookmark;
    if (!BookmarkAvailable() || BookmarkSize <= 0) return bookmark;
    bookmark.resize(static_cast<size_t>(BookmarkSize));
    const_cast<TDataSet*>(this)->GetBookmarkData(ActiveBuffer(), bookmark.data());
    return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    if (bookmark.empty()) return;
    CheckBrowseMode();
    DoBeforeScroll();
    InternalGotoBookmark(bookmark.data());
    Resync(TResyncMode{rmExact, rmCenter});
    DoAfterScroll();
}

bool TDataSet::BookmarkValid(const char*) {
    return false;
}

int TDataSet::CompareBookmarks(const char*, const char*) {
    return 0;
}

bool TDataSet::Locate(const std::string&, const Variant&, TLocateOptions) {
    return false;
}

Variant TDataSet::Lookup(const std::string&, const Variant&, const std::string&) {
    return Variant::Null();
}

bool TDataSet::GetCurrentRecord(char*) {
    return false;
}

}  // namespace vcl
