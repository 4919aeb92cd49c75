/*
 * Turns the record of a custom function call into typed input parameters. PutNativeArguments has
 * CheckForm measure the whole form against the record first; only then does it empty the
 * collection and add one parameter per definition, in their order. ValueAt chooses the decoding by
 * the definition's native type and passes BLOBs and timestamps to small helpers. Nothing is kept
 * between calls, and the values are built from copies of the record's bytes.
 */
#include "dbengine/components/NativeArguments.h"

#include <cstring>
#include <string>

#include "dbengine/components/TQDBFieldDefs.h"
#include "dbengine/components/TQDBParams.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/expr/TExpToken.h"
#include "platform/vcl/FMTBcd.h"

namespace qdb {

using namespace vcl;

namespace {

// Bytes one value takes in the record, without its null byte.
int64_t ValueBytes(const TFieldDefinition& definition) {
    // A BLOB takes 8 bytes here whatever PhysicalSize says: BlobValue reads its length from the
    // first four and its handle from the last four.
    return definition.DataType == NativeType::Blob ? 8 : definition.PhysicalSize;
}

// Sizes first: a form that would not fit 16 bits, or a value outside the
// record, is refused before any value is read.
void CheckForm(std::string_view functionName, uint16_t count, const TFieldDefinition* definitions,
               int32_t dataSize, TErrorReporter* reporter) {
    const auto refuse = [&] { RaiseEngineError(reporter, QDB_RECTOOBIG, {}, {}, {}, functionName); };
    if (dataSize < 0 || dataSize > kMaxNativeArgumentBytes) refuse();
    // Summed in 64 bits, so that large sizes in many definitions cannot wrap round to a small
    // total that would pass.
    int64_t total = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const TFieldDefinition& definition = definitions[i];
        total += ValueBytes(definition) + 1;
        if (total > kMaxNativeArgumentBytes) refuse();
        // The 1 is the null byte in front of the value. A 4-byte integer at offset 10 needs 10 + 1
        // + 4 = 15 bytes: a record of 15 passes, one of 14 is refused.
        if (int64_t(definition.Offset) + 1 + ValueBytes(definition) > int64_t(dataSize)) refuse();
    }
}

std::string TextAt(const uint8_t* at, size_t capacity) {
    const auto* text = reinterpret_cast<const char*>(at);
    // A text that fills its whole width has no terminator, so the search for one stops at the
    // capacity.
    return std::string(text, strnlen(text, capacity));
}

TDateTime DateOfTimeStamp(double milliseconds) {
    TTimeStamp stamp;
    // Splits the count into whole days and the milliseconds left over: 172,801,500 gives Date 2
    // and Time 1,500.
    stamp.Date = int32_t(milliseconds / MSecsPerDay);
    stamp.Time = int32_t(milliseconds - double(stamp.Date) * MSecsPerDay);
    return TimeStampToDateTime(stamp);
}

Variant BlobValue(const TFieldDefinition& definition, const uint8_t* at) {
    const int32_t length = ReadInt32LE(at);
    const uint8_t* bytes = GetParamDataFromHandle(ReadUInt32LE(at + 4));
    // A missing handle or a length of zero or less yields an empty string, not a null; null
    // arguments were already sorted out by their null byte.
    if (bytes == nullptr || length <= 0) return Variant(std::string());
    std::string value(reinterpret_cast<const char*>(bytes), size_t(length));
    // Memo text is converted like other texts; the remaining BLOB subtypes keep their bytes
    // unchanged.
    if (definition.SubType == NativeSubType::Memo) return Variant(Win1252ToUtf8(value));
    return Variant(std::move(value));
}

Variant ValueAt(const TFieldDefinition& definition, const uint8_t* at) {
    switch (definition.DataType) {
        case NativeType::String:
            return Variant(Win1252ToUtf8(TextAt(at, definition.PhysicalSize)));
        case NativeType::Date:
            // The record counts days from the start of year 1, TDateTime from 30 December 1899;
            // DateDelta is the distance between the two.
            return Variant::FromDateTime(TDateTime(ReadInt32LE(at) - DateDelta));
        case NativeType::Blob:
            return BlobValue(definition, at);
        case NativeType::Boolean:
            return Variant(ReadUInt16LE(at) != 0);
        case NativeType::SmallInt:
            return Variant(ReadInt16LE(at));
        case NativeType::Integer:
            return Variant(ReadInt32LE(at));
        case NativeType::Word:
            // Widened to 32 bits so that values above 32,767 stay positive: 65,535 does not become
            // -1.
            return Variant(int32_t(ReadUInt16LE(at)));
        case NativeType::LargeInt:
            return Variant(ReadInt64LE(at));
        case NativeType::Float:
            if (definition.SubType == NativeSubType::Money)
                return Variant(Currency::FromDouble(ReadDoubleLE(at)));
            return Variant(ReadDoubleLE(at));
        case NativeType::BCD: {
            TBcd bcd;
            bcd.ReadFrom(at);
            Currency value;
            // A number that BCDToCurr cannot convert arrives as a Currency of zero.
            return BCDToCurr(bcd, value) ? Variant(value) : Variant(Currency());
        }
        case NativeType::Time:
            // Milliseconds since midnight become a fraction of a day: 43,200,000 gives 0.5, which
            // is noon.
            return Variant::FromDateTime(TDateTime(double(ReadInt32LE(at)) / MSecsPerDay));
        case NativeType::Timestamp:
            return Variant::FromDateTime(DateOfTimeStamp(ReadDoubleLE(at)));
        case NativeType::Bytes:
        case NativeType::VarBytes:
            // Takes the full physical size, because binary values may contain zero bytes that
            // would end a text early.
            return Variant(std::string(reinterpret_cast<const char*>(at), definition.PhysicalSize));
        default:
            return Variant::Null();
    }
}

}  // namespace

void PutNativeArguments(TQDBParams& params, std::string_view functionName, uint16_t count,
                        const TFieldDefinition* definitions, int32_t dataSize, const uint8_t* data,
                        TErrorReporter* reporter) {
    CheckForm(functionName, count, definitions, dataSize, reporter);
    // Follows the check, so a form refused by an exception leaves the earlier parameters in place.
    params.Clear();
    for (uint16_t i = 0; i < count; ++i) {
        const TFieldDefinition& definition = definitions[i];
        TParam* param = params.CreateParam(FieldDefinitionToFieldDef(definition).DataType,
                                           Win1252ToUtf8(definition.Name), ptInput);
        const uint8_t* at = data + definition.Offset;
        // A zero byte marks a null argument; with anything else the value begins one byte further
        // on.
        if (at[0] == 0)
            param->Clear();
        else
            param->SetValue(ValueAt(definition, at + 1));
    }
}

}  // namespace qdb
