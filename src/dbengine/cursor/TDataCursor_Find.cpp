// Find, locate and ranges on the active index.
//
// Partial keys: a field count f (0, or not below the index's field count,
// means all fields) and a partial length p (leading characters of the next
// field). The compared prefix is the key bytes of the first f fields, plus
// the next field's flag byte and p characters; the rest of the search key is
// filled with the lowest bytes, so the cursor lands on the first key with
// that prefix.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TFilterBitmaps.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

// Tells whether a key with the wanted bytes was found and sets compared to the number of leading
// key bytes that count, which callers use to check the record again after settling. A whole key of
// a unique index goes straight to FindIndexKey, everything else becomes a low-filled prefix
// search. With fieldCount 0 and partialLength 3, compared is 0 + 3 + 1 = 4: the flag byte of the
// first field and three characters.
bool TDataCursor::PrefixSearch(uint8_t* key, int32_t fieldCount, uint16_t partialLength, bool nearest,
                               uint16_t& compared) {
    // The last test keeps fieldCount 0 with a partial length out of this branch: there 0 means
    // that no whole field precedes the partial one, not that all fields count.
    if ((fieldCount < 1 || fieldCount >= indexFieldCount_) && uniqueIndex_ &&
        (fieldCount != 0 || partialLength == 0)) {
        compared = keySize_;
        return FindIndexKey(key, nearest, false);
    }
    // A search on all fields of a non-unique index still runs as a prefix search, because compared
    // has to stop short of the record ID at the end of the key.
    if (!uniqueIndex_ && fieldCount == 0 && partialLength == 0) fieldCount = indexFieldCount_;
    compared = GetKeyPrefixLength(fieldCount);
    if (partialLength != 0) compared = uint16_t(compared + partialLength + 1);
    compared = std::min(compared, keySize_);
    SetLowBytes(key, compared);
    // The result is dropped because the filled key itself need not exist. What decides is whether
    // the key landed on shares the first compared bytes.
    FindIndexKey(key, true, false);
    return GetRecordCount() > 0 && GetKey() && CompareKeys(GetKey(), key, compared) == 0;
}

// After a keyed move: the record, kept off records that left the set, and
// from past the end back onto the last record.
void TDataCursor::SettleAfterFind() {
    RefreshCurrentRecord();
    VerifyCurrentRecord(kDirectionForward);
    // With both flags set there is no stepping back. Otherwise the second check runs backward,
    // since nothing is left ahead of the last record.
    if (isEOF_ && !isBOF_) {
        GotoLastIndexPosition();
        RefreshCurrentRecord();
        VerifyCurrentRecord(kDirectionBackward);
    }
}

bool TDataCursor::Find(bool isKey, const uint8_t* data, int32_t fieldCount, bool nearest,
                       uint16_t partialLength, uint8_t* result) {
    if (GetIsRemote())
        return TRemoteCursorForwarder(*this).RemoteFind(isKey, data, fieldCount, nearest, partialLength,
                                                        result);
    TReadOperation operation(*this);
    if (!data || !IndexOrder()) return false;
    // On the stack: a lookup allocates nothing.
    std::array<uint8_t, kMaxKeySize> key{};
    // A ready-made key must supply keySize_ bytes in the layout of the active index. A record
    // buffer is turned into such a key first.
    if (isKey)
        std::memcpy(key.data(), data, keySize_);
    else
        GetKeyValues(data, key.data());
    uint16_t compared = 0;
    bool found = PrefixSearch(key.data(), fieldCount, partialLength, nearest, compared);
    SettleAfterFind();
    // Settling may have moved on from the record whose key matched, so an exact search compares
    // the record it now stands on. A nearest search accepts the move.
    if (found && !nearest) found = CompareCurrentRecordToKey(key.data(), compared);
    // The buffer is filled on a miss too, with the record the cursor settled on, so only the
    // return value tells a hit.
    if (result) std::memcpy(result, currentRecord_->Data(), recordSize_);
    return found;
}

// Looks for the complete key, without prefix handling. In a non-unique index GetKeyValues adds the
// record's ID, so the buffer must carry the ID of the record wanted and not just its field values.
// The current record is reloaded and result written only on a hit.
bool TDataCursor::ExactFind(const uint8_t* record, uint8_t* result) {
    TReadOperation operation(*this);
    if (!record || !IndexOrder()) return false;
    // On the stack: a lookup allocates nothing.
    std::array<uint8_t, kMaxKeySize> key{};
    GetKeyValues(record, key.data());
    const bool found = FindExactIndexKey(key.data());
    if (found) {
        RefreshCurrentRecord();
        if (result) std::memcpy(result, currentRecord_->Data(), recordSize_);
    }
    return found;
}

