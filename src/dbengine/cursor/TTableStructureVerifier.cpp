// Structure verification: the checks a whole proposed table structure passes
// before anything is created or altered, and the tests by which an alteration
// decides what changed. Every check raises on the first fault, in the order given, before
// anything is changed on disk.
#include "dbengine/cursor/TTableStructureVerifier.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/FieldCompare.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/DataFileLayout.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

namespace {

constexpr size_t kMaxPasswordLength = 128;
constexpr uint16_t kMaxStringSize = 512;
constexpr uint16_t kMaxWideStringSize = 256;
constexpr uint8_t kMaxCompressionLevel = 9;
constexpr uint16_t kMinKeySize = 1;
// Taken off the index page size before the largest permitted key is worked out in
// VerifyIndexInformation.
constexpr int32_t kPageHeaderBytes = 13;
constexpr uint16_t kTextIndexKeySize = 68;
constexpr const char* kPrimaryIndexName = "Primary";
constexpr const char* kTextIndexName = "Sys Text";

// Strips spaces only, so a tab or line break at either end stays. Text that is empty or all spaces
// comes back empty, which the callers test for.
std::string StructureTrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// For these types the proposed Size is kept and range-checked; VerifyFieldInformation sets it to 0
// for the others.
bool HasSizeSlot(uint8_t type) {
    return type == NativeType::String || type == NativeType::Bytes || type == NativeType::VarBytes;
}

// The types a table stores; the rest are codes of the dataset layer.
bool IsStoredType(uint8_t type) {
    switch (type) {
        case NativeType::String:
        case NativeType::Date:
        case NativeType::Blob:
        case NativeType::Boolean:
        case NativeType::SmallInt:
        case NativeType::Integer:
        case NativeType::Float:
        case NativeType::BCD:
        case NativeType::Bytes:
        case NativeType::Time:
        case NativeType::Timestamp:
        case NativeType::Word:
        case NativeType::VarBytes:
        case NativeType::LargeInt:
            return true;
        default:
            return false;
    }
}

// An empty text means no constraint and passes for every type, BLOBs included. A BLOB with any
// other text fails before the expression is looked at.
bool ConstraintFits(const std::string& text, uint8_t type) {
    if (text.empty()) return true;
    if (type == NativeType::Blob) return false;
    return VerifyBasicExpression(text, type);
}

// Returns a pointer into the caller's array, or null when no definition carries the number.
// FieldNo is searched for because it need not match the position in the array.
const TFieldDefinition* FieldByNumber(uint16_t fieldCount, const TFieldDefinition* fields, uint16_t number) {
    for (uint16_t i = 0; i < fieldCount; ++i)
        if (fields[i].FieldNo == number) return &fields[i];
    return nullptr;
}

// Key bytes of an index's fields without the record-ID tail; unknown field
// numbers count nothing and a gap ends the list.
int32_t KeyBytesOf(const TIndexDefinition& index, uint16_t fieldCount, const TFieldDefinition* fields) {
    // Counts as VerifyIndexFields does but never raises. An ordinary field adds its indexed size
    // plus one byte, so a field with an indexed size of 20 adds 21.
    int32_t size = 0;
    for (size_t k = 0; k < TIndexDefinition::MaxKeyFields && index.FieldNumbers[k] != 0; ++k) {
        const uint16_t number = index.FieldNumbers[k];
        if (number == RecordIDFieldNo)
            size += RecordIDKeySize;
        else if (number == RecordHashFieldNo)
            size += RecordHashKeySize;
        else if (const TFieldDefinition* field = FieldByNumber(fieldCount, fields, number))
            size += GetIndexedSize(*field) + 1;
    }
    return size;
}

}  // namespace

// --- Whole structures ---------------------------------------------------------------------------

