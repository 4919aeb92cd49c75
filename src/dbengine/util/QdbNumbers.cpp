#include "dbengine/util/QdbNumbers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "dbengine/util/QdbDates.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

using i128 = __int128;

constexpr int64_t kUnit = Currency::Scale;         // 1.0 as a raw currency value
constexpr int64_t kTenthRaw = kUnit / 10;          // 0.1
constexpr int64_t kTenRaw = 10 * kUnit;            // 10.0
constexpr int64_t kTruncateScale = kUnit * kUnit;  // 100,000,000
constexpr long double kTwoPow63 = 9223372036854775808.0L;
constexpr int kBcdPrecision = 32;
constexpr int kMaxCompDecimals = 9;
constexpr const char* SBcdOverflow = "BCD overflow";
constexpr const char* SInvalidCompDecimals = "%s is not a valid number of decimals";

void WriteBigEndian(uint64_t bits, int bytes, uint8_t* dest) {
    for (int i = 0; i < bytes; ++i) dest[i] = static_cast<uint8_t>(bits >> (8 * (bytes - 1 - i)));
}

// num / den rounded to the nearest integer, halves to even as the FPU stores.
i128 DivRoundNearest(i128 num, i128 den) {
    i128 q = num / den;
    i128 r = num % den;
    if (r == 0) return q;
    const i128 twiceRem = r < 0 ? -2 * r : 2 * r;
    const i128 absDen = den < 0 ? -den : den;
    const int sign = ((num < 0) != (den < 0)) ? -1 : 1;
    if (twiceRem > absDen || (twiceRem == absDen && (q % 2 != 0))) q += sign;
    return q;
}

Currency ToCurrency(i128 raw) {
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        throw vcl::EConvertError(vcl::SCurrencyOutOfRange);
    return Currency::FromRaw(static_cast<int64_t>(raw));
}

i128 FloorRaw(i128 raw) {
    return raw / kUnit * kUnit;
}

int CapDecimals(int decimals, int cap) {
    return std::clamp(decimals, 0, cap);
}

void CheckCompDecimals(int decimals) {
    if (decimals < 0 || decimals > kMaxCompDecimals)
        ConvertErrorFmt(SInvalidCompDecimals, {vcl::IntToStr(decimals)});
}

// Removes the decimal separator of a formatted number and appends the number of decimals.
int64_t CompFromText(std::string text, int decimals) {
    const size_t sep = text.find(vcl::FormatSettings.DecimalSeparator);
    if (sep != std::string::npos)
        text.erase(sep, 1);
    else
        text.append(static_cast<size_t>(decimals), '0');
    text += static_cast<char>('0' + decimals);
    return vcl::StrToInt64(text);
}

// The number text of a legacy decimal integer, with the platform's separator.
std::string CompToText(int64_t n) {
    std::string digits = vcl::IntToStr(n);
    const bool negative = digits[0] == '-';
    if (negative) digits.erase(0, 1);
    const int decimals = digits.back() - '0';
    digits.pop_back();
    if (static_cast<int>(digits.size()) < decimals) digits.insert(0, decimals - digits.size(), '0');
    if (decimals > 0) digits.insert(digits.size() - decimals, 1, vcl::FormatSettings.DecimalSeparator);
    if (digits.empty() || digits[0] == vcl::FormatSettings.DecimalSeparator) digits.insert(0, "0");
    return negative ? "-" + digits : digits;
}

template <typename F>
bool Accepts(F&& f) {
    try {
        f();
        return true;
    } catch (const vcl::EConvertError&) {
        return false;
    }
}

bool IntegerInRange(const std::string& text, int64_t low, int64_t high) {
    int64_t v;
    return vcl::TryStrToInt64(text, v) && WithinBounds(v, low, high);
}

}  // namespace

void FlipIntegerBits(int32_t value, uint8_t* dest) {
    WriteBigEndian(static_cast<uint32_t>(value) ^ 0x80000000u, IntegerKeySize, dest);
}