bool TDataCursor::CompareFind(const uint8_t* record, int32_t fieldCount) {
    TReadOperation operation(*this);
    if (!record || !IndexOrder()) return false;
    // On the stack: a lookup allocates nothing.
    std::array<uint8_t, kMaxKeySize> key{};
    GetKeyValues(record, key.data());
    bool result;
    // With some of the fields, the answer is whether the prefix of the key landed on does not sort
    // after the search prefix. With 0 or all fields, the whole key is searched, including the
    // record ID in a non-unique index, and FindIndexKey answers.
    if (fieldCount >= 1 && fieldCount < indexFieldCount_) {
        const uint16_t length = GetKeyPrefixLength(fieldCount);
        SetLowBytes(key.data(), length);
        FindIndexKey(key.data(), true, false);
        result = GetRecordCount() > 0 && GetKey() && CompareKeys(GetKey(), key.data(), length) <= 0;
    } else {
        result = FindIndexKey(key.data(), true, false);
    }
    // Past the end there is no record to load, so the cursor goes to the last index position
    // before the refresh.
    if (isEOF_) GotoLastIndexPosition();
    RefreshCurrentRecord();
    return result;
}

// --- Locate ----------------------------------------------------------------------------------

bool TDataCursor::IndexAvailableForFields(uint16_t fieldCount, const uint16_t* fieldNumbers,
                                          bool caseInsensitive, uint8_t& index) {
    if (fieldCount == 0 || !fieldNumbers) return false;
    // Number 0 is the primary index, so the loop runs up to and including the count of secondary
    // indexes. The first fit wins, and index is written only then.
    for (uint8_t candidate = 0; candidate <= GetIndexCount(); ++candidate) {
        const TIndexDefinition& definition = IndexFile().GetIndexDefinition(candidate);
        if (definition.FieldCount < fieldCount) continue;
        bool fits = true;
        for (uint16_t k = 0; k < fieldCount && fits; ++k) {
            // The wanted fields must be the leading fields of the index, in the same order. An
            // index on fields 3, 5, 7 serves a search on 3, 5 but not one on 5, 3 or on 3, 7.
            if (definition.FieldNumbers[k] != fieldNumbers[k]) fits = false;
            const TFieldDefinition* field = DataFile().GetFieldDefinitionByNumber(fieldNumbers[k]);
            // A string field must compare with the case sensitivity asked for.
            if (fits && field && field->DataType == NativeType::String &&
                definition.CaseInsensitive != caseInsensitive)
                fits = false;
        }
        if (fits) {
            index = candidate;
            return true;
        }
    }
    return false;
}

// Searches in the given index and then returns to the active one. If they differ, the record found
// is looked up again by its own key, so that later moves follow the active order.
bool TDataCursor::IndexLocate(uint8_t index, const uint8_t* searchRecord, int32_t fieldCount, bool nearest,
                              uint16_t partialLength, uint8_t* result) {
    const uint8_t active = indexPos_;
    // This also switches the key size and key fields, so the search key must be built after it.
    InternalSetIndexPos(index);
    // On the stack: a lookup allocates nothing.
    std::array<uint8_t, kMaxKeySize> key{};
    GetKeyValues(searchRecord, key.data());
    uint16_t compared = 0;
    bool found;
    try {
        found = PrefixSearch(key.data(), fieldCount, partialLength, nearest, compared);
        SettleAfterFind();
    } catch (...) {
        // Without this, a failed search would leave the cursor working with the key layout of the
        // borrowed index.
        InternalSetIndexPos(active);
        throw;
    }
    InternalSetIndexPos(active);
    if (!found) return false;
    if (index == active) {
        // The key is still in the layout of the active index here, so the settled record can be
        // checked against it directly.
        found = CompareCurrentRecordToKey(key.data(), compared);
    } else if (IndexOrder()) {
        // Stand on the same record in the active order.
        std::vector<uint8_t> own(kMaxKeySize, 0);
        GetKeyValues(currentRecord_->Data(), own.data());
        FindIndexKey(own.data(), true, false);
        RefreshCurrentRecord();
        found = CompareCurrentRecordToKey(own.data(), keySize_);
    } else {
        // Without a key order the record number is the position, so no search is needed.
        isBOF_ = isEOF_ = false;
        currentPhysicalRecord_ = currentRecord_->GetOriginalNumber();
    }
    if (found && result) std::memcpy(result, currentRecord_->Data(), recordSize_);
    return found;
}

bool TDataCursor::RecordMatches(const uint8_t* record, uint16_t fieldCount, const uint16_t* fieldNumbers,
                                const uint8_t* searchRecord, bool caseInsensitive, uint16_t partialLength) {
    for (uint16_t k = 0; k < fieldCount; ++k) {
        const TFieldDefinition* field = DataFile().GetFieldDefinitionByNumber(fieldNumbers[k]);
        if (!field) Raise(QDB_OUTOFRANGE);
        const bool searchNull = searchRecord[field->Offset] == FieldIsNull;
        const bool recordNull = record[field->Offset] == FieldIsNull;
        // NULL matches only NULL. The bytes behind a NULL flag are never compared.
        if (searchNull || recordNull) {
            if (searchNull != recordNull) return false;
            continue;
        }
        const auto* a = reinterpret_cast<const char*>(record + field->Offset + 1);
        const auto* b = reinterpret_cast<const char*>(searchRecord + field->Offset + 1);
        if (field->DataType == NativeType::String) {
            // The partial length shortens only the last field, and only if it is a string. With
            // two string fields and partialLength 2, the first is compared in full and the second
            // on two characters.
            const bool last = k + 1 == fieldCount;
            const uint32_t length = last && partialLength ? partialLength : field->PhysicalSize;
            if (OSCompareStrings(localeID_, a, b, length, caseInsensitive) != 0) return false;
        } else if (std::memcmp(a, b, field->PhysicalSize) != 0) {
            return false;
        }
    }
    return true;
}

