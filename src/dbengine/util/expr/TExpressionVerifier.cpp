/*
 * Walks an expression tree, checks each operand against the inherited type rules and writes the
 * result type, sub-type, scale and value size into the tokens themselves. VerifyNextToken sets a
 * token's parent and hands it to a handler for its kind. The handlers visit the children before
 * deriving the token's own result, because that result is computed from the children's finished
 * fields. The tree is also changed in place: text constants that meet a date or time are
 * converted, and Boolean-compatible operands of NOT, AND and OR can become comparisons with TRUE.
 * Type errors leave through the inherited error routines, which never return, so a failed run can
 * leave a tree partly typed.
 */
#include "dbengine/util/expr/TExpressionVerifier.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <span>
#include <string>

#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbDates.h"
#include "dbengine/util/expr/ExpCustomFunctions.h"
#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace {

using namespace TypeSets;

// Value size of a result of a type without a declared size (numbers, dates,
// times, Boolean); 0 for type 0.
int32_t VerifierFixedValueSize(uint8_t dataType) {
    return GetDefaultDataSize(dataType, 0);
}

// Sets the value size; a size of 0 must not leave the token without a value
// buffer, because the evaluator writes results into it.
void SetValueSize(TExpToken* token, int32_t size) {
    // A negative size can arrive here: joining two texts whose DataSize is 0 gives -1 + -1 + 1 =
    // -1, which CheckedTextSize lets through because it tests the upper limit alone.
    token->SetDataSize(std::max(size, 0));
    if (!token->ValueBuffer) token->ResizeValueBuffer(kMinValueBufferSize);
}

// Leaving out the scale resets it to 0, so a token that is verified again does not keep the scale
// of an earlier result.
void SetResult(TExpToken* token, uint8_t dataType, uint8_t subType, int32_t size, uint8_t scale = 0) {
    token->DataType = dataType;
    token->SubType = subType;
    SetValueSize(token, size);
    token->Scale = scale;
}

// Takes over type, sub-type, size and scale together, but not the value.
void TakeResultOf(TExpToken* token, const TExpToken* source) {
    SetResult(token, source->DataType, source->SubType, source->DataSize, source->Scale);
}

// The result of a function that works on a text: a BLOB argument gives a memo.
void TakeTextResultOf(TExpToken* token, const TExpToken* text) {
    // The sub-type becomes Memo whatever sub-type the BLOB argument has. Both branches leave the
    // scale at 0, unlike TakeResultOf.
    if (text->DataType == NativeType::Blob)
        SetResult(token, NativeType::Blob, NativeSubType::Memo, text->DataSize);
    else
        SetResult(token, text->DataType, text->SubType, text->DataSize);
}

bool IsStringOrBlob(const TExpToken* t) {
    return t->DataType == NativeType::String || t->DataType == NativeType::Blob;
}

bool IsDateTimeType(uint8_t dataType) {
    return dataType == NativeType::Date || dataType == NativeType::Time || dataType == NativeType::Timestamp;
}

// The result of SUM, RUNSUM and AVG.
void SetSumResult(TExpToken* token, const TExpToken* argument) {
    // Small integers widen by one step because a total can leave the range of its rows: two
    // SmallInt values of 30000 add up to 60000, which no longer fits 16 signed bits. An argument
    // of Unknown type has nothing to derive from and gives Float. Everything else keeps its own
    // type, which is how AVG of a date or time stays a date or time.
    switch (argument->DataType) {
        case NativeType::SmallInt:
        case NativeType::Word:
            return SetResult(token, NativeType::Integer, 0, 4);
        case NativeType::Integer:
            return SetResult(token, NativeType::LargeInt, 0, 8);
        case NativeType::Unknown:
            return SetResult(token, NativeType::Float, 0, 8);
        default:
            return TakeResultOf(token, argument);
    }
}

// Returns an owned copy, which stays intact when a conversion later overwrites the token's buffer.
std::string VerifierConstantText(const TExpToken* t) {
    return std::string(TextOf(*t), static_cast<size_t>(TextLength(*t)));
}

// Writes text back into a token's value buffer as a zero-terminated string.
void RestoreText(TExpToken* t, const std::string& text) {
    // The zero fill provides the terminator, so the text must be shorter than the buffer. Callers
    // meet this by passing text read earlier from the same buffer and by not resizing the buffer
    // in between.
    std::fill_n(t->ValueBuffer.get(), t->ValueBufferSize, uint8_t{0});
    std::copy(text.begin(), text.end(), t->ValueBuffer.get());
}

}  // namespace

// --- The walk ------------------------------------------------------------------------------

int32_t TExpressionVerifier::CheckedTextSize(const TExpToken* token, int64_t size) const {
    // Sizes count the terminating zero, so a size equal to the limit still passes and the message
    // names one character less. Callers compute the size in 64 bits, and it is narrowed only after
    // this test.
    if (size > kMaxTextValueSize)
        GeneralError(
            token, std::string(kTextTooLongMessage) + std::to_string(kMaxTextValueSize - 1) + " characters");
    return static_cast<int32_t>(size);
}