void FlipSmallIntBits(int16_t value, uint8_t* dest) {
    WriteBigEndian(static_cast<uint16_t>(value) ^ 0x8000u, SmallIntKeySize, dest);
}

void FlipWordBits(uint16_t value, uint8_t* dest) {
    WriteBigEndian(value, WordKeySize, dest);
}

void FlipLargeIntBits(int64_t value, uint8_t* dest) {
    WriteBigEndian(static_cast<uint64_t>(value) ^ 0x8000000000000000ull, LargeIntKeySize, dest);
}

void FlipCurrencyBits(Currency value, uint8_t* dest) {
    FlipLargeIntBits(value.Raw(), dest);
}

void FlipFloatBits(double value, uint8_t* dest) {
    uint64_t bits = std::bit_cast<uint64_t>(value);
    if (value < 0)
        bits = ~bits;
    else
        bits |= 0x8000000000000000ull;
    WriteBigEndian(bits, FloatKeySize, dest);
}

int32_t FlipIntegerSign(int32_t n) {
    const uint32_t u = static_cast<uint32_t>(n);
    return static_cast<int32_t>(u - 2 * u);
}

Currency FlipCurrencySign(Currency c) {
    return -c;
}

long double FloorFloat(long double x) {
    return std::truncl(x);
}

long double PowerFloat(int n, long double b) {
    if (n <= 0) return 1.0L;
    long double r = b;
    for (int i = 1; i < n; ++i) r *= b;
    return r;
}

double RoundFloat(double x, int decimals) {
    if (x == 0) return x;
    const int d = CapDecimals(decimals, MaxFloatDecimals);
    const long double e = x;
    const long double half = x > 0 ? 0.5L : -0.5L;
    if (d == 0) return static_cast<double>(FloorFloat(e + half));
    // Scale by the exact power of ten rather than divide by an inexact power of
    // 0.1: the latter (0.1 is slightly above a tenth in binary) turns exact halves
    // such as 0.125 to two decimals towards zero.
    const long double q = PowerFloat(d, 10.0L);
    return static_cast<double>(FloorFloat(e * q + half) / q);
}

double TruncateFloat(double x, int decimals) {
    if (x == 0) return x;
    const int d = CapDecimals(decimals, MaxFloatDecimals);
    const long double q = d == 0 ? 1.0L : PowerFloat(d, 10.0L);
    const long double scaled = static_cast<long double>(x) * q;
    // Past 64 bits a double has no digits left to cut at these decimals.
    if (!(std::fabs(scaled) < kTwoPow63)) return x;
    const long double whole = static_cast<long double>(static_cast<int64_t>(scaled));
    return static_cast<double>(d == 0 ? whole : whole / q);
}

Currency FloorCurr(Currency c) {
    return ToCurrency(FloorRaw(c.Raw()));
}

Currency PowerCurr(int n, Currency b) {
    if (n <= 0) return Currency(1);
    if (b.Raw() == 0 || n == 1) return b;
    i128 r = kUnit;
    for (int i = 0; i < n; ++i) r = ToCurrency(DivRoundNearest(r * b.Raw(), kUnit)).Raw();
    return Currency::FromRaw(static_cast<int64_t>(r));
}

Currency RoundCurr(Currency c, int decimals) {
    const i128 raw = c.Raw();
    if (raw == 0) return c;
    const int d = CapDecimals(decimals, MaxCurrDecimals);
    const i128 half = raw > 0 ? kUnit / 2 : -kUnit / 2;
    if (d == 0) return ToCurrency(FloorRaw(raw + half));
    const i128 p = PowerCurr(d, Currency::FromRaw(kTenthRaw)).Raw();
    // ((c / p) +- 0.5) * 10,000 as a raw value: whole steps of p, then back.
    const i128 steps = FloorRaw(DivRoundNearest(raw * kUnit + half * p, p));
    return ToCurrency(DivRoundNearest(steps * p, kUnit));
}

