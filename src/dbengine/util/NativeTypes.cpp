/*
 * Maps the one-byte type and sub-type codes to names, SQL text and byte sizes, mostly by a switch
 * on the type that looks at the sub-type where it matters. FixedValueSize is the shared base:
 * UpdateFieldSize and GetDefaultDataSize both fall back on it, and each handles first the types
 * for which its answer would not do. The functions keep no state; the two Update functions write
 * their results into the field definition passed in, and GetIndexedSize later reads the physical
 * size stored there.
 */
#include "dbengine/util/NativeTypes.h"

#include "dbengine/util/LittleEndian.h"

namespace qdb {

namespace {

// Strings and binary values without a declared size: 512 characters plus the terminator.
constexpr uint16_t DefaultTextSize = 513;
constexpr uint16_t DefaultWideTextSize = 256;

// Value bytes of the types whose size does not depend on the declaration; 0 for the others.
uint16_t FixedValueSize(uint8_t dataType) {
    using namespace NativeType;
    switch (dataType) {
        case Boolean:
        case SmallInt:
        case Word:
            return 2;
        case Date:
        case Integer:
        case Time:
            return 4;
        case Blob:
        case Float:
        case Timestamp:
        case LargeInt:
            return 8;
        case BCD:
            return BCDSize;
        // Zero is a signal, not a size: for String, Bytes, VarBytes and unlisted codes it tells
        // UpdateFieldSize to look at the declared size instead.
        default:
            return 0;
    }
}

}  // namespace

// The views returned point at string literals, so they stay valid for the whole run. A sub-type
// that its type does not list falls back to the plain type name.
std::string_view NativeDataTypeName(uint8_t dataType, uint8_t subType) {
    using namespace NativeType;
    switch (dataType) {
        case String:
            if (subType == NativeSubType::FixedChar) return "FixedChar";
            if (subType == NativeSubType::WideChar) return "";
            if (subType == NativeSubType::Guid) return "GUID";
            return "String";
        case Date:
            return "Date";
        case Blob:
            if (subType == NativeSubType::Memo) return "Memo";
            if (subType == NativeSubType::Graphic) return "Graphic";
            return "BLOB";
        case Boolean:
            return "Boolean";
        case SmallInt:
            return "SmallInt";
        case Integer:
            return subType == NativeSubType::AutoInc ? "AutoInc" : "Integer";
        case Float:
            return subType == NativeSubType::Money ? "Currency" : "Float";
        case BCD:
            return "BCD";
        case Bytes:
            return "Bytes";
        case Time:
            return "Time";
        case Timestamp:
            return "Timestamp";
        case Word:
            return "Word";
        case VarBytes:
            return "VarBytes";
        case LargeInt:
            return "LargeInt";
        default:
            return "";
    }
}

// The character count in the text is one less than the size passed: 21 gives VARCHAR(20), and 0
// stays 0 instead of becoming -1.
std::string NativeDataTypeToSQLString(uint8_t dataType, uint8_t subType, uint16_t size, uint8_t scale) {
    using namespace NativeType;
    // Callers pass a string's buffer size, terminator included.
    const std::string characters = std::to_string(size > 0 ? size - 1 : 0);
    switch (dataType) {
        case String:
            if (subType == NativeSubType::FixedChar) return "CHAR(" + characters + ")";
            if (subType == NativeSubType::WideChar) return "WIDECHAR(" + characters + ")";
            if (subType == NativeSubType::Guid) return "GUID";
            return "VARCHAR(" + characters + ")";
        case Date:
            return "DATE";
        case Blob:
            if (subType == NativeSubType::Memo) return "MEMO";
            if (subType == NativeSubType::Graphic) return "GRAPHIC";
            return "BLOB";
        case Boolean:
            return "BOOLEAN";
        case SmallInt:
            return "SMALLINT";
        case Integer:
            return subType == NativeSubType::AutoInc ? "AUTOINC" : "INTEGER";
        case Float:
            return subType == NativeSubType::Money ? "MONEY" : "FLOAT";
        case BCD:
            return "DECIMAL(0," + std::to_string(scale) + ")";
        case Bytes:
            // Raw bytes have no terminator, so the size is printed unreduced: 16 gives BYTES(16).
            return "BYTES(" + std::to_string(size) + ")";
        case Time:
            return "TIME";
        case Timestamp:
            return "TIMESTAMP";
        case Word:
            return "WORD";
        case VarBytes:
            return "VARBYTES(" + std::to_string(size) + ")";
        case LargeInt:
            return "LARGEINT";
        default:
            return "";
    }
}

void UpdateFieldSize(TFieldDefinition& field) {
    uint32_t size = FixedValueSize(field.DataType);
    if (field.DataType == NativeType::String) {
        // The declared size counts characters, and the extra byte is added once, after any
        // doubling: 20 gives 21 for narrow text and 41 for wide.
        size = field.SubType == NativeSubType::WideChar ? 2u * field.Size + 1 : field.Size + 1u;
    } else if (size == 0) {
        size = field.Size;  // Bytes, VarBytes and codes without a rule of their own
    }
    // Declared sizes are limited when definitions are checked, so this always fits.
    field.PhysicalSize = static_cast<uint16_t>(size);
}

void UpdateFieldDecimals(TFieldDefinition& field) {
    field.PhysicalScale = field.Scale;
}

// Needs PhysicalSize to be set already, as UpdateFieldSize does. A BCD field takes 8 bytes in a
// key, not the 34 of its stored value.
uint16_t GetIndexedSize(const TFieldDefinition& field) {
    return field.DataType == NativeType::BCD ? BCDIndexedSize : field.PhysicalSize;
}

uint16_t GetDefaultDataSize(uint8_t dataType, uint8_t subType) {
    switch (dataType) {
        case NativeType::String:
            if (subType == NativeSubType::WideChar) return DefaultWideTextSize;
            if (subType == NativeSubType::Guid) return GuidSize + 1;
            return DefaultTextSize;
        case NativeType::Blob:
        // Has to be caught before the default branch, where FixedValueSize would give the 8 bytes
        // of a stored BLOB reference.
        case NativeType::Bytes:
        case NativeType::VarBytes:
            return DefaultTextSize;
        default:
            // An unknown code ends here with size 0.
            return FixedValueSize(dataType);
    }
}

void PutBooleanValue(uint8_t* dest, uint16_t value) {
    // Any nonzero word is stored as 1, so 7 becomes the bytes 1, 0.
    WriteUInt16LE(dest, NormalizeBoolean(value));
}

}  // namespace qdb
