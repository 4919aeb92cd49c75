// Find and locate on the cursor's indexes, or by a scan of its set.
#include "dbengine/cursor/TCursorFinder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

bool TCursorFinder::PrefixSearch(uint8_t* key, int32_t fieldCount, uint16_t partialLength, bool nearest,
                                 uint16_t& compared) {
    if ((fieldCount < 1 || fieldCount >= cursor_.indexFieldCount_) && cursor_.uniqueIndex_ &&
        (fieldCount != 0 || partialLength == 0)) {
        compared = cursor_.keySize_;
        return cursor_.FindIndexKey(key, nearest, false);
    }
    if (!cursor_.uniqueIndex_ && fieldCount == 0 && partialLength == 0) fieldCount = cursor_.indexFieldCount_;
    compared = cursor_.GetKeyPrefixLength(fieldCount);
    if (partialLength != 0) compared = uint16_t(compared + partialLength + 1);
    compared = std::min(compared, cursor_.keySize_);
    cursor_.SetLowBytes(key, compared);
    cursor_.FindIndexKey(key, true, false);
    return cursor_.GetRecordCount() > 0 && cursor_.GetKey() &&
           cursor_.CompareKeys(cursor_.GetKey(), key, compared) == 0;
}

// After a keyed move: the record, kept off records that left the set, and
// from past the end back onto the last record.
void TCursorFinder::SettleAfterFind() {
    cursor_.RefreshCurrentRecord();
    cursor_.VerifyCurrentRecord(kDirectionForward);
    if (cursor_.isEOF_ && !cursor_.isBOF_) {
        cursor_.GotoLastIndexPosition();
        cursor_.RefreshCurrentRecord();
        cursor_.VerifyCurrentRecord(kDirectionBackward);
    }
}

bool TCursorFinder::Find(bool isKey, const uint8_t* data, int32_t fieldCount, bool nearest,
                         uint16_t partialLength, uint8_t* result) {
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteFind(isKey, data, fieldCount, nearest, partialLength,
                                                          result);
    TDataCursor::TReadOperation operation(cursor_);
    if (!data || !cursor_.IndexOrder()) return false;
    // On the stack: a lookup allocates nothing. Not cleared: the key is
    // KeySize bytes, written here in full, and nothing reads past them.
    std::array<uint8_t, kMaxKeySize> key;
    if (isKey)
        std::memcpy(key.data(), data, cursor_.keySize_);
    else
        cursor_.GetKeyValues(data, key.data());
    uint16_t compared = 0;
    bool found = PrefixSearch(key.data(), fieldCount, partialLength, nearest, compared);
    SettleAfterFind();
    if (found && !nearest) found = cursor_.CompareCurrentRecordToKey(key.data(), compared);
    if (result) std::memcpy(result, cursor_.currentRecord_->Data(), cursor_.recordSize_);
    return found;
}

bool TCursorFinder::ExactFind(const uint8_t* record, uint8_t* result) {
    TDataCursor::TReadOperation operation(cursor_);
    if (!record || !cursor_.IndexOrder()) return false;
    // On the stack: a lookup allocates nothing.
    std::array<uint8_t, kMaxKeySize> key{};
    cursor_.GetKeyValues(record, key.data());
    const bool found = cursor_.FindExactIndexKey(key.data());
    if (found) {
        cursor_.RefreshCurrentRecord();
        if (result) std::memcpy(result, cursor_.currentRecord_->Data(), cursor_.recordSize_);
    }
    return found;
}

bool TCursorFinder::CompareFind(const uint8_t* record, int32_t fieldCount) {
    TDataCursor::TReadOperation operation(cursor_);
    if (!record || !cursor_.IndexOrder()) return false;
    // On the stack: a lookup allocates nothing.
    std::array<uint8_t, kMaxKeySize> key{};
    cursor_.GetKeyValues(record, key.data());
    bool result;
    if (fieldCount >= 1 && fieldCount < cursor_.indexFieldCount_) {
        const uint16_t length = cursor_.GetKeyPrefixLength(fieldCount);
        cursor_.SetLowBytes(key.data(), length);
        cursor_.FindIndexKey(key.data(), true, false);
        result = cursor_.GetRecordCount() > 0 && cursor_.GetKey() &&
                 cursor_.CompareKeys(cursor_.GetKey(), key.data(), length) <= 0;
    } else {
        result = cursor_.FindIndexKey(key.data(), true, false);
    }
    if (cursor_.isEOF_) cursor_.GotoLastIndexPosition();
    cursor_.RefreshCurrentRecord();
    return result;
}

// --- Locate ----------------------------------------------------------------------------------

