// Building blocks shared by the engine's layers: the comparisons that keep its
// sorted lists searchable, the key bytes of a field value and the check of a
// constraint literal. The field-size rules (UpdateFieldSize, GetIndexedSize,
// GetDefaultDataSize) live with the native types.
#pragma once

#include <endian.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

// Element first, then the key (or the other element): negative when the
// element orders before, 0 when equal, positive after. The numeric
// comparisons give exactly -1, 0 or 1.

// File and table names: blanks around either name do not count, nor does case.
int CompareFileNames(std::string_view fileName, std::string_view key);
// Byte for byte, surrounding blanks aside: the file registry's order. Two names
// that differ only in case are two files on this system.
int CompareFilePaths(std::string_view path, std::string_view key);
int CompareDataTables(std::string_view tableName, std::string_view key);
// A lock by its 64-bit start offset.
int CompareLocks(int64_t lockOffset, int64_t key);
int CompareBufferNumbers(uint32_t bufferNumber, uint32_t key);
int CompareRecordIDs(int32_t recordID, int32_t key);
int CompareBlockOffsets(int32_t blockOffset, int32_t key);
// Shared tables by lock slot; a table without a table-lock object has no slot
// and orders before every table that has one.
int CompareDataTableIDs(std::optional<int32_t> lockSlot, std::optional<int32_t> otherLockSlot);

// Binary search of a sorted list of count elements, compare(i) ordering
// element i against the key as above. Sets index to the element found or, when
// there is none, to where the key belongs.
template <typename Compare>
bool FindSorted(int32_t count, Compare compare, int32_t& index) {
    int32_t low = 0;
    int32_t high = count - 1;
    while (low <= high) {
        const int32_t mid = (low + high) / 2;
        const int c = compare(mid);
        if (c == 0) {
            index = mid;
            return true;
        }
        if (c < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    index = low;
    return false;
}

// Writes the key bytes of the field's value at source (the bytes after its
// null byte in a record) from dest + 1 on; dest itself is the key part's null
// indicator, which the caller fills, as it handles NULL and descending order.
// Numbers, dates and times become bytes whose unsigned order is the values'
// order. A string is copied with its terminator and the rest of its
// GetIndexedSize bytes cleared; a case-insensitive key is upper-cased with the
// locale, in the key only, never in the source.
void PrepareOtherDataForIndex(const TFieldDefinition& field, const uint8_t* source, uint8_t* dest,
                              bool caseInsensitive, int32_t localeID);

// Integer keys are built here, in line, being the most common.
inline void PrepareDataForIndex(const TFieldDefinition& field, const uint8_t* source, uint8_t* dest,
                                bool caseInsensitive, int32_t localeID) {
    switch (field.DataType) {
        case NativeType::Date:
        case NativeType::Integer:
        case NativeType::Time: {
            uint32_t bits;
            std::memcpy(&bits, source, sizeof bits);
            bits = __builtin_bswap32(le32toh(bits) ^ 0x80000000u);
            std::memcpy(dest + 1, &bits, sizeof bits);
            return;
        }
        case NativeType::LargeInt: {
            uint64_t bits;
            std::memcpy(&bits, source, sizeof bits);
            bits = __builtin_bswap64(le64toh(bits) ^ 0x8000000000000000ull);
            std::memcpy(dest + 1, &bits, sizeof bits);
            return;
        }
        default:
            PrepareOtherDataForIndex(field, source, dest, caseInsensitive, localeID);
    }
}

// True when text may stand as the default, minimum or maximum of a field of
// the type (the engine's literal forms: year-month-day dates, "." decimals,
// True/False, CURRENT_DATE and the like).
bool VerifyBasicExpression(std::string_view text, uint16_t dataType);

}  // namespace qdb
