#include "platform/vcl/FMTBcd.h"

#include <algorithm>
#include <string>

namespace vcl {

namespace {

constexpr int kCurrencyDecimals = 4;
using u128 = unsigned __int128;
// Magnitude of the most negative currency raw value.
constexpr u128 kMaxMagnitude = static_cast<u128>(1) << 63;

}  // namespace

int TBcd::Digit(int i) const {
    const uint8_t b = Fraction[static_cast<size_t>(i / 2)];
    return (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
}

void TBcd::SetDigit(int i, int digit) {
    uint8_t& b = Fraction[static_cast<size_t>(i / 2)];
    if (i % 2 == 0)
        b = static_cast<uint8_t>((b & 0x0F) | (digit << 4));
    else
        b = static_cast<uint8_t>((b & 0xF0) | digit);
}

void TBcd::ReadFrom(const uint8_t* image) {
    Precision = image[0];
    SignSpecialPlaces = image[1];
    std::copy_n(image + 2, Fraction.size(), Fraction.begin());
}

void TBcd::WriteTo(uint8_t* image) const {
    image[0] = Precision;
    image[1] = SignSpecialPlaces;
    std::copy(Fraction.begin(), Fraction.end(), image + 2);
}

bool CurrToBCD(Currency value, TBcd& bcd, int precision, int decimals) {
    if (precision < 1 || precision > static_cast<int>(TBcd::MaxDigits) || decimals < 0 ||
        decimals > precision || decimals > TBcd::PlacesMask)
        return false;
    const bool negative = value.Raw() < 0;
    u128 magnitude =
        negative ? static_cast<u128>(0 - static_cast<uint64_t>(value.Raw())) : static_cast<u128>(value.Raw());
    if (decimals < kCurrencyDecimals) {
        u128 unit = 1;
        for (int i = decimals; i < kCurrencyDecimals; ++i) unit *= 10;
        magnitude = (magnitude + unit / 2) / unit;
    }
    std::string digits = std::to_string(static_cast<uint64_t>(magnitude));  // at most 2^63
    if (decimals > kCurrencyDecimals) digits.append(static_cast<size_t>(decimals - kCurrencyDecimals), '0');
    // Strip leading zeros so that only significant digits count against the precision.
    const size_t firstNonZero = digits.find_first_not_of('0');
    digits.erase(0, firstNonZero == std::string::npos ? digits.size() : firstNonZero);
    if (static_cast<int>(digits.size()) > precision) return false;

    bcd = TBcd{};
    bcd.Precision = static_cast<uint8_t>(precision);
    bcd.SignSpecialPlaces = static_cast<uint8_t>(decimals);
    if (negative && magnitude != 0) bcd.SignSpecialPlaces |= TBcd::SignBit;
    const int start = precision - static_cast<int>(digits.size());
    for (size_t i = 0; i < digits.size(); ++i) bcd.SetDigit(start + static_cast<int>(i), digits[i] - '0');
    return true;
}

bool BCDToCurr(const TBcd& bcd, Currency& value) {
    const int precision = bcd.Precision;
    const int places = bcd.Places();
    if (precision > static_cast<int>(TBcd::MaxDigits) || places > precision) return false;
    const int wholeDigits = precision - places;
    const int usedDigits = wholeDigits + std::min(places, kCurrencyDecimals);
    u128 magnitude = 0;
    for (int i = 0; i < usedDigits; ++i) {
        const int d = bcd.Digit(i);
        if (d > 9) return false;
        magnitude = magnitude * 10 + static_cast<u128>(d);
        if (magnitude > kMaxMagnitude * 10) return false;
    }
    for (int i = places; i < kCurrencyDecimals; ++i) magnitude *= 10;
    if (usedDigits < precision) {
        const int roundingDigit = bcd.Digit(usedDigits);
        if (roundingDigit > 9) return false;
        if (roundingDigit >= 5) ++magnitude;
    }
    const bool negative = bcd.IsNegative();
    if (magnitude > kMaxMagnitude || (!negative && magnitude == kMaxMagnitude)) return false;
    const uint64_t bits = static_cast<uint64_t>(magnitude);
    value = Currency::FromRaw(static_cast<int64_t>(negative ? 0 - bits : bits));
    return true;
}

}  // namespace vcl