void TExpressionVerifier::VerifyExpression(TExpToken* token, bool transformBooleans, bool allowNull) {
    // The root gets no parent, which TransformBooleanExpression treats as a Boolean position, so a
    // Boolean-compatible root can be rewritten too.
    VerifyNextToken(token, nullptr, transformBooleans, allowNull);
}

void TExpressionVerifier::VerifyNextToken(TExpToken* token, TExpToken* parent, bool transformBooleans,
                                          bool allowNull) {
    // Accepting null lets callers pass on an absent optional argument without a test of their own.
    if (token == nullptr) return;
    // Must be set before the dispatch, since TransformBooleanExpression decides by the parent's
    // operator.
    token->Parent = parent;
    switch (token->TokenType) {
        case etUNARY:
            return VerifyUnary(token, transformBooleans, allowNull);
        case etBINARY:
            return VerifyBinary(token, transformBooleans, allowNull);
        case etEXTBINARY:
            return VerifyExtBinary(token, transformBooleans, allowNull);
        case etFIELD:
            return VerifyField(token, transformBooleans);
        case etCONST:
            // A constant already carries its type, so the Boolean rewrite is all that can apply to
            // it.
            return TransformBooleanExpression(token, transformBooleans);
        case etFUNC:
            return VerifyFunction(token, transformBooleans, allowNull);
        case etCOMPARE:
            return VerifyCompare(token, transformBooleans, allowNull);
        // These keep the type they came with, and the items of a tuple are not visited.
        case etNULL:
        case etTUPLE:
            return;
    }
}

void TExpressionVerifier::VerifyUnary(TExpToken* token, bool transformBooleans, bool allowNull) {
    TExpToken* operand = token->LeftToken.get();
    if (operand == nullptr) ExpectedExpressionError(token, "expression");
    // The walk may rewrite the operand in place, so the pointer stays valid and the check below
    // sees the new type. With transformBooleans set, NOT over an integer field becomes NOT (field
    // = TRUE) before CheckUnaryTypes runs.
    VerifyNextToken(operand, token, transformBooleans, allowNull);
    const TExpOperator op = token->TokenOperator;
    CheckUnaryTypes(op, operand, allowNull);
    SetResult(token, GetUnaryResultDataType(op, operand->DataType),
              GetUnaryResultSubType(op, operand->DataType, operand->SubType), operand->DataSize,
              operand->Scale);
}

void TExpressionVerifier::VerifyBinary(TExpToken* token, bool transformBooleans, bool allowNull) {
    TExpToken* left = token->LeftToken.get();
    TExpToken* right = token->RightToken.get();
    if (left == nullptr || right == nullptr) ExpectedExpressionError(token, "expression");
    VerifyNextToken(left, token, transformBooleans, allowNull);
    VerifyNextToken(right, token, transformBooleans, allowNull);
    // Either side may be the text constant, so both directions are tried. At most one call
    // converts: once the constant has become a date, neither side is still a text constant facing
    // a date. This has to come before the type check and the result rules, which read the
    // converted types.
    VerifyDateTimeLiteral(left, right);
    VerifyDateTimeLiteral(right, left);
    const TExpOperator op = token->TokenOperator;
    CheckBinaryTypes(op, left, right, allowNull);
    token->DataType = GetBinaryResultDataType(op, left->DataType, right->DataType);
    token->SubType =
        GetBinaryResultSubType(op, left->DataType, left->SubType, right->DataType, right->SubType);
    if (op == eoADD && IsStringOrBlob(left) && IsStringOrBlob(right)) {
        // Each DataSize includes a terminating zero, so one is taken off each side and one is
        // added for the result: sizes 3 and 4 (two and three characters) give 2 + 3 + 1 = 6.
        SetValueSize(token, CheckedTextSize(token, int64_t{left->DataSize - 1} + (right->DataSize - 1) + 1));
        token->Scale = 0;
        return;
    }
    SetValueSize(token, VerifierFixedValueSize(token->DataType));
    // A BCD result keeps the finer of the two scales, so operands with scales 2 and 4 give 4.
    // Other result types have scale 0.
    token->Scale = token->DataType == NativeType::BCD ? std::max(left->Scale, right->Scale) : 0;
}

// A compare token is made by the filter builder from a comparison, but a peer's
// packed tree may carry any operands, operator and length in one.
void TExpressionVerifier::VerifyCompare(TExpToken* token, bool transformBooleans, bool allowNull) {
    TExpToken* left = token->LeftToken.get();
    TExpToken* right = token->RightToken.get();
    if (left == nullptr || right == nullptr) ExpectedExpressionError(token, "expression");
    const TExpOperator op = token->TokenOperator;
    // The range test relies on the comparison operators standing next to each other in the
    // enumeration, from eoEQ to eoLE. An operator added between them would be accepted here.
    if (op < eoEQ || op > eoLE) ExpectedExpressionError(token, "comparison operator");
    VerifyNextToken(left, token, transformBooleans, allowNull);
    VerifyNextToken(right, token, transformBooleans, allowNull);
    CheckBinaryTypes(op, left, right, allowNull);
    // Zero and positive lengths pass; the length has no effect on the result type.
    if (token->CompareLength < 0) GeneralError(token, kCompareLengthMessage);
    SetResult(token, NativeType::Boolean, 0, kBooleanValueSize);
}

