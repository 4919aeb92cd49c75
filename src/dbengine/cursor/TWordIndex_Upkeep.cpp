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
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexDiagnostics.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/TWordIndex.h"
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

bool TWordIndex::IsIndexedField(uint16_t fieldNumber) {
    if (!cursor_.isOpen_ || fieldNumber == 0) return false;
    const TIndexDefinition& text = cursor_.IndexFile().GetIndexDefinition(kTextIndexNumber);
    for (size_t k = 0; k < kMaxTextIndexFields && k < TIndexDefinition::MaxKeyFields; ++k) {
        if (text.FieldNumbers[k] == 0) return false;
        if (text.FieldNumbers[k] == fieldNumber) return true;
    }
    return false;
}

std::vector<const TFieldDefinition*> TWordIndex::IndexedFields() {
    std::vector<const TFieldDefinition*> fields;
    if (!cursor_.isOpen_) return fields;
    const TIndexDefinition& text = cursor_.IndexFile().GetIndexDefinition(kTextIndexNumber);
    for (size_t k = 0; k < kMaxTextIndexFields && k < TIndexDefinition::MaxKeyFields; ++k) {
        const uint16_t number = text.FieldNumbers[k];
        if (number == 0) break;
        const TFieldDefinition* field = cursor_.Fields().GetPhysicalFieldDefinitionByNumber(number);
        // Other types may stand in the list; they are not indexed.
        if (field && IsIndexableField(*field)) fields.push_back(field);
    }
    return fields;
}

// --- Keys of one text --------------------------------------------------------------------------

void TWordIndex::KeyOf(const TFieldDefinition& field, const std::string& word, int32_t recordID,
                       uint8_t* key) {
    char upper[kUpkeepKeyWordSize + 1] = {};
    std::memcpy(upper, word.data(), std::min(word.size(), kUpkeepKeyWordSize));
    OSUpperString(cursor_.localeID_, upper);
    BuildKey(cursor_.AlterMode ? field.FieldPos : field.FieldNo, std::string_view(upper, std::strlen(upper)),
             recordID, key);
}

void TWordIndex::WordsOf(const TFieldDefinition& field, const std::string& text, TLocaleStringList& words) {
    CreateWordsList(cursor_.GetTableName(), field.Name, false, false, words, text.data(),
                    int32_t(text.size()));
    int index = 0;
    for (int i = words.Count(); i-- > 0;)
        if (stopWords_.Find(words.Strings(i), index)) words.Delete(i);
}

void TWordIndex::AddKeyValues(const TFieldDefinition& field, int32_t recordNumber, int32_t recordID,
                              const std::string& text) {
    TLocaleStringList words;
    WordsOf(field, text, words);
    cursor_.InternalSetIndexPos(kTextIndexNumber);
    uint8_t key[kTextKeySize];
    for (int i = 0; i < words.Count(); ++i) {
        KeyOf(field, words.Strings(i), recordID, key);
        cursor_.TreeWriter().AddIndexKey(key, recordNumber);
    }
}

void TWordIndex::RemoveKeyValues(const TFieldDefinition& field, int32_t recordID, const std::string& text) {
    TLocaleStringList words;
    WordsOf(field, text, words);
    cursor_.InternalSetIndexPos(kTextIndexNumber);
    uint8_t key[kTextKeySize];
    for (int i = 0; i < words.Count(); ++i) {
        KeyOf(field, words.Strings(i), recordID, key);
        // A key that is not there is no fault here.
        if (cursor_.SearchIndexKeys(key)) cursor_.TreeWriter().RemoveIndexKey(key);
    }
}

bool TWordIndex::ModifyKeyValues(const TFieldDefinition& field, const std::string& newText,
                                 const std::string& oldText, int32_t newID, int32_t oldID,
                                 int32_t recordNumber) {
    TLocaleStringList added, removed;
    WordsOf(field, newText, added);
    WordsOf(field, oldText, removed);
    if (newID == oldID) {
        int index = 0;
        for (int i = added.Count(); i-- > 0;) {
            if (!removed.Find(added.Strings(i), index)) continue;
            removed.Delete(index);
            added.Delete(i);
        }
    }
    cursor_.InternalSetIndexPos(kTextIndexNumber);
    uint8_t key[kTextKeySize];
    bool changed = false;
    for (int i = 0; i < removed.Count(); ++i) {
        KeyOf(field, removed.Strings(i), oldID, key);
        if (!cursor_.SearchIndexKeys(key)) continue;
        cursor_.TreeWriter().RemoveIndexKey(key);
        changed = true;
    }
    for (int i = 0; i < added.Count(); ++i) {
        KeyOf(field, added.Strings(i), newID, key);
        cursor_.TreeWriter().AddIndexKey(key, recordNumber);
        changed = true;
    }
    return changed;
}

