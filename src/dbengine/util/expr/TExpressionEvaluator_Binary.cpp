// Unary, comparison and arithmetic operators over evaluated operands.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

using NT = uint8_t;
namespace T = NativeType;

// Applies one operator to operands whose values are already computed and writes the outcome into
// the result token; no state is kept between calls. The two public entries for binary and unary
// operators run inside a wrapper that turns a currency conversion exception into an engine error,
// then dispatch on the operator. Arithmetic tries text concatenation first, then lets NULL
// through, then numbers, then date-times; comparisons pick a family by the two types. BCD wins
// over Float and Float over integers. BCD is computed in raw currency units, so 2.5 is 25000. A
// token of unknown type counts as NULL whatever its flag says.
bool IsNullOperand(const TExpToken& t) {
    return t.IsNull || t.DataType == T::Unknown;
}

// Gives -1, 0 or 1. An unordered pair, such as one with a NaN, fails both tests and gives 0.
int Sign(long double a, long double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// A Boolean is read from its 16-bit word and an integer at its full width, so every nonzero value
// counts as true.
bool Truth(const TExpToken& t) {
    return t.DataType == T::Boolean ? ReadWordValue(t) != 0 : ReadIntegerValue(t) != 0;
}

// Length 0 compares the whole values, and false keeps the comparison sensitive to case; the
// partial variant is EvaluateCompare.
int CompareTexts(const TExpToken& left, const TExpToken& right, uint32_t locale) {
    return OSCompareStrings(locale, TextOf(left), TextOf(right), 0, false);
}

// Compares two non-NULL operands by family; false for a pair without a comparison
// of the requested kind (orderings exist for texts, numbers and date-times only).
bool CompareValues(const TExpToken& l, const TExpToken& r, uint32_t locale, bool ordering, int& result) {
    const NT lt = l.DataType;
    const NT rt = r.DataType;
    if (IsTextType(lt) && IsTextType(rt)) {
        result = CompareTexts(l, r, locale);
        return true;
    }
    // The BCD test must come first and the Float test second, because the integer branch at the
    // end reads both sides as integers.
    if (IsNumberType(lt) && IsNumberType(rt)) {
        if (lt == T::BCD || rt == T::BCD) {
            if (lt == T::BCD && rt == T::BCD) {
                result = Sign(ReadCurrencyRaw(l), ReadCurrencyRaw(r));
            } else if (lt == T::BCD) {
                // The non-BCD side is scaled up to raw units instead of dividing the BCD side. BCD
                // 2.5 against INTEGER 2 compares 25000 with 20000 and gives 1.
                result =
                    Sign(ReadCurrencyRaw(l), ConvertToExtended(rt, r.ValueBuffer.get()) * kCurrencyScale);
            } else {
                result =
                    Sign(ConvertToExtended(lt, l.ValueBuffer.get()) * kCurrencyScale, ReadCurrencyRaw(r));
            }
        } else if (lt == T::Float || rt == T::Float) {
            // With a Float on either side both values are compared as double, so a LARGEINT beyond
            // 2^53 is rounded before the comparison.
            const double a = lt == T::Float ? ReadDoubleValue(l) : static_cast<double>(ReadIntegerValue(l));
            const double b = rt == T::Float ? ReadDoubleValue(r) : static_cast<double>(ReadIntegerValue(r));
            result = Sign(a, b);
        } else {
            // Integer pairs stay in 64 bits and do not pass through floating point, which keeps
            // large LARGEINT values exact.
            const int64_t a = ReadIntegerValue(l);
            const int64_t b = ReadIntegerValue(r);
            result = a < b ? -1 : (a > b ? 1 : 0);
        }
        return true;
    }
    // A Boolean can be matched with another Boolean or an integer in either order. Only truth
    // counts: INTEGER 5 equals TRUE.
    if ((lt == T::Boolean && (rt == T::Boolean || IsIntegerType(rt))) ||
        (rt == T::Boolean && IsIntegerType(lt))) {
        // Returning false here makes CompareOperands answer FALSE for GT, LT, GE and LE on such a
        // pair.
        if (ordering) return false;
        // The 1 only means "different"; it carries no order, which is why orderings were turned
        // away before.
        result = Truth(l) == Truth(r) ? 0 : 1;
        return true;
    }
    if (lt == T::Date && rt == T::Date) {
        result = Sign(ReadInt32Value(l), ReadInt32Value(r));
        return true;
    }
    // A Date counts days and a Timestamp milliseconds, so the day is scaled first: day 2 becomes
    // 172800000. The long double factor keeps the product from overflowing 32 bits.
    if (lt == T::Date && rt == T::Timestamp) {
        result = Sign(ReadInt32Value(l) * static_cast<long double>(kMSecsPerDay), ReadDoubleValue(r));
        return true;
    }
    if (lt == T::Timestamp && rt == T::Date) {
        result = Sign(ReadDoubleValue(l), ReadInt32Value(r) * static_cast<long double>(kMSecsPerDay));
        return true;
    }
    if (lt == T::Time && rt == T::Time) {
        result = Sign(ReadInt32Value(l), ReadInt32Value(r));
        return true;
    }
    if (lt == T::Timestamp && rt == T::Timestamp) {
        result = Sign(ReadDoubleValue(l), ReadDoubleValue(r));
        return true;
    }
    if (IsByteStringType(lt) && IsByteStringType(rt)) {
        if (ordering) return false;
        // The left value's DataSize sets how many bytes are compared; a negative size is taken as
        // 0, and 0 bytes compare as equal.
        const int32_t count = std::max(l.DataSize, 0);
        // A count larger than either buffer is reported as different, so memcmp does not run past
        // the end of a value.
        if (count > r.ValueBufferSize || count > l.ValueBufferSize) {
            result = 1;
        } else {
            result = count == 0 ? 0 : std::memcmp(l.ValueBuffer.get(), r.ValueBuffer.get(), size_t(count));
        }
        return true;
    }
    return false;
}

// Equality and ordering treat NULL differently. EQ and NE always decide, with two NULLs equal to
// each other, while an ordering with a NULL is FALSE except in the text cases handled before the
// NULL test.
bool CompareOperands(TExpOperator op, const TExpToken& l, const TExpToken& r, uint32_t locale) {
    int c = 0;
    if (op == eoEQ || op == eoNE) {
        const bool leftNull = IsNullOperand(l);
        const bool rightNull = IsNullOperand(r);
        bool equal;
        // One NULL makes the pair unequal, two make it equal. CompareValues must not run here
        // because it expects two non-NULL operands.
        if (leftNull || rightNull)
            equal = leftNull && rightNull;
        else
            equal = CompareValues(l, r, locale, false, c) && c == 0;
        // NE is the exact opposite of EQ. For a pair of types without a comparison equal is false,
        // so EQ gives FALSE and NE gives TRUE.
        return (op == eoEQ) == equal;
    }
    if (IsTextType(l.DataType) && IsTextType(r.DataType)) {
        // Text orderings read the bytes whatever the NULL flags say.
        c = CompareTexts(l, r, locale);
    } else if (IsTextType(l.DataType) && r.DataType == T::Unknown && (op == eoGE || op == eoLE)) {
        // An untyped NULL constant holds zero bytes: the empty text.
        c = OSCompareStrings(locale, TextOf(l), "", 0, false);
    } else if (IsNullOperand(l) || IsNullOperand(r) || !CompareValues(l, r, locale, true, c)) {
        // For a NULL or an incomparable pair all four orderings are FALSE, so a > b being FALSE
        // does not imply that a <= b is TRUE.
        return false;
    }
    switch (op) {
        case eoGT:
            return c > 0;
        case eoLT:
            return c < 0;
        case eoGE:
            return c >= 0;
        case eoLE:
            return c <= 0;
        default:
            return false;
    }
}

// --- Arithmetic ---------------------------------------------------------------------------

// Wrapping integer arithmetic at 32 or 64 bits.
int64_t IntegerArithmetic(TExpOperator op, int64_t a, int64_t b) {
    // Unsigned arithmetic wraps by definition, whereas signed overflow is undefined in C++.
    // 9223372036854775807 + 1 becomes -9223372036854775808 this way.
    const uint64_t ua = static_cast<uint64_t>(a);
    const uint64_t ub = static_cast<uint64_t>(b);
    switch (op) {
        case eoADD:
            return static_cast<int64_t>(ua + ub);
        case eoSUB:
            return static_cast<int64_t>(ua - ub);
        // Only multiplication gets here, since Arithmetic has already dealt with division and
        // modulo.
        default:
            return static_cast<int64_t>(ua * ub);
    }
}

// As in IntegerArithmetic, the default case is multiplication. Operand order matters for
// subtraction, so callers must pass left and right as written in the expression.
long double FloatArithmetic(TExpOperator op, long double a, long double b) {
    switch (op) {
        case eoADD:
            return a + b;
        case eoSUB:
            return a - b;
        default:
            return a * b;
    }
}

// Stores a BCD result rounded to the nearest raw unit; a result outside the
// currency range is NULL.
void StoreBcd(TExpToken& result, long double raw, int scale) {
    int64_t value = 0;
    // RoundToInt64 reports failure when the raw value has no 64-bit form; the result is then NULL,
    // with no wrapped amount stored.
    if (!RoundToInt64(raw, value)) {
        SetNullValue(result);
        return;
    }
    WriteCurrencyRaw(result, value, scale);
}

// At least one operand must be BCD. BCD with BCD or an integer gives BCD, BCD with Float gives a
// double.
void ArithmeticBcd(TExpOperator op, const TExpToken& l, const TExpToken& r, TExpToken& result) {
    const bool leftBcd = l.DataType == T::BCD;
    const bool rightBcd = r.DataType == T::BCD;
    // The left operand's scale wins when both sides are BCD; otherwise the scale comes from the
    // one BCD side.
    const int scale = leftBcd ? l.Scale : r.Scale;
    if (leftBcd && rightBcd) {
        // Both raw values are whole units already, so only the product is rounded.
        const long double a = ReadCurrencyRaw(l);
        const long double b = ReadCurrencyRaw(r);
        // A product of two raw values carries the currency scale twice, so one factor is divided
        // out: 2.5 * 2 is 25000 * 20000 / 10000 = 50000, which is 5. Sums and differences already
        // have the right scale.
        StoreBcd(result, op == eoMUL ? a * b / kCurrencyScale : FloatArithmetic(op, a, b), scale);
        return;
    }
    // From here exactly one side is BCD; leftBcd still has to be consulted below so that a
    // subtraction keeps its order.
    const TExpToken& other = leftBcd ? r : l;
    const long double raw = ReadCurrencyRaw(leftBcd ? l : r);
    if (other.DataType == T::Float) {
        const long double f = ReadDoubleValue(other);
        long double v;
        // The result is a plain number, not raw units. For 2.5 * 2.0 that is 25000 * 2 / 10000 =
        // 5; for 2.5 + 1.5 the Float is scaled first and (25000 + 15000) / 10000 gives 4.
        if (op == eoMUL)
            v = raw * f / kCurrencyScale;
        else
            v = leftBcd ? FloatArithmetic(op, raw, f * kCurrencyScale) / kCurrencyScale
                        : FloatArithmetic(op, f * kCurrencyScale, raw) / kCurrencyScale;
        WriteDoubleValue(result, static_cast<double>(v));
        return;
    }
    const long double n = static_cast<long double>(ReadIntegerValue(other));
    // Multiplying raw units by a plain integer leaves raw units, so no rescaling is due: 3 * 25000
    // = 75000, which is 7.5. A sum or difference needs the integer scaled first.
    if (op == eoMUL)
        StoreBcd(result, n * raw, scale);
    else
        StoreBcd(result,
                 leftBcd ? FloatArithmetic(op, raw, n * kCurrencyScale)
                         : FloatArithmetic(op, n * kCurrencyScale, raw),
                 scale);
}

// Expects two non-NULL numbers and one of ADD, SUB or MUL. The operand types, not the result
// token's type, decide in which form the result is written.
void ArithmeticNumbers(TExpOperator op, const TExpToken& l, const TExpToken& r, TExpToken& result) {
    if (l.DataType == T::BCD || r.DataType == T::BCD) return ArithmeticBcd(op, l, r, result);
    if (l.DataType == T::Float || r.DataType == T::Float) {
        const long double a = ConvertToExtended(l.DataType, l.ValueBuffer.get());
        const long double b = ConvertToExtended(r.DataType, r.ValueBuffer.get());
        WriteDoubleValue(result, static_cast<double>(FloatArithmetic(op, a, b)));
        return;
    }
    // Both integers are widened to 64 bits first, so one calculation serves all widths.
    const int64_t v = IntegerArithmetic(op, ReadIntegerValue(l), ReadIntegerValue(r));
    // Without a LARGEINT the low 32 bits are kept, so 2147483647 + 1 ends as -2147483648. With
    // one, all 64 bits are stored.
    if (l.DataType == T::LargeInt || r.DataType == T::LargeInt)
        WriteInt64Value(result, v);
    else
        WriteInt32Value(result, static_cast<int32_t>(v));
}

// The divisor must be read in its own type, as the bytes of a Float or BCD mean nothing as an
// integer. A Float of -0.0 counts as zero too.
bool IsZeroDivisor(const TExpToken& r) {
    switch (r.DataType) {
        case T::Float:
            return ReadDoubleValue(r) == 0;
        case T::BCD:
            return ReadCurrencyRaw(r) == 0;
        default:
            return ReadIntegerValue(r) == 0;
    }
}

void Divide(const TExpToken& l, const TExpToken& r, TExpToken& result) {
    // This test has to precede every division below; the soft failure is a NULL result.
    if (IsZeroDivisor(r)) return SetNullValue(result);
    const bool leftBcd = l.DataType == T::BCD;
    const bool rightBcd = r.DataType == T::BCD;
    if (leftBcd && rightBcd) {
        const long double a = ReadCurrencyRaw(l);
        // The scales cancel in the quotient, so one is multiplied back: 5 / 2 is 50000 / 20000 *
        // 10000 = 25000, which is 2.5.
        StoreBcd(result, a / ReadCurrencyRaw(r) * kCurrencyScale, l.Scale);
    } else if (rightBcd) {
        const long double raw = ReadCurrencyRaw(r);
        // The raw divisor is 10000 times too large. A Float result multiplies that back once: 5.0
        // / 20000 * 10000 = 2.5. A BCD result needs raw units as well, hence the scale twice as
        // 1e8: 5 / 20000 * 1e8 = 25000.
        if (l.DataType == T::Float)
            WriteDoubleValue(result, static_cast<double>(ReadDoubleValue(l) / raw * kCurrencyScale));
        else
            StoreBcd(result, ReadIntegerValue(l) / raw * 1e8L, r.Scale);
    } else if (leftBcd) {
        const long double raw = ReadCurrencyRaw(l);
        // Dividing raw units by an integer leaves raw units: 5 / 4 is 50000 / 4 = 12500, which is
        // 1.25. For a Float divisor the scale is taken out to give a plain double.
        if (r.DataType == T::Float)
            WriteDoubleValue(result, static_cast<double>(raw / ReadDoubleValue(r) / kCurrencyScale));
        else
            StoreBcd(result, raw / ReadIntegerValue(r), l.Scale);
    } else {
        // Two integers also divide as floating point and give a double: 7 / 2 is 3.5, not 3.
        const long double a = ConvertToExtended(l.DataType, l.ValueBuffer.get());
        const long double b = ConvertToExtended(r.DataType, r.ValueBuffer.get());
        WriteDoubleValue(result, static_cast<double>(a / b));
    }
}

// The remainder takes the sign of the left operand, as C++ defines it: -7 % 3 is -1.
void Modulo(const TExpToken& l, const TExpToken& r, TExpToken& result) {
    const int64_t a = ReadIntegerValue(l);
    const int64_t b = ReadIntegerValue(r);
    if (b == 0) return SetNullValue(result);
    if (l.DataType == T::LargeInt || r.DataType == T::LargeInt) {
        // The one quotient that overflows has remainder 0.
        WriteInt64Value(result, b == -1 ? 0 : a % b);
    } else {
        const int32_t a32 = static_cast<int32_t>(a);
        const int32_t b32 = static_cast<int32_t>(b);
        // -2147483648 % -1 overflows in 32 bits just as its 64-bit counterpart does, so a divisor
        // of -1 is answered with 0 without dividing.
        WriteInt32Value(result, b32 == -1 ? 0 : a32 % b32);
    }
}

// Builds left followed by right in the result's own buffer. Both lengths are measured before the
// result is resized.
void ConcatenateTexts(const TExpToken& l, const TExpToken& r, TExpToken& result) {
    const int32_t leftLength = TextLength(l);
    const int32_t rightLength = TextLength(r);
    // The extra byte is for the closing zero: "ab" + "cde" needs 6. The result only grows here; a
    // larger DataSize is kept.
    if (result.DataSize < leftLength + rightLength + 1) result.SetDataSize(leftLength + rightLength + 1);
    EnsureTerminated(result);
    // Operands may be the result's own children only, never the result itself.
    char* out = MutableTextOf(result);
    std::memmove(out, TextOf(l), size_t(leftLength));
    std::memmove(out + leftLength, TextOf(r), size_t(rightLength));
    // Fills everything behind the text with zeros. After the resize above at least one byte
    // remains, so the text is always terminated.
    std::memset(out + leftLength + rightLength, 0, size_t(result.DataSize - leftLength - rightLength));
    // A concatenation is never NULL, even when both operands are.
    result.IsNull = false;
}

// Date-time operands of + and -; false when neither side is a date-time.
bool DateTimeArithmetic(TExpOperator op, const TExpToken& l, const TExpToken& r, TExpToken& result) {
    const NT lt = l.DataType;
    const NT rt = r.DataType;
    const bool sub = op == eoSUB;
    // Integers are cut to 32 bits and handled unsigned, so day and time sums wrap instead of
    // overflowing.
    auto low32 = [](const TExpToken& t) { return static_cast<uint32_t>(ReadIntegerValue(t)); };
    // Brings any date-time to milliseconds, so that mixed types can be subtracted from each other.
    auto ms = [](const TExpToken& t) -> long double {
        switch (t.DataType) {
            case T::Date:
                return ReadInt32Value(t) * static_cast<long double>(kMSecsPerDay);
            case T::Time:
                return ReadInt32Value(t);
            default:
                return ReadDoubleValue(t);
        }
    };
    // The integer counts in the unit of the left value: days for a Date, milliseconds for a Time.
    // Adding 1000 to a Time moves it by one second.
    if ((lt == T::Date || lt == T::Time) && IsIntegerType(rt)) {
        const uint32_t a = static_cast<uint32_t>(ReadInt32Value(l));
        WriteInt32Value(result, static_cast<int32_t>(sub ? a - low32(r) : a + low32(r)));
    } else if (!sub && IsIntegerType(lt) && (rt == T::Date || rt == T::Time)) {
        // An integer on the left is accepted for addition only; an integer minus a date-time
        // matches no branch.
        WriteInt32Value(result, static_cast<int32_t>(low32(l) + static_cast<uint32_t>(ReadInt32Value(r))));
    } else if (lt == T::Timestamp && IsIntegerType(rt)) {
        // For a Timestamp the integer means milliseconds, so adding one day takes 86400000,
        // whereas a Date takes 1.
        const double n = static_cast<double>(ReadIntegerValue(r));
        WriteDoubleValue(result, sub ? ReadDoubleValue(l) - n : ReadDoubleValue(l) + n);
    } else if (!sub && IsIntegerType(lt) && rt == T::Timestamp) {
        WriteDoubleValue(result, static_cast<double>(ReadIntegerValue(l)) + ReadDoubleValue(r));
    } else if (sub && ((lt == T::Date && rt == T::Date) || (lt == T::Time && rt == T::Time))) {
        const uint32_t a = static_cast<uint32_t>(ReadInt32Value(l));
        const uint32_t b = static_cast<uint32_t>(ReadInt32Value(r));
        // The difference of two Dates is a number of days, that of two Times a number of
        // milliseconds.
        WriteInt32Value(result, static_cast<int32_t>(a - b));
    } else if (sub && (lt == T::Timestamp || rt == T::Timestamp) &&
               (lt == T::Date || lt == T::Time || lt == T::Timestamp) &&
               (rt == T::Date || rt == T::Time || rt == T::Timestamp)) {
        // As soon as a Timestamp takes part the difference is in milliseconds: Date 3 minus
        // Timestamp 172800000 is 259200000 - 172800000 = 86400000.
        WriteDoubleValue(result, static_cast<double>(ms(l) - ms(r)));
    } else {
        return false;
    }
    return true;
}

void Arithmetic(TExpOperator op, const TExpToken& l, const TExpToken& r, TExpToken& result) {
    if (op == eoADD && (IsTextType(l.DataType) || IsTextType(r.DataType))) {
        // Text addition ignores NULL flags: a NULL text (or an untyped NULL constant)
        // holds no characters.
        ConcatenateTexts(l, r, result);
        return;
    }
    // Any other operator with a NULL operand gives NULL. This must come before the value reads
    // below, which do not look at IsNull.
    if (IsNullOperand(l) || IsNullOperand(r)) return SetNullValue(result);
    switch (op) {
        case eoDIV:
            // For operands that are not numbers the result token is left exactly as it was.
            if (IsNumberType(l.DataType) && IsNumberType(r.DataType)) Divide(l, r, result);
            return;
        case eoMOD:
            if (IsIntegerType(l.DataType) && IsIntegerType(r.DataType)) Modulo(l, r, result);
            return;
        default:
            break;
    }
    // Anything but two numbers is tried as date-time arithmetic, except for multiplication. A pair
    // that fits neither leaves the result untouched.
    if (IsNumberType(l.DataType) && IsNumberType(r.DataType)) {
        ArithmeticNumbers(op, l, r, result);
    } else if (op != eoMUL) {
        DateTimeArithmetic(op, l, r, result);
    }
}

}  // namespace