void TExpressionVerifier::VerifyExtBinary(TExpToken* token, bool transformBooleans, bool allowNull) {
    // LIKE needs a first argument as well, so its absence is reported before any argument is
    // visited.
    TExpToken* value = RequiredArgument(token, 0);
    switch (token->TokenOperator) {
        case eoLIKE:
        case eoNOTLIKE:
            VerifyArguments(token, transformBooleans, allowNull);
            for (TExpToken* argument : token->Arguments())
                if (argument != nullptr) CheckStringTypes(argument, allowNull);
            break;
        default:
            // IN, BETWEEN and the sub-select forms: every further argument is
            // compared with the first by the equality rule.
            VerifyNextToken(value, token, transformBooleans, allowNull);
            // The first argument has to be typed before this loop, since each later one is
            // compared with it. If it is a text constant, the first date or time argument converts
            // it, and the arguments after that are compared with the converted type.
            for (int32_t i = 1; i < token->GetArgumentCount(); ++i) {
                TExpToken* argument = token->GetArgumentExpToken(i);
                if (argument == nullptr) continue;
                VerifyNextToken(argument, token, transformBooleans, allowNull);
                VerifyDateTimeLiteral(value, argument);
                VerifyDateTimeLiteral(argument, value);
                CheckBinaryTypes(eoEQ, value, argument, allowNull);
            }
            break;
    }
    SetResult(token, NativeType::Boolean, 0, kBooleanValueSize);
}

void TExpressionVerifier::VerifyField(TExpToken* token, bool transformBooleans) {
    // A star, or a verifier without a callback, leaves the field's type as it is and skips the
    // Boolean rewrite.
    if (token->FieldName == "*" || FieldCallback == nullptr) return;
    // The callback has to fill in the field's type, because the rewrite right after it reads
    // DataType. A false return is reported as a missing field at this token.
    if (!FieldCallback(FieldCallbackData, token)) ExpectedTokenTypesError(token, MakeTokenTypeSet({etFIELD}));
    TransformBooleanExpression(token, transformBooleans);
}

TExpToken* TExpressionVerifier::RequiredArgument(const TExpToken* token, int32_t index) const {
    TExpToken* argument = token->GetArgumentExpToken(index);
    // The error is placed by the function token, as there is no argument token to point at.
    if (argument == nullptr) ExpectedExpressionError(token, "expression");
    return argument;
}

void TExpressionVerifier::VerifyArguments(TExpToken* token, bool transformBooleans, bool allowNull) {
    for (TExpToken* argument : token->Arguments())
        VerifyNextToken(argument, token, transformBooleans, allowNull);
}

// --- Functions -----------------------------------------------------------------------------

void TExpressionVerifier::VerifyFunction(TExpToken* token, bool transformBooleans, bool allowNull) {
    // These functions visit their arguments themselves, so they must branch off before the common
    // walk below. NULLIF has to drop its work argument first, and a custom function checks each
    // argument right after visiting it.
    switch (token->TokenOperator) {
        case eoCAST:
            return VerifyCast(token, transformBooleans, allowNull);
        case eoNULLIF:
            return VerifyNullIf(token, transformBooleans, allowNull);
        case eoTEXTSEARCH:
        case eoTEXTOCCURS:
            return VerifyTextIndexFunction(token, transformBooleans, allowNull);
        case eoCUSTOMFUNC:
            return VerifyCustomFunction(token, transformBooleans, allowNull);
        default:
            break;
    }
    // From here on the arguments are typed, and the handlers below rely on that without visiting
    // them again.
    VerifyArguments(token, transformBooleans, allowNull);
    const TExpOperator op = token->TokenOperator;
    if (IsAggregateOperator(op)) return VerifyAggregate(token, allowNull);
    // Depends on the EXTRACT operators being contiguous in the enumeration.
    if (op >= eoEXTRACTYEAR && op <= eoEXTRACTMSECOND) return VerifyExtract(token, allowNull);
    switch (op) {
        case eoUPPER:
        case eoLOWER:
        case eoLEFT:
        case eoRIGHT:
        case eoSUBSTRING:
        case eoREPEAT:
        case eoCONCAT:
        case eoLENGTH:
        case eoPOS:
        case eoOCCURS:
        case eoTRIMLEADING:
        case eoTRIMTRAILING:
        case eoTRIMBOTH:
        case eoREPLACE:
            return VerifyTextFunction(token, allowNull);
        case eoIF:
            // The condition is argument 0 and takes no part in the result type, so the typing of
            // the values starts at index 1.
            CheckBooleanTypes(RequiredArgument(token, 0), allowNull);
            return VerifyMultipleExpressions("IF", 1, token, transformBooleans, allowNull);
        case eoIFNULL:
            // Argument 0, the tested value, is left out of the result type; the values from index
            // 1 on decide it.
            return VerifyMultipleExpressions("IFNULL", 1, token, transformBooleans, allowNull);
        case eoCOALESCE:
            return VerifyMultipleExpressions("COALESCE", 0, token, transformBooleans, allowNull);
        case eoCASERESULT:
            return VerifyMultipleExpressions("CASE..THEN", 0, token, transformBooleans, allowNull);
        case eoCASEOPTION:
            // The list of conditions has no result of its own, so the token's type stays
            // untouched.
            for (TExpToken* condition : token->Arguments())
                if (condition != nullptr) CheckBooleanTypes(condition, allowNull);
            return;
        case eoCASE:
            // Argument 1 holds the result list, which the walk above has already given a common
            // type through the CASE..THEN branch.
            if (TExpToken* results = token->GetArgumentExpToken(1)) TakeResultOf(token, results);
            return;
        case eoLASTAUTOINC:
        case eoIDENTCURRENT:
            return VerifyAutoIncFunction(token, allowNull);
        // Nothing is derived for these; they keep the type and size already on the token.
        case eoCURDATE:
        case eoCURTIME:
        case eoCURTIMESTAMP:
        case eoCURGUID:
        case eoSUBEXISTS:
        case eoNOTSUBEXISTS:
            return;
        default:
            return VerifyNumericFunction(token, allowNull);
    }
}

