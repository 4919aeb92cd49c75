// The word index (index 31): one key per word of every text-indexed string
// or memo field of a record, kept in step by the record writes and read by
// word conditions. Key: flag 1, the field number big-endian, the word
// upper-cased under the table's locale, the record ID with its top bit
// flipped; the entry's record number is the record's slot.
//
// The upkeep runs inside a record write: the caller holds the write lock and
// its journal undoes the keys with everything else when the write fails.
// Memo values are read straight from their chains (never through an open,
// whose change detection would move the cursor under the write).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexDiagnostics.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TPage.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

constexpr size_t kTextKeySize = 68;
constexpr size_t kTextKeyWordOffset = 3;
constexpr size_t kUpkeepKeyWordSize = 61;
constexpr size_t kTextKeyPrefixSize = 3;
// Field numbers listed for the word index, ended by 0.
constexpr size_t kMaxTextIndexFields = 128;
// Inside a BLOB field: null flag, first block (or negated handle), signature.
constexpr size_t kBlobFirstBlockOffset = 1;
constexpr size_t kUpkeepBlobSignatureOffset = 5;

bool IsIndexableField(const TFieldDefinition& field) {
    return field.DataType == NativeType::String ||
           (field.DataType == NativeType::Blob && field.SubType == NativeSubType::Memo);
}

}  // namespace

// --- Which fields ------------------------------------------------------------------------------

bool TDataCursor::IsTextIndexed(uint16_t fieldNumber) {
    if (!isOpen_ || fieldNumber == 0) return false;
    const TIndexDefinition& text = IndexFile().GetIndexDefinition(kTextIndexNumber);
    for (size_t k = 0; k < kMaxTextIndexFields && k < TIndexDefinition::MaxKeyFields; ++k) {
        if (text.FieldNumbers[k] == 0) return false;
        if (text.FieldNumbers[k] == fieldNumber) return true;
    }
    return false;
}

std::vector<const TFieldDefinition*> TDataCursor::TextIndexedFields() {
    std::vector<const TFieldDefinition*> fields;
    if (!isOpen_) return fields;
    const TIndexDefinition& text = IndexFile().GetIndexDefinition(kTextIndexNumber);
    for (size_t k = 0; k < kMaxTextIndexFields && k < TIndexDefinition::MaxKeyFields; ++k) {
        const uint16_t number = text.FieldNumbers[k];
        if (number == 0) break;
        const TFieldDefinition* field = GetPhysicalFieldDefinitionByNumber(number);
        // Other types may stand in the list; they are not indexed.
        if (field && IsIndexableField(*field)) fields.push_back(field);
    }
    return fields;
}

// --- Keys of one text --------------------------------------------------------------------------

void TDataCursor::TextKeyOf(const TFieldDefinition& field, const std::string& word, int32_t recordID,
                            uint8_t* key) {
    char upper[kUpkeepKeyWordSize + 1] = {};
    std::memcpy(upper, word.data(), std::min(word.size(), kUpkeepKeyWordSize));
    OSUpperString(localeID_, upper);
    BuildTextKey(AlterMode ? field.FieldPos : field.FieldNo, std::string_view(upper, std::strlen(upper)),
                 recordID, key);
}

void TDataCursor::TextWordsOf(const TFieldDefinition& field, const std::string& text,
                              TLocaleStringList& words) {
    CreateWordsList(GetTableName(), field.Name, false, false, words, text.data(), int32_t(text.size()));
    int index = 0;
    for (int i = words.Count(); i-- > 0;)
        if (TextStopWords.Find(words.Strings(i), index)) words.Delete(i);
}

void TDataCursor::AddTextKeyValues(const TFieldDefinition& field, int32_t recordNumber, int32_t recordID,
                                   const std::string& text) {
    TLocaleStringList words;
    TextWordsOf(field, text, words);
    InternalSetIndexPos(kTextIndexNumber);
    uint8_t key[kTextKeySize];
    for (int i = 0; i < words.Count(); ++i) {
        TextKeyOf(field, words.Strings(i), recordID, key);
        AddIndexKey(key, recordNumber);
    }
}

void TDataCursor::RemoveTextKeyValues(const TFieldDefinition& field, int32_t recordID,
                                      const std::string& text) {
    TLocaleStringList words;
    TextWordsOf(field, text, words);
    InternalSetIndexPos(kTextIndexNumber);
    uint8_t key[kTextKeySize];
    for (int i = 0; i < words.Count(); ++i) {
        TextKeyOf(field, words.Strings(i), recordID, key);
        // A key that is not there is no fault here.
        if (SearchIndexKeys(key)) RemoveIndexKey(key);
    }
}