Currency TruncateCurr(Currency c, int decimals) {
    const i128 raw = c.Raw();
    if (raw == 0) return c;
    const int d = CapDecimals(decimals, MaxCurrDecimals);
    if (d == 0) return ToCurrency(FloorRaw(raw));
    const i128 p = PowerCurr(d, Currency::FromRaw(kTenRaw)).Raw();
    const i128 t = p * raw / kTruncateScale;
    return ToCurrency(DivRoundNearest(t * kTruncateScale, p));
}

TBcd CurrToTBCD(Currency c, int decimals) {
    TBcd bcd;
    if (!vcl::CurrToBCD(c, bcd, kBcdPrecision, decimals)) throw vcl::EConvertError(SBcdOverflow);
    return bcd;
}

Currency TBCDToCurr(const TBcd& bcd) {
    if (bcd.Precision == 0) return Currency();
    Currency c;
    if (!vcl::BCDToCurr(bcd, c)) throw vcl::EConvertError(SBcdOverflow);
    return c;
}

std::string MakeBCDDisplayFormat(int decimals) {
    std::string format = "##############0";
    if (decimals > 0) format += "." + std::string(static_cast<size_t>(decimals), '0');
    return format;
}

int64_t FloatToComp(double x, int decimals) {
    CheckCompDecimals(decimals);
    return CompFromText(vcl::FormatFloat(MakeBCDDisplayFormat(decimals), RoundFloat(x, decimals)), decimals);
}

int64_t CurrToComp(Currency c, int decimals) {
    CheckCompDecimals(decimals);
    return CompFromText(vcl::FormatCurr(MakeBCDDisplayFormat(decimals), RoundCurr(c, decimals)), decimals);
}

double CompToFloat(int64_t n) {
    return vcl::StrToFloat(CompToText(n));
}

Currency CompToCurr(int64_t n) {
    return vcl::StrToCurr(CompToText(n));
}

std::string IntToString(int64_t n) {
    return vcl::IntToStr(n);
}
int32_t StrToInteger(const std::string& text) {
    return vcl::StrToInt(text);
}
std::string FloatToString(double x) {
    return vcl::FloatToStr(x);
}

bool IsAChar(const std::string& text) {
    return IntegerInRange(text, -127, 127);
}
bool IsAByte(const std::string& text) {
    return IntegerInRange(text, 0, 255);
}
bool IsASmallInt(const std::string& text) {
    return IntegerInRange(text, -32768, 32767);
}
bool IsAWord(const std::string& text) {
    return IntegerInRange(text, 0, 65535);
}

bool IsAnInteger(const std::string& text) {
    int32_t v;
    return vcl::TryStrToInt(text, v);
}

bool IsALargeInt(const std::string& text) {
    int64_t v;
    return vcl::TryStrToInt64(text, v);
}

bool IsABoolean(const std::string& text) {
    return Accepts([&] { StrToAnsiBoolean(text); });
}
bool IsAFloat(const std::string& text) {
    return Accepts([&] { StrToAnsiFloat(text); });
}
bool IsABCD(const std::string& text) {
    return Accepts([&] { StrToAnsiCurr(text); });
}
bool IsADate(const std::string& text) {
    return Accepts([&] { StrToAnsiDate(text); });
}
bool IsATime(const std::string& text) {
    return Accepts([&] { StrToAnsiTime(text); });
}
bool IsADateTime(const std::string& text) {
    return Accepts([&] { StrToAnsiDateTime(text); });
}

bool IsADateNonAnsi(const std::string& text) {
    TDateTime dt;
    return vcl::TryStrToDate(text, dt);
}
bool IsATimeNonAnsi(const std::string& text) {
    TDateTime dt;
    return vcl::TryStrToTime(text, dt);
}
bool IsADateTimeNonAnsi(const std::string& text) {
    TDateTime dt;
    return vcl::TryStrToDateTime(text, dt);
}

}  // namespace qdb
