/*
 * Converts between 64-bit currency and packed decimal records. Each direction has a fast path that
 * treats up to 32 digits as two 64-bit words, and a digit-by-digit path for the rest; both must
 * give the same results. Signs are split off first and the work is done on an unsigned 128-bit
 * magnitude. Output parameters are written only once all checks have passed, so a false result
 * leaves them untouched.
 */
#include "platform/vcl/FMTBcd.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace vcl {

namespace {

// Must agree with Currency::Scale, which is 10 to this power.
constexpr int kCurrencyDecimals = 4;
using u128 = unsigned __int128;
// Magnitude of the most negative currency raw value.
constexpr u128 kMaxMagnitude = static_cast<u128>(1) << 63;
// Digits the fast conversions handle: those of 16 bytes.
constexpr int kFastDigits = 32;

// Indexed by exponent, 0 to 19; 10^19 is the largest power of ten that fits 64 bits.
constexpr uint64_t kPow10[20] = {1ull,
                                 10ull,
                                 100ull,
                                 1000ull,
                                 10000ull,
                                 100000ull,
                                 1000000ull,
                                 10000000ull,
                                 100000000ull,
                                 1000000000ull,
                                 10000000000ull,
                                 100000000000ull,
                                 1000000000000ull,
                                 10000000000000ull,
                                 100000000000000ull,
                                 1000000000000000ull,
                                 10000000000000000ull,
                                 100000000000000000ull,
                                 1000000000000000000ull,
                                 10000000000000000000ull};

// The first byte holds the most significant digits, so building the word byte by byte keeps digit
// order whatever the host's byte order.
uint64_t LoadBigEndian64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

void StoreBigEndian64(uint64_t v, uint8_t* p) {
    for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

// The packed byte of every number below 100.
constexpr std::array<uint8_t, 100> kPackedPairs = [] {
    std::array<uint8_t, 100> t{};
    for (int i = 0; i < 100; ++i) t[size_t(i)] = static_cast<uint8_t>((i / 10) << 4 | (i % 10));
    return t;
}();

// A number below 10^16 as sixteen packed digits, two at a time.
uint64_t BinaryToPacked(uint64_t v) {
    uint64_t packed = 0;
    // 1234 gives 0x34 first, then 0x12 shifted by 8, hence 0x1234. The value must stay below
    // 10^16, or the shift would reach 64 bits.
    for (int shift = 0; v != 0; shift += 8, v /= 100) packed |= uint64_t(kPackedPairs[v % 100]) << shift;
    return packed;
}

}  // namespace

int TBcd::Digit(int i) const {
    // Two digits share a byte: digit 4 is the high nibble of byte 2, digit 5 its low nibble.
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
    // Negating in unsigned arithmetic lets the minimum value yield 2^63, which a signed negation
    // could not represent.
    u128 magnitude =
        negative ? static_cast<u128>(0 - static_cast<uint64_t>(value.Raw())) : static_cast<u128>(value.Raw());
    if (decimals < kCurrencyDecimals) {
        const u128 unit = kPow10[kCurrencyDecimals - decimals];
        // Adding half a unit rounds halves up in magnitude. Raw 12350 (1.2350) at two decimals has
        // unit 100, so (12350 + 50) / 100 = 124; raw 12345 gives 123.
        magnitude = (magnitude + unit / 2) / unit;
    }
    if (precision <= kFastDigits && decimals <= kCurrencyDecimals) {
        // At most 2^63, so below 10^19; it fits when below 10^precision.
        if (precision < 20 && magnitude >= kPow10[precision]) return false;
        const uint64_t m = static_cast<uint64_t>(magnitude);
        // Splitting at 10^16 gives each word its sixteen digits; the high part is at most 922.
        u128 packed =
            (static_cast<u128>(BinaryToPacked(m / kPow10[16])) << 64) | BinaryToPacked(m % kPow10[16]);
        // Right-aligned in 32 digits; the last digit goes to place precision - 1.
        packed <<= 4 * (kFastDigits - precision);
        // Starting from an empty record clears the last 16 bytes, which the two stores below do
        // not reach.
        bcd = TBcd{};
        bcd.Precision = static_cast<uint8_t>(precision);
        bcd.SignSpecialPlaces = static_cast<uint8_t>(decimals);
        // A negative value that rounds to zero gets no sign: raw -4 at two decimals becomes plain
        // 0.
        if (negative && magnitude != 0) bcd.SignSpecialPlaces |= TBcd::SignBit;
        StoreBigEndian64(static_cast<uint64_t>(packed >> 64), bcd.Fraction.data());
        StoreBigEndian64(static_cast<uint64_t>(packed), bcd.Fraction.data() + 8);
        return true;
    }
    // Reached when precision exceeds 32 or decimals exceed four. Extra decimals are appended
    // zeros, so raw 12345 at six decimals becomes "1234500".
    std::string digits = std::to_string(static_cast<uint64_t>(magnitude));  // at most 2^63
    if (decimals > kCurrencyDecimals) digits.append(static_cast<size_t>(decimals - kCurrencyDecimals), '0');
    // Strip leading zeros so that only significant digits count against the precision.
    const size_t firstNonZero = digits.find_first_not_of('0');
    // Zero ends up with no digits at all and therefore fits any precision.
    digits.erase(0, firstNonZero == std::string::npos ? digits.size() : firstNonZero);
    if (static_cast<int>(digits.size()) > precision) return false;

    bcd = TBcd{};
    bcd.Precision = static_cast<uint8_t>(precision);
    bcd.SignSpecialPlaces = static_cast<uint8_t>(decimals);
    if (negative && magnitude != 0) bcd.SignSpecialPlaces |= TBcd::SignBit;
    // Right-aligns the digits; the places before start keep the zeros of the fresh record.
    const int start = precision - static_cast<int>(digits.size());
    for (size_t i = 0; i < digits.size(); ++i) bcd.SetDigit(start + static_cast<int>(i), digits[i] - '0');
    return true;
}

bool BCDToCurr(const TBcd& bcd, Currency& value) {
    const int precision = bcd.Precision;
    const int places = bcd.Places();
    if (precision > static_cast<int>(TBcd::MaxDigits) || places > precision) return false;
    const int wholeDigits = precision - places;
    // With precision 10 and 6 places there are 4 whole digits, so 8 digits are used. Digit 8
    // decides the rounding and digit 9 is ignored.
    const int usedDigits = wholeDigits + std::min(places, kCurrencyDecimals);
    const bool negative = bcd.IsNegative();
    // The digits that count (the rounding digit with them) as a packed number
    // of up to 32 digits: shifted right so that the last of them is the lowest.
    const int counted = usedDigits + (usedDigits < precision ? 1 : 0);
    if (counted <= kFastDigits) {
        u128 packed = (static_cast<u128>(LoadBigEndian64(bcd.Fraction.data())) << 64) |
                      LoadBigEndian64(bcd.Fraction.data() + 8);
        // With nothing counted the shift would be the full 128 bits, which is undefined, hence the
        // separate case.
        packed = counted == 0 ? 0 : packed >> (4 * (kFastDigits - counted));
        const uint64_t high = static_cast<uint64_t>(packed >> 64);
        const uint64_t low = static_cast<uint64_t>(packed);
        // The conversion below assumes decimal nibbles, so this test has to come first. Digits
        // after the rounding digit have been shifted out and are not checked.
        if (HasBadBcdDigit(high) || HasBadBcdDigit(low)) return false;
        int roundingDigit = 0;
        if (usedDigits < precision) {
            roundingDigit = static_cast<int>(low & 0x0F);
            packed >>= 4;
        }
        u128 magnitude = static_cast<u128>(PackedBcdToBinary(static_cast<uint64_t>(packed >> 64))) * kPow10[16] +
                         PackedBcdToBinary(static_cast<uint64_t>(packed));
        // Brings the value to four decimals: 12345 with 2 places (123.45) becomes raw 1234500. A
        // rounding digit exists only with more than four places, so this never scales a value that
        // is about to be rounded.
        if (places < kCurrencyDecimals) magnitude *= kPow10[kCurrencyDecimals - places];
        if (roundingDigit >= 5) ++magnitude;
        // Magnitude 2^63 exists only on the negative side.
        if (magnitude > kMaxMagnitude || (!negative && magnitude == kMaxMagnitude)) return false;
        const uint64_t bits = static_cast<uint64_t>(magnitude);
        value = Currency::FromRaw(static_cast<int64_t>(negative ? 0 - bits : bits));
        return true;
    }
    u128 magnitude = 0;
    for (int i = 0; i < usedDigits; ++i) {
        const int d = bcd.Digit(i);
        if (d > 9) return false;
        magnitude = magnitude * 10 + static_cast<u128>(d);
        // Stops long input before the 128-bit product can overflow. Later digits could only
        // increase the value, and the exact limit is tested after rounding.
        if (magnitude > kMaxMagnitude * 10) return false;
    }
    for (int i = places; i < kCurrencyDecimals; ++i) magnitude *= 10;
    if (usedDigits < precision) {
        const int roundingDigit = bcd.Digit(usedDigits);
        if (roundingDigit > 9) return false;
        if (roundingDigit >= 5) ++magnitude;
    }
    if (magnitude > kMaxMagnitude || (!negative && magnitude == kMaxMagnitude)) return false;
    const uint64_t bits = static_cast<uint64_t>(magnitude);
    value = Currency::FromRaw(static_cast<int64_t>(negative ? 0 - bits : bits));
    return true;
}

}  // namespace vcl