void TExpressionVerifier::VerifyAggregate(TExpToken* token, bool allowNull) {
    const TExpOperator op = token->TokenOperator;
    // Handled before the argument is demanded, so COUNT does not need one.
    if (op == eoCOUNT) return SetResult(token, NativeType::Integer, 0, 4);
    TExpToken* argument = RequiredArgument(token, 0);
    switch (op) {
        case eoSUM:
        case eoRUNSUM:
            CheckNumericTypes(argument, allowNull);
            return SetSumResult(token, argument);
        case eoAVG:
            CheckNumericDateTimeTypes(argument, allowNull);
            return SetSumResult(token, argument);
        case eoMIN:
        case eoMAX:
            CheckStringNumericDateTimeTypes(argument, allowNull);
            // Without this, an argument of Unknown type would pass its missing type on to the
            // result.
            if (argument->DataType == NativeType::Unknown) return SetResult(token, NativeType::Float, 0, 8);
            TakeResultOf(token, argument);
            // The smallest or largest value of an AutoInc column is a plain number, so the
            // sub-type is dropped while type and size stay.
            if (token->SubType == NativeSubType::AutoInc) token->SubType = 0;
            return;
        case eoSTDDEV:
            CheckNumericTypes(argument, allowNull);
            return SetResult(token, NativeType::Float, 0, 8);
        default:  // LIST
            CheckStringTypes(argument, allowNull);
            // The separator is optional and is checked only when given.
            if (TExpToken* separator = token->GetArgumentExpToken(1)) CheckStringTypes(separator, allowNull);
            // The fields are set one by one instead of through SetResult, so the token's size and
            // buffer stay as they are.
            token->DataType = NativeType::Blob;
            token->SubType = NativeSubType::Memo;
            token->Scale = 0;
            return;
    }
}

