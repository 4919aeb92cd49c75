/*
 * Orders names and numbers for the sorted lists that FindSorted searches, turns field values into
 * key bytes and checks constraint literals. Nothing here keeps state, so a result depends on the
 * arguments alone. Names lose their outer blanks before they are compared, and numbers go through
 * one three-way helper. PrepareDataForIndex in the header builds 32-bit and 64-bit integer keys
 * itself and hands the other types on, so both paths must give the same bytes for the types they
 * share.
 */
#include "dbengine/core/FieldCompare.h"

#include <cstring>
#include <string>

#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbNumbers.h"

namespace qdb {

namespace {

constexpr std::string_view kCurrentDate = "CURRENT_DATE";
constexpr std::string_view kCurrentTime = "CURRENT_TIME";
constexpr std::string_view kCurrentTimestamp = "CURRENT_TIMESTAMP";
// Type codes from this one on have no constraint rules.
constexpr uint16_t kFirstUncheckedType = 19;

// Subtracting the two truth values cannot overflow, as a - b could: INT32_MIN against 1 gives 0 -
// 1 = -1.
template <typename T>
int CompareNumbers(T a, T b) {
    return (a > b) - (a < b);
}

// Trims the space character alone, so a tab counts as part of the name. The result points into s
// and must not outlive it.
std::string_view CompareTrimBlanks(std::string_view s) {
    const size_t first = s.find_first_not_of(' ');
    // An empty or all-blank name ends here; substr would throw on npos.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void PrepareStringKey(const uint8_t* source, uint8_t* out, uint16_t size, bool caseInsensitive,
                      int32_t localeID) {
    // With size 0 the length would also be 0, equal to size, and --length would wrap to a huge
    // count.
    if (size == 0) return;
    // A text that fills its field without a terminator is cut to leave room for one.
    size_t length = strnlen(reinterpret_cast<const char*>(source), size);
    if (length == size) --length;
    std::memcpy(out, source, length);
    // Clears leftovers behind the terminator so that equal texts give equal keys: with size 4,
    // "AB", 0, "x" and "AB", 0, "y" both become "AB", 0, 0.
    std::memset(out + length, 0, size - length);
    if (caseInsensitive) OSUpperBytes(OSUpperCaseMap(static_cast<uint32_t>(localeID)), out, size);
}

}  // namespace

int CompareFileNames(std::string_view fileName, std::string_view key) {
    return OSCompareFileNames(CompareTrimBlanks(fileName), CompareTrimBlanks(key));
}

int CompareFilePaths(std::string_view path, std::string_view key) {
    const int order = CompareTrimBlanks(path).compare(CompareTrimBlanks(key));
    // compare promises just a sign, not a magnitude, so it is reduced to -1, 0 or 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareDataTables(std::string_view tableName, std::string_view key) {
    return CompareFileNames(tableName, key);
}

int CompareLocks(int64_t lockOffset, int64_t key) {
    return CompareNumbers(lockOffset, key);
}

int CompareBufferNumbers(uint32_t bufferNumber, uint32_t key) {
    return CompareNumbers(bufferNumber, key);
}

int CompareRecordIDs(int32_t recordID, int32_t key) {
    return CompareNumbers(recordID, key);
}

int CompareBlockOffsets(int32_t blockOffset, int32_t key) {
    return CompareNumbers(blockOffset, key);
}

int CompareDataTableIDs(std::optional<int32_t> lockSlot, std::optional<int32_t> otherLockSlot) {
    // With a slot missing, the presence flags are compared: none against slot 5 gives 0 - 1 = -1,
    // and two tables without slots compare equal.
    if (!lockSlot || !otherLockSlot) return CompareNumbers(lockSlot.has_value(), otherLockSlot.has_value());
    return CompareNumbers(*lockSlot, *otherLockSlot);
}

void PrepareOtherDataForIndex(const TFieldDefinition& field, const uint8_t* source, uint8_t* dest,
                              bool caseInsensitive, int32_t localeID) {
    uint8_t* out = dest + 1;
    switch (field.DataType) {
        case NativeType::String:
            PrepareStringKey(source, out, GetIndexedSize(field), caseInsensitive, localeID);
            break;
        // Reached when this function is called directly, since the inline version returns for
        // these types. There -1 becomes 7F FF FF FF and 1 becomes 80 00 00 01, so bytewise order
        // is numeric order.
        case NativeType::Date:
        case NativeType::Integer:
        case NativeType::Time:
            FlipIntegerBits(ReadInt32LE(source), out);
            break;
        case NativeType::SmallInt:
            FlipSmallIntBits(ReadInt16LE(source), out);
            break;
        case NativeType::Boolean:
        case NativeType::Word:
            FlipWordBits(ReadUInt16LE(source), out);
            break;
        case NativeType::Float:
        case NativeType::Timestamp:
            FlipFloatBits(ReadDoubleLE(source), out);
            break;
        // The key is built from the currency value, so BCD values that convert to the same
        // currency value share a key.
        case NativeType::BCD: {
            TBcd bcd;
            bcd.ReadFrom(source);
            FlipCurrencyBits(TBCDToCurr(bcd), out);
            break;
        }
        case NativeType::LargeInt:
            FlipLargeIntBits(ReadInt64LE(source), out);
            break;
        // Other types are copied as they are, without reordering or case folding; dest needs
        // PhysicalSize + 1 bytes.
        default:
            std::memcpy(out, source, field.PhysicalSize);
            break;
    }
}

bool VerifyBasicExpression(std::string_view text, uint16_t dataType) {
    // Tested before the switch, so an empty text passes for every type, BLOB included.
    if (text.empty() || dataType >= kFirstUncheckedType || dataType == NativeType::String ||
        dataType == NativeType::Bytes || dataType == NativeType::VarBytes) {
        return true;
    }
    const std::string value(text);
    switch (dataType) {
        case NativeType::Date:
            return AnsiSameText(text, kCurrentDate) || IsADate(value);
        case NativeType::Blob:
            return false;
        case NativeType::Boolean:
            return IsABoolean(value);
        case NativeType::SmallInt:
            return IsASmallInt(value);
        case NativeType::Integer:
            return IsAnInteger(value);
        case NativeType::Float:
            return IsAFloat(value);
        case NativeType::BCD:
            return IsABCD(value);
        case NativeType::Time:
            return AnsiSameText(text, kCurrentTime) || IsATime(value);
        // Takes a date, a time or both, and any of the three CURRENT_ words, whereas the Date and
        // Time cases compare with their own word.
        case NativeType::Timestamp:
            return AnsiSameText(text, kCurrentTimestamp) || AnsiSameText(text, kCurrentDate) ||
                   AnsiSameText(text, kCurrentTime) || IsADate(value) || IsADateTime(value) || IsATime(value);
        case NativeType::Word:
            return IsAWord(value);
        case NativeType::LargeInt:
            return IsALargeInt(value);
        default:
            return true;
    }
}

}  // namespace qdb
