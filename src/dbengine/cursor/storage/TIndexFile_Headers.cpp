// The index file's page pointers against the pages the file holds: the
// free-chain head and every index's root and first data page.
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TDataCursorTypes.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TableFileHeaders.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/NativeTypes.h"

namespace qdb {

namespace {

constexpr uint8_t kHeadersFullTextSlot = 31;
constexpr const char* kFullTextName = WordIndexName;
constexpr uint16_t kFullTextKeySize = WordIndexKeySize;

// Compares only the fixed properties; the list of indexed fields and its count are checked
// separately by the callers.
bool FullTextShapeValid(const TIndexDefinition& text) {
    return AnsiSameText(text.Name, kFullTextName) && text.KeySize == kFullTextKeySize &&
           text.Compression == icFull && text.NoKeyStatistics;
}

// The secondary indexes in use, then the full-text slot.
bool AllowedFirstCharacter(unsigned char c) {
    // Digits, spaces and punctuation other than the underscore are refused, and so is byte 255.
    // The parameter is unsigned so that bytes from 128 up compare as positive numbers.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 128 && c <= 254);
}

// Gives the form in which index names are compared: outer spaces are dropped and only a to z are
// folded, so " Name " equals "NAME" while bytes above 127 must match exactly. A name of nothing
// but spaces becomes empty.
std::string TrimmedUpper(const std::string& name) {
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::string trimmed = name.substr(first, name.find_last_not_of(' ') - first + 1);
    for (char& c : trimmed)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return trimmed;
}

// Slot 0 is always included: a count of 2 gives 0, 1, 2 and 31. The second bound keeps slot 31
// from being listed twice, whatever the count is.
std::vector<uint8_t> SlotsInUse(uint8_t count) {
    std::vector<uint8_t> slots;
    for (uint8_t i = 0; i <= count && i < kHeadersFullTextSlot; ++i) slots.push_back(i);
    slots.push_back(kHeadersFullTextSlot);
    return slots;
}

}  // namespace

bool TIndexFile::CheckPageNumber(int32_t number) const {
    // With NextIOBlock at 5, the numbers 0 to 4 pass. Widening to 64 bits before subtracting keeps
    // a NextIOBlock of 0 from wrapping round; the limit is then -1 and even 0 fails.
    return number >= 0 && int64_t(number) <= int64_t(header_.NextIOBlock()) - 1;
}

// Raises at the first fault and changes nothing, whereas RepairHeader goes on through all its
// checks and reports each fault.
void TIndexFile::CheckHeader() {
    TAuxiliaryTableFile::CheckHeader();
    if (!CheckPageNumber(int32_t(header_.NextFree()))) Raise(QDB_HEADERCORRUPT);
    for (uint8_t slot : SlotsInUse(GetIndexCount()))
        if (!CheckPageNumber(GetRootPageNumber(slot)) || !CheckPageNumber(GetDataRootPageNumber(slot)))
            Raise(QDB_HEADERCORRUPT);
    // The word index: its fixed shape, and only strings and memos in its list.
    const TIndexDefinition& text = GetIndexDefinition(kHeadersFullTextSlot);
    if (text.FieldCount > TIndexDefinition::MaxKeyFields || !FullTextShapeValid(text)) Raise(QDB_HEADERCORRUPT);
    bool ended = false;
    // The list must be packed to the front: 4, 7, 0, 0 passes, while 4, 0, 7 raises when it
    // reaches the 7.
    for (const uint16_t number : text.FieldNumbers) {
        if (number == 0) {
            ended = true;
            continue;
        }
        if (ended) Raise(QDB_HEADERCORRUPT);
        // Field numbers are resolved through the data file, so its field definitions have to be
        // available before this check runs.
        const TFieldDefinition* field = DataFile().GetFieldDefinitionByNumber(number);
        if (field == nullptr || !(field->DataType == NativeType::String ||
                                  (field->DataType == NativeType::Blob && field->SubType == NativeSubType::Memo)))
            Raise(QDB_HEADERCORRUPT);
    }
}

// Returns whether the header was valid as found, so the result stays false even when the faults
// were mended. With verifyOnly the same faults are reported but no definition is changed.
bool TIndexFile::RepairHeader(TCursorFileServices* cursor, const THeaderFaultLog& faultLog, bool verifyOnly) {
    const auto log = [&](const std::string& fault) {
        if (faultLog) faultLog(verifyOnly ? fault : fault + ", error fixed");
    };
    bool valid = true;
    // Nothing is changed here: the table's repair empties and rebuilds the
    // index file when its header was not valid.
    if (!CheckPageNumber(int32_t(header_.NextFree()))) {
        valid = false;
        log("Invalid free index page pointer");
    }
    // The primary index: no name, unique, with fields; without fields it
    // becomes the index on the record ID. Reported without failing the header.
    {
        const TIndexDefinition& primary = GetIndexDefinition(0);
        if (!primary.Name.empty() || !primary.Unique || primary.FieldNumbers[0] == 0) {
            log("Invalid primary index definition");
            if (!verifyOnly) {
                // A primary index that has fields keeps them; only its name and uniqueness are
                // corrected.
                TIndexDefinition mended = primary.FieldNumbers[0] == 0 ? TIndexDefinition::DefaultPrimary() : primary;
                mended.Name.clear();
                mended.Unique = true;
                // Stored before the key size pass below, which reads the slot again: once the
                // index is unique, the expected key size no longer includes the record-ID suffix.
                SetIndexDefinition(0, mended);
            }
        }
    }
    // Secondary index names: an allowed first character, at most 60
    // characters, none repeated (the lower slot is renamed).
    const uint8_t count = GetIndexCount();
    for (uint8_t slot = 1; slot <= count && slot < kHeadersFullTextSlot; ++slot) {
        TIndexDefinition definition = GetIndexDefinition(slot);
        const auto rename = [&](const std::string& fault, std::string name) {
            valid = false;
            // Logged before the assignment below, so the message carries the name that was found.
            log(fault + definition.Name);
            if (verifyOnly) return;
            // A prefix can push a name past the limit: 60 characters plus the underscore are cut
            // back to 60.
            if (name.size() > TIndexDefinition::NameLength) name.resize(TIndexDefinition::NameLength);
            definition.Name = name;
            SetIndexDefinition(slot, definition);
        };
        const std::string upper = TrimmedUpper(definition.Name);
        // "1st" becomes "_1st" and an empty name becomes "_". The test uses the trimmed form, but
        // the prefix goes before the name as stored, with its spaces.
        if (upper.empty() || !AllowedFirstCharacter(static_cast<unsigned char>(upper[0])))
            rename("Invalid index name for index ", "_" + definition.Name);
        if (definition.Name.size() > TIndexDefinition::NameLength)
            rename("Invalid index name (too long) for index ", definition.Name);
        // Only higher slots are compared, so when slots 1 and 2 are both "A", slot 1 becomes "_A"
        // and slot 2 keeps its name.
        for (uint8_t other = uint8_t(slot + 1); other <= count && other < kHeadersFullTextSlot; ++other)
            if (TrimmedUpper(GetIndexDefinition(other).Name) == TrimmedUpper(definition.Name)) {
                rename("Duplicate index name for index ", "_" + definition.Name);
                break;
            }
    }
    // The fields of each index: numbers that name no field (or follow an
    // empty entry) are removed; a key that no page can hold removes the index;
    // the stored key size and field count follow the fields.
    std::vector<uint8_t> removed;
    const int32_t pageSize = GetPageSize();
    for (uint8_t slot = 0; slot <= GetIndexCount() && slot < kHeadersFullTextSlot; ++slot) {
        TIndexDefinition definition = GetIndexDefinition(slot);
        // A primary index without fields was reported above; it becomes the
        // record ID index, which is sound.
        if (slot == 0 && definition.FieldNumbers[0] == 0) continue;
        const std::string name = definition.Name;
        const size_t entries = definition.FieldNumbers.size();
        bool changed = false;
        // Sums the key bytes of the valid fields only, without the suffix of a non-unique index;
        // it is compared with the limits and the stored key size after the walk.
        int32_t size = 0;
        uint8_t counted = 0;
        size_t k = 0;
        while (k < entries) {
            const uint16_t number = definition.FieldNumbers[k];
            bool bad = false;
            if (number == 0) {
                // A zero right before a used entry is a gap and is removed like a bad number; any
                // other zero ends the list.
                if (k + 1 < entries && definition.FieldNumbers[k + 1] != 0)
                    bad = true;
                else
                    break;
            } else if (number == RecordIDFieldNo) {
                size += 5;
            } else if (number == RecordHashFieldNo) {
                size += 17;
            } else if (const TFieldDefinition* field = DataFile().GetFieldDefinitionByNumber(number)) {
                // Each field takes one byte more than its indexed size, so a field of indexed size
                // 4 adds 5.
                size += GetIndexedSize(*field) + 1;
            } else {
                bad = true;
            }
            if (!bad) {
                ++counted;
                ++k;
                continue;
            }
            valid = false;
            const std::string fault = "Invalid field number " + std::to_string(number) + " in index " + name;
            // Called directly because log would add its own ending to the message.
            if (faultLog)
                faultLog(verifyOnly ? fault : fault + ", error fixed and field " + "removed from index");
            // Nothing is removed when only verifying, so the walk has to step past the bad entry
            // itself.
            if (verifyOnly) {
                ++k;
                continue;
            }
            // The entries after it move down; the same place is looked at again.
            for (size_t m = k; m + 1 < entries; ++m) {
                // With 9 naming no field, 4, 9, 7 becomes 4, 7, 0. The descending flags move along
                // so that each stays with its field.
                definition.FieldNumbers[m] = definition.FieldNumbers[m + 1];
                definition.FieldDescending[m] = definition.FieldDescending[m + 1];
            }
            definition.FieldNumbers[entries - 1] = 0;
            definition.FieldDescending[entries - 1] = false;
            changed = true;
        }
        // A size of 0 means that no valid field is left. The page limit is a whole-number third:
        // 1365 bytes for pages of 4096, unless kMaxKeySize is lower.
        if (size > kMaxKeySize || size == 0 || size > pageSize / 3) {
            valid = false;
            const std::string fault = "Invalid key size of " + std::to_string(size) + " for index " + name;
            if (faultLog) faultLog(verifyOnly ? fault : fault + ", error fixed and index removed");
            // Only noted here: deleting at once would move the later slots down while this loop is
            // still counting through them.
            removed.push_back(slot);
        } else {
            // A non-unique key also stores the record-ID suffix, which the limits above leave out.
            const int32_t expected = size + (definition.Unique ? 0 : NonUniqueKeySuffixSize);
            if (definition.KeySize != expected) {
                valid = false;
                log("Invalid key size of " + std::to_string(definition.KeySize) + " for index " + name);
                definition.KeySize = uint16_t(expected);
                changed = true;
            }
        }
        if (definition.FieldCount != counted) {
            valid = false;
            log("Invalid key field count of " + std::to_string(definition.FieldCount) + " for index " + name);
            definition.FieldCount = counted;
            changed = true;
        }
        // The slot is written back once, after all corrections to the local copy.
        if (changed && !verifyOnly) SetIndexDefinition(slot, definition);
    }
    // The word index keeps a fixed shape; a wrong one is mended without
    // failing the header. Its list loses numbers that name no field.
    {
        TIndexDefinition text = GetIndexDefinition(kHeadersFullTextSlot);
        bool changed = false;
        // Mended without touching valid, unlike the field list and the field count below.
        if (!FullTextShapeValid(text)) {
            log("Invalid index definition for index " + text.Name);
            text.Name = kFullTextName;
            text.KeySize = kFullTextKeySize;
            text.Compression = icFull;
            text.NoKeyStatistics = true;
            changed = true;
        }
        const size_t entries = text.FieldNumbers.size();
        uint8_t counted = 0;
        size_t k = 0;
        while (k < entries) {
            const uint16_t number = text.FieldNumbers[k];
            bool bad = false;
            if (number == 0)
                bad = k + 1 < entries && text.FieldNumbers[k + 1] != 0;
            else
                bad = DataFile().GetFieldDefinitionByNumber(number) == nullptr;
            if (number == 0 && !bad) break;
            if (!bad) {
                ++counted;
                ++k;
                continue;
            }
            valid = false;
            const std::string fault = "Invalid field number " + std::to_string(number) + " in index " + text.Name;
            if (faultLog)
                faultLog(verifyOnly ? fault : fault + ", error fixed and field " + "removed from index");
            if (verifyOnly) {
                ++k;
                continue;
            }
            for (size_t m = k; m + 1 < entries; ++m) text.FieldNumbers[m] = text.FieldNumbers[m + 1];
            text.FieldNumbers[entries - 1] = 0;
            changed = true;
        }
        // Compared after the removals, so taking out a field normally corrects the stored count
        // too. When only verifying, bad entries are left out of the count as well.
        if (text.FieldCount != counted) {
            valid = false;
            log("Invalid key field count of " + std::to_string(text.FieldCount) + " for index " + text.Name);
            text.FieldCount = counted;
            changed = true;
        }
        if (changed && !verifyOnly) SetIndexDefinition(kHeadersFullTextSlot, text);
    }
    for (uint8_t slot : SlotsInUse(GetIndexCount())) {
        const std::string& name = GetIndexDefinition(slot).Name;
        // Bad root pointers are reported and fail the header, but their values stay as they are.
        if (!CheckPageNumber(GetRootPageNumber(slot))) {
            valid = false;
            log("Invalid root page pointer for index " + name);
        }
        if (!CheckPageNumber(GetDataRootPageNumber(slot))) {
            valid = false;
            log("Invalid data root page pointer for index " + name);
        }
    }
    if (!verifyOnly) {
        // Highest slot first, because each removal moves the later slots down: with 2 and 4 noted,
        // removing 2 first would leave the index from slot 4 in slot 3. Slot 0 comes last and
        // reverts to the automatic primary index.
        for (auto slot = removed.rbegin(); slot != removed.rend(); ++slot) DeleteIndex(*slot, true);
        header_.SetVersionNum(kTableFormatVersion);
        MarkChanged();
        // Set even when no fault was found, so after a repair the next WriteIndexes writes all the
        // slots without being forced.
        definitionsChanged_ = true;
    }
    return valid;
}

}  // namespace qdb