void TTableStructureVerifier::VerifyStructureInformation(uint32_t localeID, bool encrypted,
                                                         std::string_view password, int32_t indexPageSize,
                                                         int32_t blobBlockSize, uint16_t fieldCount,
                                                         TFieldDefinition* fields, uint8_t indexCount,
                                                         TIndexDefinition* indexes, bool allowComputed) {
    // Length is judged without the surrounding spaces, so 128 characters between blanks still pass
    // and a password of blanks alone fails. The trimmed copy serves this test only; the caller's
    // password is left as it was.
    if (encrypted) {
        const std::string trimmed = StructureTrimBlanks(password);
        if (trimmed.empty() || trimmed.size() > kMaxPasswordLength)
            cursor_.RaiseStructureError(QDB_INVALIDPASSWORD);
    }
    // Locale 0 is accepted without asking the operating system.
    if (localeID != 0 && !OSValidLocale(localeID)) cursor_.RaiseStructureError(QDB_CANNOTLOADLDDRV);
    if (fieldCount < 1 || fieldCount > kMaxTableFields) cursor_.RaiseStructureError(QDB_FLDLIMIT);
    if (indexPageSize < kMinIndexPageSize || indexPageSize > kMaxIndexPageSize)
        cursor_.RaiseStructureError(QDB_INDEXLIMIT);
    if (indexCount > kMaxSecondaryIndexes) cursor_.RaiseStructureError(QDB_INDEXLIMIT);
    if (blobBlockSize < kMinBlobBlockSize || blobBlockSize > kMaxBlobBlockSize)
        cursor_.RaiseStructureError(QDB_BLOBLIMIT);
    // Fields go first because the index check reads their definitions and needs the sizes this
    // pass has settled. Both counts were bounded above, before either pass walks its array.
    VerifyFieldInformation(true, fieldCount, fields, allowComputed);
    VerifyIndexInformation(localeID, indexPageSize, fieldCount, fields, indexCount, indexes);
}