void TExpressionVerifier::VerifyTextFunction(TExpToken* token, bool allowNull) {
    const int32_t count = token->GetArgumentCount();
    // Two ways to reach an argument: the first raises an error when it is absent, the second
    // returns null for the caller to test.
    auto argument = [&](int32_t i) { return RequiredArgument(token, i); };
    auto optional = [&](int32_t i) { return token->GetArgumentExpToken(i); };
    switch (token->TokenOperator) {
        case eoUPPER:
        case eoLOWER:
            CheckStringTypes(argument(0), allowNull);
            return TakeTextResultOf(token, argument(0));
        case eoLEFT:
        case eoRIGHT:
            CheckStringTypes(argument(0), allowNull);
            CheckIntegerTypes(argument(1), allowNull);
            return TakeTextResultOf(token, argument(0));
        case eoSUBSTRING:
            CheckStringTypes(argument(0), allowNull);
            CheckIntegerTypes(argument(1), allowNull);
            if (optional(2) != nullptr) CheckIntegerTypes(optional(2), allowNull);
            return TakeTextResultOf(token, argument(0));
        case eoREPEAT: {
            TExpToken* text = argument(0);
            TExpToken* times = argument(1);
            CheckStringTypes(text, allowNull);
            CheckIntegerTypes(times, allowNull);
            TakeTextResultOf(token, text);
            // Only a constant count is known at this point. Any other count leaves the size taken
            // from the text above.
            if (times->TokenType == etCONST) {
                // A negative count repeats nothing; the size never wraps around.
                const int64_t count64 =
                    std::max(ConvertToInteger(times->DataType, times->ValueBuffer.get()), 0);
                // A text of size 3 repeated 4 times gives 2 * 4 + 1 = 9. A zero or negative count
                // gives 1, room for the terminator alone.
                const int64_t size = int64_t{text->DataSize - 1} * count64 + 1;
                SetValueSize(token, CheckedTextSize(token, size));
            }
            return;
        }
        case eoCONCAT: {
            TExpToken* first = argument(0);
            TExpToken* second = argument(1);
            CheckStringTypes(first, allowNull);
            CheckStringTypes(second, allowNull);
            // Uses the rules and the size formula of the + operator, so both ways of joining texts
            // give the same type. A change to one must be made to the other in VerifyBinary.
            SetResult(token, GetBinaryResultDataType(eoADD, first->DataType, second->DataType),
                      GetBinaryResultSubType(eoADD, first->DataType, first->SubType, second->DataType,
                                             second->SubType),
                      CheckedTextSize(token, int64_t{first->DataSize - 1} + (second->DataSize - 1) + 1));
            return;
        }
        case eoLENGTH:
        case eoPOS:
        case eoOCCURS:
            for (int32_t i = 0; i < count; ++i) CheckStringTypes(argument(i), allowNull);
            return SetResult(token, NativeType::Integer, 0, 4);
        case eoTRIMLEADING:
        case eoTRIMTRAILING:
        case eoTRIMBOTH:
            CheckStringTypes(argument(0), allowNull);
            CheckStringTypes(argument(1), allowNull);
            // The text being trimmed is the second argument, so the result follows that one and
            // not the first.
            return TakeTextResultOf(token, argument(1));
        default:  // REPLACE: search text, replacement, text searched
            for (int32_t i = 0; i < 3; ++i) CheckStringTypes(argument(i), allowNull);
            return TakeTextResultOf(token, argument(2));
    }
}

void TExpressionVerifier::VerifyNumericFunction(TExpToken* token, bool allowNull) {
    auto argument = [&](int32_t i) { return RequiredArgument(token, i); };
    // Read by ROUND and TRUNCATE alone, where null means no number of decimals was given.
    TExpToken* decimals = token->GetArgumentExpToken(1);
    switch (token->TokenOperator) {
        case eoMSECSYEARS:
        case eoMSECSDAYS:
        case eoMSECSHOURS:
        case eoMSECSMINS:
        case eoMSECSSECS:
        case eoMSECSMSECS:
        case eoSIGN:
            CheckNumericTypes(argument(0), allowNull);
            return SetResult(token, NativeType::Integer, 0, 4);
        case eoABS:
            CheckNumericTypes(argument(0), allowNull);
            return TakeResultOf(token, argument(0));
        case eoROUND:
        case eoTRUNCATE:
            CheckNumericTypes(argument(0), allowNull);
            if (decimals != nullptr) CheckIntegerTypes(decimals, allowNull);
            // The result keeps the argument's scale; the number of decimals asked for does not
            // change it.
            return TakeResultOf(token, argument(0));
        case eoMOD: {
            TExpToken* left = argument(0);
            TExpToken* right = argument(1);
            CheckIntegerTypes(left, allowNull);
            CheckIntegerTypes(right, allowNull);
            // The function form follows the type rules of the MOD operator, and the size then
            // comes from the resulting type.
            const uint8_t type = GetBinaryResultDataType(eoMOD, left->DataType, right->DataType);
            return SetResult(
                token, type,
                GetBinaryResultSubType(eoMOD, left->DataType, left->SubType, right->DataType, right->SubType),
                VerifierFixedValueSize(type));
        }
        case eoATAN2:
        case eoPOWER:
            CheckNumericTypes(argument(0), allowNull);
            CheckNumericTypes(argument(1), allowNull);
            return SetResult(token, NativeType::Float, 0, 8);
        case eoCEILING:
        case eoFLOOR:
            CheckNumericTypes(argument(0), allowNull);
            // The result is LargeInt whatever numeric type the argument has, so its scale is 0.
            return SetResult(token, NativeType::LargeInt, 0, 8);
        case eoPI:
            return SetResult(token, NativeType::Float, 0, 8);
        case eoRAND:
            // The bound is optional, and the result is Float with or without it.
            if (TExpToken* bound = token->GetArgumentExpToken(0)) CheckIntegerTypes(bound, allowNull);
            return SetResult(token, NativeType::Float, 0, 8);
        case eoACOS:
        case eoASIN:
        case eoATAN:
        case eoCOS:
        case eoCOT:
        case eoDEGREES:
        case eoEXP:
        case eoLOG:
        case eoLOG10:
        case eoRADIANS:
        case eoSIN:
        case eoSQRT:
        case eoTAN:
            CheckNumericTypes(argument(0), allowNull);
            return SetResult(token, NativeType::Float, 0, 8);
        default:
            return;
    }
}

