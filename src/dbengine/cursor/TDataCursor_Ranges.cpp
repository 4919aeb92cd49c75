// Key ranges on the active index: the set is the keys between a begin and an
// end key, each made from a key or record image and a field count as Find
// takes them (TCursorFinder.h); the fields past the count are filled with
// the lowest bytes at the begin and the highest at the end.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TFilterBitmaps.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"

namespace qdb {

void TDataCursor::BuildRangeKey(bool isKey, const uint8_t* data, int32_t fieldCount, bool high,
                                std::vector<uint8_t>& key) {
    key.assign(kMaxKeySize, 0);
    if (data) {
        if (isKey)
            std::memcpy(key.data(), data, keySize_);
        else
            GetKeyValues(data, key.data());
    }
    if ((fieldCount > 0 && fieldCount < indexFieldCount_) || !uniqueIndex_) {
        if (!uniqueIndex_ && fieldCount == 0) fieldCount = indexFieldCount_;
        const uint16_t length = GetKeyPrefixLength(fieldCount);
        if (high)
            SetHighBytes(key.data(), length);
        else
            SetLowBytes(key.data(), length);
    }
}

void TDataCursor::SetRange(bool isKey, const uint8_t* begin, int32_t beginFieldCount, const uint8_t* end,
                           int32_t endFieldCount) {
    if (GetIsRemote())
        return TRemoteCursorForwarder(*this).RemoteSetRange(isKey, begin, beginFieldCount, end,
                                                            endFieldCount);
    TReadOperation operation(*this);
    if (!IndexOrder()) return;
    BuildRangeKey(isKey, begin, beginFieldCount, false, beginRangeKey_);
    BuildRangeKey(isKey, end, endFieldCount, true, endRangeKey_);
    rangeActive_ = true;
    UpdateRange();
    Bitmaps().RefreshFilters();
    // The bounds were just found in this operation: the current record only
    // takes its place among them.
    VerifyRecordPosition();
    RefreshCurrentRecord();
    VerifyCurrentRecord(kDirectionNone);
}

void TDataCursor::ResetRange() {
    if (GetIsRemote()) return TRemoteCursorForwarder(*this).RemoteResetRange();
    TReadOperation operation(*this);
    CancelRange();
    UpdateRange();
    Bitmaps().RefreshFilters();
    RepositionCurrentRecord();
}

void TDataCursor::CancelRange() {
    std::fill(beginRangeKey_.begin(), beginRangeKey_.end(), 0);
    std::fill(endRangeKey_.begin(), endRangeKey_.end(), 0);
    rangeStart_ = 1;
    // A remote cursor's set size comes with the server's cursor information.
    if (!GetIsRemote()) rangeEnd_ = isOpen_ ? GetTotalRecordCount() : 0;
    rangeActive_ = false;
}

}  // namespace qdb
