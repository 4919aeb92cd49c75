// Keys of the active index: selection, key information, building and
// comparing keys.
//
// A key is, per key field, a flag byte (1 value, 0 NULL) and the value in
// order-preserving form (GetIndexedSize bytes), then in a non-unique index
// the record ID as 4 order-preserving bytes, which makes every key distinct.
#include <algorithm>
#include <array>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/FieldCompare.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TFilterBitmaps.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbNumbers.h"

namespace qdb {

namespace {

// Compares as unsigned bytes and reduces the result to -1, 0 or 1, since memcmp promises only the
// sign. CompareKeys negates it for descending fields.
int CompareBytes(const uint8_t* a, const uint8_t* b, size_t length) {
    const int c = std::memcmp(a, b, length);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The null indicator and the 4 bytes of a number's key part.
constexpr uint16_t kNumberKeyPart = 5;

// An integer, date or time field of the record itself (not the record ID
// or hash, which the record keeps elsewhere).
bool KeyNumberInPlace(const TFieldDefinition& field) {
    // For these fields GetKeyValues can skip InternalGetField and the scratch buffer, because the
    // 4 bytes lie in the record right after the NULL flag.
    const bool number = field.DataType == NativeType::Integer || field.DataType == NativeType::Date ||
                        field.DataType == NativeType::Time;
    return number && field.PhysicalSize == 4 && field.FieldNo != RecordIDFieldNo &&
           field.FieldNo != RecordHashFieldNo;
}

}  // namespace

// Switches the key layout but does not move the cursor or touch the range, which SetIndexPos does.
// The early return needs a loaded key size, unless the position is one that has no index
// definition.
void TDataCursor::InternalSetIndexPos(uint8_t index) {
    if (index == indexPos_ && (keySize_ != 0 || index >= kIndexDefinitionCount)) return;
    indexPos_ = index;
    ApplyKeyInformation();
}

// Only marks the cached entries as stale. The active key fields keep their values until
// ApplyKeyInformation runs, so after a definition change callers set indexPos_ to kNoIndexPos
// before selecting an index.
void TDataCursor::ClearKeyInformation() {
    for (TKeyInformation& information : keyInformation_) information.Valid = false;
}

// Reloads only the active index; the entries of the others stay cached.
void TDataCursor::InternalUpdateKeyInformation() {
    if (indexPos_ < kIndexDefinitionCount) keyInformation_[indexPos_].Valid = false;
    ApplyKeyInformation();
}

void TDataCursor::ApplyKeyInformation() {
    // Everything is first set to the state of a cursor without an index. With no table, or in
    // physical order, the early return below leaves it so, with a key size of 0.
    keyFields_ = {};
    indexName_ = &kNoIndexName;
    keySize_ = 0;
    indexFieldCount_ = 0;
    uniqueIndex_ = caseInsensitiveIndex_ = noKeyStatistics_ = false;
    plainKeyCompare_ = true;
    if (!dataTable_ || indexPos_ >= kIndexDefinitionCount) return;
    TKeyInformation& information = keyInformation_[indexPos_];
    if (!information.Valid) {
        const TIndexDefinition& definition = IndexFile().GetIndexDefinition(indexPos_);
        // The entry starts empty because the fields are appended one by one. Valid is set last, so
        // an error halfway leaves an entry that will be built again.
        information = TKeyInformation{};
        information.Name = definition.Name;
        information.KeySize = definition.KeySize;
        information.FieldCount = definition.FieldCount;
        information.Unique = definition.Unique;
        information.CaseInsensitive = definition.CaseInsensitive;
        information.NoKeyStatistics = definition.NoKeyStatistics;
        for (uint8_t k = 0; k < definition.FieldCount && k < TIndexDefinition::MaxKeyFields; ++k) {
            TKeyField key;
            key.Field = DataFile().GetFieldDefinitionByNumber(definition.FieldNumbers[k]);
            if (!key.Field) Raise(QDB_INDEXCORRUPT);
            key.Size = uint16_t(GetIndexedSize(*key.Field) + 1);
            key.Descending = definition.FieldDescending[k];
            key.LocaleString = localeID_ != 0 && key.Field->DataType == NativeType::String;
            // A plain byte comparison gives the right order only if no field is descending and no
            // string follows a locale. One such field sends the whole index through the
            // field-by-field comparison.
            if (key.Descending || key.LocaleString) information.PlainCompare = false;
            // The scratch buffer must hold the largest field value plus one byte.
            information.ScratchSize =
                std::max<size_t>(information.ScratchSize, size_t(key.Field->PhysicalSize) + 1);
            information.Fields.push_back(key);
        }
        // The text index compares its words with the locale.
        if (indexPos_ == kTextIndexNumber) information.PlainCompare = false;
        information.Valid = true;
    }
    indexName_ = &information.Name;
    keySize_ = information.KeySize;
    indexFieldCount_ = information.FieldCount;
    uniqueIndex_ = information.Unique;
    caseInsensitiveIndex_ = information.CaseInsensitive;
    noKeyStatistics_ = information.NoKeyStatistics;
    plainKeyCompare_ = information.PlainCompare;
    keyFields_ = information.Fields;
    // The buffer only grows, so switching between indexes does not allocate again once the largest
    // has been seen.
    if (keyScratch_.size() < information.ScratchSize) keyScratch_.assign(information.ScratchSize, 0);
}

void TDataCursor::SetIndexPos(uint8_t index) {
    if (GetIsRemote()) return TRemoteCursorForwarder(*this).RemoteSetIndexPos(index);
    TReadOperation operation(*this);
    if (index != kPhysicalIndexPos && index >= kIndexDefinitionCount) Raise(QDB_OUTOFRANGE);
    // Accepted are physical order, 0 up to the index count, and the text index, whose number lies
    // outside that count.
    if (index != kPhysicalIndexPos && index > GetIndexCount() && index != kTextIndexNumber)
        Raise(QDB_OUTOFRANGE);
    // Noted before anything changes: a cursor on a record stays on that record in the new order,
    // while one at either end goes to the beginning.
    const bool onRecord = !isBOF_ && !isEOF_;
    const bool hadRange = rangeActive_;
    CancelRange();
    InternalSetIndexPos(index);
    // The filters' bitmaps were limited to the range that is gone.
    if (hadRange) Bitmaps().RefreshFilters();
    if (currentPage_) currentPage_->Initialize(index);
    currentKeyPos_ = currentKeyNumber_ = 0;
    if (onRecord) {
        RepositionCurrentRecord();
    } else {
        ResetIndexPosition();
        SetToBegin();
    }
}

void TDataCursor::SetIndexName(std::string_view name) {
    if (indexPos_ != kPhysicalIndexPos && indexPos_ < kIndexDefinitionCount &&
        AnsiSameText(name, GetIndexName()))
        return;
    if (remote_) {
        TRemoteCursorForwarder(*this).RemoteSetIndexName(name);
        return;
    }
    for (uint8_t n = 0; n <= GetIndexCount(); ++n) {
        if (AnsiSameText(IndexFile().GetIndexDefinition(n).Name, name)) {
            SetIndexPos(n);
            return;
        }
    }
    RaiseStructureError(QDB_INVALIDINDEXNAME, {}, name);
}

bool TDataCursor::IsUniqueIndex(uint8_t index) {
    // The range test comes first, so physical order and other positions without a definition give
    // false without a lookup.
    return index < kIndexDefinitionCount && IndexFile().GetIndexDefinition(index).Unique;
}

uint8_t TDataCursor::GetIndexCount() {
    return IndexFile().GetIndexCount();
}

bool TDataCursor::GetInTransaction() {
    return dataTable_ && dataTable_->GetInTransaction();
}

// --- Building keys -------------------------------------------------------------------------

void TDataCursor::GetKeyValues(const uint8_t* record, uint8_t* key) {
    // Every byte of the key is written once: the parts in turn, then the
    // suffix, then zeros to the end.
    uint16_t offset = 0;
    for (const TKeyField& k : keyFields_) {
        const TFieldDefinition& field = *k.Field;
        const uint16_t end = uint16_t(offset + k.Size);
        // The size tests make sure that exactly the flag and 4 bytes are written and that they lie
        // within the key.
        if (KeyNumberInPlace(field) && k.Size == kNumberKeyPart && end <= keySize_) {
            // A stored 4-byte number is read where it lies, after its null byte.
            const uint8_t* stored = record + field.Offset;
            if (stored[0] == FieldIsNull) {
                // Flag and value are all zero, so NULL sorts before every value in ascending order
                // and all NULLs give the same part.
                std::memset(key + offset, 0, kNumberKeyPart);
            } else {
                key[offset] = 1;
                PrepareDataForIndex(field, stored + 1, key + offset, caseInsensitiveIndex_,
                                    int32_t(localeID_));
            }
            offset = end;
            continue;
        }
        // The part is cleared first, so that bytes a short value does not fill are zero and equal
        // values give equal keys.
        if (offset < keySize_) std::memset(key + offset, 0, size_t(std::min(end, keySize_) - offset));
        bool isNull = false;
        InternalGetField(field, record, keyScratch_.data(), isNull);
        key[offset] = isNull ? 0 : 1;
        if (!isNull)
            PrepareDataForIndex(field, keyScratch_.data(), key + offset, caseInsensitiveIndex_,
                                int32_t(localeID_));
        offset = end;
    }
    // Changing the bits makes byte order follow number order. With one integer field the key has 9
    // bytes: 0 is the flag, 1 to 4 the value, 5 to 8 the record ID. Records 12 and 30 with the
    // same value differ only in the last four, and 12 comes first.
    if (!uniqueIndex_ && offset + NonUniqueKeySuffixSize <= keySize_) {
        FlipIntegerBits(GetRecordID(record), key + offset);
        offset = uint16_t(offset + NonUniqueKeySuffixSize);
    }
    if (offset < keySize_) std::memset(key + offset, 0, size_t(keySize_ - offset));
}

// Builds the current record's key in the active layout, so the key passed in must belong to the
// same index. A length that ends before the record ID makes records with equal fields match.
bool TDataCursor::CompareCurrentRecordToKey(const uint8_t* key, uint16_t length) {
    // On the stack, not cleared: GetKeyValues writes all KeySize bytes.
    std::array<uint8_t, kMaxKeySize> current;
    GetKeyValues(currentRecord_->Data(), current.data());
    return CompareKeys(key, current.data(), length) == 0;
}

// Adds up whole parts, flag bytes included, but never the record ID. With parts of 5 and 21 bytes,
// one field gives 5 and two give 26. A larger count also gives 26, and 0 gives 0.
uint16_t TDataCursor::GetKeyPrefixLength(int32_t fieldCount) const {
    uint16_t length = 0;
    for (int32_t k = 0; k < fieldCount && k < int32_t(keyFields_.size()); ++k)
        length = uint16_t(length + keyFields_[size_t(k)].Size);
    return length;
}

// Lowest and highest per byte, turned round in descending fields, so that
// a filled key lies before (after) every key sharing its prefix.
void TDataCursor::SetLowBytes(uint8_t* key, uint16_t length) const {
    uint16_t offset = 0;
    for (const TKeyField& k : keyFields_) {
        const uint16_t end = uint16_t(offset + k.Size);
        // Starting at the larger of offset and length leaves the prefix alone, even if it ends
        // inside a part. With an ascending part of 21 bytes, a descending one of 5 and length 4,
        // bytes 4 to 20 become 0x00 and 21 to 25 become 0xFF.
        for (uint16_t i = std::max(offset, length); i < end && i < keySize_; ++i)
            key[i] = k.Descending ? 0xFF : 0x00;
        offset = end;
    }
    // The record ID is compared in ascending order whatever the fields do, so its lowest bytes are
    // 0x00.
    for (uint16_t i = std::max(offset, length); i < keySize_; ++i) key[i] = 0x00;
}

void TDataCursor::SetHighBytes(uint8_t* key, uint16_t length) const {
    uint16_t offset = 0;
    for (const TKeyField& k : keyFields_) {
        const uint16_t end = uint16_t(offset + k.Size);
        // The mirror image of SetLowBytes: 0xFF sorts last in an ascending part and 0x00 in a
        // descending one, where the comparison is turned round.
        for (uint16_t i = std::max(offset, length); i < end && i < keySize_; ++i)
            key[i] = k.Descending ? 0x00 : 0xFF;
        offset = end;
    }
    for (uint16_t i = std::max(offset, length); i < keySize_; ++i) key[i] = 0xFF;
}

// --- Comparing keys ------------------------------------------------------------------------

int TDataCursor::CompareKeys(const uint8_t* a, const uint8_t* b, uint16_t length) const {
    // Keys of the text index have a fixed layout: 3 bytes, 61 bytes of text from offset 3, then 4
    // bytes from offset 64. All of it is compared, and length is ignored.
    if (indexPos_ == kTextIndexNumber) {
        int c = CompareBytes(a, b, 3);
        if (c != 0) return c;
        c = OSCompareStrings(localeID_, reinterpret_cast<const char*>(a + 3),
                             reinterpret_cast<const char*>(b + 3), 61, false);
        if (c != 0) return c < 0 ? -1 : 1;
        return CompareBytes(a + 64, b + 64, 4);
    }
    if (plainKeyCompare_) return CompareBytes(a, b, length);
    uint16_t offset = 0;
    for (const TKeyField& k : keyFields_) {
        if (offset >= length) return 0;
        // The last part may be cut short by length. A length of 4 on a string part of 21 bytes
        // compares the flag and three characters.
        const uint16_t size = std::min<uint16_t>(k.Size, uint16_t(length - offset));
        int c;
        if (k.LocaleString) {
            // The flag is compared apart from the text, so that NULL is told from a value before
            // the locale comes in. If length covers only the flag, the text is not read.
            c = CompareBytes(a + offset, b + offset, 1);
            if (c == 0 && size > 1) {
                c = OSCompareStrings(localeID_, reinterpret_cast<const char*>(a + offset + 1),
                                     reinterpret_cast<const char*>(b + offset + 1), uint32_t(size - 1),
                                     false);
                c = c < 0 ? -1 : c > 0 ? 1 : 0;
            }
        } else {
            c = CompareBytes(a + offset, b + offset, size);
        }
        // Stored bytes are the same for both directions. Only this change of sign makes a field
        // descending, and with it NULL sorts last there.
        if (c != 0) return k.Descending ? -c : c;
        offset = uint16_t(offset + size);
    }
    // The record-ID suffix of a non-unique index.
    if (offset < length) return CompareBytes(a + offset, b + offset, size_t(length - offset));
    return 0;
}

}  // namespace qdb