bool TCursorFinder::IndexAvailableForFields(uint16_t fieldCount, const uint16_t* fieldNumbers,
                                            bool caseInsensitive, uint8_t& index) {
    if (fieldCount == 0 || !fieldNumbers) return false;
    for (uint8_t candidate = 0; candidate <= cursor_.GetIndexCount(); ++candidate) {
        const TIndexDefinition& definition = cursor_.IndexFile().GetIndexDefinition(candidate);
        if (definition.FieldCount < fieldCount) continue;
        bool fits = true;
        for (uint16_t k = 0; k < fieldCount && fits; ++k) {
            if (definition.FieldNumbers[k] != fieldNumbers[k]) fits = false;
            const TFieldDefinition* field = cursor_.DataFile().GetFieldDefinitionByNumber(fieldNumbers[k]);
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

bool TCursorFinder::IndexLocate(uint8_t index, const uint8_t* searchRecord, int32_t fieldCount, bool nearest,
                                uint16_t partialLength, uint8_t* result) {
    const uint8_t active = cursor_.indexPos_;
    cursor_.InternalSetIndexPos(index);
    // On the stack: a lookup allocates nothing.
    std::array<uint8_t, kMaxKeySize> key{};
    cursor_.GetKeyValues(searchRecord, key.data());
    uint16_t compared = 0;
    bool found;
    try {
        found = PrefixSearch(key.data(), fieldCount, partialLength, nearest, compared);
        SettleAfterFind();
    } catch (...) {
        cursor_.InternalSetIndexPos(active);
        throw;
    }
    cursor_.InternalSetIndexPos(active);
    if (!found) return false;
    if (index == active) {
        found = cursor_.CompareCurrentRecordToKey(key.data(), compared);
    } else if (cursor_.IndexOrder()) {
        // Stand on the same record in the active order.
        std::vector<uint8_t> own(kMaxKeySize, 0);
        cursor_.GetKeyValues(cursor_.currentRecord_->Data(), own.data());
        cursor_.FindIndexKey(own.data(), true, false);
        cursor_.RefreshCurrentRecord();
        found = cursor_.CompareCurrentRecordToKey(own.data(), cursor_.keySize_);
    } else {
        cursor_.isBOF_ = cursor_.isEOF_ = false;
        cursor_.currentPhysicalRecord_ = cursor_.currentRecord_->GetOriginalNumber();
    }
    if (found && result) std::memcpy(result, cursor_.currentRecord_->Data(), cursor_.recordSize_);
    return found;
}

bool TCursorFinder::RecordMatches(const uint8_t* record, uint16_t fieldCount, const uint16_t* fieldNumbers,
                                  const uint8_t* searchRecord, bool caseInsensitive, uint16_t partialLength) {
    for (uint16_t k = 0; k < fieldCount; ++k) {
        const TFieldDefinition* field = cursor_.DataFile().GetFieldDefinitionByNumber(fieldNumbers[k]);
        if (!field) cursor_.Raise(QDB_OUTOFRANGE);
        const bool searchNull = searchRecord[field->Offset] == FieldIsNull;
        const bool recordNull = record[field->Offset] == FieldIsNull;
        if (searchNull || recordNull) {
            if (searchNull != recordNull) return false;
            continue;
        }
        const auto* a = reinterpret_cast<const char*>(record + field->Offset + 1);
        const auto* b = reinterpret_cast<const char*>(searchRecord + field->Offset + 1);
        if (field->DataType == NativeType::String) {
            const bool last = k + 1 == fieldCount;
            const uint32_t length = last && partialLength ? partialLength : field->PhysicalSize;
            if (OSCompareStrings(cursor_.localeID_, a, b, length, caseInsensitive) != 0) return false;
        } else if (std::memcmp(a, b, field->PhysicalSize) != 0) {
            return false;
        }
    }
    return true;
}

// Without a fitting index: the first record of the set whose fields equal
// the search values; when there is none the cursor stays where it was.
bool TCursorFinder::ScanLocate(uint16_t fieldCount, const uint16_t* fieldNumbers, const uint8_t* searchRecord,
                               bool caseInsensitive, uint16_t partialLength, uint8_t* result) {
    std::vector<uint8_t> bookmark(std::max<size_t>(cursor_.GetBookmarkSize(), 1));
    cursor_.GetBookmark(bookmark.data());
    const bool wasBOF = cursor_.isBOF_;
    const bool wasEOF = cursor_.isEOF_;
    cursor_.SetToBegin();
    for (cursor_.MoveNext(); !cursor_.isEOF_ && !(cursor_.isBOF_ && cursor_.isEOF_); cursor_.MoveNext()) {
        if (RecordMatches(cursor_.currentRecord_->Data(), fieldCount, fieldNumbers, searchRecord,
                          caseInsensitive, partialLength)) {
            if (result) std::memcpy(result, cursor_.currentRecord_->Data(), cursor_.recordSize_);
            return true;
        }
    }
    if (!wasBOF && !wasEOF)
        cursor_.SetToBookmark(bookmark.data(), true, true);
    else if (wasEOF)
        cursor_.SetToEnd();
    else
        cursor_.SetToBegin();
    return false;
}

bool TCursorFinder::Locate(uint16_t fieldCount, const uint16_t* fieldNumbers, const uint8_t* searchRecord,
                           bool caseInsensitive, uint16_t partialLength, uint8_t* result) {
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteLocate(fieldCount, fieldNumbers, searchRecord,
                                                            caseInsensitive, partialLength, result);
    TDataCursor::TReadOperation operation(cursor_);
    if (!searchRecord || fieldCount == 0) return false;
    fieldCount = std::min<uint16_t>(fieldCount, TIndexDefinition::MaxKeyFields);
    uint8_t index = 0;
    if (IndexAvailableForFields(fieldCount, fieldNumbers, caseInsensitive, index) &&
        (!cursor_.rangeActive_ || index == cursor_.indexPos_)) {
        if (partialLength != 0)
            return IndexLocate(index, searchRecord, fieldCount - 1, true, partialLength, result);
        return IndexLocate(index, searchRecord, fieldCount, false, 0, result);
    }
    return ScanLocate(fieldCount, fieldNumbers, searchRecord, caseInsensitive, partialLength, result);
}

}  // namespace qdb