static void BinaryOperator(TExpOperator op, const TExpToken& left, const TExpToken& right, TExpToken& result,
                           uint32_t localeId) {
    switch (op) {
        case eoAND:
            // AND and OR look at the value words only and not at IsNull; both operands have been
            // evaluated beforehand.
            WriteBooleanValue(result, ReadWordValue(left) != 0 && ReadWordValue(right) != 0);
            return;
        case eoOR:
            WriteBooleanValue(result, ReadWordValue(left) != 0 || ReadWordValue(right) != 0);
            return;
        case eoEQ:
        case eoNE:
        case eoGT:
        case eoLT:
        case eoGE:
        case eoLE:
            WriteBooleanValue(result, CompareOperands(op, left, right, localeId));
            return;
        case eoADD:
        case eoSUB:
        case eoMUL:
        case eoDIV:
        case eoMOD:
            Arithmetic(op, left, right, result);
            return;
        default:
            // An operator that is not binary writes nothing.
            return;
    }
}

namespace {

// Bytes a partial comparison reads: never past either value's buffer, whatever
// length the token carries (a text ends within its buffer, so no result changes).
uint32_t PartialCompareLength(int32_t compareLength, const TExpToken& left, const TExpToken& right) {
    // A length of 0 or less asks for whole values, which OSCompareStrings expects as 0.
    if (compareLength <= 0) return 0;
    // A token without a buffer counts as 1 byte, not 0: a minimum of 0 would switch the comparison
    // from partial to whole values.
    auto room = [](const TExpToken& t) { return t.ValueBuffer ? t.ValueBufferSize : 1; };
    return static_cast<uint32_t>(std::min({compareLength, room(left), room(right)}));
}

}  // namespace

