/*
 * Checks the operand types of SQL expression tokens, derives the result types of operators and
 * builds the messages for tokens that do not fit. The operator checks test the left operand first,
 * then use its type to choose the sets for the right one, and they end in CheckTypes, which
 * compares a token's type and subtype with two sets. A mismatch is turned into words by the
 * literal tables and reported through RaiseText, together with the context, database and table
 * names held by the object. The result methods work on type numbers alone and check nothing, so a
 * pair without a result yields 0.
 */
#include "dbengine/util/expr/TExpressionTypeRules.h"

#include <array>

#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

namespace {

using namespace TypeSets;

// Right operands of = and <> with an integral left, and of custom-function
// arguments with an integral model: numeric or Boolean.
constexpr TNativeTypeSet NumericOrBooleanTypes = MakeTypeSet({4, 5, 6, 7, 8, 12, 18});
// Used for both equality and ordering, so a Date and a Timestamp may be compared with each other
// in either position.
constexpr TNativeTypeSet DateOrTimestampTypes = MakeTypeSet({2, 11});
constexpr TNativeTypeSet TimeTypes = MakeTypeSet({10});
constexpr TNativeTypeSet BytesTypes = MakeTypeSet({9, 15});

// The sets from here on come in pairs, types and subtypes, which CheckTypes tests separately. A
// type added to one set may therefore also need its subtypes in the partner set, or its tokens are
// still refused.
constexpr TNativeTypeSet OrderingLeftTypes = MakeTypeSet({1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15, 18});
constexpr TNativeTypeSet OrderingLeftSubTypes = MakeTypeSet({0, 21, 22, 29, 31, 50});
// Has the members of OrderingLeftTypes except 9 and 15, the two in BytesTypes, so byte strings can
// be ordered but not added.
constexpr TNativeTypeSet AddLeftTypes = MakeTypeSet({1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 18});
constexpr TNativeTypeSet AddLeftSubTypes = MakeTypeSet({0, 21, 22, 29, 31, 50});
// Also holds the members of DateOrTimestampTypes and TimeTypes, because an integral left may be
// added to a date or time on its right. GetBinaryResultDataType finds the result of such a pair by
// swapping the operands.
constexpr TNativeTypeSet AddIntegralRightTypes = MakeTypeSet({2, 5, 6, 7, 8, 10, 11, 12, 18});
constexpr TNativeTypeSet SubtractLeftTypes = MakeTypeSet({2, 5, 6, 7, 8, 10, 11, 12, 18});
constexpr TNativeTypeSet SubtractDateRightTypes = MakeTypeSet({2, 5, 6, 12, 18});
constexpr TNativeTypeSet SubtractTimeRightTypes = MakeTypeSet({5, 6, 10, 12, 18});
// Contains everything allowed after a date or after a time, plus 11. These three right-hand sets
// are used together with IntegralSubTypes.
constexpr TNativeTypeSet SubtractTimestampRightTypes = MakeTypeSet({2, 5, 6, 10, 11, 12, 18});

constexpr TNativeTypeSet CastNumericSourceTypes = MakeTypeSet({1, 4, 5, 6, 7, 8, 9, 12, 15, 18});
constexpr TNativeTypeSet CastNumericSourceSubTypes = MakeTypeSet({0, 21, 29, 31});
constexpr TNativeTypeSet CastDateSourceTypes = MakeTypeSet({1, 2, 9, 11, 15});
constexpr TNativeTypeSet CastTimeSourceTypes = MakeTypeSet({1, 9, 10, 11, 15});
// This is the union of the date and time source sets, so a source that can be cast to either of
// them can also be cast to a timestamp.
constexpr TNativeTypeSet CastTimestampSourceTypes = MakeTypeSet({1, 2, 9, 10, 11, 15});
constexpr TNativeTypeSet CastDateTimeSourceSubTypes = MakeTypeSet({0, 31});

// Lies outside the range of uint8_t, so it cannot collide with a real subtype. This is why
// TypeLiteral keeps its subtype as an int.
constexpr int kAnySubType = -1;

// One name for a type in messages. An entry with a definite subtype is listed only if both sets
// contain its halves; an entry with kAnySubType depends on the data type alone.
struct TypeLiteral {
    uint8_t dataType;
    int subType;
    const char* name;
};

// The order in which type names appear in messages.
constexpr std::array<TypeLiteral, 20> kTypeLiterals{{
    {NativeType::String, NativeSubType::FixedChar, "FixedChar"},
    {NativeType::String, NativeSubType::Guid, "GUID"},
    {NativeType::String, NativeSubType::None, "String"},
    {NativeType::Bytes, kAnySubType, "Bytes"},
    {NativeType::VarBytes, kAnySubType, "VarBytes"},
    {NativeType::Boolean, kAnySubType, "Boolean"},
    {NativeType::SmallInt, kAnySubType, "SmallInt"},
    {NativeType::Word, kAnySubType, "Word"},
    {NativeType::Integer, NativeSubType::AutoInc, "AutoInc"},
    {NativeType::Integer, NativeSubType::None, "Integer"},
    {NativeType::LargeInt, kAnySubType, "LargeInt"},
    {NativeType::Float, NativeSubType::Money, "Currency"},
    {NativeType::Float, NativeSubType::None, "Float"},
    {NativeType::BCD, kAnySubType, "BCD"},
    {NativeType::Date, kAnySubType, "Date"},
    {NativeType::Time, kAnySubType, "Time"},
    {NativeType::Timestamp, kAnySubType, "Timestamp"},
    {NativeType::Blob, NativeSubType::Memo, "Memo"},
    {NativeType::Blob, NativeSubType::Graphic, "Graphic"},
    {NativeType::Blob, NativeSubType::None, "BLOB"},
}};

// The kind serves as a bit position in a TExpTokenTypeSet, and the words are what the user reads.
struct TokenTypeLiteral {
    TExpTokenType kind;
    const char* words;
};

// The order here is the order in messages, whatever order the caller used to build the set.
constexpr std::array<TokenTypeLiteral, 7> kTokenTypeLiterals{{
    {etUNARY, "unary operator"},
    {etBINARY, "binary operator"},
    {etCOMPARE, "compare operator"},
    {etEXTBINARY, "extended binary operator"},
    {etFIELD, "column name"},
    {etCONST, "constant value"},
    {etFUNC, "function name"},
}};

bool IsMemo(const TExpToken* t) {
    return t->DataType == NativeType::Blob && t->SubType == NativeSubType::Memo;
}

// Kinds of numeric operands in the result tables.
enum class NumKind { None, I, L, F, B };

// SmallInt, Word and Integer share one kind, so arithmetic on two SmallInt operands gives Integer
// and not SmallInt. Types outside the numeric ones, including 0 for null, give None.
NumKind NumericKind(uint8_t type) {
    switch (type) {
        case NativeType::SmallInt:
        case NativeType::Integer:
        case NativeType::Word:
            return NumKind::I;
        case NativeType::LargeInt:
            return NumKind::L;
        case NativeType::Float:
            return NumKind::F;
        case NativeType::BCD:
            return NumKind::B;
        default:
            return NumKind::None;
    }
}

bool IsIntegerOrLarge(uint8_t type) {
    NumKind k = NumericKind(type);
    return k == NumKind::I || k == NumKind::L;
}

// The numeric table, row = left, column = right; 0 where the row has no entry.
uint8_t NumericResult(uint8_t left, uint8_t right) {
    // Only part of the table is answered for each order of operands, and the caller tries the
    // swapped order after a 0. Integer with BCD gives 0 here, while BCD with Integer gives BCD.
    NumKind l = NumericKind(left), r = NumericKind(right);
    if (l == NumKind::None || r == NumKind::None) return 0;
    // Float must be tested before BCD: a BCD and a Float give Float in either order, which the BCD
    // line below would otherwise turn into BCD when BCD is on the left.
    if (l == NumKind::F || r == NumKind::F) return NativeType::Float;
    if (l == NumKind::I && r == NumKind::I) return NativeType::Integer;
    if (l == NumKind::B) return NativeType::BCD;
    if (l == NumKind::L && (r == NumKind::I || r == NumKind::L)) return NativeType::LargeInt;
    return 0;
}

uint8_t AddResult(uint8_t left, uint8_t right) {
    // Two texts give String only when both are String; one blob makes the result a Blob. Subtypes
    // are not seen here: it is CheckAddRight that limits a blob on the left to memos.
    const bool lText = left == NativeType::String || left == NativeType::Blob;
    const bool rText = right == NativeType::String || right == NativeType::Blob;
    if (lText && rText)
        return left == NativeType::String && right == NativeType::String ? NativeType::String
                                                                         : NativeType::Blob;
    // Adding a whole number keeps the date or time type. Only the left side is tested, so Integer
    // + Date gives 0 here and is resolved as Date + Integer by the caller's second try.
    if ((left == NativeType::Date || left == NativeType::Time || left == NativeType::Timestamp) &&
        IsIntegerOrLarge(right))
        return left;
    return NumericResult(left, right);
}

uint8_t SubtractResult(uint8_t left, uint8_t right) {
    using NT = uint8_t;
    const NT D = NativeType::Date, T = NativeType::Time, S = NativeType::Timestamp;
    // The difference of two dates or of two times is a whole number, whereas the pairs below,
    // which involve a Timestamp, give Float. These cases have to be settled before NumericResult,
    // which knows no date or time types and would return 0.
    if (left == D && right == D) return NativeType::Integer;
    if (left == T && right == T) return NativeType::Integer;
    if ((left == D && right == S) || (left == S && right == D) || (left == S && right == S) ||
        (left == T && right == S) || (left == S && right == T))
        return NativeType::Float;
    if ((left == D || left == T || left == S) && IsIntegerOrLarge(right)) return left;
    return NumericResult(left, right);
}

uint8_t ArithmeticResult(TExpOperator op, uint8_t left, uint8_t right) {
    switch (op) {
        case eoADD:
            return AddResult(left, right);
        case eoSUB:
            return SubtractResult(left, right);
        case eoMUL:
            return NumericResult(left, right);
        case eoDIV:
            // Dividing whole numbers gives Float, so the fraction has a place: Integer / Integer
            // is Float, though Integer * Integer is Integer. Other pairs follow the numeric table,
            // so BCD / Integer stays BCD.
            if (IsIntegerOrLarge(left) && IsIntegerOrLarge(right)) return NativeType::Float;
            return NumericResult(left, right);
        default:
            return 0;
    }
}

}  // namespace