void TTableStructureVerifier::VerifyFieldInformation(bool assignOffsets, uint16_t fieldCount,
                                                     TFieldDefinition* fields, bool allowComputed) {
    // Running record position. It starts behind the record header and grows by PhysicalSize plus
    // one byte for each stored field: after fields of 4 and 20 bytes it stands 26 past the header.
    uint32_t offset = RecordHeaderSize;
    for (uint16_t i = 0; i < fieldCount; ++i) {
        TFieldDefinition& field = fields[i];
        field.Name = StructureTrimBlanks(field.Name).substr(0, TFieldDefinition::NameLength);
        const std::string& name = field.Name;
        if (name.empty() || AnsiSameText(name, "RecordID") || AnsiSameText(name, "RecordHash") ||
            !IsAlpha(name[0]))
            cursor_.RaiseStructureError(QDB_INVALIDFIELDNAME, name);
        // Compares with every other field, not just the earlier ones, so a clash is raised at the
        // first field of the pair. If fields 0 and 3 share a name, field 0 raises before 1 and 2
        // are checked.
        for (uint16_t j = 0; j < fieldCount; ++j) {
            if (j == i) continue;
            // Later fields have not had their turn yet, so their names are trimmed and cut here
            // too. Two names that differ only beyond NameLength therefore count as the same.
            if (AnsiSameText(StructureTrimBlanks(fields[j].Name).substr(0, TFieldDefinition::NameLength),
                             name))
                cursor_.RaiseStructureError(QDB_INVALIDFIELDNAME, name);
            // Numbers from RecordHashFieldNo upwards are exempt from the duplicate test.
            if (fields[j].FieldNo == field.FieldNo && field.FieldNo < RecordHashFieldNo)
                cursor_.RaiseStructureError(QDB_INVALIDFLDTYPE, name);
        }
        if (!IsStoredType(field.DataType)) cursor_.RaiseStructureError(QDB_INVALIDFLDTYPE, name);
        // A Size given for a type that takes none is cleared, not refused.
        if (!HasSizeSlot(field.DataType)) {
            field.Size = 0;
        } else {
            // A size of 300 passes for a plain string but is refused for the WideChar subtype,
            // whose limit is 256.
            const uint16_t limit =
                field.SubType == NativeSubType::WideChar ? kMaxWideStringSize : kMaxStringSize;
            if (field.Size < 1 || field.Size > limit) cursor_.RaiseStructureError(QDB_INVALIDFLDTYPE, name);
        }
        if (!ConstraintFits(field.DefaultValue, field.DataType) ||
            !ConstraintFits(field.MinValue, field.DataType) ||
            !ConstraintFits(field.MaxValue, field.DataType))
            cursor_.RaiseStructureError(QDB_INVALIDVCHKSTRUCT, name);
        // Level 0 is allowed for every type; levels 1 to 9 are for BLOBs alone.
        if (field.Compression != 0 &&
            (field.DataType != NativeType::Blob || field.Compression > kMaxCompressionLevel))
            cursor_.RaiseStructureError(QDB_INVALIDFLDTYPE, name);
        if (field.IsExpression && !allowComputed) cursor_.RaiseStructureError(QDB_INVALIDFLDTYPE, name);
        // Scale has to be settled before the two updates below, and PhysicalSize is read only
        // after them.
        if (field.DataType != NativeType::BCD) field.Scale = 0;
        UpdateFieldSize(field);
        UpdateFieldDecimals(field);
        // A computed field takes no room in the record: it gets no offset, and the next stored
        // field starts where this one would have.
        if (field.IsExpression) continue;
        // Offsets are 16-bit: the data file refuses larger records, so the
        // check comes here, before any definition is taken.
        if (offset + field.PhysicalSize + 1u > kMaxRecordSize)
            cursor_.RaiseStructureError(QDB_RECTOOBIG, name);
        // Without assignOffsets the caller's offsets stay untouched, though the size limit is
        // still enforced.
        if (assignOffsets) field.Offset = uint16_t(offset);
        offset += field.PhysicalSize + 1u;
    }
    // The whole record is tested again after rounding up to a multiple of kRecordSizeUnit. Adding
    // the unit less one before the integer division leaves exact multiples alone: were the unit 8,
    // 40 would stay 40 and 41 would become 48. No field is named, as the total is at fault.
    if ((offset + kRecordSizeUnit - 1) / kRecordSizeUnit * kRecordSizeUnit > kMaxRecordSize)
        cursor_.RaiseStructureError(QDB_RECTOOBIG);
}

// The key bytes of the index's field list; raises for numbers that name no
// field, BLOB fields and gaps in the list.
int32_t TTableStructureVerifier::VerifyIndexFields(const TIndexDefinition& index, std::string_view indexName,
                                                   uint16_t fieldCount, const TFieldDefinition* fields,
                                                   bool textIndex, uint8_t& count) {
    int32_t size = 0;
    count = 0;
    bool ended = false;
    // Walks every slot even after the first 0, because stopping there would hide a gap: the list
    // 1, 0, 3 raises for 3. An empty list raises nothing and returns 0, which leaves the caller to
    // decide whether that is acceptable.
    for (size_t k = 0; k < TIndexDefinition::MaxKeyFields; ++k) {
        const uint16_t number = index.FieldNumbers[k];
        if (number == 0) {
            ended = true;
            continue;
        }
        if (ended) cursor_.RaiseStructureError(QDB_INVALIDIDXDESC, std::to_string(number), indexName);
        ++count;
        // In a text index the two pseudo field numbers get no special treatment; they go through
        // the lookup below and raise unless a definition carries that number.
        if (!textIndex && number == RecordIDFieldNo) {
            size += RecordIDKeySize;
            continue;
        }
        if (!textIndex && number == RecordHashFieldNo) {
            size += RecordHashKeySize;
            continue;
        }
        const TFieldDefinition* field = FieldByNumber(fieldCount, fields, number);
        if (!field) cursor_.RaiseStructureError(QDB_INVALIDIDXDESC, std::to_string(number), indexName);
        // A text index takes strings and memo BLOBs; any other index takes every type except BLOB.
        const bool fits =
            textIndex ? field->DataType == NativeType::String ||
                            (field->DataType == NativeType::Blob && field->SubType == NativeSubType::Memo)
                      : field->DataType != NativeType::Blob;
        if (!fits) cursor_.RaiseStructureError(QDB_SEARCHCOLREQD, field->Name, indexName);
        size += GetIndexedSize(*field) + 1;
    }
    return size;
}

