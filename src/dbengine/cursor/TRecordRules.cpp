// Default values of a new record, the required, minimum and maximum rules
// of the fields, and the record's ID and auto-increment values.
#include "dbengine/cursor/TRecordRules.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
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

void TRecordRules::InitRecord(uint8_t* record) {
    cursor_.ClearRecord(record);
    if (!cursor_.HasDefaults()) return;
    for (uint16_t position = 1; position <= cursor_.GetPhysicalFieldCount(); ++position) {
        const TFieldDefinition& field = *cursor_.Fields().GetPhysicalFieldDefinitionByPos(position);
        if (field.DefaultValue.empty() || field.DataType == NativeType::Blob || field.IsExpression) continue;
        std::vector<uint8_t> value(size_t(field.PhysicalSize) + 1, 0);
        if (!ConvertText(field, field.DefaultValue, true, value))
            cursor_.Raise(QDB_INVALIDVCHKSTRUCT, field.Name);
        cursor_.InternalPutField(field, record, value.data(), false, false);
    }
}

void TRecordRules::CheckRecordValidity(const uint8_t* record) {
    for (uint16_t position = 1; position <= cursor_.GetPhysicalFieldCount(); ++position) {
        const TFieldDefinition& field = *cursor_.Fields().GetPhysicalFieldDefinitionByPos(position);
        if (!field.Required && field.MinValue.empty() && field.MaxValue.empty()) continue;
        std::vector<uint8_t> value(size_t(field.PhysicalSize) + 1, 0);
        bool isNull;
        cursor_.InternalGetField(field, record, value.data(), isNull);
        if (field.Required && isNull) cursor_.Raise(QDB_REQDERR, field.Name);
        // A null text counts as the empty text.
        if (isNull && field.DataType != NativeType::String) continue;
        if (!field.MinValue.empty() && !CheckField(field.MinValue, feMinimum, value.data(), field))
            cursor_.Raise(QDB_MINVALERR, field.Name);
        if (!field.MaxValue.empty() && !CheckField(field.MaxValue, feMaximum, value.data(), field))
            cursor_.Raise(QDB_MAXVALERR, field.Name);
    }
}

bool TRecordRules::CheckField(std::string_view boundText, uint8_t kind, const uint8_t* value,
                              const TFieldDefinition& field) {
    std::vector<uint8_t> bound(size_t(field.PhysicalSize) + 1, 0);
    if (!ConvertText(field, boundText, false, bound)) return true;
    const uint8_t* b = bound.data();
    int order = 0;
    switch (field.DataType) {
        case NativeType::String:
            order = OSCompareStrings(cursor_.GetLocaleIDValue(), reinterpret_cast<const char*>(value),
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

void TRecordRules::SetRecordID(uint8_t* record, bool keep) {
    TCursorHeader& header = cursor_.Header();
    if (keep) {
        header.SetLastRecordID(std::max(header.GetLastRecordID(), GetRecordID(record)));
    } else if (!cursor_.KeepRecordIDs) {
        PutRecordID(record, header.GetNextRecordID());
    }
}

void TRecordRules::SetAutoIncFields(uint8_t* record, bool keepValues) {
    for (uint16_t position = 1; position <= cursor_.GetPhysicalFieldCount(); ++position) {
        const TFieldDefinition& field = *cursor_.Fields().GetPhysicalFieldDefinitionByPos(position);
        if (field.DataType != NativeType::Integer || field.SubType != NativeSubType::AutoInc) continue;
        bool isNull;
        int32_t value = 0;
        cursor_.InternalGetField(field, record, &value, isNull);
        if (keepValues) {
            if (!isNull) cursor_.Header().SetLastAutoIncID(std::max(cursor_.GetLastAutoIncID(), value));
            if (TDataSession* session = cursor_.GetDataSession())
                session->LastAutoIncValue = cursor_.GetLastAutoIncID();
        } else if (isNull) {
            // Handing out a number again could meet a record that still has it.
            if (cursor_.GetLastAutoIncID() >= kMaxIdentifier || cursor_.GetLastAutoIncID() < 0)
                cursor_.Raise(QDB_TABLEFULL);
            const int32_t next = cursor_.GetLastAutoIncID() + 1;
            cursor_.InternalPutField(field, record, &next, false, false);
        }
    }
}

}  // namespace qdb