// --- Type checks --------------------------------------------------------------------------

void TExpressionTypeRules::CheckTypes(const TExpToken* token, TNativeTypeSet dataTypes,
                                      TNativeTypeSet subTypes, bool allowNull) const {
    // A token of type 0 stands for null and passes at once if the caller allows it, whatever the
    // sets hold. Otherwise type and subtype must each be in their set. The two tests are
    // independent, so a set pair cannot express that a subtype belongs to just one of several
    // types; callers needing that choose the sets by type first.
    if (allowNull && token->DataType == 0) return;
    if (InTypeSet(dataTypes, token->DataType) && InTypeSet(subTypes, token->SubType)) return;
    ExpectedTypesError(token, dataTypes, subTypes);
}

// NOT needs a Boolean and the signs need a number. Other operators pass unchecked, so a new unary
// operator needs its own case here as well as in the two unary result methods.
void TExpressionTypeRules::CheckUnaryTypes(TExpOperator op, const TExpToken* operand, bool allowNull) const {
    switch (op) {
        case eoNOT:
            CheckTypes(operand, BooleanTypes, NoSubType, allowNull);
            break;
        case eoMINUS:
        case eoPLUS:
            CheckNumericTypes(operand, allowNull);
            break;
        default:
            break;
    }
}

// Right side for a String or memo on the left. A String is tested against the string subtypes
// alone, because CheckTypes would accept a String carrying a blob subtype if one combined pair of
// sets were used for both.
void TExpressionTypeRules::CheckStringRule(const TExpToken* right, bool allowNull) const {
    if (right->DataType == NativeType::String)
        CheckTypes(right, StringTypes, StringSubTypes, allowNull);
    else
        CheckTypes(right, StringOrBlobTypes, StringOrBlobSubTypes, allowNull);
}