void TTableStructureVerifier::VerifyIndexInformation(uint32_t /*localeID*/, int32_t indexPageSize,
                                                     uint16_t fieldCount, const TFieldDefinition* fields,
                                                     uint8_t indexCount, TIndexDefinition* indexes) {
    // A key may fill at most a third of the page behind its header. For a 4096-byte page that is
    // (4096 - 13) / 3 = 1361 bytes.
    const int32_t pageLimit = (indexPageSize - kPageHeaderBytes) / 3;
    // indexCount leaves out the primary index in slot 0, hence the <=: a count of 3 checks slots 0
    // to 3. The text index has its own slot and is completed after the loop.
    for (uint8_t slot = 0; slot <= indexCount && slot < kTextIndexNumber; ++slot) {
        TIndexDefinition& index = indexes[slot];
        if (slot == 0) {
            index.Name.clear();
            index.Unique = true;
            // An empty field list replaces the whole primary definition, so other settings passed
            // in slot 0 are dropped with it.
            if (index.FieldNumbers[0] == 0) index = TIndexDefinition::DefaultPrimary();
        } else {
            index.Name = StructureTrimBlanks(index.Name).substr(0, TIndexDefinition::NameLength);
            if (index.Name.empty() || !IsAlpha(index.Name[0]))
                cursor_.RaiseStructureError(QDB_INVALIDINDEXNAME, {}, index.Name);
            // Looking back is enough here: earlier names are already trimmed and cut, and each
            // pair meets when the later slot has its turn. Slot 0 is skipped because its name is
            // kept empty.
            for (uint8_t other = 1; other < slot; ++other)
                if (AnsiSameText(indexes[other].Name, index.Name))
                    cursor_.RaiseStructureError(QDB_INDEXEXISTS, {}, index.Name);
        }
        // The primary index's name appears in error messages only.
        const std::string name = slot == 0 ? kPrimaryIndexName : index.Name;
        uint8_t count = 0;
        int32_t size = VerifyIndexFields(index, name, fieldCount, fields, false, count);
        // The limits apply to the field bytes alone; the suffix of a non-unique index is added
        // afterwards. An index without fields has size 0 and fails here.
        if (size < kMinKeySize || size > kMaxKeySize || size > pageLimit)
            cursor_.RaiseStructureError(QDB_INVALIDKEY, {}, name);
        if (!index.Unique) size += NonUniqueKeySuffixSize;
        index.FieldCount = count;
        index.KeySize = uint16_t(size);
    }
    // This slot is written whatever indexCount says, so the array must always reach
    // kTextIndexNumber. The key size is fixed, not summed from the fields.
    TIndexDefinition& text = indexes[kTextIndexNumber];
    text.Name = kTextIndexName;
    text.KeySize = kTextIndexKeySize;
    text.Compression = icFull;
    text.NoKeyStatistics = true;
    text.Unique = text.Descending = text.CaseInsensitive = false;
    uint8_t count = 0;
    // Called for its checks and the count; the returned size is not used. No fields at all is
    // valid here and gives a FieldCount of 0.
    VerifyIndexFields(text, kTextIndexName, fieldCount, fields, true, count);
    text.FieldCount = count;
}

