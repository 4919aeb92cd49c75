// The record windows of a cursor's reads: neighbouring records read from the
// data file in one go for a join's seek and a statement's scan, and stretches
// of a small data file read whole for a join's seek in scattered order.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TRecord.h"

namespace qdb {

namespace {

// What one window read fetches at most.
constexpr int32_t kSeekWindowBytes = 65536;
// Keys in a row, from the current one, whose records must be neighbours
// before an index-order scan reads a window.
constexpr int32_t kIndexWindowRun = 8;

}  // namespace

bool TSeekCache::FillSeekWindow(int32_t number, int32_t windowBytes) {
    seekWindowCount_ = 0;
    // As a miss of the cache does: a changed table empties the caches first.
    if (cursor_.InternalReadLockTable()) return false;
    TDataFile& file = cursor_.DataFile();
    const int32_t blockSize = file.GetIOBlockSize();
    if (blockSize <= 0) return false;
    const int32_t count =
        std::clamp(windowBytes / blockSize, 1, std::max(1, file.GetIOBlocksUsed() - number + 1));
    seekWindow_.resize(size_t(count) * size_t(blockSize));
    const int32_t arrived = file.ReadBlocksUncached(number, count, seekWindow_.data()) / blockSize;
    if (arrived < 1) return false;
    seekWindowFirst_ = number;
    seekWindowCount_ = arrived;
    seekWindowStamp_ = uint32_t(file.GetLastUpdateStamp());
    return true;
}

// Copies slot number from the window into CurrentRecord when the cache does not
// hold it; false when the cache or the file has to answer. The caller runs
// inside a read operation.
bool TSeekCache::ReadWindowSlot(int32_t number) {
    if (cursor_.IndexOrder() ||
        !ReadWindowRecord(number, *cursor_.currentRecord_, kSeekWindowBytes, SeekWindowHolds(number)))
        return false;
    cursor_.currentPhysicalRecord_ = number;
    return true;
}

// The same for a forward step in index order. A window is read only where the
// keys ahead name neighbouring records: keys in scattered order would pull a
// window for every record.
bool TSeekCache::ReadIndexWindowSlot(int32_t number) {
    const bool held = SeekWindowHolds(number);
    int32_t windowBytes = kSeekWindowBytes;
    if (!held) {
        // The walk ends with the range: the window takes no records past it.
        const int64_t keysLeft = cursor_.rangeActive_ && cursor_.currentKeyNumber_ > 0
                                     ? int64_t(cursor_.rangeEnd_) - cursor_.currentKeyNumber_ + 1
                                     : int64_t(kSeekWindowBytes);
        const int64_t blockSize = cursor_.DataFile().GetIOBlockSize();
        if (keysLeft < kIndexWindowRun)
            windowBytes = int32_t(blockSize);
        else if (cursor_.Navigator().CountSequentialRecords(kIndexWindowRun, kDirectionForward) <
                 kIndexWindowRun)
            return false;
        else
            windowBytes = int32_t(std::min<int64_t>(kSeekWindowBytes, keysLeft * blockSize));
    }
    if (!ReadWindowRecord(number, *cursor_.currentRecord_, windowBytes, held)) return false;
    cursor_.currentPhysicalRecord_ = number;
    return true;
}

bool TSeekCache::SeekWindowHolds(int32_t number) {
    return seekWindowCount_ > 0 && seekWindowStamp_ == uint32_t(cursor_.DataFile().GetLastUpdateStamp()) &&
           number >= seekWindowFirst_ && number < seekWindowFirst_ + seekWindowCount_;
}

// A cached block may be newer than the file (changed, not yet written), so the
// window answers only for blocks the cache does not hold.
bool TSeekCache::ReadWindowRecord(int32_t number, TRecord& record, int32_t windowBytes, bool held) {
    TDataFile& file = cursor_.DataFile();
    if (number < 1 || number > file.GetIOBlocksUsed() || file.CachedBuffer(number) != nullptr) return false;
    if (!held && !FillSeekWindow(number, windowBytes)) return false;
    CopyWindowRecord(file, number, record);
    return true;
}

void TSeekCache::CopyWindowRecord(TDataFile& file, int32_t number, TRecord& record) {
    record.Read(seekWindow_.data() + size_t(number - seekWindowFirst_) * size_t(file.GetIOBlockSize()));
    // Bytes a field mapping places behind the stored record read as blank.
    const int32_t stored = file.GetRecordSize();
    const int32_t end = std::min<int32_t>(record.Size(), std::max<int32_t>(cursor_.recordSize_, stored));
    if (end > stored) std::memset(record.Data() + stored, 0, size_t(end - stored));
    record.SetNumber(number);
}

// A window that matched the file before this cursor's own write of one slot
// matches it after, once the slot is put in it: under the write lock nobody
// else wrote, and a modify changes no other data block. Only for writes that
// go out at once; an enciphered slot is left to the next read of the window.
void TSeekCache::KeepSeekWindowAfterWrite(int32_t number, const TRecord& written) {
    TDataFile& file = cursor_.DataFile();
    if (cursor_.GetInTransaction() || cursor_.InCachedUpdates || !cursor_.LocksTable() || file.GetEncrypted())
        return;
    // Past the cursor's copy the slot kept the bytes the window has already.
    const int32_t size = std::min<int32_t>(file.GetRecordSize(), written.Size());
    std::memcpy(seekWindow_.data() + size_t(number - seekWindowFirst_) * size_t(file.GetIOBlockSize()),
                written.Data(), size_t(size));
    seekWindowStamp_ = uint32_t(file.GetLastUpdateStamp());
}

uint16_t TSeekCache::GetSeekRecord(int32_t number, uint8_t* buffer) {
    if (cursor_.remote_ || !cursor_.dataTable_ || cursor_.InCachedUpdates)
        return cursor_.GetPhysicalRecord(number, buffer, true);
    {
        TDataCursor::TReadOperation operation(cursor_);
        if (ReadWindowSlot(number)) {
            cursor_.isBOF_ = cursor_.isEOF_ = false;
            std::memcpy(buffer, cursor_.currentRecord_->Data(), cursor_.recordSize_);
            return 0;
        }
    }
    return cursor_.GetPhysicalRecord(number, buffer, true);
}

namespace {

// A data file up to this size is read in stretches for scattered seeks; a
// larger one, read at random, would pull a stretch for each record wanted.
constexpr int64_t kSeekImageMaxBytes = int64_t(8) << 20;
constexpr int32_t kSeekImageStretchBytes = 16384;
// A stretch is read only once the reads so far are this many for each stretch
// read and the next: a seek that wants a few records reads no more than they.
constexpr int64_t kSeekImageReadsPerStretch = 2;

}  // namespace

uint16_t TSeekCache::GetScatteredSeekRecord(int32_t number, uint8_t* buffer) {
    if (!cursor_.remote_ && cursor_.dataTable_ && !cursor_.InCachedUpdates) {
        TDataCursor::TReadOperation operation(cursor_);
        if (ReadImageSlot(number)) {
            cursor_.isBOF_ = cursor_.isEOF_ = false;
            std::memcpy(buffer, cursor_.currentRecord_->Data(), cursor_.recordSize_);
            return 0;
        }
    }
    return cursor_.GetPhysicalRecord(number, buffer, false);
}

// The memory goes too: a statement kept open holds none between its runs.
void TSeekCache::ForgetSeekImage() {
    seekImage_.reset();
    seekImageBytes_ = 0;
    seekImageHeld_.clear();
    seekImageReads_ = 0;
    seekImageFills_ = 0;
}

// Slot number into CurrentRecord from its stretch, read first when the pace
// allows; false when the cache or the file has to answer. The caller runs
// inside a read operation.
bool TSeekCache::ReadImageSlot(int32_t number) {
    if (cursor_.IndexOrder()) return false;
    TDataFile& file = cursor_.DataFile();
    const int32_t blockSize = file.GetIOBlockSize();
    const int32_t used = file.GetIOBlocksUsed();
    if (blockSize <= 0 || number < 1 || number > used || int64_t(used) * blockSize > kSeekImageMaxBytes)
        return false;
    ++seekImageReads_;
    // A cached block may be newer than the file (changed, not yet written).
    if (file.CachedBuffer(number) != nullptr) return false;
    if (uint32_t(file.GetLastUpdateStamp()) != seekImageStamp_) {
        std::fill(seekImageHeld_.begin(), seekImageHeld_.end(), 0);
        seekImageStamp_ = uint32_t(file.GetLastUpdateStamp());
    }
    const int32_t perStretch = std::max(1, kSeekImageStretchBytes / blockSize);
    const size_t stretch = size_t((number - 1) / perStretch);
    const size_t stretchBytes = size_t(perStretch) * size_t(blockSize);
    const int32_t inStretch = (number - 1) % perStretch;
    if (stretch >= seekImageHeld_.size() || seekImageHeld_[stretch] <= inStretch) {
        if (seekImageReads_ < kSeekImageReadsPerStretch * (seekImageFills_ + 1)) return false;
        // As a miss of the cache does: a changed table empties the caches first.
        if (cursor_.InternalReadLockTable()) return false;
        const int32_t nowUsed = file.GetIOBlocksUsed();
        if (number > nowUsed || int64_t(nowUsed) * blockSize > kSeekImageMaxBytes) return false;
        if (uint32_t(file.GetLastUpdateStamp()) != seekImageStamp_) {
            std::fill(seekImageHeld_.begin(), seekImageHeld_.end(), 0);
            seekImageStamp_ = uint32_t(file.GetLastUpdateStamp());
        }
        const size_t stretches = size_t((nowUsed + perStretch - 1) / perStretch);
        if (seekImageBytes_ < stretches * stretchBytes) {
            // A file that grew: what was held is let go with the old image.
            seekImage_.reset(new uint8_t[stretches * stretchBytes]);
            seekImageBytes_ = stretches * stretchBytes;
            seekImageHeld_.assign(stretches, 0);
        } else if (seekImageHeld_.size() < stretches) {
            seekImageHeld_.resize(stretches, 0);
        }
        const int32_t first = int32_t(stretch) * perStretch + 1;
        const int32_t count = std::min(perStretch, nowUsed - first + 1);
        const int32_t arrived =
            file.ReadBlocksUncached(first, count, seekImage_.get() + stretch * stretchBytes) / blockSize;
        ++seekImageFills_;
        seekImageHeld_[stretch] = std::max(0, arrived);
        if (arrived <= inStretch) return false;
    }
    TRecord& record = *cursor_.currentRecord_;
    record.Read(seekImage_.get() + size_t(number - 1) * size_t(blockSize));
    // Bytes a field mapping places behind the stored record read as blank.
    const int32_t stored = file.GetRecordSize();
    const int32_t end = std::min<int32_t>(record.Size(), std::max<int32_t>(cursor_.recordSize_, stored));
    if (end > stored) std::memset(record.Data() + stored, 0, size_t(end - stored));
    record.SetNumber(number);
    cursor_.currentPhysicalRecord_ = number;
    return true;
}

}  // namespace qdb