// The right side of = and <>, also used by CheckArgumentTypes with the model as left. A left type
// without a case, such as 0 for null, leaves the right side unchecked.
void TExpressionTypeRules::CheckEqualityRight(const TExpToken* left, const TExpToken* right,
                                              bool allowNull) const {
    switch (left->DataType) {
        case NativeType::String:
            return CheckStringRule(right, allowNull);
        case NativeType::Blob:
            if (IsMemo(left)) return CheckStringRule(right, allowNull);
            // Blobs other than memos cannot be compared by value: with empty sets, nothing but a
            // permitted null gets through.
            return CheckTypes(right, Empty, Empty, allowNull);
        case NativeType::Date:
        case NativeType::Timestamp:
            return CheckTypes(right, DateOrTimestampTypes, NoSubType, allowNull);
        case NativeType::Time:
            return CheckTypes(right, TimeTypes, NoSubType, allowNull);
        case NativeType::Boolean:
            return CheckBooleanTypes(right, allowNull);
        case NativeType::SmallInt:
        case NativeType::Integer:
        case NativeType::Word:
        case NativeType::LargeInt:
            // Booleans are accepted next to integral types here, while Float and BCD below take
            // numbers only. CheckOrderingRight has no such exception for integral types.
            return CheckTypes(right, NumericOrBooleanTypes, NumericSubTypes, allowNull);
        case NativeType::Float:
        case NativeType::BCD:
            return CheckNumericTypes(right, allowNull);
        case NativeType::Bytes:
        case NativeType::VarBytes:
            return CheckTypes(right, BytesTypes, NoSubType, allowNull);
        default:
            return;
    }
}