void TExpressionVerifier::VerifyExtract(TExpToken* token, bool allowNull) {
    TExpToken* source = RequiredArgument(token, 0);
    if (source->DataType == NativeType::String) {
        // A date, else a time, else a timestamp; a failed reading leaves zeros
        // behind, so every attempt starts from the text.
        const std::string text = VerifierConstantText(source);
        bool converted = false;
        // The order matters: the first type that can read the text wins, so Timestamp is tried
        // only when the text is neither a date nor a time. The conversion writes over the text in
        // the same buffer, and the token's type and size change only on success.
        for (uint8_t type : {NativeType::Date, NativeType::Time, NativeType::Timestamp}) {
            RestoreText(source, text);
            std::span<uint8_t> buffer(source->ValueBuffer.get(),
                                      static_cast<size_t>(source->ValueBufferSize));
            if (ConvertStringToDateTime(buffer, type)) {
                source->DataType = type;
                SetValueSize(source, VerifierFixedValueSize(type));
                converted = true;
                break;
            }
        }
        if (!converted) {
            // Puts the text back so that the token still matches its String type when the error is
            // raised.
            RestoreText(source, text);
            ExpectedTypesError(source, DateTimeTypes, DateTimeSubTypes);
        }
    }
    // Also covers arguments that were not text; a converted text passes because its type was
    // changed above.
    CheckDateTimeTypes(source, allowNull);
    SetResult(token, NativeType::Integer, 0, 4);
}

void TExpressionVerifier::VerifyCast(TExpToken* token, bool transformBooleans, bool allowNull) {
    VerifyArguments(token, transformBooleans, allowNull);
    TExpToken* operand = RequiredArgument(token, 0);
    // The cast token itself carries the target type, so it serves as the second operand of the
    // check. A constant NULL skips the check and can be cast to whatever type is named.
    if (!(operand->TokenType == etCONST && operand->IsNull)) CheckCastTypes(operand, token, allowNull);
    VerifyDataTypeToken(token);
    // Comes last because the rewrite moves the finished type and size into a new child token.
    TransformBooleanExpression(token, transformBooleans);
}

void TExpressionVerifier::VerifyNullIf(TExpToken* token, bool transformBooleans, bool allowNull) {
    // A tree verified before already carries its work argument.
    while (token->GetArgumentCount() > 2) {
        // Has to happen before the walk and the typing below. Otherwise the Boolean work token at
        // index 2 would be taken for a third value and compared with the second.
        token->ArgumentTokens.pop_back();
    }
    VerifyArguments(token, transformBooleans, allowNull);
    TypeFromArguments("NULLIF", 0, token);
    auto work = std::make_unique<TExpToken>();
    work->DataType = NativeType::Boolean;
    work->SetDataSize(kBooleanValueSize);
    work->Parent = token;
    // The argument list takes over the token released here. It is added after TypeFromArguments so
    // that it cannot influence the result type.
    token->SetArgumentExpToken(2, work.release());
    TransformBooleanExpression(token, transformBooleans);
}

void TExpressionVerifier::VerifyTextIndexFunction(TExpToken* token, bool transformBooleans, bool allowNull) {
    VerifyArguments(token, transformBooleans, allowNull);
    TExpToken* searchText = RequiredArgument(token, 0);
    TExpToken* column = RequiredArgument(token, 1);
    CheckStringTypes(searchText, allowNull);
    CheckStringTypes(column, allowNull);
    // Being text is not enough for the second argument: it must be a field, so a text constant or
    // an expression is refused.
    CheckFieldTokenType(column);
    // Returning here keeps the count out of the Boolean rewrite, which would otherwise turn an
    // integer under AND into a comparison with TRUE.
    if (token->TokenOperator == eoTEXTOCCURS) return SetResult(token, NativeType::Integer, 0, 4);
    SetResult(token, NativeType::Boolean, 0, kBooleanValueSize);
    TransformBooleanExpression(token, transformBooleans);
}

void TExpressionVerifier::VerifyAutoIncFunction(TExpToken* token, bool allowNull) {
    TExpToken* tableName = RequiredArgument(token, 0);
    CheckStringTypes(tableName, allowNull);
    // The name must be a constant because the table is looked up during verification, before any
    // row supplies values.
    CheckConstantTokenType(tableName);
    SetResult(token, NativeType::Integer, 0, 4);
    // A table source that is already set is kept, so verifying the tree again does not repeat the
    // lookup.
    if (token->FieldSource == nullptr && ExtraTableCallback != nullptr)
        token->FieldSource = ExtraTableCallback(FieldCallbackData, VerifierConstantText(tableName));
}