// Without a fitting index: the first record of the set whose fields equal
// the search values; when there is none the cursor stays where it was.
bool TDataCursor::ScanLocate(uint16_t fieldCount, const uint16_t* fieldNumbers, const uint8_t* searchRecord,
                             bool caseInsensitive, uint16_t partialLength, uint8_t* result) {
    std::vector<uint8_t> bookmark(std::max<size_t>(GetBookmarkSize(), 1));
    GetBookmark(bookmark.data());
    // The flags are noted before SetToBegin changes them. They decide below whether the bookmark
    // or one of the two ends is restored.
    const bool wasBOF = isBOF_;
    const bool wasEOF = isEOF_;
    SetToBegin();
    for (MoveNext(); !isEOF_ && !(isBOF_ && isEOF_); MoveNext()) {
        if (RecordMatches(currentRecord_->Data(), fieldCount, fieldNumbers, searchRecord, caseInsensitive,
                          partialLength)) {
            if (result) std::memcpy(result, currentRecord_->Data(), recordSize_);
            return true;
        }
    }
    if (!wasBOF && !wasEOF)
        SetToBookmark(bookmark.data(), true, true);
    else if (wasEOF)
        SetToEnd();
    else
        SetToBegin();
    return false;
}

bool TDataCursor::Locate(uint16_t fieldCount, const uint16_t* fieldNumbers, const uint8_t* searchRecord,
                         bool caseInsensitive, uint16_t partialLength, uint8_t* result) {
    if (GetIsRemote())
        return TRemoteCursorForwarder(*this).RemoteLocate(fieldCount, fieldNumbers, searchRecord,
                                                          caseInsensitive, partialLength, result);
    TReadOperation operation(*this);
    if (!searchRecord || fieldCount == 0) return false;
    fieldCount = std::min<uint16_t>(fieldCount, TIndexDefinition::MaxKeyFields);
    uint8_t index = 0;
    // The range keys are laid out for the active index, so while a range is set no other index may
    // be used. The scan then does the work inside the set.
    if (IndexAvailableForFields(fieldCount, fieldNumbers, caseInsensitive, index) &&
        (!rangeActive_ || index == indexPos_)) {
        // The last field is the partial one, leaving one whole field fewer: two fields with
        // partialLength 3 become one whole field plus three characters. PrefixSearch then always
        // takes its prefix path, where nearest plays no part.
        if (partialLength != 0)
            return IndexLocate(index, searchRecord, fieldCount - 1, true, partialLength, result);
        return IndexLocate(index, searchRecord, fieldCount, false, 0, result);
    }
    return ScanLocate(fieldCount, fieldNumbers, searchRecord, caseInsensitive, partialLength, result);
}

// --- Ranges ----------------------------------------------------------------------------------

void TDataCursor::BuildRangeKey(bool isKey, const uint8_t* data, int32_t fieldCount, bool high,
                                std::vector<uint8_t>& key) {
    key.assign(kMaxKeySize, 0);
    if (data) {
        if (isKey)
            std::memcpy(key.data(), data, keySize_);
        else
            GetKeyValues(data, key.data());
    }
    // A bound on fewer than all fields must take in every key with its prefix, and a non-unique
    // bound every record ID. With two 5-byte parts and a 4-byte record ID, fieldCount 1 keeps
    // bytes 0 to 4 and fills 5 to 13, low for the begin and high for the end. A unique key on all
    // fields stays as built.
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
    // Both bounds are built with the key layout of the active index, which is why SetIndexPos
    // cancels the range. Their field counts may differ.
    BuildRangeKey(isKey, begin, beginFieldCount, false, beginRangeKey_);
    BuildRangeKey(isKey, end, endFieldCount, true, endRangeKey_);
    rangeActive_ = true;
    UpdateRange();
    // The filter bitmaps are limited to the range, so they are refreshed after UpdateRange has
    // settled the new bounds.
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

// Only resets the range fields to the whole table, from 1 to the total record count. It neither
// moves the cursor nor refreshes filters, which callers do where they need it.
void TDataCursor::CancelRange() {
    std::fill(beginRangeKey_.begin(), beginRangeKey_.end(), 0);
    std::fill(endRangeKey_.begin(), endRangeKey_.end(), 0);
    rangeStart_ = 1;
    // A remote cursor's set size comes with the server's cursor information.
    if (!GetIsRemote()) rangeEnd_ = isOpen_ ? GetTotalRecordCount() : 0;
    rangeActive_ = false;
}

}  // namespace qdb
