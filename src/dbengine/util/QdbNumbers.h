// Numeric helpers of the engine: sortable key bytes, rounding and truncation,
// currency arithmetic, decimal conversions, range tests on constant texts and
// minimum/maximum helpers. Every function is pure.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/Currency.h"
#include "platform/vcl/FMTBcd.h"

namespace qdb {

using vcl::Currency;
using vcl::TBcd;

// Sortable key bytes: a big-endian image transformed so that comparing keys as
// unsigned byte strings orders them like the values. Each writes into `dest`.
constexpr int IntegerKeySize = 4;
constexpr int SmallIntKeySize = 2;
constexpr int WordKeySize = 2;
constexpr int LargeIntKeySize = 8;
constexpr int CurrencyKeySize = 8;
constexpr int FloatKeySize = 8;

void FlipIntegerBits(int32_t value, uint8_t* dest);  // Integer, AutoInc, Date, Time
void FlipSmallIntBits(int16_t value, uint8_t* dest);
void FlipWordBits(uint16_t value, uint8_t* dest);  // Word, Boolean
void FlipLargeIntBits(int64_t value, uint8_t* dest);
void FlipCurrencyBits(Currency value, uint8_t* dest);  // also BCD keys, converted first
// Negative values have every bit inverted, the others only the sign bit set, so
// minus zero gives the key of zero.
void FlipFloatBits(double value, uint8_t* dest);  // Float, Currency floats, Timestamp

// -n, wrapping at the minimum.
int32_t FlipIntegerSign(int32_t n);
Currency FlipCurrencySign(Currency c);

// Rounding and truncation behind ROUND and TRUNCATE. Halves go away from zero;
// computations run in 80-bit extended precision.
constexpr int MaxFloatDecimals = 20;
constexpr int MaxCurrDecimals = 4;

double RoundFloat(double x, int decimals);
double TruncateFloat(double x, int decimals);
// The integer part: truncation toward zero.
long double FloorFloat(long double x);
// b raised to n by repeated multiplication.
long double PowerFloat(int n, long double b);

// Currency arithmetic works on the raw integers, storing back rounded to the
// nearest 1/10,000; a result outside the currency range raises vcl::EConvertError.
Currency RoundCurr(Currency c, int decimals);
Currency TruncateCurr(Currency c, int decimals);
// Whole units, truncated toward zero.
Currency FloorCurr(Currency c);
// b raised to n, each step rounded to the nearest 1/10,000.
Currency PowerCurr(int n, Currency b);

// Packed decimals of precision 32. A value that does not fit, or a damaged
// record, raises vcl::EConvertError.
TBcd CurrToTBCD(Currency c, int decimals);
Currency TBCDToCurr(const TBcd& bcd);  // 0 for a record of precision 0
std::string MakeBCDDisplayFormat(int decimals);

// Legacy decimal integers: the digits of the value without its decimal point,
// followed by one digit giving the number of decimals (12.34 -> 12342,
// -0.5 -> -51). Decimals are 0 to 9; others raise vcl::EConvertError.
int64_t FloatToComp(double x, int decimals);
int64_t CurrToComp(Currency c, int decimals);
double CompToFloat(int64_t n);
Currency CompToCurr(int64_t n);

std::string IntToString(int64_t n);
int32_t StrToInteger(const std::string& text);  // raises vcl::EConvertError
std::string FloatToString(double x);

// Value-range tests on constant texts: true when the text converts and the value
// is in range.
bool IsAChar(const std::string& text);  // -127 to 127
bool IsAByte(const std::string& text);
bool IsASmallInt(const std::string& text);
bool IsAWord(const std::string& text);
bool IsAnInteger(const std::string& text);
bool IsALargeInt(const std::string& text);
bool IsABoolean(const std::string& text);
bool IsAFloat(const std::string& text);
bool IsABCD(const std::string& text);
bool IsADate(const std::string& text);
bool IsATime(const std::string& text);
bool IsADateTime(const std::string& text);
// With the platform's locale-dependent parsers.
bool IsADateNonAnsi(const std::string& text);
bool IsATimeNonAnsi(const std::string& text);
bool IsADateTimeNonAnsi(const std::string& text);

// Bounds.
constexpr bool WithinBounds(int64_t v, int64_t low, int64_t high) {
    return low <= v && v <= high;
}
constexpr int32_t MaximumInteger(int32_t a, int32_t b) {
    return a > b ? a : b;
}
constexpr int32_t MinimumInteger(int32_t a, int32_t b) {
    return a < b ? a : b;
}
constexpr int16_t MaximumSmallInt(int16_t a, int16_t b) {
    return a > b ? a : b;
}
constexpr int16_t MinimumSmallInt(int16_t a, int16_t b) {
    return a < b ? a : b;
}
constexpr uint16_t MaximumWord(uint16_t a, uint16_t b) {
    return a > b ? a : b;
}
constexpr uint16_t MinimumWord(uint16_t a, uint16_t b) {
    return a < b ? a : b;
}
constexpr uint8_t MaximumByte(uint8_t a, uint8_t b) {
    return a > b ? a : b;
}
constexpr uint8_t MinimumByte(uint8_t a, uint8_t b) {
    return a < b ? a : b;
}
constexpr int64_t MaximumLargeInt(int64_t a, int64_t b) {
    return a > b ? a : b;
}
constexpr int64_t MinimumLargeInt(int64_t a, int64_t b) {
    return a < b ? a : b;
}
constexpr double MaximumFloat(double a, double b) {
    return a > b ? a : b;
}
constexpr double MinimumFloat(double a, double b) {
    return a < b ? a : b;
}
// Legacy 64-bit integers (the Comp type).
constexpr int64_t MaximumComp(int64_t a, int64_t b) {
    return a > b ? a : b;
}
constexpr int64_t MinimumComp(int64_t a, int64_t b) {
    return a < b ? a : b;
}
constexpr Currency MaximumBCD(Currency a, Currency b) {
    return a > b ? a : b;
}
constexpr Currency MinimumBCD(Currency a, Currency b) {
    return a < b ? a : b;
}

}  // namespace qdb