// Unlike in CheckEqualityRight, the default demands a number instead of passing. A null left must
// therefore be filtered out by the caller, or NULL < 'a' would be refused because its right side
// is not numeric.
void TExpressionTypeRules::CheckOrderingRight(const TExpToken* left, const TExpToken* right,
                                              bool allowNull) const {
    switch (left->DataType) {
        case NativeType::String:
            return CheckStringRule(right, allowNull);
        case NativeType::Blob:
            if (IsMemo(left)) return CheckStringRule(right, allowNull);
            return CheckTypes(right, Empty, Empty, allowNull);
        case NativeType::Date:
        case NativeType::Timestamp:
            return CheckTypes(right, DateOrTimestampTypes, NoSubType, allowNull);
        case NativeType::Time:
            return CheckTypes(right, TimeTypes, NoSubType, allowNull);
        case NativeType::Bytes:
        case NativeType::VarBytes:
            // Byte strings order only against byte strings, as for equality.
            return CheckTypes(right, BytesTypes, NoSubType, allowNull);
        default:
            return CheckNumericTypes(right, allowNull);
    }
}

// Relies on the caller to have checked the left type and skipped a null left, since the default
// demands a number. A date or time on the left takes only whole numbers, so Date + Date is
// refused, in line with AddResult, which has no entry for it.
void TExpressionTypeRules::CheckAddRight(const TExpToken* left, const TExpToken* right,
                                         bool allowNull) const {
    switch (left->DataType) {
        case NativeType::String:
            return CheckStringRule(right, allowNull);
        case NativeType::Blob:
            if (IsMemo(left)) return CheckStringRule(right, allowNull);
            return CheckTypes(right, Empty, Empty, allowNull);
        case NativeType::Date:
        case NativeType::Time:
        case NativeType::Timestamp:
            return CheckIntegerTypes(right, allowNull);
        case NativeType::SmallInt:
        case NativeType::Integer:
        case NativeType::Word:
        case NativeType::LargeInt:
            return CheckTypes(right, AddIntegralRightTypes, NumericSubTypes, allowNull);
        default:
            return CheckNumericTypes(right, allowNull);
    }
}

