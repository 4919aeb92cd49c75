// Native data types: the one-byte type and sub-type codes every stored,
// compared, indexed or transmitted value carries, and their size rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

// Data type codes. 0 is unknown and never valid in a definition.
namespace NativeType {
constexpr uint8_t Unknown = 0;
constexpr uint8_t String = 1;
constexpr uint8_t Date = 2;        // int32 day number, 1 = 1 January 0001
constexpr uint8_t Blob = 3;        // 8-byte reference owned by the BLOB layer
constexpr uint8_t Boolean = 4;     // uint16, 0 or 1
constexpr uint8_t SmallInt = 5;    // int16
constexpr uint8_t Integer = 6;     // int32
constexpr uint8_t Float = 7;       // IEEE double
constexpr uint8_t BCD = 8;         // 34-byte packed decimal
constexpr uint8_t Bytes = 9;       // Size raw bytes
constexpr uint8_t Time = 10;       // int32 milliseconds since midnight
constexpr uint8_t Timestamp = 11;  // double: day number * 86,400,000 + milliseconds
constexpr uint8_t Word = 12;       // uint16
constexpr uint8_t VarBytes = 15;   // Size bytes
constexpr uint8_t LargeInt = 18;   // int64
// Codes the dataset layer gives to kinds the engine does not store itself.
constexpr uint8_t Cursor = 17;
constexpr uint8_t ADT = 20;
constexpr uint8_t Array = 21;
constexpr uint8_t Reference = 22;
constexpr uint8_t DataSet = 23;
}  // namespace NativeType

// Sub-type codes, refining types String, Blob, Integer and Float.
namespace NativeSubType {
constexpr uint8_t None = 0;
constexpr uint8_t Money = 21;      // Float
constexpr uint8_t Memo = 22;       // Blob
constexpr uint8_t Graphic = 26;    // Blob
constexpr uint8_t AutoInc = 29;    // Integer
constexpr uint8_t FixedChar = 31;  // String: trailing spaces kept
constexpr uint8_t WideChar = 32;   // String of wide characters
constexpr uint8_t Guid = 50;       // String of 38 characters
}  // namespace NativeSubType

constexpr uint16_t GuidSize = 38;
constexpr uint16_t BCDSize = 34;
// Key bytes of a BCD value: a sortable 64-bit currency integer.
constexpr uint16_t BCDIndexedSize = 8;

// The word used for a type in the expression verifier's messages; empty for a
// wide string and for unknown codes.
std::string_view NativeDataTypeName(uint8_t dataType, uint8_t subType);

// The SQL type text; `size` of a string type includes the terminator. Empty for
// codes without one.
std::string NativeDataTypeToSQLString(uint8_t dataType, uint8_t subType, uint16_t size, uint8_t scale);

// Sets PhysicalSize from DataType, SubType and Size.
void UpdateFieldSize(TFieldDefinition& field);
// Copies Scale to PhysicalScale.
void UpdateFieldDecimals(TFieldDefinition& field);
// Bytes of the field's value in an index key (without the null byte).
uint16_t GetIndexedSize(const TFieldDefinition& field);
// Value size of an expression result or argument of the type that has no declared size.
uint16_t GetDefaultDataSize(uint8_t dataType, uint8_t subType);

// Booleans are stored as 0 or 1; any other word counts as true.
constexpr uint16_t NormalizeBoolean(uint16_t value) {
    return value >= 2 ? 1 : value;
}
// Stores a boolean value at `dest` (2 bytes, little-endian), normalised.
void PutBooleanValue(uint8_t* dest, uint16_t value);

}  // namespace qdb