bool TWordIndex::VerifyKeyValues(const TFieldDefinition& field, int32_t recordNumber, int32_t recordID,
                                 const std::string& text) {
    TLocaleStringList words;
    WordsOf(field, text, words);
    cursor_.InternalSetIndexPos(kTextIndexNumber);
    uint8_t key[kTextKeySize];
    for (int i = 0; i < words.Count(); ++i) {
        KeyOf(field, words.Strings(i), recordID, key);
        if (!TIndexDiagnostics(cursor_).VerifyIndexKey(key, recordNumber)) return false;
    }
    return true;
}

// --- Values of a record ------------------------------------------------------------------------

std::string TWordIndex::StoredMemoText(const TFieldDefinition& field, const uint8_t* record) {
    if (record[field.Offset] == FieldIsNull) return {};
    const int32_t value = ReadInt32LE(record + field.Offset + kBlobFirstBlockOffset);
    if (value < 0) {
        // Open: the value as it stands in memory.
        int32_t index = 0;
        if (!cursor_.Blobs().ValidBlobBufferHandle(-value, index)) cursor_.Raise(QDB_INVALIDBLOBHANDLE);
        const TBlobBuffer& open = cursor_.Blobs().GetBlobBuffer(index);
        return std::string(reinterpret_cast<const char*>(open.Data()), size_t(open.Size()));
    }
    TBlobBuffer buffer(cursor_.Engine(), field);
    buffer.FirstBlockNumber = value;
    buffer.BlobSignature = ReadInt32LE(record + field.Offset + kUpkeepBlobSignatureOffset);
    bool changed = true;
    // Under the write lock the chain cannot change; a stale cache is read again once.
    for (int attempt = 0; changed && attempt < 2; ++attempt) cursor_.Blobs().ReadBlob(buffer, changed);
    if (changed) cursor_.Raise(QDB_MEMOCORRUPT);
    return std::string(reinterpret_cast<const char*>(buffer.Data()), size_t(buffer.Size()));
}

std::string TWordIndex::FieldValue(const TFieldDefinition& field, const uint8_t* record) {
    if (field.DataType == NativeType::Blob) return StoredMemoText(field, record);
    if (record[field.Offset] == FieldIsNull) return {};
    const char* text = reinterpret_cast<const char*>(record + field.Offset + 1);
    return std::string(text, strnlen(text, field.PhysicalSize));
}

// Whether the record image holds a changed value of the memo (an open, modified buffer).
bool TWordIndex::MemoChangedInImage(const TFieldDefinition& field, const uint8_t* record) {
    if (record[field.Offset] == FieldIsNull) return false;
    const int32_t value = ReadInt32LE(record + field.Offset + kBlobFirstBlockOffset);
    int32_t index = 0;
    return value < 0 && cursor_.Blobs().ValidBlobBufferHandle(-value, index) &&
           cursor_.Blobs().GetBlobBuffer(index).Modified;
}

void TWordIndex::AddRecordKeys(const uint8_t* record, int32_t recordNumber) {
    // Most tables have no text index: an append asks no more than that.
    if (!cursor_.isOpen_ || cursor_.IndexFile().GetIndexDefinition(kTextIndexNumber).FieldNumbers[0] == 0)
        return;
    const int32_t id = GetRecordID(record);
    for (const TFieldDefinition* field : IndexedFields())
        AddKeyValues(*field, recordNumber, id, FieldValue(*field, record));
}

void TWordIndex::CreateRecordKeys(const uint8_t* record, int32_t recordNumber) {
    AddRecordKeys(record, recordNumber);
}

bool TWordIndex::VerifyRecordKeys(const uint8_t* record, int32_t recordNumber) {
    const int32_t id = GetRecordID(record);
    for (const TFieldDefinition* field : IndexedFields())
        if (!VerifyKeyValues(*field, recordNumber, id, FieldValue(*field, record))) return false;
    return true;
}