// Dates and times have sets of their own because they may be reduced either by whole numbers or by
// certain date and time values. Any other left type needs a number on the right, so Integer - Date
// is refused although Integer + Date is allowed.
void TExpressionTypeRules::CheckSubtractRight(const TExpToken* left, const TExpToken* right,
                                              bool allowNull) const {
    switch (left->DataType) {
        case NativeType::Date:
            return CheckTypes(right, SubtractDateRightTypes, IntegralSubTypes, allowNull);
        case NativeType::Time:
            return CheckTypes(right, SubtractTimeRightTypes, IntegralSubTypes, allowNull);
        case NativeType::Timestamp:
            return CheckTypes(right, SubtractTimestampRightTypes, IntegralSubTypes, allowNull);
        default:
            return CheckNumericTypes(right, allowNull);
    }
}

// The left operand is checked first because its type decides what the right one may be. If it is
// null there is nothing to match, so the right operand is skipped: with allowNull, NULL + 'a'
// passes although 'a' alone would not fit a number. The same null test also keeps type 0 out of
// the defaults of the helpers. Operators not listed pass unchecked.
void TExpressionTypeRules::CheckBinaryTypes(TExpOperator op, const TExpToken* left, const TExpToken* right,
                                            bool allowNull) const {
    switch (op) {
        case eoAND:
        case eoOR:
            CheckTypes(left, BooleanTypes, NoSubType, allowNull);
            if (left->DataType != 0) CheckTypes(right, BooleanTypes, NoSubType, allowNull);
            break;
        case eoEQ:
        case eoNE:
            CheckTypes(left, StorableTypes, StorableSubTypes, allowNull);
            if (left->DataType != 0) CheckEqualityRight(left, right, allowNull);
            break;
        case eoGT:
        case eoLT:
        case eoGE:
        case eoLE:
            CheckTypes(left, OrderingLeftTypes, OrderingLeftSubTypes, allowNull);
            if (left->DataType != 0) CheckOrderingRight(left, right, allowNull);
            break;
        case eoADD:
            CheckTypes(left, AddLeftTypes, AddLeftSubTypes, allowNull);
            if (left->DataType != 0) CheckAddRight(left, right, allowNull);
            break;
        case eoSUB:
            CheckTypes(left, SubtractLeftTypes, NumericSubTypes, allowNull);
            if (left->DataType != 0) CheckSubtractRight(left, right, allowNull);
            break;
        case eoMUL:
        case eoDIV:
            CheckNumericTypes(left, allowNull);
            if (left->DataType != 0) CheckNumericTypes(right, allowNull);
            break;
        case eoMOD:
            CheckIntegerTypes(left, allowNull);
            if (left->DataType != 0) CheckIntegerTypes(right, allowNull);
            break;
        default:
            break;
    }
}

void TExpressionTypeRules::CheckArgumentTypes(const TExpToken* model, const TExpToken* argument,
                                              bool allowNull) const {
    // The model is the declared parameter and the argument is what the call supplies. If the model
    // is null and allowNull is set, it reaches the default of CheckEqualityRight and the argument
    // is not checked.
    CheckTypes(model, StorableTypes, StorableSubTypes, allowNull);
    // An argument matches its model as the right side of = does, but for blobs:
    // a memo also takes a memo, another blob any blob.
    if (model->DataType != NativeType::Blob) return CheckEqualityRight(model, argument, allowNull);
    // From here on the model is a blob. One that is not a memo takes the sets of CheckBlobTypes,
    // whereas the equality rule would have refused every argument but null.
    if (!IsMemo(model)) return CheckBlobTypes(argument, allowNull);
    if (argument->DataType == NativeType::String)
        return CheckTypes(argument, StringTypes, StringSubTypes, allowNull);
    CheckTypes(argument, MemoTypes, MemoSubTypes, allowNull);
}

