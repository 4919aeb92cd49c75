#include "dbengine/cursor/TPhysicalWalk.h"

#include <algorithm>
#include <cstring>

#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TRecord.h"

namespace qdb {

namespace {

// What one window read of the walk fetches at most.
constexpr int32_t kWalkWindowBytes = 65536;

}  // namespace

bool TPhysicalWalk::WindowWalkAllowed() {
    return !cursor_.remote_ && cursor_.dataTable_ && !cursor_.IndexOrder() && !cursor_.bitmapNavigation_ &&
           !cursor_.InCachedUpdates && cursor_.seekCache_->ScanWindowAllowed() &&
           !cursor_.DataFile().GetEncrypted();
}

void TPhysicalWalk::Walk(uint8_t* buffer, const std::function<void(int32_t)>& visit) {
    cursor_.SetToBegin();
    const bool plain = WindowWalkAllowed();
    if (!plain) {
        while (cursor_.GetNextRecord(buffer) == 0) visit(cursor_.currentPhysicalRecord_);
        return;
    }
    TDataFile& file = cursor_.DataFile();
    const int32_t used = file.GetIOBlocksUsed();
    const int32_t blockSize = file.GetIOBlockSize();
    const size_t stored = size_t(std::min<int32_t>(file.GetRecordSize(), cursor_.recordSize_));
    // Changes are looked for before each window, as a read of the next record
    // would; the read lock a window read takes goes again after it.
    auto windowHolds = [&](int32_t number) {
        if (cursor_.seekCache_->SeekWindowHolds(number)) return true;
        TDataCursor::TReadOperation operation(cursor_);
        return cursor_.seekCache_->FillSeekWindow(number, kWalkWindowBytes);
    };
    for (int32_t number = 1; number <= used; ++number) {
        // A cached block may be newer than the file: the cache answers for it.
        if (file.CachedBuffer(number) == nullptr && windowHolds(number)) {
            const uint8_t* image = cursor_.seekCache_->SeekWindowSlot(number, blockSize);
            if (GetRecordStatus(image) == kRecordDeleted) continue;
            std::memcpy(buffer, image, stored);
            // Bytes a field mapping places behind the stored record read as blank.
            if (stored < cursor_.recordSize_) std::memset(buffer + stored, 0, cursor_.recordSize_ - stored);
            cursor_.currentPhysicalRecord_ = number;
        } else {
            TDataCursor::TReadOperation operation(cursor_);
            if (!cursor_.ReadSlot(number, kDirectionNone)) continue;
            std::memcpy(buffer, cursor_.currentRecord_->Data(), cursor_.recordSize_);
        }
        cursor_.isBOF_ = cursor_.isEOF_ = false;
        visit(number);
    }
    // Where a move past the last record leaves the cursor.
    cursor_.isEOF_ = true;
}

void TPhysicalWalk::Walk(uint8_t* buffer, const std::function<TWalkScreen(const uint8_t*)>& screen,
                         const std::function<bool(int32_t)>& visit) {
    cursor_.SetToBegin();
    const bool plain = WindowWalkAllowed();
    if (!plain) {
        while (cursor_.GetNextRecord(buffer) == 0) {
            const TWalkScreen said = screen(buffer);
            if (said == TWalkScreen::Stop) return;
            if (said == TWalkScreen::Take && !visit(cursor_.currentPhysicalRecord_)) return;
        }
        return;
    }
    TDataFile& file = cursor_.DataFile();
    const int32_t used = file.GetIOBlocksUsed();
    const int32_t blockSize = file.GetIOBlockSize();
    const size_t stored = size_t(std::min<int32_t>(file.GetRecordSize(), cursor_.recordSize_));
    // A stored record at least as long as the cursor's holds all its fields:
    // the screen reads the window itself, and only taken records are copied.
    const bool inPlace = stored == cursor_.recordSize_;
    auto windowHolds = [&](int32_t number) {
        if (cursor_.seekCache_->SeekWindowHolds(number)) return true;
        TDataCursor::TReadOperation operation(cursor_);
        return cursor_.seekCache_->FillSeekWindow(number, kWalkWindowBytes);
    };
    for (int32_t number = 1; number <= used; ++number) {
        TWalkScreen said;
        if (file.CachedBuffer(number) == nullptr && windowHolds(number)) {
            const uint8_t* image = cursor_.seekCache_->SeekWindowSlot(number, blockSize);
            if (GetRecordStatus(image) == kRecordDeleted) continue;
            cursor_.currentPhysicalRecord_ = number;
            cursor_.isBOF_ = cursor_.isEOF_ = false;
            if (!inPlace) {
                std::memcpy(buffer, image, stored);
                std::memset(buffer + stored, 0, cursor_.recordSize_ - stored);
            }
            said = screen(inPlace ? image : buffer);
            if (said != TWalkScreen::Take) {
                if (said == TWalkScreen::Stop) return;
                continue;
            }
            cursor_.seekCache_->CopyWindowRecord(file, number, *cursor_.currentRecord_);
            std::memcpy(buffer, cursor_.currentRecord_->Data(), cursor_.recordSize_);
        } else {
            {
                TDataCursor::TReadOperation operation(cursor_);
                if (!cursor_.ReadSlot(number, kDirectionNone)) continue;
            }
            std::memcpy(buffer, cursor_.currentRecord_->Data(), cursor_.recordSize_);
            cursor_.isBOF_ = cursor_.isEOF_ = false;
            said = screen(buffer);
            if (said == TWalkScreen::Stop) return;
            if (said == TWalkScreen::Skip) continue;
        }
        if (!visit(number)) return;
    }
    cursor_.isEOF_ = true;
}

}  // namespace qdb
