// Shared by the parts of the function library: the evaluation context of one call
// and the per-concern entry points. Each entry returns false for an operator that
// is not its own.
#pragma once

#include <cstdint>

#include "dbengine/util/expr/ExpRecordSource.h"
#include "dbengine/util/expr/TExpToken.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

struct TFunctionCall {
    TExpToken& token;
    const uint8_t* recordBuffer;
    void* callbackData;
    TExpFieldCallback fieldCallback;
    uint32_t localeId;

    // Argument index, or nil for a missing one.
    TExpToken* Arg(int32_t index) const { return token.GetArgumentExpToken(index); }
    // Evaluates argument index and returns it (nil when missing).
    TExpToken* Eval(int32_t index) const {
        TExpToken* argument = Arg(index);
        EvaluateExpressionToken(argument, recordBuffer, callbackData, fieldCallback, localeId);
        return argument;
    }
    // Evaluates argument index and assigns it to the token with conversion; a
    // missing argument gives NULL.
    void Assign(int32_t index) const;
};

// True for a missing argument or a NULL value.
inline bool IsNullArg(const TExpToken* argument) {
    return argument == nullptr || argument->IsNull || argument->DataType == 0;
}
// A count or position argument read by ConvertToInteger; NULL reads as 0.
int32_t CountArg(const TExpToken* argument);

bool EvaluateStringFunction(const TFunctionCall& call);
bool EvaluateNumericFunction(const TFunctionCall& call);
bool EvaluateDateFunction(const TFunctionCall& call);

}  // namespace qdb