// Only the type of the target token matters, and it must itself be storable. The source sets
// depend on the target alone; Boolean shares those of the numeric types.
void TExpressionTypeRules::CheckCastTypes(const TExpToken* source, const TExpToken* target,
                                          bool allowNull) const {
    CheckTypes(target, StorableTypes, StorableSubTypes, allowNull);
    switch (target->DataType) {
        case NativeType::Boolean:
        case NativeType::SmallInt:
        case NativeType::Integer:
        case NativeType::Float:
        case NativeType::BCD:
        case NativeType::Word:
        case NativeType::LargeInt:
            return CheckTypes(source, CastNumericSourceTypes, CastNumericSourceSubTypes, allowNull);
        case NativeType::Date:
            return CheckTypes(source, CastDateSourceTypes, CastDateTimeSourceSubTypes, allowNull);
        case NativeType::Time:
            return CheckTypes(source, CastTimeSourceTypes, CastDateTimeSourceSubTypes, allowNull);
        case NativeType::Timestamp:
            return CheckTypes(source, CastTimestampSourceTypes, CastDateTimeSourceSubTypes, allowNull);
        default:
            return;  // String, BLOB, Bytes and VarBytes take any source
    }
}

// Strings and memos are tested with separate set pairs, so that a String cannot pass with a memo
// subtype or a blob with a string one.
void TExpressionTypeRules::CheckStringTypes(const TExpToken* token, bool allowNull) const {
    if (token->DataType == NativeType::String)
        CheckTypes(token, StringTypes, StringSubTypes, allowNull);
    else
        CheckTypes(token, MemoTypes, MemoSubTypes, allowNull);
}

void TExpressionTypeRules::CheckBlobTypes(const TExpToken* token, bool allowNull) const {
    CheckTypes(token, BlobTypes, BlobSubTypes, allowNull);
}

void TExpressionTypeRules::CheckStringNumericDateTimeTypes(const TExpToken* token, bool allowNull) const {
    CheckTypes(token, StringNumericDateTimeTypes, StringNumericDateTimeSubTypes, allowNull);
}

// Uses the compatible sets, not the strict BooleanTypes and NoSubType pair that AND, OR and NOT
// apply to their operands.
void TExpressionTypeRules::CheckBooleanTypes(const TExpToken* token, bool allowNull) const {
    CheckTypes(token, BooleanCompatibleTypes, BooleanCompatibleSubTypes, allowNull);
}

void TExpressionTypeRules::CheckNumericTypes(const TExpToken* token, bool allowNull) const {
    CheckTypes(token, NumericTypes, NumericSubTypes, allowNull);
}

void TExpressionTypeRules::CheckNumericDateTimeTypes(const TExpToken* token, bool allowNull) const {
    CheckTypes(token, NumericDateTimeTypes, NumericDateTimeSubTypes, allowNull);
}

// Serves MOD and the amounts added to dates and times, where a fraction has no meaning in the
// result tables.
void TExpressionTypeRules::CheckIntegerTypes(const TExpToken* token, bool allowNull) const {
    CheckTypes(token, IntegralTypes, IntegralSubTypes, allowNull);
}

void TExpressionTypeRules::CheckDateTimeTypes(const TExpToken* token, bool allowNull) const {
    CheckTypes(token, DateTimeTypes, DateTimeSubTypes, allowNull);
}

// --- Kind checks --------------------------------------------------------------------------

void TExpressionTypeRules::CheckFieldTokenType(const TExpToken* token) const {
    // The kind checks look at what the token is in the expression, not at its data type, and have
    // no allowance for null.
    if (token->TokenType != etFIELD) ExpectedTokenTypesError(token, MakeTokenTypeSet({etFIELD}));
}

