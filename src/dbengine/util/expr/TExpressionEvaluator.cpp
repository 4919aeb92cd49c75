/*
 * Works out the value of an expression tree for one record and leaves each result in the token
 * that produced it. EvaluateExpressionToken branches on the token's kind, and the helpers call it
 * again for the operands, so values rise from the leaves to the root. Field values come from a
 * callback given by the caller; ReadRecordFieldValue decodes one from a record's bytes.
 * EvaluateConstant and AssignEvaluatedConstant run the same evaluation and then fit the outcome to
 * a target's type where they can. Since results live in the tree, a new evaluation overwrites the
 * last, and one tree cannot serve two at once.
 */
#include "dbengine/util/expr/TExpressionEvaluator.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/util/QdbLike.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/ExpFunctions.h"
#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/SqlServices.h"

namespace qdb {

namespace {

struct EvalContext {
    const uint8_t* record;
    void* callbackData;
    TExpFieldCallback callback;
    uint32_t locale;
};

void Evaluate(TExpToken* token, const EvalContext& c) {
    EvaluateExpressionToken(token, c.record, c.callbackData, c.callback, c.locale);
}

// A tree from outside (a peer's packed tree) may lack an operand that the
// parser and the filter builder always give.
[[noreturn]] void MissingOperandError(const TExpToken& token) {
    const std::string message = "Internal error: Operand missing after \"" + token.TokenText + "\"";
    RaiseEngineError(nullptr, QDB_SQLPARSE, {}, {}, {}, {}, {}, {}, ToShortString(message), {}, {},
                     token.Line, token.Column);
}

void RequireOperands(const TExpToken& token) {
    if (token.LeftToken == nullptr || token.RightToken == nullptr) MissingOperandError(token);
}

bool WordOf(const TExpToken* t) {
    return t != nullptr && ReadWordValue(*t) != 0;
}

// When the left side decides, the right side is not evaluated: its field callbacks do not run and
// its token keeps the value of an earlier evaluation. For AND with a true left side the test
// compares true with false, so the right side is needed and EvaluateBinary combines both.
void EvaluateAndOr(TExpToken& token, const EvalContext& c) {
    RequireOperands(token);
    TExpToken* left = token.LeftToken.get();
    TExpToken* right = token.RightToken.get();
    Evaluate(left, c);
    const bool leftWord = WordOf(left);
    // The left side decides: false for AND, true for OR.
    if (leftWord == (token.TokenOperator == eoOR)) {
        WriteBooleanValue(token, leftWord);
        return;
    }
    Evaluate(right, c);
    EvaluateBinary(token.TokenOperator, *left, *right, token, c.locale);
}

void EvaluateBinaryToken(TExpToken& token, const EvalContext& c) {
    if (token.TokenOperator == eoAND || token.TokenOperator == eoOR) {
        EvaluateAndOr(token, c);
        return;
    }
    RequireOperands(token);
    Evaluate(token.LeftToken.get(), c);
    Evaluate(token.RightToken.get(), c);
    const TExpToken& left = *token.LeftToken;
    const TExpToken& right = *token.RightToken;
    // The result's size is set after the operands are evaluated, because their sizes may change
    // with the record. Each size counts a terminator, and the sum keeps one: sizes 3 and 4 hold 2
    // and 3 characters and give 2 + 3 + 1 = 6. Two sizes of 0 would give -1, which is raised to 1.
    if (token.TokenOperator == eoADD && IsTextType(left.DataType) && IsTextType(right.DataType)) {
        SetValueSize(token, std::max((left.DataSize - 1) + (right.DataSize - 1) + 1, 1));
        token.Scale = 0;
    }
    EvaluateBinary(token.TokenOperator, left, right, token, c.locale);
}

void EvaluateCompareToken(TExpToken& token, const EvalContext& c) {
    RequireOperands(token);
    Evaluate(token.LeftToken.get(), c);
    Evaluate(token.RightToken.get(), c);
    // The left operand's type alone picks the path. Only the text path receives the compare length
    // and the case flag.
    if (IsTextType(token.LeftToken->DataType))
        EvaluateCompare(token.TokenOperator, token.CompareLength, token.CaseInsensitive, *token.LeftToken,
                        *token.RightToken, token, c.locale);
    else
        EvaluateBinary(token.TokenOperator, *token.LeftToken, *token.RightToken, token, c.locale);
}

void EvaluateLike(TExpToken& token, const EvalContext& c) {
    TExpToken* value = token.GetArgumentExpToken(0);
    TExpToken* pattern = token.GetArgumentExpToken(1);
    const TExpToken* escapeToken = token.GetArgumentExpToken(2);
    Evaluate(value, c);
    Evaluate(pattern, c);
    // The escape is a constant: its first byte, not evaluated.
    const char escape = escapeToken != nullptr && escapeToken->ValueBuffer ? TextOf(*escapeToken)[0] : '\0';
    bool match = false;
    if (value != nullptr && pattern != nullptr && !value->IsNull && !pattern->IsNull) {
        // LikeString is given no lengths, so both texts must end in a zero byte.
        EnsureTerminated(*value);
        EnsureTerminated(*pattern);
        match = LikeString(c.locale, TextOf(*value), TextOf(*pattern), escape);
    }
    WriteBooleanValue(token, match);
}

// The first argument is the value and the rest are the list. The token itself holds the result of
// each comparison, and the loop stops at the first match. For 5 IN (1, 5, 9) it turns true at the
// second item and 9 is never evaluated. The false written beforehand is the answer for an empty
// list.
void EvaluateIn(TExpToken& token, const EvalContext& c) {
    TExpToken* value = token.GetArgumentExpToken(0);
    Evaluate(value, c);
    WriteBooleanValue(token, false);
    if (value == nullptr) return;
    for (int32_t i = 1; i < token.GetArgumentCount(); ++i) {
        TExpToken* item = token.GetArgumentExpToken(i);
        if (item == nullptr) continue;
        Evaluate(item, c);
        EvaluateBinary(eoEQ, *value, *item, token, c.locale);
        if (ReadWordValue(token) != 0) return;
    }
}

void EvaluateBetween(TExpToken& token, const EvalContext& c) {
    TExpToken* value = token.GetArgumentExpToken(0);
    TExpToken* low = token.GetArgumentExpToken(1);
    TExpToken* high = token.GetArgumentExpToken(2);
    Evaluate(value, c);
    Evaluate(low, c);
    Evaluate(high, c);
    WriteBooleanValue(token, false);
    if (value == nullptr || low == nullptr || high == nullptr) return;
    // Both bounds are inclusive, and the token holds the result of each step. For 7 BETWEEN 1 AND
    // 5 the first test gives true and the second overwrites it with false. For 0 the first test
    // fails and its false stands.
    EvaluateBinary(eoGE, *value, *low, token, c.locale);
    if (ReadWordValue(token) != 0) EvaluateBinary(eoLE, *value, *high, token, c.locale);
}

// The operands are not evaluated here; the whole token goes to the sub-select's source, and a
// result above zero means a match. Owner must hold a TSqlQueryServices pointer, because the
// static_cast checks nothing. The dynamic_cast then tests whether that object can filter, and if
// it cannot, the answer is false.
void EvaluateSubIn(TExpToken& token) {
    const TExpToken* subSelect = token.GetArgumentExpToken(1);
    bool found = false;
    if (subSelect != nullptr && subSelect->Owner != nullptr) {
        auto* query = static_cast<TSqlQueryServices*>(subSelect->Owner);
        if (auto* source = dynamic_cast<TExpSubSelectSource*>(query))
            found = source->FilterSubSelect(&token) > 0;
    }
    WriteBooleanValue(token, found);
}

void EvaluateExtBinary(TExpToken& token, const EvalContext& c) {
    bool negate = false;
    switch (token.TokenOperator) {
        case eoNOTLIKE:
            negate = true;
            [[fallthrough]];
        case eoLIKE:
            EvaluateLike(token, c);
            break;
        case eoNOTIN:
            negate = true;
            [[fallthrough]];
        case eoIN:
            EvaluateIn(token, c);
            break;
        case eoNOTBETWEEN:
            negate = true;
            [[fallthrough]];
        case eoBETWEEN:
            EvaluateBetween(token, c);
            break;
        case eoNOTSUBIN:
            negate = true;
            [[fallthrough]];
        case eoSUBIN:
            EvaluateSubIn(token);
            break;
        default:
            return;
    }
    // The negated operators compute the plain answer first and flip it here, so 5 NOT IN (1, 5)
    // goes from true to false. An unlisted operator has returned earlier and leaves the value
    // alone.
    if (negate) WriteBooleanValue(token, ReadWordValue(token) == 0);
}

[[noreturn]] void IllegalColumnError(const TExpToken& token) {
    const std::string message = "Internal error: Column \"" + token.FieldName + "\" specified illegally";
    RaiseEngineError(nullptr, QDB_SQLPARSE, {}, {}, {}, {}, {}, {}, ToShortString(message), {}, {}, 0, 0);
}

}  // namespace

void EvaluateExpressionToken(TExpToken* token, const uint8_t* recordBuffer, void* callbackData,
                             TExpFieldCallback fieldCallback, uint32_t localeId) {
    if (token == nullptr) return;
    token->OutOfRange = false;
    // Results are written in place; a token whose value size was set to 0 has no buffer.
    if (!token->ValueBuffer) token->ResizeValueBuffer(kMinValueBufferSize);
    const EvalContext c{recordBuffer, callbackData, fieldCallback, localeId};
    // The null flag is cleared inside the computed cases rather than before the switch, because a
    // constant holds its own flag and a NULL constant would otherwise lose it.
    switch (token->TokenType) {
        case etUNARY:
            token->IsNull = false;
            Evaluate(token->LeftToken.get(), c);
            if (token->LeftToken != nullptr) EvaluateUnary(token->TokenOperator, *token->LeftToken, *token);
            break;
        case etBINARY:
            token->IsNull = false;
            EvaluateBinaryToken(*token, c);
            break;
        case etCOMPARE:
            token->IsNull = false;
            EvaluateCompareToken(*token, c);
            break;
        case etEXTBINARY:
            token->IsNull = false;
            EvaluateExtBinary(*token, c);
            break;
        case etFIELD:
            token->IsNull = false;
            if (fieldCallback == nullptr) IllegalColumnError(*token);
            fieldCallback(callbackData, recordBuffer, token);
            break;
        case etFUNC:
            token->IsNull = false;
            EvaluateFunction(*token, recordBuffer, callbackData, fieldCallback, localeId);
            break;
        default:
            // Constants and tuples already hold their values.
            break;
    }
}

namespace {

// The caller owns the returned token. A string result, or one already of the target's type, is
// kept as it is, and a missing expression gives a constant without a value.
TExpToken* ConstantOfEvaluated(const TExpToken& target, TExpToken* expression) {
    auto constant = std::make_unique<TExpToken>();
    constant->TokenType = etCONST;
    constant->TokenOperator = eoCONST;
    if (expression == nullptr) return constant.release();
    constant->TokenText = expression->TokenText;
    constant->CopyValue(*expression);
    if (constant->DataType == NativeType::String || constant->DataType == target.DataType)
        return constant.release();

    bool outOfRange = false;
    if (!constant->IsNull) {
        uint8_t work[kConstantBufferSize] = {};
        if (!ConvertConstant(constant->DataType, constant->ValueBuffer.get(), target.DataType, target.Scale,
                             work, outOfRange))
            return constant.release();  // a pair without a conversion keeps its own type
        // The conversion went through a separate work buffer because its source is this token's
        // own buffer, which is resized only now. The value is zeroed first, since the copy is
        // limited to the work buffer's size and a wider target would otherwise keep stale bytes at
        // its end.
        SetValueSize(*constant, target.DataSize);
        ZeroValue(*constant);
        std::memcpy(constant->ValueBuffer.get(), work,
                    static_cast<size_t>(std::clamp(target.DataSize, 0, kConstantBufferSize)));
    } else {
        SetValueSize(*constant, target.DataSize);
        ZeroValue(*constant);
    }
    constant->DataType = target.DataType;
    constant->SubType = target.SubType;
    constant->Scale = target.Scale;
    constant->OutOfRange = outOfRange;
    return constant.release();
}

}  // namespace

TExpToken* EvaluateConstant(const TExpToken& target, TExpToken* expression, const uint8_t* recordBuffer,
                            void* callbackData, TExpFieldCallback fieldCallback, uint32_t localeId) {
    EvaluateExpressionToken(expression, recordBuffer, callbackData, fieldCallback, localeId);
    return ConstantOfEvaluated(target, expression);
}

void AssignEvaluatedConstant(TExpToken& target, TExpToken* expression, const uint8_t* recordBuffer,
                             void* callbackData, TExpFieldCallback fieldCallback, uint32_t localeId) {
    EvaluateExpressionToken(expression, recordBuffer, callbackData, fieldCallback, localeId);
    // A result that needs no conversion is copied straight into the target, without building the
    // temporary constant that the other path creates and frees.
    if (expression != nullptr &&
        (expression->DataType == NativeType::String || expression->DataType == target.DataType)) {
        target.CopyValue(*expression);
        return;
    }
    TExpToken* value = ConstantOfEvaluated(target, expression);
    target.CopyValue(*value);
    FreeExpressionTokens(value);
}

// --- Record sources -------------------------------------------------------------------------

bool ExpRecordReaderCallback(void* callbackData, const uint8_t* recordBuffer, TExpToken* token) {
    // callbackData must have been passed as a TExpRecordReader pointer, since the cast is
    // unchecked.
    static_cast<TExpRecordReader*>(callbackData)->ReadFieldValue(recordBuffer, *token);
    return true;
}

// A field is stored as one null-marker byte followed by PhysicalSize bytes of value. With Offset
// 10 and PhysicalSize 4, the marker is byte 10 and the value bytes 11 to 14. The size is set
// before the marker is tested, so the buffer is ready for the copy. A string's last byte is forced
// to zero, which ends a text that fills its field.
void ReadRecordFieldValue(const TFieldDefinition& field, const uint8_t* recordBuffer, TExpToken& token) {
    SetValueSize(token, field.PhysicalSize);
    const uint8_t* at = recordBuffer + field.Offset;
    if (at[0] == FieldIsNull) {
        SetNullValue(token);
        return;
    }
    token.IsNull = false;
    std::memcpy(token.ValueBuffer.get(), at + 1, field.PhysicalSize);
    if (field.DataType == NativeType::String && field.PhysicalSize > 0)
        token.ValueBuffer[field.PhysicalSize - 1] = 0;
}

}  // namespace qdb
