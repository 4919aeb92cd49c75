// Bookmarks in physical order.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TRemoteCursor.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

// --- Bookmarks ---------------------------------------------------------------------------------

uint16_t TDataCursor::GetBookmarkSize() const {
    // In index order the bookmark is the current key.
    if (IndexOrder()) return keySize_;
    return kPhysicalBookmarkSize;
}

// The buffer must hold GetBookmarkSize() bytes, a size that depends on the current order: a
// bookmark taken under one order can't be read under another.
void TDataCursor::GetBookmark(uint8_t* bookmark) {
    if (remote_) {
        // What the last cursor information brought.
        const std::vector<uint8_t>& received = remote_->Requests().Info().Bookmark;
        const size_t size = GetBookmarkSize();
        // Zeroed first, so a received bookmark shorter than the size leaves no stale bytes behind
        // it.
        std::memset(bookmark, 0, size);
        std::memcpy(bookmark, received.data(), std::min(size, received.size()));
        // A short bookmark can't hold a whole record number, so the local one overwrites all four
        // bytes.
        if (!IndexOrder() && received.size() < size) WriteInt32LE(bookmark, currentPhysicalRecord_);
        return;
    }
    if (IndexOrder()) {
        const uint8_t* key = GetKey();
        if (key)
            std::memcpy(bookmark, key, keySize_);
        else
            std::memset(bookmark, 0, keySize_);
        return;
    }
    WriteInt32LE(bookmark, currentPhysicalRecord_);
}

void TDataCursor::ClearBookmark(uint8_t* bookmark) {
    std::memset(bookmark, 0, GetBookmarkSize());
}

int32_t TDataCursor::CompareBookmarks(const uint8_t* a, const uint8_t* b) {
    if (IndexOrder()) return CompareKeys(a, b, keySize_);
    // Compared as numbers because the bytes are little-endian: 256 is stored as 00 01 00 00 and
    // would sort before 1 (01 00 00 00) byte by byte.
    const int32_t left = ReadInt32LE(a);
    const int32_t right = ReadInt32LE(b);
    return left < right ? -1 : left > right ? 1 : 0;
}

bool TDataCursor::SetToBookmark(const uint8_t* bookmark, bool acceptNearest, bool changeDetectionDone) {
    if (remote_)
        return TRemoteCursorForwarder(*this).RemoteSetToBookmark(bookmark, acceptNearest,
                                                                 changeDetectionDone);
    // The flag is inverted: a caller that has already run change detection skips it here, but read
    // locks taken below are still released on return.
    TReadOperation operation(*this, !changeDetectionDone);
    if (IndexOrder()) {
        const bool found = FindIndexKey(bookmark, true, false);
        RefreshCurrentRecord();
        VerifyCurrentRecord(kDirectionForward);
        if (acceptNearest) return true;
        // The search result alone is not enough: the key is compared again after the refresh and
        // verification, so true means the cursor stands on the bookmark now.
        return found && !isBOF_ && !isEOF_ && GetKey() && CompareKeys(GetKey(), bookmark, keySize_) == 0;
    }
    const int32_t number = ReadInt32LE(bookmark);
    if (!GotoPhysicalRecordNumber(number)) {
        if (!acceptNearest) return false;
        // A refused number below 1, such as the 0 of a cleared bookmark, goes to the beginning,
        // any other to the end.
        if (number < 1)
            SetToBegin();
        else
            SetToEnd();
        return true;
    }
    RefreshCurrentRecord();
    VerifyCurrentRecord(kDirectionForward);
    if (acceptNearest) return true;
    uint8_t current[kPhysicalBookmarkSize];
    GetBookmark(current);
    return !isBOF_ && !isEOF_ && CompareBookmarks(current, bookmark) == 0;
}

void TDataCursor::VerifyBookmarkPosition(const uint8_t* bookmark, bool isBOF, bool isEOF) {
    if (BookmarkVerified) return;
    isBOF_ = isBOF;
    isEOF_ = isEOF;
    std::vector<uint8_t> current(std::max<size_t>(GetBookmarkSize(), 1));
    GetBookmark(current.data());
    if (CompareBookmarks(current.data(), bookmark) != 0) SetToBookmark(bookmark, true, false);
    // Reached only if nothing above threw, so a failed attempt is repeated on the next call.
    BookmarkVerified = true;
}

}  // namespace qdb
