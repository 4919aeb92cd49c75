// Default values of a new record, and the required, minimum and maximum
// rules of the fields.
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbDates.h"
#include "dbengine/util/QdbNumbers.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

constexpr const char* kCurrentGuid = "CURRENT_GUID";
constexpr const char* kValidityCurrentDate = "CURRENT_DATE";
constexpr const char* kValidityCurrentTime = "CURRENT_TIME";
constexpr const char* kValidityCurrentTimestamp = "CURRENT_TIMESTAMP";

void WriteText(std::span<uint8_t> value, const TFieldDefinition& field, std::string_view text) {
    const size_t unit = field.SubType == NativeSubType::WideChar ? 2 : 1;
    const size_t characters = std::min(text.size(), (value.size() - 1) / unit);
    for (size_t i = 0; i < characters; ++i) value[i * unit] = uint8_t(text[i]);
}

// The native value of a default or bound text; false when the text is no
// value of the type. With words, the CURRENT_ words give the current values.
bool ConvertText(const TFieldDefinition& field, std::string_view text, bool words, std::span<uint8_t> value) {
    const std::string t(text);
    auto is = [&](const char* word) { return words && AnsiSameText(text, word); };
    try {
        switch (field.DataType) {
            case NativeType::String:
                WriteText(value, field, is(kCurrentGuid) ? OSCreateGUIDString() : t);
                return true;
            case NativeType::Date:
                WriteNativeDateTime(value, field.DataType,
                                    is(kValidityCurrentDate) ? vcl::Date() : StrToAnsiDate(t));
                return true;
            case NativeType::Time:
                WriteNativeDateTime(value, field.DataType,
                                    is(kValidityCurrentTime) ? vcl::Time() : StrToAnsiTime(t));
                return true;
            case NativeType::Timestamp: {
                const TDateTime dt = is(kValidityCurrentTimestamp) ? vcl::Now()
                                     : is(kValidityCurrentDate)    ? vcl::Date()
                                     : is(kValidityCurrentTime)    ? vcl::Time()
                                                                   : StrToAnsiDateTime(t);
                WriteNativeDateTime(value, field.DataType, dt);
                return true;
            }
            case NativeType::Boolean:
                WriteUInt16LE(value.data(), StrToAnsiBoolean(t) ? 1 : 0);
                return true;
            case NativeType::SmallInt:
            case NativeType::Word:
            case NativeType::Integer:
            case NativeType::LargeInt: {
                int64_t number = 0;
                if (!vcl::TryStrToInt64(t, number)) return false;
                if (field.DataType == NativeType::LargeInt)
                    WriteInt64LE(value.data(), number);
                else if (field.DataType == NativeType::Integer)
                    WriteInt32LE(value.data(), int32_t(number));
                else
                    WriteUInt16LE(value.data(), uint16_t(number));
                return true;
            }
            case NativeType::Float:
                WriteDoubleLE(value.data(), StrToAnsiFloat(t));
                return true;
            case NativeType::BCD:
                CurrToTBCD(StrToAnsiCurr(t), field.PhysicalScale).WriteTo(value.data());
                return true;
            default:
                // Bytes and the like: a value of zeros.
                return true;
        }
    } catch (const vcl::Exception&) {
        return false;
    }
}

template <typename T>
int Compare(T a, T b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

void TDataCursor::InitRecord(uint8_t* record) {
    ClearRecord(record);
    if (!hasDefaults_) return;
    for (uint16_t position = 1; position <= GetPhysicalFieldCount(); ++position) {
        const TFieldDefinition& field = *Fields().GetPhysicalFieldDefinitionByPos(position);
        if (field.DefaultValue.empty() || field.DataType == NativeType::Blob || field.IsExpression) continue;
        std::vector<uint8_t> value(size_t(field.PhysicalSize) + 1, 0);
        if (!ConvertText(field, field.DefaultValue, true, value)) Raise(QDB_INVALIDVCHKSTRUCT, field.Name);
        InternalPutField(field, record, value.data(), false, false);
    }
}

void TDataCursor::CheckRecordValidity(const uint8_t* record) {
    for (uint16_t position = 1; position <= GetPhysicalFieldCount(); ++position) {
        const TFieldDefinition& field = *Fields().GetPhysicalFieldDefinitionByPos(position);
        if (!field.Required && field.MinValue.empty() && field.MaxValue.empty()) continue;
        std::vector<uint8_t> value(size_t(field.PhysicalSize) + 1, 0);
        bool isNull;
        InternalGetField(field, record, value.data(), isNull);
        if (field.Required && isNull) Raise(QDB_REQDERR, field.Name);
        // A null text counts as the empty text.
        if (isNull && field.DataType != NativeType::String) continue;
        if (!field.MinValue.empty() && !CheckField(field.MinValue, feMinimum, value.data(), field))
            Raise(QDB_MINVALERR, field.Name);
        if (!field.MaxValue.empty() && !CheckField(field.MaxValue, feMaximum, value.data(), field))
            Raise(QDB_MAXVALERR, field.Name);
    }
}

bool TDataCursor::CheckField(std::string_view boundText, uint8_t kind, const uint8_t* value,
                             const TFieldDefinition& field) {
    std::vector<uint8_t> bound(size_t(field.PhysicalSize) + 1, 0);
    if (!ConvertText(field, boundText, false, bound)) return true;
    const uint8_t* b = bound.data();
    int order = 0;
    switch (field.DataType) {
        case NativeType::String:
            order = OSCompareStrings(localeID_, reinterpret_cast<const char*>(value),
                                     reinterpret_cast<const char*>(b), 0, false);
            break;
        case NativeType::Date:
        case NativeType::Time:
        case NativeType::Integer:
            order = Compare(ReadInt32LE(value), ReadInt32LE(b));
            break;
        case NativeType::SmallInt:
            order = Compare(ReadInt16LE(value), ReadInt16LE(b));
            break;
        case NativeType::Word:
            order = Compare(ReadUInt16LE(value), ReadUInt16LE(b));
            break;
        case NativeType::LargeInt:
            order = Compare(ReadInt64LE(value), ReadInt64LE(b));
            break;
        case NativeType::Float:
        case NativeType::Timestamp:
            order = Compare(ReadDoubleLE(value), ReadDoubleLE(b));
            break;
        case NativeType::BCD: {
            vcl::TBcd left, right;
            left.ReadFrom(value);
            right.ReadFrom(b);
            order = Compare(TBCDToCurr(left), TBCDToCurr(right));
            break;
        }
        case NativeType::Boolean: {
            // Only a minimum of false and a maximum of true bind anything.
            const bool isTrue = ReadUInt16LE(value) != 0;
            const bool boundTrue = ReadUInt16LE(b) != 0;
            if (kind == feMinimum) return boundTrue || !isTrue;
            return !boundTrue || isTrue;
        }
        default:
            return true;
    }
    return kind == feMinimum ? order >= 0 : order <= 0;
}

}  // namespace qdb