int32_t TTableStructureVerifier::GetMaxPageSize(uint16_t fieldCount, const TFieldDefinition* fields,
                                                uint8_t indexCount, const TIndexDefinition* indexes) {
    int32_t largest = 0;
    for (uint8_t slot = 0; slot <= indexCount && slot < kTextIndexNumber; ++slot) {
        // Works on a copy so that the primary defaults can be filled in without touching the
        // caller's definitions.
        TIndexDefinition index = indexes[slot];
        if (slot == 0) {
            index.Unique = true;
            if (index.FieldNumbers[0] == 0) index = TIndexDefinition::DefaultPrimary();
        }
        int32_t size = KeyBytesOf(index, fieldCount, fields);
        if (!index.Unique) size += NonUniqueKeySuffixSize;
        largest = std::max(largest, size);
    }
    // The largest key, non-unique suffix included, picks the page: up to 256 bytes gives 4096, 257
    // to 512 gives 8192, and 513 or more gives 16384.
    if (largest <= 256) return 4096;
    if (largest > 512) return 16384;
    return 8192;
}

// --- What an alteration changes -----------------------------------------------------------------

bool TTableStructureVerifier::FieldDefinitionHasChanged(const TFieldDefinition& existing,
                                                        const TFieldDefinition& proposed) {
    // Of the subtype changes, only None to AutoInc counts by itself.
    const bool becomesAutoInc =
        proposed.SubType == NativeSubType::AutoInc && existing.SubType == NativeSubType::None;
    // Physical sizes are compared, so the proposed definition must have been through
    // VerifyFieldInformation first. Name is not compared: renaming a field alone reports no
    // change.
    return existing.FieldNo != proposed.FieldNo || existing.DataType != proposed.DataType || becomesAutoInc ||
           existing.PhysicalSize != proposed.PhysicalSize ||
           existing.PhysicalScale != proposed.PhysicalScale || existing.Required != proposed.Required ||
           existing.CharCase != proposed.CharCase || existing.Compression != proposed.Compression ||
           !AnsiSameText(existing.DefaultValue, proposed.DefaultValue) ||
           !AnsiSameText(existing.MinValue, proposed.MinValue) ||
           !AnsiSameText(existing.MaxValue, proposed.MaxValue);
}

bool TTableStructureVerifier::IndexDefinitionHasChanged(const TIndexDefinition& existing,
                                                        const TIndexDefinition& proposed, uint16_t fieldCount,
                                                        const TFieldDefinition* fields) {
    if (existing.KeySize != proposed.KeySize || existing.FieldCount != proposed.FieldCount ||
        existing.CaseInsensitive != proposed.CaseInsensitive || existing.Unique != proposed.Unique ||
        existing.Compression != proposed.Compression || existing.NoKeyStatistics != proposed.NoKeyStatistics)
        return true;
    // Ending at the first 0 of the proposed list is enough, since the field counts were found
    // equal above.
    for (size_t k = 0; k < TIndexDefinition::MaxKeyFields && proposed.FieldNumbers[k] != 0; ++k) {
        const uint16_t number = proposed.FieldNumbers[k];
        const bool pseudo = number == RecordIDFieldNo || number == RecordHashFieldNo;
        const TFieldDefinition* field = pseudo ? nullptr : FieldByNumber(fieldCount, fields, number);
        // The number must exist in the proposed fields even if the existing index differs at this
        // position, because this test comes before the comparison.
        if (!pseudo && !field) cursor_.RaiseStructureError(QDB_OUTOFRANGE, std::to_string(number));
        if (existing.FieldNumbers[k] != number || existing.FieldDescending[k] != proposed.FieldDescending[k])
            return true;
        if (pseudo) continue;
        // An index also counts as changed when its own definition is the same but one of its
        // fields is not; switching Required on an indexed field is enough. A field the table does
        // not have yet counts as a change too.
        const TFieldDefinition* present = cursor_.DataFile().GetFieldDefinitionByNumber(number);
        if (!present || FieldDefinitionHasChanged(*present, *field)) return true;
    }
    return false;
}

}  // namespace qdb