void TExpressionTypeRules::CheckConstantTokenType(const TExpToken* token) const {
    if (token->TokenType != etCONST) ExpectedTokenTypesError(token, MakeTokenTypeSet({etCONST}));
}

void TExpressionTypeRules::CheckFieldConstantTokenType(const TExpToken* token) const {
    if (token->TokenType != etFIELD && token->TokenType != etCONST)
        ExpectedTokenTypesError(token, MakeTokenTypeSet({etFIELD, etCONST}));
}

// --- Result types -------------------------------------------------------------------------

uint8_t TExpressionTypeRules::GetUnaryResultDataType(TExpOperator op, uint8_t dataType) {
    // NOT gives Boolean whatever the operand, while a sign keeps its type. GetUnaryResultSubType
    // follows the same split, so a negated Currency value stays Float with subtype Money.
    switch (op) {
        case eoNOT:
            return NativeType::Boolean;
        case eoMINUS:
        case eoPLUS:
            return dataType;
        default:
            return 0;
    }
}

uint8_t TExpressionTypeRules::GetUnaryResultSubType(TExpOperator op, uint8_t /*dataType*/, uint8_t subType) {
    return op == eoMINUS || op == eoPLUS ? subType : 0;
}

uint8_t TExpressionTypeRules::GetBinaryResultDataType(TExpOperator op, uint8_t leftType, uint8_t rightType) {
    switch (op) {
        case eoEQ:
        case eoNE:
        case eoGT:
        case eoLT:
        case eoGE:
        case eoLE:
        case eoAND:
        case eoOR:
            return NativeType::Boolean;
        case eoMOD:
            // LargeInt on either side makes the remainder LargeInt; otherwise it is Integer, even
            // for two SmallInt operands.
            return leftType == NativeType::LargeInt || rightType == NativeType::LargeInt
                       ? NativeType::LargeInt
                       : NativeType::Integer;
        case eoADD:
        case eoSUB:
        case eoMUL:
        case eoDIV:
            // The tables hold many pairs in one order only, so a 0 leads to a second lookup with
            // the operands swapped. Integer + LargeInt gives 0 at first, then LargeInt + Integer
            // gives LargeInt. If both orders miss, as for String + Integer or a null operand, the
            // result is 0.
            if (uint8_t result = ArithmeticResult(op, leftType, rightType)) return result;
            return ArithmeticResult(op, rightType, leftType);
        default:
            return 0;
    }
}

// Must stay in step with GetBinaryResultDataType, since the two results together describe one
// value. Text joined with a blob is typed Blob there and gets Memo here; two Strings get 0, so
// FixedChar or GUID is not carried over.
uint8_t TExpressionTypeRules::GetBinaryResultSubType(TExpOperator op, uint8_t leftType, uint8_t leftSubType,
                                                     uint8_t rightType, uint8_t rightSubType) {
    const bool lText = leftType == NativeType::String || leftType == NativeType::Blob;
    const bool rText = rightType == NativeType::String || rightType == NativeType::Blob;
    if (op == eoADD && lText && rText && (leftType == NativeType::Blob || rightType == NativeType::Blob))
        return NativeSubType::Memo;
    if (op == eoADD || op == eoSUB || op == eoMUL || op == eoDIV) {
        const bool lMoney = leftType == NativeType::Float && leftSubType == NativeSubType::Money;
        const bool rMoney = rightType == NativeType::Float && rightSubType == NativeSubType::Money;
        // One Currency operand is enough: Currency * Integer is Currency. The subtype fits the
        // data type because NumericResult returns Float as soon as either number is Float.
        if (lMoney || rMoney) return NativeSubType::Money;
    }
    return 0;
}

// --- Message pieces -----------------------------------------------------------------------

std::string TExpressionTypeRules::AddLiteral(std::string_view list, std::string_view item) {
    // An empty list takes no separator. The result is built in a new string, so a caller may
    // assign it back to the string that list views.
    if (list.empty()) return std::string(item);
    std::string result(list);
    result += ", ";
    result += item;
    return result;
}

