// Dispatch of function tokens, and the functions that pick or pass on values:
// aggregate arguments, CAST, the conditionals, the full-text predicates,
// LASTAUTOINC and CURRENT_GUID.
#include "dbengine/util/expr/ExpFunctions.h"

#include <cstring>
#include <string>

#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/ExpFunctionsInternal.h"
#include "dbengine/util/expr/ExpValueAccess.h"

namespace qdb {

// The argument is evaluated in its own token first, and EvaluateExpression then carries the value
// over into the result token. Only a missing argument is settled here; a NULL one takes the same
// path as a value.
void TFunctionCall::Assign(int32_t index) const {
    const TExpToken* argument = Eval(index);
    if (argument == nullptr)
        SetNullValue(token);
    else
        EvaluateExpression(token, *argument);
}

// IsNullArg also accepts nil, so a caller can pass the result of Eval unchecked. What the 0 leads
// to depends on the caller: SUBSTRING lifts it to start 1, while LEFT, RIGHT and REPEAT build an
// empty text from it.
int32_t CountArg(const TExpToken* argument) {
    if (IsNullArg(argument)) return 0;
    return ConvertToInteger(argument->DataType, argument->ValueBuffer.get());
}

namespace {

// An unknown condition counts as not met: IF(NULL, a, b) takes b, and CASE moves on to its next
// condition. NULL is tested before the word is read, so a leftover value in the buffer cannot
// decide.
bool ConditionHolds(const TExpToken* condition) {
    return condition != nullptr && !condition->IsNull && ReadWordValue(*condition) != 0;
}

// Per record an aggregate token only takes its argument's value; the SQL engine
// accumulates.
void PassAggregateArgument(const TFunctionCall& call) {
    const TExpToken* value = call.Eval(0);
    // LIST carries a second argument. It is evaluated so that its own token is current for this
    // record, but nothing of it is copied into the aggregate token.
    if (call.token.TokenOperator == eoLIST) call.Eval(1);
    if (value != nullptr) call.token.CopyValue(*value);
}

void EvaluateCoalesce(const TFunctionCall& call) {
    for (int32_t i = 0; i < call.token.GetArgumentCount(); ++i) {
        // Arguments are evaluated from left to right and the first one with a value ends the loop,
        // so later ones are not evaluated at all. COALESCE(NULL, 5, x) evaluates two arguments and
        // assigns 5.
        const TExpToken* argument = call.Eval(i);
        if (!IsNullArg(argument)) {
            EvaluateExpression(call.token, *argument);
            return;
        }
    }
    SetNullValue(call.token);
}

void EvaluateNullIf(const TFunctionCall& call) {
    const TExpToken* first = call.Eval(0);
    const TExpToken* second = call.Eval(1);
    if (first == nullptr || second == nullptr) return SetNullValue(call.token);
    bool equal;
    // An optional third argument serves as scratch space for the comparison and is fetched, not
    // evaluated. Without it the comparison lands in the result token itself, which works because
    // that token is overwritten below, either with NULL or with the first value.
    if (TExpToken* work = call.Arg(2)) {
        EvaluateBinary(eoEQ, *first, *second, *work, call.localeId);
        equal = ReadWordValue(*work) != 0;
    } else {
        TExpToken& result = call.token;
        EvaluateBinary(eoEQ, *first, *second, result, call.localeId);
        equal = ReadWordValue(result) != 0;
    }
    if (equal) return SetNullValue(call.token);
    // A NULL first value stays NULL: NULLIF(NULL, x) is NULL, never a zero value.
    const bool firstIsNull = IsNullArg(first);
    call.token.CopyValue(*first);
    call.token.IsNull = firstIsNull;
}

// Argument 0 holds the conditions and argument 1 the results under the same indexes, with the ELSE
// value behind the last pair. CASE WHEN a THEN x WHEN b THEN y ELSE z has the conditions (a, b)
// and the results (x, y, z), so the ELSE value sits at index 2, the number of conditions. Only the
// result that is chosen gets evaluated.
void EvaluateCase(const TFunctionCall& call) {
    TExpToken* options = call.Arg(0);
    TExpToken* results = call.Arg(1);
    if (options == nullptr || results == nullptr) return SetNullValue(call.token);
    // Eval reaches the direct arguments of the call, while conditions and results lie one level
    // deeper. This evaluates such a nested token with the same record, callback and locale.
    const auto evaluate = [&](TExpToken* t) {
        EvaluateExpressionToken(t, call.recordBuffer, call.callbackData, call.fieldCallback, call.localeId);
    };
    const int32_t conditions = options->GetArgumentCount();
    for (int32_t i = 0; i < conditions; ++i) {
        TExpToken* condition = options->GetArgumentExpToken(i);
        evaluate(condition);
        if (ConditionHolds(condition)) {
            TExpToken* result = results->GetArgumentExpToken(i);
            evaluate(result);
            return result != nullptr ? EvaluateExpression(call.token, *result) : SetNullValue(call.token);
        }
    }
    // No condition held. Without an ELSE there is no token at this index, and the CASE is NULL.
    if (TExpToken* otherwise = results->GetArgumentExpToken(conditions)) {
        evaluate(otherwise);
        EvaluateExpression(call.token, *otherwise);
        return;
    }
    SetNullValue(call.token);
}

void EvaluateAllArguments(const TFunctionCall& call) {
    for (int32_t i = 0; i < call.token.GetArgumentCount(); ++i) call.Eval(i);
}

bool EvaluateConditional(const TFunctionCall& call) {
    switch (call.token.TokenOperator) {
        case eoIF:
            // The condition picks the index before Assign evaluates that argument, so the branch
            // not taken is not evaluated and cannot raise an error.
            call.Assign(ConditionHolds(call.Eval(0)) ? 1 : 2);
            return true;
        case eoIFNULL:
            // This form has three arguments: the tested value, the value for NULL and the value
            // otherwise. The tested value itself is not the result unless it is also written as
            // the third argument.
            call.Assign(IsNullArg(call.Eval(0)) ? 1 : 2);
            return true;
        case eoCOALESCE:
            EvaluateCoalesce(call);
            return true;
        case eoNULLIF:
            EvaluateNullIf(call);
            return true;
        case eoCASE:
            EvaluateCase(call);
            return true;
        // EvaluateCase reads the arguments of these two containers directly and does not come
        // through here. A container evaluated on its own brings its arguments up to date and gets
        // no value itself.
        case eoCASEOPTION:
        case eoCASERESULT:
            EvaluateAllArguments(call);
            return true;
        default:
            return false;
    }
}

void EvaluateTextSearch(const TFunctionCall& call) {
    const TExpToken* search = call.Eval(0);
    const TExpToken* field = call.Eval(1);
    // The search runs through the source of the field argument, not that of the function token.
    // Without a source or a search text the result stays 0, which is written as a count of 0 or as
    // false, not as NULL.
    TExpFieldSource* source = field != nullptr ? FieldSourceOf(field->FieldSource) : nullptr;
    const bool occurs = call.token.TokenOperator == eoTEXTOCCURS;
    int64_t result = 0;
    if (source != nullptr && search != nullptr) {
        const char* text = TextOf(*search);
        const int32_t length = TextLength(*search);
        // DataSize includes the terminating zero, so a size of 21 means 20 characters. The lower
        // bound keeps a size of 0 from becoming -1.
        const int32_t fieldLength = std::max(field->DataSize - 1, 0);
        if (occurs)
            result = source->TextOccurs(field->FieldNo, field->FieldName, text, length, TextOf(*field),
                                        fieldLength);
        else
            result = source->TextSearch(field->FieldNo, field->FieldName, text, length, TextOf(*field),
                                        fieldLength);
    }
    if (occurs)
        WriteIntegerResult(call.token, result);
    else
        WriteBooleanValue(call.token, result != 0);
}

void EvaluateLastAutoInc(const TFunctionCall& call) {
    // Here the source hangs on the function token itself, and no argument is evaluated. Without a
    // source the result is 0.
    TExpFieldSource* source = FieldSourceOf(call.token.FieldSource);
    WriteIntegerResult(call.token, source != nullptr ? source->GetLastAutoIncID() : 0);
}

void EvaluateCurrentGuid(TExpToken& token) {
    const std::string guid = OSCreateGUIDString();
    // One byte more than the text is reserved and zeroed. The copy below leaves that byte alone,
    // and it terminates the text.
    token.SetDataSize(static_cast<int32_t>(guid.size()) + 1);
    ZeroValue(token);
    std::memcpy(token.ValueBuffer.get(), guid.data(), guid.size());
}

bool EvaluateOtherFunction(const TFunctionCall& call) {
    TExpToken& token = call.token;
    switch (token.TokenOperator) {
        case eoSUM:
        case eoRUNSUM:
        case eoCOUNT:
        case eoMIN:
        case eoMAX:
        case eoAVG:
        case eoSTDDEV:
        case eoLIST:
            PassAggregateArgument(call);
            return true;
        case eoCAST:
            // The target type is already that of the result token, so a cast is an ordinary
            // assignment with conversion.
            call.Assign(0);
            return true;
        case eoTEXTSEARCH:
        case eoTEXTOCCURS:
            EvaluateTextSearch(call);
            return true;
        case eoLASTAUTOINC:
        case eoIDENTCURRENT:
            EvaluateLastAutoInc(call);
            return true;
        case eoCUSTOMFUNC:
            EvaluateCustomFunction(token, call.recordBuffer, call.callbackData, call.fieldCallback,
                                   call.localeId);
            return true;
        case eoCURGUID:
            EvaluateCurrentGuid(token);
            return true;
        default:
            // eoSUBEXISTS and eoNOTSUBEXISTS keep their value.
            return false;
    }
}

}  // namespace

// The one point where the platform's exceptions from the library's calls meet the
// engine: engine errors and the floating-point errors that the numeric functions
// may end an evaluation with pass; a value the platform cannot convert (a date
// past its calendar) is NULL; any other platform failure becomes an engine error.
void EvaluateFunction(TExpToken& token, const uint8_t* recordBuffer, void* callbackData,
                      TExpFieldCallback fieldCallback, uint32_t localeId) {
    const TFunctionCall call{token, recordBuffer, callbackData, fieldCallback, localeId};
    try {
        // Each entry looks at the operator before it evaluates an argument and returns false for a
        // foreign one. The chain can therefore try them in turn without evaluating anything twice.
        if (EvaluateStringFunction(call) || EvaluateNumericFunction(call) || EvaluateDateFunction(call) ||
            EvaluateConditional(call))
            return;
        EvaluateOtherFunction(call);
    } catch (const EQDBEngineError&) {
        throw;
    } catch (const vcl::EMathError&) {
        // These come from Checked and from functions that test their operands themselves, as in
        // SQRT(-4) or POWER(0, -1).
        throw;
    } catch (const vcl::EConvertError&) {
        SetNullValue(token);
    } catch (const vcl::Exception& e) {
        // This handler has to stay last: the general exception type would otherwise also take the
        // conversion and floating-point errors that are treated differently above.
        RaiseEngineError(nullptr, QDB_SQLEXEC, {}, {}, {}, {}, {}, {}, ToShortString(e.Message()));
    }
}

}  // namespace qdb