void TExpressionVerifier::VerifyCustomFunction(TExpToken* token, bool transformBooleans, bool allowNull) {
    const TCustomFunctionHost* host = CustomFunctionHost();
    const TFunctionDefinition* definition =
        host != nullptr ? host->FindCustomFunction(token->TokenText) : nullptr;
    // Without a host or a matching definition this is 0. All arguments are then still visited, but
    // the test in the loop stops before the null definition is used. The same test keeps surplus
    // arguments from indexing past the declared parameters.
    const int32_t declared = definition != nullptr ? definition->ParamCount : 0;
    for (int32_t i = 0; i < token->GetArgumentCount(); ++i) {
        TExpToken* argument = token->GetArgumentExpToken(i);
        if (argument == nullptr) continue;
        VerifyNextToken(argument, token, transformBooleans, allowNull);
        if (i >= declared) continue;
        // The declared parameter type, reported where the argument stands.
        TExpToken model;
        // The model exists only for this check: it joins the declared type with the argument's
        // text and position.
        model.DataType = definition->ParamTypes[static_cast<size_t>(i)].DataType;
        model.SubType = definition->ParamTypes[static_cast<size_t>(i)].SubType;
        model.TokenText = argument->TokenText;
        model.Line = argument->Line;
        model.Column = argument->Column;
        CheckArgumentTypes(&model, argument, allowNull);
    }
    // The result type is whatever the token already carries; the definition is consulted only for
    // the parameters.
    TransformBooleanExpression(token, transformBooleans);
}

// --- Several result values ----------------------------------------------------------------

void TExpressionVerifier::VerifyMultipleExpressions(std::string_view name, int start, TExpToken* token,
                                                    bool transformBooleans, bool /*allowNull*/) {
    // The arguments must have been visited before this, since only their finished types are
    // compared here.
    TypeFromArguments(name, start, token);
    TransformBooleanExpression(token, transformBooleans);
}

void TExpressionVerifier::TypeFromArguments(std::string_view name, int start, TExpToken* token) {
    const int32_t count = token->GetArgumentCount();
    // The first value must be present, as it supplies both the starting result type and the
    // position for the error below.
    TExpToken* first = RequiredArgument(token, start);
    bool anyValue = false;
    for (int32_t i = start; i < count; ++i) {
        const TExpToken* argument = token->GetArgumentExpToken(i);
        // One argument that is not NULL is enough. COALESCE(NULL, NULL) fails because no argument
        // could give the result a type.
        if (argument != nullptr && !argument->IsNull) anyValue = true;
    }
    if (!anyValue) {
        std::string message = "At least one of the ";
        message += name;
        message += " expression arguments must be a non-NULL value";
        GeneralError(first, message);
    }
    // Neighbours are compared in pairs, so a conversion travels to the right: with a date followed
    // by two text constants, the first pass converts the second argument, which then serves as the
    // model for the third. NULLs are accepted here regardless of the caller's allowNull, and an
    // absent argument only skips its pairs.
    for (int32_t k = start; k + 1 < count; ++k) {
        TExpToken* model = token->GetArgumentExpToken(k);
        TExpToken* next = token->GetArgumentExpToken(k + 1);
        if (model == nullptr || next == nullptr) continue;
        VerifyDateTimeLiteral(model, next);
        VerifyDateTimeLiteral(next, model);
        CheckArgumentTypes(model, next, true);
    }
    TakeResultOf(token, first);
    for (int32_t i = start; i < count; ++i) {
        const TExpToken* argument = token->GetArgumentExpToken(i);
        // Runs after the conversions, which change sizes. The comparison is with the result so
        // far, and a larger argument replaces type, sub-type, size and scale together: sizes 11, 6
        // and 21 end at 21. With equal sizes, a higher scale also wins.
        if (argument != nullptr && (argument->DataSize > token->DataSize || argument->Scale > token->Scale))
            TakeResultOf(token, argument);
    }
}

// --- Boolean operands ---------------------------------------------------------------------

void TExpressionVerifier::TransformBooleanExpression(TExpToken* token, bool transformBooleans) {
    // Besides Boolean itself, the set holds integer types, so a plain number can stand as a
    // condition.
    if (!transformBooleans || !InTypeSet(BooleanCompatibleTypes, token->DataType)) return;
    const TExpToken* parent = token->Parent;
    // Only the root and the direct operands of NOT, AND and OR are rewritten. Under a comparison
    // the value stays as it is, so Flag = 1 does not become (Flag = TRUE) = 1. This also stops a
    // second run from wrapping the same operand again, since its parent is then the = token.
    if (parent != nullptr && parent->TokenOperator != eoNOT && parent->TokenOperator != eoAND &&
        parent->TokenOperator != eoOR)
        return;

    // The copy takes over the token's children and keeps its source position.
    auto operand = std::make_unique<TExpToken>();
    // The token is turned into the comparison in place and its old content moves to a child, so
    // pointers held by the parent and by the calling handlers stay valid. Copying must precede the
    // assignments below, which overwrite the fields.
    operand->Copy(*token);
    operand->TakeChildren(*token);
    operand->Line = token->Line;
    operand->Column = token->Column;
    operand->Parent = token;

    auto trueConstant = std::make_unique<TExpToken>();
    trueConstant->TokenText = "TRUE";
    trueConstant->TokenType = etCONST;
    trueConstant->DataType = NativeType::Boolean;
    trueConstant->SetDataSize(kBooleanValueSize);
    // Needs the buffer that SetDataSize has just provided.
    PutBooleanValue(trueConstant->ValueBuffer.get(), 1);
    trueConstant->Line = token->Line;
    trueConstant->Column = token->Column;
    trueConstant->Parent = token;

    token->TokenText = "=";
    token->TokenType = etBINARY;
    token->TokenOperator = eoEQ;
    token->DataType = NativeType::Boolean;
    // An AutoInc sub-type would make the comparison fail the Boolean checks of NOT,
    // AND and OR above it.
    token->SubType = 0;
    token->Scale = 0;
    token->IsNull = false;
    token->SetDataSize(kBooleanValueSize);
    // The operand has already taken the children, so the comparison must be left with nothing but
    // its left and right sides.
    token->ArgumentTokens.clear();
    token->LeftToken.reset(operand.release());
    token->RightToken.reset(trueConstant.release());
}