bool TDataCursor::ModifyTextKeyValues(const TFieldDefinition& field, const std::string& newText,
                                      const std::string& oldText, int32_t newID, int32_t oldID,
                                      int32_t recordNumber) {
    TLocaleStringList added, removed;
    TextWordsOf(field, newText, added);
    TextWordsOf(field, oldText, removed);
    if (newID == oldID) {
        int index = 0;
        for (int i = added.Count(); i-- > 0;) {
            if (!removed.Find(added.Strings(i), index)) continue;
            removed.Delete(index);
            added.Delete(i);
        }
    }
    InternalSetIndexPos(kTextIndexNumber);
    uint8_t key[kTextKeySize];
    bool changed = false;
    for (int i = 0; i < removed.Count(); ++i) {
        TextKeyOf(field, removed.Strings(i), oldID, key);
        if (!SearchIndexKeys(key)) continue;
        RemoveIndexKey(key);
        changed = true;
    }
    for (int i = 0; i < added.Count(); ++i) {
        TextKeyOf(field, added.Strings(i), newID, key);
        AddIndexKey(key, recordNumber);
        changed = true;
    }
    return changed;
}

bool TDataCursor::VerifyTextKeyValues(const TFieldDefinition& field, int32_t recordNumber, int32_t recordID,
                                      const std::string& text) {
    TLocaleStringList words;
    TextWordsOf(field, text, words);
    InternalSetIndexPos(kTextIndexNumber);
    uint8_t key[kTextKeySize];
    for (int i = 0; i < words.Count(); ++i) {
        TextKeyOf(field, words.Strings(i), recordID, key);
        if (!TIndexDiagnostics(*this).VerifyIndexKey(key, recordNumber)) return false;
    }
    return true;
}

// --- Values of a record ------------------------------------------------------------------------

std::string TDataCursor::StoredMemoText(const TFieldDefinition& field, const uint8_t* record) {
    if (record[field.Offset] == FieldIsNull) return {};
    const int32_t value = ReadInt32LE(record + field.Offset + kBlobFirstBlockOffset);
    if (value < 0) {
        // Open: the value as it stands in memory.
        int32_t index = 0;
        if (!blobs_->ValidBlobBufferHandle(-value, index)) Raise(QDB_INVALIDBLOBHANDLE);
        const TBlobBuffer& open = blobs_->GetBlobBuffer(index);
        return std::string(reinterpret_cast<const char*>(open.Data()), size_t(open.Size()));
    }
    TBlobBuffer buffer(Engine(), field);
    buffer.FirstBlockNumber = value;
    buffer.BlobSignature = ReadInt32LE(record + field.Offset + kUpkeepBlobSignatureOffset);
    bool changed = true;
    // Under the write lock the chain cannot change; a stale cache is read again once.
    for (int attempt = 0; changed && attempt < 2; ++attempt) blobs_->ReadBlob(buffer, changed);
    if (changed) Raise(QDB_MEMOCORRUPT);
    return std::string(reinterpret_cast<const char*>(buffer.Data()), size_t(buffer.Size()));
}

std::string TDataCursor::TextFieldValue(const TFieldDefinition& field, const uint8_t* record) {
    if (field.DataType == NativeType::Blob) return StoredMemoText(field, record);
    if (record[field.Offset] == FieldIsNull) return {};
    const char* text = reinterpret_cast<const char*>(record + field.Offset + 1);
    return std::string(text, strnlen(text, field.PhysicalSize));
}

// Whether the record image holds a changed value of the memo (an open, modified buffer).
bool TDataCursor::MemoChangedInImage(const TFieldDefinition& field, const uint8_t* record) {
    if (record[field.Offset] == FieldIsNull) return false;
    const int32_t value = ReadInt32LE(record + field.Offset + kBlobFirstBlockOffset);
    int32_t index = 0;
    return value < 0 && blobs_->ValidBlobBufferHandle(-value, index) && blobs_->GetBlobBuffer(index).Modified;
}

void TDataCursor::AddTextIndexes(const uint8_t* record, int32_t recordNumber) {
    // Most tables have no text index: an append asks no more than that.
    if (!isOpen_ || IndexFile().GetIndexDefinition(kTextIndexNumber).FieldNumbers[0] == 0) return;
    const int32_t id = GetRecordID(record);
    for (const TFieldDefinition* field : TextIndexedFields())
        AddTextKeyValues(*field, recordNumber, id, TextFieldValue(*field, record));
}

void TDataCursor::CreateTextIndexes(const uint8_t* record, int32_t recordNumber) {
    AddTextIndexes(record, recordNumber);
}

bool TDataCursor::VerifyTextIndexes(const uint8_t* record, int32_t recordNumber) {
    const int32_t id = GetRecordID(record);
    for (const TFieldDefinition* field : TextIndexedFields())
        if (!VerifyTextKeyValues(*field, recordNumber, id, TextFieldValue(*field, record))) return false;
    return true;
}