bool TWordIndex::ModifyRecordKeys(const uint8_t* newRecord, const uint8_t* oldRecord, int32_t recordNumber) {
    const int32_t newID = GetRecordID(newRecord);
    const int32_t oldID = GetRecordID(oldRecord);
    bool changed = false;
    for (const TFieldDefinition* field : IndexedFields()) {
        const bool memo = field->DataType == NativeType::Blob;
        if (memo && newID == oldID && !MemoChangedInImage(*field, newRecord)) continue;
        if (!memo && newRecord[field->Offset] == FieldIsNull && oldRecord[field->Offset] == FieldIsNull)
            continue;
        if (ModifyKeyValues(*field, FieldValue(*field, newRecord), FieldValue(*field, oldRecord), newID,
                            oldID, recordNumber))
            changed = true;
    }
    return changed;
}

void TWordIndex::RemoveRecordKeys(const uint8_t* record) {
    const int32_t id = GetRecordID(record);
    for (const TFieldDefinition* field : IndexedFields())
        RemoveKeyValues(*field, id, FieldValue(*field, record));
}

// --- Searching the word index ------------------------------------------------------------------

bool TWordIndex::TryWalkKeys(const uint8_t* low, const std::function<bool(const uint8_t*, int32_t)>& visit) {
    TPage* page = nullptr;
    int32_t position = 0, keyNumber = 0;
    bool restart = false, equal = false;
    if (!cursor_.Navigator().DescendTo(low, TIndexNavigator::TDescent::LowerBound, page, position, keyNumber,
                                       restart, equal)) {
        if (page) cursor_.Navigator().ReleasePage(page);
        return !restart;
    }
    bool more = cursor_.CompareKeys(page->GetKey(position), low, cursor_.keySize_) >= 0;
    while (more) {
        const uint8_t* key = page->GetKey(position);
        // Only the field's own keys.
        if (std::memcmp(key, low, kTextKeyPrefixSize) != 0) break;
        if (!visit(key, page->GetRecordNumber(position))) break;
        bool moved = false;
        more = cursor_.Navigator().ScanForward(page, keyNumber, position, restart, moved);
    }
    if (page) cursor_.Navigator().ReleasePage(page);
    return !restart;
}

void TWordIndex::WalkKeys(const uint8_t* low, const std::function<bool(const uint8_t*, int32_t)>& visit) {
    TDataCursor::TIndexPosSaver saved(cursor_);
    const int32_t heldBefore = cursor_.readLocks_;
    cursor_.InternalSetIndexPos(kTextIndexNumber);
    try {
        // A walk that met a changed page starts again; visiting a key twice is harmless.
        while (!TryWalkKeys(low, visit)) {
        }
    } catch (...) {
        cursor_.ReleaseReadLocksTo(heldBefore);
        throw;
    }
    cursor_.ReleaseReadLocksTo(heldBefore);
}

void TWordIndex::BuildSearchBitmap(TRecordsBitmap& bitmap, uint16_t fieldNumber, std::string_view fieldName,
                                   const char* text, int32_t length) {
    TLocaleStringList search;
    CreateWordsList(cursor_.GetTableName(), fieldName, true, false, search, text, length);
    bitmap.ClearBits();
    const TFieldDefinition* field = cursor_.Fields().GetPhysicalFieldDefinitionByNumber(fieldNumber);
    if (!field) return;
    TRecordsBitmap work;
    bool first = true;
    int index = 0;
    for (int i = 0; i < search.Count(); ++i) {
        std::string word = search.Strings(i);
        const bool prefix = !word.empty() && word.back() == '*';
        if (prefix)
            word.pop_back();
        else if (stopWords_.Find(word, index))
            continue;
        work.Assign(bitmap);
        work.ClearBits();
        uint8_t low[kTextKeySize];
        // From the lowest key of the word (or of the prefix) on: record IDs sort signed.
        KeyOf(*field, word, int32_t(0x80000000u), low);
        const std::string wanted(
            reinterpret_cast<const char*>(low + kTextKeyWordOffset),
            strnlen(reinterpret_cast<const char*>(low + kTextKeyWordOffset), kUpkeepKeyWordSize));
        WalkKeys(low, [&](const uint8_t* key, int32_t record) {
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
            if (OSCompareStrings(cursor_.localeID_, stored,
                                 reinterpret_cast<const char*>(low + kTextKeyWordOffset), kUpkeepKeyWordSize,
                                 false) != 0)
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