std::string TExpressionTypeRules::GetTypeLiterals(TNativeTypeSet dataTypes, TNativeTypeSet subTypes) {
    // NULL always leads the list and is not counted in added. Empty sets thus produce "NULL
    // expression".
    std::string text = "NULL";
    int added = 0;
    for (const TypeLiteral& lit : kTypeLiterals) {
        if (!InTypeSet(dataTypes, lit.dataType)) continue;
        // The test for kAnySubType has to come first, because the cast would turn -1 into 255 and
        // look up a subtype that does not exist.
        if (lit.subType != kAnySubType && !InTypeSet(subTypes, static_cast<uint8_t>(lit.subType))) continue;
        text = AddLiteral(text, lit.name);
        ++added;
    }
    if (added >= 2) {
        // The names in kTypeLiterals contain no blanks, so the last blank is the one before the
        // last name: "NULL, Date, Timestamp" becomes "NULL, Date, or Timestamp". A name with a
        // blank in it would get the "or" in its middle.
        const size_t blank = text.rfind(' ');
        text.replace(blank, 1, " or ");
    }
    return text + " expression";
}

std::string TExpressionTypeRules::GetTokenTypeLiterals(TExpTokenTypeSet kinds) {
    std::string text;
    int added = 0;
    // These phrases do contain blanks, so the start of the last one is remembered instead of
    // searching for it as GetTypeLiterals does.
    size_t lastStart = 0;
    for (const TokenTypeLiteral& lit : kTokenTypeLiterals) {
        if ((kinds & (1u << lit.kind)) == 0) continue;
        // Taken before the phrase is appended; the 2 is the length of the ", " that AddLiteral
        // puts in between. After "column name", 11 characters, the next phrase starts at 13, and
        // the insertion below gives "column name, or constant value".
        lastStart = text.empty() ? 0 : text.size() + 2;
        text = AddLiteral(text, lit.words);
        ++added;
    }
    if (added >= 2) text.insert(lastStart, "or ");
    return text;
}

// --- Errors -------------------------------------------------------------------------------

void TExpressionTypeRules::RaiseText(std::string_view text, int32_t line, int32_t column) const {
    // The single point through which the type, kind and general errors leave this class, so they
    // all carry the same error code, database and table name.
    RaiseEngineError(ErrorReporter, ErrorCode, {}, {}, DatabaseName, TableName, {}, {}, ToShortString(text),
                     {}, {}, line, column);
}

void TExpressionTypeRules::ExpectedTypesError(const TExpToken* token, TNativeTypeSet dataTypes,
                                              TNativeTypeSet subTypes) const {
    ExpectedExpressionError(token, GetTypeLiterals(dataTypes, subTypes));
}

void TExpressionTypeRules::ExpectedTokenTypesError(const TExpToken* token, TExpTokenTypeSet kinds) const {
    ExpectedExpressionError(token, GetTokenTypeLiterals(kinds));
}

// Yields texts such as "Expected column name but instead found X in Y", where X is the token's
// text and Y the ContextName. The position is that of the token itself.
void TExpressionTypeRules::ExpectedExpressionError(const TExpToken* token, std::string_view what) const {
    std::string text = "Expected ";
    text += what;
    text += " but instead found ";
    text += token->TokenText;
    text += " in ";
    text += ContextName;
    RaiseText(text, token->Line, token->Column);
}

void TExpressionTypeRules::GeneralError(int32_t line, int32_t column, std::string_view message) const {
    std::string text(message);
    text += " in ";
    text += ContextName;
    RaiseText(text, line, column);
}

void TExpressionTypeRules::GeneralError(const TExpToken* token, std::string_view message) const {
    // Reports the position of the leftmost token under this one, not of the token itself as
    // ExpectedExpressionError does. The cast only satisfies the parameter type of
    // GetLeftMostToken; the token it returns is just read here.
    const TExpToken* at = GetLeftMostToken(const_cast<TExpToken*>(token));
    GeneralError(at->Line, at->Column, message);
}

}  // namespace qdb
