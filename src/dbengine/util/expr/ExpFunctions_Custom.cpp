// Calls of user-registered custom functions through the engine's hook. Each
// argument is described by a field definition and its value placed in an argument
// record: per argument a flag byte (1 = value present) and the value.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/expr/ExpCustomFunctions.h"
#include "dbengine/util/expr/ExpFunctions.h"
#include "dbengine/util/expr/ExpFunctionsInternal.h"
#include "dbengine/util/expr/ExpValueAccess.h"

namespace qdb {

namespace {

// The argument record's offsets and sizes are 16-bit: refuse a call whose
// arguments would not fit instead of overflowing them.
[[noreturn]] void ArgumentsTooLargeError(const TExpToken& token, int64_t size) {
    const std::string message = "The arguments of the custom function " + token.TokenText + " need " +
                                std::to_string(size) + " bytes, more than " +
                                std::to_string(kMaxCustomArgumentBytes);
    RaiseEngineError(nullptr, QDB_SQLEXEC, {}, {}, {}, {}, {}, {}, ToShortString(message));
}

// The qualifier of a column argument's name: the name its source keeps when the
// call belongs to a cursor or a query, else the table name written with it.
std::string ArgumentQualifier(const TExpToken& call, const TExpToken& argument) {
    if (call.FieldSource != nullptr && argument.FieldSource != nullptr)
        return FieldSourceOf(argument.FieldSource)->GetQualifierName();
    return argument.TableName;
}

std::string ArgumentName(const TExpToken& call, const TExpToken& argument, int number) {
    if (argument.TokenType == etFIELD)
        return ArgumentQualifier(call, argument) + "_" + argument.FieldName + "_" + std::to_string(number);
    return "Param_" + std::to_string(number);
}

// Writes the argument after its flag byte; a string (not fixed CHAR) loses its
// trailing spaces and is present only when text remains.
void PlaceArgument(const TExpToken& argument, uint8_t* at, int32_t size) {
    argument.GetParamData(at + 1);
    bool present = !argument.IsNull && argument.DataType != NativeType::Unknown;
    if (present && argument.GetParamDataType() == NativeType::String &&
        argument.SubType != NativeSubType::FixedChar && size > 0) {
        char* text = reinterpret_cast<char*>(at + 1);
        text[size - 1] = '\0';
        RightTrimString(text, ' ');
        present = text[0] != '\0';
    }
    at[0] = present ? FieldHasValue : FieldIsNull;
}

struct HookResult {
    void* buffer = nullptr;
    int32_t size = 0;
    ~HookResult() { DeAllocMem(buffer); }
};

}  // namespace

void EvaluateCustomFunction(TExpToken& token, const uint8_t* recordBuffer, void* callbackData,
                            TExpFieldCallback fieldCallback, uint32_t localeId) {
    TCustomFunctionHost* host = CustomFunctionHost();
    if (host == nullptr) return SetNullValue(token);
    if (token.FunctionDefinition == nullptr)
        token.FunctionDefinition = host->FindCustomFunction(token.TokenText);
    if (token.FunctionDefinition == nullptr) return SetNullValue(token);
    const int count = token.FunctionDefinition->ParamCount;

    const TFunctionCall call{token, recordBuffer, callbackData, fieldCallback, localeId};
    int64_t total = 0;
    for (int i = 0; i < count; ++i) {
        const TExpToken* argument = call.Eval(i);
        total += (argument != nullptr ? argument->GetParamDataSize() : 0) + 1;
    }
    if (total > kMaxCustomArgumentBytes) ArgumentsTooLargeError(token, total);

    std::vector<TFieldDefinition> definitions(static_cast<size_t>(count));
    std::vector<uint8_t> record(static_cast<size_t>(total), 0);
    int32_t offset = 0;
    for (int i = 0; i < count; ++i) {
        TFieldDefinition& definition = definitions[static_cast<size_t>(i)];
        definition.FieldNo = static_cast<uint16_t>(i + 1);
        definition.Offset = static_cast<uint16_t>(offset);
        const TExpToken* argument = call.Arg(i);
        if (argument == nullptr) {
            definition.Name = "Param_" + std::to_string(i + 1);
            offset += 1;
            continue;
        }
        const int32_t size = argument->GetParamDataSize();
        definition.Name = ArgumentName(token, *argument, i + 1);
        definition.DataType = argument->GetParamDataType();
        definition.SubType = argument->GetParamSubType();
        definition.PhysicalSize = static_cast<uint16_t>(size);
        definition.PhysicalScale = argument->Scale;
        PlaceArgument(*argument, record.data() + offset, size);
        offset += size + 1;
    }

    HookResult result;
    try {
        host->CallCustomFunction(AnsiUpperString(token.TokenText), static_cast<uint16_t>(count),
                                 definitions.data(), static_cast<int32_t>(total), record.data(),
                                 token.DataType, token.SubType, result.size, result.buffer);
    } catch (...) {
        // Whatever fails inside the user's function makes its result NULL.
        return SetNullValue(token);
    }
    if (result.buffer == nullptr || result.size < 0) return SetNullValue(token);
    SetValueSize(token, result.size);
    ZeroValue(token);
    if (result.size > 0)
        std::memcpy(token.ValueBuffer.get(), result.buffer, static_cast<size_t>(result.size));
    token.IsNull = false;
}

}  // namespace qdb