// --- Type tokens --------------------------------------------------------------------------

void TExpressionVerifier::CheckDeclaredLength(const TExpToken* token, int64_t length, bool wide) const {
    // The length counts characters but the limit counts bytes, so a wide text may declare only
    // half as many. Zero and negative lengths are refused.
    const int64_t bytes = wide ? 2 * length : length;
    if (length < 1 || bytes > kMaxDeclaredLength)
        GeneralError(token, std::string(kLengthArgumentMessage) + std::to_string(kMaxDeclaredLength));
}

void TExpressionVerifier::VerifyDataTypeToken(TExpToken* token) {
    // Argument 0 is the value being cast, 1 the declared length or precision and 2 the scale. Each
    // may be absent, and without an operand the sizes come from defaults or from the type.
    const TExpToken* operand = token->GetArgumentExpToken(0);
    const TExpToken* size = token->GetArgumentExpToken(1);
    const TExpToken* scale = token->GetArgumentExpToken(2);
    token->Scale = 0;
    switch (token->DataType) {
        case NativeType::String: {
            // A GUID has a fixed size, so a declared length is ignored.
            if (token->SubType == NativeSubType::Guid) return SetValueSize(token, kGuidValueSize);
            if (size == nullptr)
                return SetValueSize(token, operand ? operand->DataSize : kDefaultDeclaredSize);
            CheckIntegerTypes(size, false);
            const int64_t length = ReadIntegerValue(*size);
            CheckDeclaredLength(token, length, token->SubType == NativeSubType::WideChar);
            // One more than the declared length for the terminating zero: a length of 20 gives 21.
            return SetValueSize(token, static_cast<int32_t>(length + 1));
        }
        case NativeType::Blob:
            if (operand != nullptr) SetValueSize(token, operand->DataSize);
            return;
        case NativeType::BCD:
            SetValueSize(token, BCDSize);
            // The scale is read only when the precision is given as well; otherwise it stays 0.
            if (size != nullptr && scale != nullptr) {
                CheckIntegerTypes(scale, false);
                const int64_t value = ReadIntegerValue(*scale);
                // Tested before the narrowing below, where -1 would turn into 255.
                if (value < 0 || value > kMaxBCDScale) GeneralError(scale, kScaleArgumentMessage);
                token->Scale = static_cast<uint8_t>(value);
            }
            return;
        case NativeType::Bytes:
        case NativeType::VarBytes: {
            int64_t length = kDefaultDeclaredSize;
            if (size != nullptr) {
                CheckIntegerTypes(size, false);
                length = ReadIntegerValue(*size);
            } else if (operand != nullptr) {
                length = operand->DataSize;
            }
            // The check covers all three sources of the length, so an operand of size 0 is refused
            // just like a declared 0. Byte values get no extra byte for a terminator.
            CheckDeclaredLength(token, length, false);
            return SetValueSize(token, static_cast<int32_t>(length));
        }
        default:
            return SetValueSize(token, VerifierFixedValueSize(token->DataType));
    }
}

// --- Date-time literals -------------------------------------------------------------------

void TExpressionVerifier::VerifyDateTimeLiteral(const TExpToken* model, TExpToken* literal) {
    if (model == nullptr || literal == nullptr) return;
    // Does nothing unless the model is a date or time and the literal a text constant, so callers
    // can simply try both directions.
    if (!IsDateTimeType(model->DataType)) return;
    if (literal->TokenType != etCONST || literal->DataType != NativeType::String) return;
    // The conversion works in the literal's own buffer, so the text has to be saved first to be
    // restored on failure.
    const std::string text = VerifierConstantText(literal);
    std::span<uint8_t> buffer(literal->ValueBuffer.get(), static_cast<size_t>(literal->ValueBufferSize));
    // The text is read only as the model's type, unlike in EXTRACT, which has no model and tries
    // three types in turn.
    if (!ConvertStringToDateTime(buffer, model->DataType)) {
        RestoreText(literal, text);
        ExpectedTypesError(literal, DateTimeTypes, DateTimeSubTypes);
    }
    literal->DataType = model->DataType;
    // Size and scale follow the model too, so both sides agree in all but the value.
    SetValueSize(literal, model->DataSize);
    literal->Scale = model->Scale;
}

}  // namespace qdb
