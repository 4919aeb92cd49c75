// Numeric functions. ACOS, ASIN, COT, EXP, LOG and LOG10 turn a floating-point
// error into NULL; the other functions raise the platform's floating-point errors,
// which the C library would otherwise hand back as NaN or infinity.
#include <cmath>
#include <mutex>
#include <random>

#include "dbengine/util/QdbDates.h"
#include "dbengine/util/QdbNumbers.h"
#include "dbengine/util/expr/ExpFunctions.h"
#include "dbengine/util/expr/ExpFunctionsInternal.h"
#include "dbengine/util/expr/ExpValueAccess.h"

namespace qdb {

namespace {

namespace T = NativeType;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// The value buffer is read without a test, so callers rule out a missing or NULL argument with
// IsNullArg first.
long double NumberOf(const TExpToken* t) {
    return ConvertToExtended(t->DataType, t->ValueBuffer.get());
}

// The result of an unguarded function: NaN is an invalid operation, an infinite
// result from finite operands an overflow.
double Checked(long double result) {
    // The result is narrowed before it is tested. A value such as POWER(10, 400) may still fit a
    // wider long double but becomes infinite as a double, and is then reported as an overflow.
    const double value = static_cast<double>(result);
    if (std::isnan(value)) throw EInvalidOp();
    if (std::isinf(value)) throw EOverflow();
    return value;
}

void WriteFloat(TExpToken& token, long double v) {
    WriteDoubleValue(token, static_cast<double>(v));
}

// Guarded functions: a value outside the domain or an overflow gives NULL.
void Guarded(TExpToken& token, long double v) {
    // The test is made on the narrowed value as in Checked, but the outcome is NULL instead of an
    // error: ACOS(2) is NaN and EXP(1000) is infinite as a double, so both give NULL.
    if (!std::isfinite(static_cast<double>(v))) return SetNullValue(token);
    WriteFloat(token, v);
}

void Abs(const TFunctionCall& call) {
    const TExpToken* source = call.Eval(0);
    TExpToken& token = call.token;
    if (IsNullArg(source)) return SetNullValue(token);
    switch (source->DataType) {
        case T::Float:
            WriteDoubleValue(token, std::fabs(ReadDoubleValue(*source)));
            break;
        case T::BCD: {
            // The raw value is the decimal scaled to an integer. Changing its sign leaves the
            // scale valid, which is passed on from the source.
            const int64_t raw = ReadCurrencyRaw(*source);
            // The most negative value has no positive counterpart and stays as it is.
            WriteCurrencyRaw(token, raw < 0 ? static_cast<int64_t>(0u - static_cast<uint64_t>(raw)) : raw,
                             source->Scale);
            break;
        }
        case T::SmallInt: {
            const int16_t v = ReadInt16LE(source->ValueBuffer.get());
            // Negation is done in unsigned arithmetic, where wrapping is defined. For -5 the
            // unsigned value is 65531, and the low 16 bits of 0 - 65531 are 5; -32768 maps to
            // itself. The wider integer types below work the same way.
            WriteInt16Value(token, static_cast<int16_t>(v < 0 ? 0u - static_cast<uint16_t>(v) : v));
            break;
        }
        case T::Integer: {
            const int32_t v = ReadInt32Value(*source);
            WriteInt32Value(token, static_cast<int32_t>(v < 0 ? 0u - static_cast<uint32_t>(v) : uint32_t(v)));
            break;
        }
        case T::LargeInt: {
            const int64_t v = ReadIntegerValue(*source);
            WriteInt64Value(token, static_cast<int64_t>(v < 0 ? 0u - static_cast<uint64_t>(v) : uint64_t(v)));
            break;
        }
        case T::Word:
            WriteWordValue(token, ReadWordValue(*source));
            break;
        default:
            break;
    }
}

// ROUND and TRUNCATE: floats and BCDs to n decimals, integers copied.
void RoundOrTruncate(const TFunctionCall& call, bool round) {
    const TExpToken* source = call.Eval(0);
    // The number of decimals is optional: missing and NULL both mean 0. A negative number is
    // handed on as it is.
    const int32_t decimals = call.Arg(1) != nullptr ? CountArg(call.Eval(1)) : 0;
    TExpToken& token = call.token;
    if (IsNullArg(source)) return SetNullValue(token);
    switch (source->DataType) {
        case T::Float: {
            const double v = ReadDoubleValue(*source);
            WriteDoubleValue(token, round ? RoundFloat(v, decimals) : TruncateFloat(v, decimals));
            break;
        }
        case T::BCD: {
            const Currency c = Currency::FromRaw(ReadCurrencyRaw(*source));
            // Rounding changes the digits but not the declared scale, so the result keeps the
            // scale of the source.
            WriteCurrencyRaw(token, (round ? RoundCurr(c, decimals) : TruncateCurr(c, decimals)).Raw(),
                             source->Scale);
            break;
        }
        default:
            // Integers ignore the number of decimals, even a negative one: ROUND(1234, -2) stays
            // 1234.
            if (IsIntegerType(source->DataType)) WriteIntegerResult(token, ReadIntegerValue(*source));
            break;
    }
}

// CEILING and FLOOR: the whole 64-bit result (the 32-bit platform routine would
// wrap values beyond two thousand million).
void CeilingOrFloor(const TFunctionCall& call, bool ceiling) {
    const TExpToken* source = call.Eval(0);
    if (IsNullArg(source)) return SetNullValue(call.token);
    const long double v = NumberOf(source);
    int64_t n = 0;
    // CEILING(-2.1) is -2 and FLOOR(-2.1) is -3. A whole number outside the 64-bit range cannot be
    // written and raises an invalid operation instead of wrapping.
    if (!TruncToInt64(ceiling ? std::ceil(v) : std::floor(v), n)) throw EInvalidOp();
    WriteIntegerResult(call.token, n);
}

std::mutex& RandomLock() {
    static std::mutex lock;
    return lock;
}

// Seeded once, at the first use in the process. The generator changes its state with each number
// drawn, so a caller must hold RandomLock while using it.
std::mt19937_64& RandomGenerator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

// The generator belongs to the process; calls from several threads take turns.
void Rand(const TFunctionCall& call) {
    // The argument has to be evaluated before the lock is taken. In RAND(RAND(10)) the inner call
    // locks the same mutex, which is not recursive, and would block if the outer call already held
    // it.
    const TExpToken* range = call.Arg(0) != nullptr ? call.Eval(0) : nullptr;
    std::lock_guard<std::mutex> guard(RandomLock());
    // RAND() and RAND(NULL) both end here and give a fraction from 0 up to but not including 1.
    if (IsNullArg(range)) {
        WriteDoubleValue(call.token, std::uniform_real_distribution<double>(0.0, 1.0)(RandomGenerator()));
        return;
    }
    const int32_t n = CountArg(range);
    // RAND(10) gives a whole number from 0 to 9. A range of 0 or less gives 0 without drawing,
    // because the distribution requires an upper bound that is not below its lower one.
    const int64_t value = n <= 0 ? 0 : std::uniform_int_distribution<int64_t>(0, n - 1)(RandomGenerator());
    WriteDoubleValue(call.token, static_cast<double>(value));
}

void Power(const TFunctionCall& call) {
    const TExpToken* base = call.Eval(0);
    const TExpToken* exponent = call.Eval(1);
    if (IsNullArg(base) || IsNullArg(exponent)) return SetNullValue(call.token);
    const long double b = NumberOf(base);
    const long double e = NumberOf(exponent);
    // The power would come out infinite here and Checked would report an overflow, so the division
    // by zero is recognised beforehand.
    if (b == 0 && e < 0) throw EZeroDivide();
    WriteDoubleValue(call.token, Checked(std::pow(b, e)));
}

void MillisecondParts(const TFunctionCall& call) {
    const TExpToken* source = call.Eval(0);
    int64_t ms = 0;
    // The fraction is dropped, so 1500.9 counts as 1500 milliseconds. A number beyond 64 bits
    // gives NULL here, unlike in CEILING and FLOOR, where it raises an error.
    if (IsNullArg(source) || !TruncToInt64(NumberOf(source), ms)) return SetNullValue(call.token);
    int64_t part = 0;
    switch (call.token.TokenOperator) {
        case eoMSECSYEARS:
            part = GetYearsFromMilliseconds(ms);
            break;
        case eoMSECSDAYS:
            part = GetDaysFromMilliseconds(ms);
            break;
        case eoMSECSHOURS:
            part = GetHoursFromMilliseconds(ms);
            break;
        case eoMSECSMINS:
            part = GetMinutesFromMilliseconds(ms);
            break;
        case eoMSECSSECS:
            part = GetSecondsFromMilliseconds(ms);
            break;
        default:
            part = GetMilliSecondsFromMilliseconds(ms);
            break;
    }
    WriteIntegerResult(call.token, part);
}

// One-argument float functions; NULL gives NULL.
bool FloatFunction(const TFunctionCall& call) {
    const TExpOperator op = call.token.TokenOperator;
    // This first switch settles whether the operator belongs here before the argument is
    // evaluated. Its list must match the second switch, whose default branch computes RADIANS: an
    // operator added only here would be calculated as RADIANS.
    switch (op) {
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
            break;
        default:
            return false;
    }
    const TExpToken* source = call.Eval(0);
    TExpToken& token = call.token;
    if (IsNullArg(source)) {
        SetNullValue(token);
        return true;
    }
    const long double x = NumberOf(source);
    switch (op) {
        case eoACOS:
            Guarded(token, std::acos(x));
            break;
        case eoASIN:
            Guarded(token, std::asin(x));
            break;
        case eoCOT: {
            const long double t = std::tan(x);
            // A tangent of 0 has no reciprocal. NaN is passed on in its place and Guarded turns it
            // into NULL, so COT(0) is NULL.
            Guarded(token, t == 0 ? NAN : 1.0L / t);
            break;
        }
        case eoEXP:
            Guarded(token, std::exp(x));
            break;
        case eoLOG:
            // Zero and negative values are sorted out before the logarithm is taken and become
            // NULL by way of NaN. LOG10 does the same.
            Guarded(token, x > 0 ? std::log(x) : NAN);
            break;
        case eoLOG10:
            Guarded(token, x > 0 ? std::log10(x) : NAN);
            break;
        case eoSQRT:
            // The domain is tested by hand, after which the plain WriteFloat is enough: the root
            // of a finite value that is not negative is finite.
            if (x < 0) throw EInvalidOp();
            WriteFloat(token, std::sqrt(x));
            break;
        case eoATAN:
            WriteDoubleValue(token, Checked(std::atan(x)));
            break;
        case eoCOS:
            WriteDoubleValue(token, Checked(std::cos(x)));
            break;
        case eoSIN:
            WriteDoubleValue(token, Checked(std::sin(x)));
            break;
        case eoTAN:
            WriteDoubleValue(token, Checked(std::tan(x)));
            break;
        case eoDEGREES:
            // The factor can push a large operand past the range of a double: DEGREES(1e308) would
            // be about 5.7e309 and raises an overflow.
            WriteDoubleValue(token, Checked(x * 180.0L / kPi));
            break;
        default:  // eoRADIANS
            WriteDoubleValue(token, Checked(x * kPi / 180.0L));
            break;
    }
    return true;
}

}  // namespace

bool EvaluateNumericFunction(const TFunctionCall& call) {
    TExpToken& token = call.token;
    switch (token.TokenOperator) {
        case eoABS:
            Abs(call);
            return true;
        case eoROUND:
        case eoTRUNCATE:
            RoundOrTruncate(call, token.TokenOperator == eoROUND);
            return true;
        case eoMOD: {
            const TExpToken* left = call.Eval(0);
            const TExpToken* right = call.Eval(1);
            // Only missing operands are settled here; operands that are NULL go to EvaluateBinary,
            // which writes straight into the result token. The comma lets the NULL assignment and
            // the return of true share one statement.
            if (left == nullptr || right == nullptr) return SetNullValue(token), true;
            EvaluateBinary(eoMOD, *left, *right, token, call.localeId);
            return true;
        }
        case eoATAN2: {
            const TExpToken* y = call.Eval(0);
            const TExpToken* x = call.Eval(1);
            if (IsNullArg(y) || IsNullArg(x)) return SetNullValue(token), true;
            WriteDoubleValue(token, Checked(std::atan2(NumberOf(y), NumberOf(x))));
            return true;
        }
        case eoCEILING:
        case eoFLOOR:
            CeilingOrFloor(call, token.TokenOperator == eoCEILING);
            return true;
        case eoPI:
            WriteDoubleValue(token, 3.141592653589793);
            return true;
        case eoPOWER:
            Power(call);
            return true;
        case eoRAND:
            Rand(call);
            return true;
        case eoSIGN: {
            const TExpToken* source = call.Eval(0);
            if (IsNullArg(source)) return SetNullValue(token), true;
            const long double v = NumberOf(source);
            WriteIntegerResult(token, v < 0 ? -1 : (v > 0 ? 1 : 0));
            return true;
        }
        case eoMSECSYEARS:
        case eoMSECSDAYS:
        case eoMSECSHOURS:
        case eoMSECSMINS:
        case eoMSECSSECS:
        case eoMSECSMSECS:
            MillisecondParts(call);
            return true;
        default:
            // Operators not listed above end up here, including those of other libraries, for
            // which FloatFunction returns false without touching the token.
            return FloatFunction(call);
    }
}

}  // namespace qdb
