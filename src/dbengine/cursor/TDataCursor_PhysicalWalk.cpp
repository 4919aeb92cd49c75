// A walk over every record of the set in physical order for a statement's
// read-only pass: the records come one after another through the scan window,
// without the steps of a cursor move for each.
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

void TDataCursor::WalkPhysicalRecords(uint8_t* buffer, const std::function<void(int32_t)>& visit) {
    SetToBegin();
    const bool plain = !remote_ && dataTable_ && !IndexOrder() && !bitmapNavigation_ && !InCachedUpdates &&
                       seekCache_->ScanWindowAllowed() && !DataFile().GetEncrypted();
    if (!plain) {
        while (GetNextRecord(buffer) == 0) visit(currentPhysicalRecord_);
        return;
    }
    TDataFile& file = DataFile();
    const int32_t used = file.GetIOBlocksUsed();
    const int32_t blockSize = file.GetIOBlockSize();
    const size_t stored = size_t(std::min<int32_t>(file.GetRecordSize(), recordSize_));
    // Changes are looked for before each window, as a read of the next record
    // would; the read lock a window read takes goes again after it.
    auto windowHolds = [&](int32_t number) {
        if (seekCache_->SeekWindowHolds(number)) return true;
        TReadOperation operation(*this);
        return seekCache_->FillSeekWindow(number, kWalkWindowBytes);
    };
    for (int32_t number = 1; number <= used; ++number) {
        // A cached block may be newer than the file: the cache answers for it.
        if (file.CachedBuffer(number) == nullptr && windowHolds(number)) {
            const uint8_t* image = seekCache_->SeekWindowSlot(number, blockSize);
            if (GetRecordStatus(image) == kRecordDeleted) continue;
            std::memcpy(buffer, image, stored);
            // Bytes a field mapping places behind the stored record read as blank.
            if (stored < recordSize_) std::memset(buffer + stored, 0, recordSize_ - stored);
            currentPhysicalRecord_ = number;
        } else {
            TReadOperation operation(*this);
            if (!ReadSlot(number, kDirectionNone)) continue;
            std::memcpy(buffer, currentRecord_->Data(), recordSize_);
        }
        isBOF_ = isEOF_ = false;
        visit(number);
    }
    // Where a move past the last record leaves the cursor.
    isEOF_ = true;
}

void TDataCursor::WalkPhysicalRecords(uint8_t* buffer,
                                      const std::function<TWalkScreen(const uint8_t*)>& screen,
                                      const std::function<bool(int32_t)>& visit) {
    SetToBegin();
    const bool plain = !remote_ && dataTable_ && !IndexOrder() && !bitmapNavigation_ && !InCachedUpdates &&
                       seekCache_->ScanWindowAllowed() && !DataFile().GetEncrypted();
    if (!plain) {
        while (GetNextRecord(buffer) == 0) {
            const TWalkScreen said = screen(buffer);
            if (said == TWalkScreen::Stop) return;
            if (said == TWalkScreen::Take && !visit(currentPhysicalRecord_)) return;
        }
        return;
    }
    TDataFile& file = DataFile();
    const int32_t used = file.GetIOBlocksUsed();
    const int32_t blockSize = file.GetIOBlockSize();
    const size_t stored = size_t(std::min<int32_t>(file.GetRecordSize(), recordSize_));
    // A stored record at least as long as the cursor's holds all its fields:
    // the screen reads the window itself, and only taken records are copied.
    const bool inPlace = stored == recordSize_;
    auto windowHolds = [&](int32_t number) {
        if (seekCache_->SeekWindowHolds(number)) return true;
        TReadOperation operation(*this);
        return seekCache_->FillSeekWindow(number, kWalkWindowBytes);
    };
    for (int32_t number = 1; number <= used; ++number) {
        TWalkScreen said;
        if (file.CachedBuffer(number) == nullptr && windowHolds(number)) {
            const uint8_t* image = seekCache_->SeekWindowSlot(number, blockSize);
            if (GetRecordStatus(image) == kRecordDeleted) continue;
            currentPhysicalRecord_ = number;
            isBOF_ = isEOF_ = false;
            if (!inPlace) {
                std::memcpy(buffer, image, stored);
                std::memset(buffer + stored, 0, recordSize_ - stored);
            }
            said = screen(inPlace ? image : buffer);
            if (said != TWalkScreen::Take) {
                if (said == TWalkScreen::Stop) return;
                continue;
            }
            seekCache_->CopyWindowRecord(file, number, *currentRecord_);
            std::memcpy(buffer, currentRecord_->Data(), recordSize_);
        } else {
            {
                TReadOperation operation(*this);
                if (!ReadSlot(number, kDirectionNone)) continue;
            }
            std::memcpy(buffer, currentRecord_->Data(), recordSize_);
            isBOF_ = isEOF_ = false;
            said = screen(buffer);
            if (said == TWalkScreen::Stop) return;
            if (said == TWalkScreen::Skip) continue;
        }
        if (!visit(number)) return;
    }
    isEOF_ = true;
}

}  // namespace qdb