// NULL follows the same rule as EQ and NE in CompareOperands. Both operands are otherwise read as
// text, whatever their DataType.
void EvaluateCompare(TExpOperator op, int32_t compareLength, bool caseInsensitive, const TExpToken& left,
                     const TExpToken& right, TExpToken& result, uint32_t localeId) {
    const bool leftNull = IsNullOperand(left);
    const bool rightNull = IsNullOperand(right);
    bool equal;
    if (leftNull || rightNull)
        equal = leftNull && rightNull;
    else
        equal = OSCompareStrings(localeId, TextOf(left), TextOf(right),
                                 PartialCompareLength(compareLength, left, right), caseInsensitive) == 0;
    // For NE the answer is inverted; any other operator is handled as EQ. Equal texts give TRUE
    // for EQ and FALSE for NE.
    WriteBooleanValue(result, (op == eoNE) != equal);
}

static void UnaryOperator(TExpOperator op, const TExpToken& operand, TExpToken& result) {
    if (op == eoNOT) {
        // NOT is handled before the NULL test, so it depends on the value word alone and yields
        // TRUE or FALSE.
        WriteBooleanValue(result, ReadWordValue(operand) == 0);
        return;
    }
    if (op != eoMINUS && op != eoPLUS) return;
    if (IsNullOperand(operand)) return SetNullValue(result);
    const bool negate = op == eoMINUS;
    switch (operand.DataType) {
        case T::Date:
        case T::Time:
        case T::Integer: {
            // Negating as unsigned avoids signed overflow: -2147483648 stays -2147483648.
            const uint32_t v = static_cast<uint32_t>(ReadInt32Value(operand));
            WriteInt32Value(result, static_cast<int32_t>(negate ? 0u - v : v));
            break;
        }
        case T::SmallInt:
        case T::Word: {
            // One 16-bit path serves both types. Minus 1 is stored as 65535, which a SMALLINT
            // reads as -1 and a WORD as 65535.
            const uint16_t v = ReadWordValue(operand);
            WriteWordValue(result, static_cast<uint16_t>(negate ? 0u - v : v));
            break;
        }
        case T::LargeInt: {
            const uint64_t v = static_cast<uint64_t>(ReadIntegerValue(operand));
            WriteInt64Value(result, static_cast<int64_t>(negate ? 0u - v : v));
            break;
        }
        case T::Float:
        case T::Timestamp: {
            const double v = ReadDoubleValue(operand);
            WriteDoubleValue(result, negate ? -v : v);
            break;
        }
        case T::BCD: {
            // The raw amount is negated in unsigned 64 bits for the same reason as LARGEINT, and
            // the operand's scale is kept.
            const int64_t raw = ReadCurrencyRaw(operand);
            WriteCurrencyRaw(result, negate ? static_cast<int64_t>(0u - static_cast<uint64_t>(raw)) : raw,
                             operand.Scale);
            break;
        }
        case T::Boolean:
            // A sign has no effect on a Boolean; the word is only normalised to 0 or 1.
            WriteWordValue(result, VerifyWordBool(ReadWordValue(operand)));
            break;
        default:
            break;
    }
}

namespace {

// A BCD operand that no currency holds (a damaged value, or a constant of a packed
// tree from outside) ends the evaluation with an engine error, as other bad input does.
template <typename Operator>
void ReadingOperands(Operator&& evaluate) {
    // Only EConvertError is translated, with its message passed on in the engine error; any other
    // exception goes through unchanged.
    try {
        evaluate();
    } catch (const vcl::EConvertError& e) {
        RaiseEngineError(nullptr, QDB_SQLEXEC, {}, {}, {}, {}, {}, {}, ToShortString(e.Message()));
    }
}

}  // namespace

// The result may already be partly written when the engine error is raised, so callers must not
// use it then.
void EvaluateBinary(TExpOperator op, const TExpToken& left, const TExpToken& right, TExpToken& result,
                    uint32_t localeId) {
    ReadingOperands([&] { BinaryOperator(op, left, right, result, localeId); });
}

// Reading a BCD operand can fail for a sign as well, which is why this entry needs the same
// wrapper.
void EvaluateUnary(TExpOperator op, const TExpToken& operand, TExpToken& result) {
    ReadingOperands([&] { UnaryOperator(op, operand, result); });
}

}  // namespace qdb
