// The platform's packed decimal record and its conversions to and from currency.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/vcl/Currency.h"

namespace vcl {

// 34 bytes: precision (number of digits), sign in the top bit and decimals in the
// low six bits of the second byte, then 32 bytes of packed digits, two per byte,
// high nibble first, the first digit being the most significant.
struct TBcd {
    static constexpr size_t ImageSize = 34;
    static constexpr size_t MaxDigits = 64;
    static constexpr uint8_t SignBit = 0x80;
    static constexpr uint8_t PlacesMask = 0x3F;

    uint8_t Precision = 0;
    uint8_t SignSpecialPlaces = 0;
    std::array<uint8_t, 32> Fraction{};

    bool IsNegative() const { return (SignSpecialPlaces & SignBit) != 0; }
    int Places() const { return SignSpecialPlaces & PlacesMask; }
    // Digit i (0 = most significant) of the Precision digits.
    int Digit(int i) const;
    void SetDigit(int i, int digit);

    void ReadFrom(const uint8_t* image);
    void WriteTo(uint8_t* image) const;

    bool operator==(const TBcd&) const = default;
};

// Encodes with `precision` digits of which `decimals` follow the point; extra
// currency decimals are rounded away from zero. False when the value does not fit
// or the arguments are impossible (precision 1 to 64, decimals up to precision and 63).
bool CurrToBCD(Currency value, TBcd& bcd, int precision = 32, int decimals = 4);
// Decimals past the fourth are rounded away from zero. False when a digit is not
// decimal or the value is outside the currency range.
bool BCDToCurr(const TBcd& bcd, Currency& value);

// Steps of the conversion over sixteen packed digits (a 64-bit word, high
// nibble first), for readers of the stored form that go without a TBcd.
// True when a nibble is above 9 (8 plus 2 or 4).
inline bool HasBadBcdDigit(uint64_t packed) {
    const uint64_t eights = packed & 0x8888888888888888ull;
    const uint64_t others = ((packed & 0x4444444444444444ull) << 1) | ((packed & 0x2222222222222222ull) << 2);
    return (eights & others) != 0;
}
// The digits' value, all lanes at once: pairs of digits to bytes, bytes to
// 16-bit lanes, those to 32-bit lanes, then the two halves.
inline uint64_t PackedBcdToBinary(uint64_t x) {
    x -= ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) * 6;
    x -= ((x >> 8) & 0x00FF00FF00FF00FFull) * 156;
    x -= ((x >> 16) & 0x0000FFFF0000FFFFull) * 55536;
    x -= (x >> 32) * 4194967296ull;
    return x;
}

}  // namespace vcl