bool TDataCursor::ModifyTextIndexes(const uint8_t* newRecord, const uint8_t* oldRecord,
                                    int32_t recordNumber) {
    const int32_t newID = GetRecordID(newRecord);
    const int32_t oldID = GetRecordID(oldRecord);
    bool changed = false;
    for (const TFieldDefinition* field : TextIndexedFields()) {
        const bool memo = field->DataType == NativeType::Blob;
        if (memo && newID == oldID && !MemoChangedInImage(*field, newRecord)) continue;
        if (!memo && newRecord[field->Offset] == FieldIsNull && oldRecord[field->Offset] == FieldIsNull)
            continue;
        if (ModifyTextKeyValues(*field, TextFieldValue(*field, newRecord), TextFieldValue(*field, oldRecord),
                                newID, oldID, recordNumber))
            changed = true;
    }
    return changed;
}

void TDataCursor::RemoveTextIndexes(const uint8_t* record) {
    const int32_t id = GetRecordID(record);
    for (const TFieldDefinition* field : TextIndexedFields())
        RemoveTextKeyValues(*field, id, TextFieldValue(*field, record));
}

// --- Searching the word index ------------------------------------------------------------------

bool TDataCursor::TryWalkTextKeys(const uint8_t* low,
                                  const std::function<bool(const uint8_t*, int32_t)>& visit) {
    TPage* page = nullptr;
    int32_t position = 0, keyNumber = 0;
    bool restart = false, equal = false;
    if (!DescendTo(low, TDescent::LowerBound, page, position, keyNumber, restart, equal)) {
        if (page) ReleasePage(page);
        return !restart;
    }
    bool more = CompareKeys(page->GetKey(position), low, keySize_) >= 0;
    while (more) {
        const uint8_t* key = page->GetKey(position);
        // Only the field's own keys.
        if (std::memcmp(key, low, kTextKeyPrefixSize) != 0) break;
        if (!visit(key, page->GetRecordNumber(position))) break;
        bool moved = false;
        more = ScanForward(page, keyNumber, position, restart, moved);
    }
    if (page) ReleasePage(page);
    return !restart;
}

void TDataCursor::WalkTextKeys(const uint8_t* low,
                               const std::function<bool(const uint8_t*, int32_t)>& visit) {
    TIndexPosSaver saved(*this);
    const int32_t heldBefore = readLocks_;
    InternalSetIndexPos(kTextIndexNumber);
    try {
        // A walk that met a changed page starts again; visiting a key twice is harmless.
        while (!TryWalkTextKeys(low, visit)) {
        }
    } catch (...) {
        ReleaseReadLocksTo(heldBefore);
        throw;
    }
    ReleaseReadLocksTo(heldBefore);
}

void TDataCursor::BuildTextSearchBitmap(TRecordsBitmap& bitmap, uint16_t fieldNumber,
                                        std::string_view fieldName, const char* text, int32_t length) {
    TLocaleStringList search;
    CreateWordsList(GetTableName(), fieldName, true, false, search, text, length);
    bitmap.ClearBits();
    const TFieldDefinition* field = GetPhysicalFieldDefinitionByNumber(fieldNumber);
    if (!field) return;
    TRecordsBitmap work;
    bool first = true;
    int index = 0;
    for (int i = 0; i < search.Count(); ++i) {
        std::string word = search.Strings(i);
        const bool prefix = !word.empty() && word.back() == '*';
        if (prefix)
            word.pop_back();
        else if (TextStopWords.Find(word, index))
            continue;
        work.Assign(bitmap);
        work.ClearBits();
        uint8_t low[kTextKeySize];
        // From the lowest key of the word (or of the prefix) on: record IDs sort signed.
        TextKeyOf(*field, word, int32_t(0x80000000u), low);
        const std::string wanted(
            reinterpret_cast<const char*>(low + kTextKeyWordOffset),
            strnlen(reinterpret_cast<const char*>(low + kTextKeyWordOffset), kUpkeepKeyWordSize));
        WalkTextKeys(low, [&](const uint8_t* key, int32_t record) {
            const char* stored = reinterpret_cast<const char*>(key + kTextKeyWordOffset);
            if (prefix) {
                // A collation need not keep the words of a prefix together: the
                // field's keys are walked to the end and each one is tested.
                if (strnlen(stored, kUpkeepKeyWordSize) >= wanted.size() &&
                    std::memcmp(stored, wanted.data(), wanted.size()) == 0 && record >= 1 &&
                    record <= work.NumOfBits())
                    work.SetBit(record);
                return true;
            }
            if (OSCompareStrings(localeID_, stored, reinterpret_cast<const char*>(low + kTextKeyWordOffset),
                                 kUpkeepKeyWordSize, false) != 0)
                return false;
            if (record >= 1 && record <= work.NumOfBits()) work.SetBit(record);
            return true;
        });
        if (first) {
            bitmap.Assign(work);
            first = false;
        } else {
            bitmap.AndBits(work);
        }
    }
}

}  // namespace qdb
