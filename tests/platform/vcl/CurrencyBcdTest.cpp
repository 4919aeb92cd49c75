/*
 * Checks currency amounts, held as 64-bit counts of ten-thousandths, against doubles and packed
 * decimal numbers. Fixed tables cover rounding, the byte layout, the limits of the range and
 * refused conversions. Two plain digit-by-digit conversions then serve as a reference, and a long
 * run of generated values compares the library's conversions with them, both the success flag and
 * the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/vcl/FMTBcd.h"
#include "platform/vcl/SysUtils.h"

using namespace vcl;

TEST(VclCurrency, FromDoubleRoundsToTheNearestTenThousandth) {
    struct Case {
        double value;
        int64_t raw;
    } cases[] = {{1.23456, 12346}, {-1.23456, -12346}, {0.00005, 1},
                 {-0.00005, -1},   {0.00004, 0},       {1e14, 1000000000000000000}};
    for (const auto& c : cases) EXPECT_EQ(Currency::FromDouble(c.value).Raw(), c.raw) << c.value;
    Currency c;
    // 1e15 would need a raw value of 1e19, above the 64-bit limit of about 9.22e18, while 1e14
    // still fits. The Try form reports this by returning false, FromDouble by throwing.
    EXPECT_FALSE(Currency::TryFromDouble(1e15, c));
    EXPECT_FALSE(Currency::TryFromDouble(std::nan(""), c));
    EXPECT_THROW(Currency::FromDouble(-1e15), EConvertError);
    EXPECT_EQ(Currency(3).Raw(), 30000);
    EXPECT_LT(Currency::FromRaw(-1), Currency());
    // The lowest 64-bit value has no positive counterpart, so negating it wraps round to itself.
    EXPECT_EQ((-Currency::MinValue()).Raw(), std::numeric_limits<int64_t>::min());
}

// Without further arguments CurrToBCD writes 32 digits with 4 places, enough for both ends of the
// range to come back unchanged.
TEST(VclBcd, CurrencyRoundTripsThroughPackedDecimal) {
    const int64_t raws[] = {
        0, 12345, -12345, 10000000, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
    for (int64_t raw : raws) {
        TBcd bcd;
        ASSERT_TRUE(CurrToBCD(Currency::FromRaw(raw), bcd)) << raw;
        EXPECT_EQ(bcd.Precision, 32);
        EXPECT_EQ(bcd.Places(), 4);
        EXPECT_EQ(bcd.IsNegative(), raw < 0);
        Currency back;
        ASSERT_TRUE(BCDToCurr(bcd, back)) << raw;
        EXPECT_EQ(back.Raw(), raw);
    }
}

TEST(VclBcd, PacksDigitsHighNibbleFirstWithSignAndPlaces) {
    TBcd bcd;
    ASSERT_TRUE(CurrToBCD(Currency::FromRaw(-123400), bcd, 32, 2));  // -12.34
    uint8_t image[TBcd::ImageSize];
    bcd.WriteTo(image);
    EXPECT_EQ(image[0], 32);
    // The sign bit 0x80 and the 2 places share this byte. The 32 digits fill bytes 2 to 17,
    // right-aligned, so 1234 ends up in the last two of them.
    EXPECT_EQ(image[1], 0x82);
    for (int i = 2; i < 16; ++i) EXPECT_EQ(image[i], 0) << i;
    EXPECT_EQ(image[16], 0x12);
    EXPECT_EQ(image[17], 0x34);
    for (size_t i = 18; i < TBcd::ImageSize; ++i) EXPECT_EQ(image[i], 0) << i;
    TBcd read;
    read.ReadFrom(image);
    EXPECT_EQ(read, bcd);
}

// At 2 decimals the unit is 100 raw steps: 12350 is 123.5 units, which rounds to 124 and reads
// back as 12400. Asking for more than four decimals, as in the last case, loses nothing.
TEST(VclBcd, FewerDecimalsRoundHalvesAwayFromZero) {
    struct Case {
        int64_t raw;
        int decimals;
        int64_t expected;
    } cases[] = {{12345, 2, 12300}, {12350, 2, 12400}, {-12350, 2, -12400}, {4999, 0, 0},
                 {5000, 0, 10000},  {-4, 3, 0},        {12345, 6, 12345}};
    for (const auto& c : cases) {
        TBcd bcd;
        ASSERT_TRUE(CurrToBCD(Currency::FromRaw(c.raw), bcd, 32, c.decimals));
        EXPECT_EQ(bcd.Places(), c.decimals);
        Currency back;
        ASSERT_TRUE(BCDToCurr(bcd, back));
        EXPECT_EQ(back.Raw(), c.expected) << c.raw << " at " << c.decimals;
    }
}

TEST(VclBcd, ImpossibleConversionsReportFailure) {
    TBcd bcd;
    EXPECT_FALSE(CurrToBCD(Currency(12345), bcd, 4, 0));  // five digits
    EXPECT_FALSE(CurrToBCD(Currency(1), bcd, 4, 5));      // more decimals than digits
    EXPECT_FALSE(CurrToBCD(Currency(1), bcd, 65, 0));
    EXPECT_TRUE(CurrToBCD(Currency(1234), bcd, 4, 0));

    TBcd big;  // 20 nines: beyond the currency range
    big.Precision = 20;
    for (int i = 0; i < 20; ++i) big.SetDigit(i, 9);
    Currency c;
    EXPECT_FALSE(BCDToCurr(big, c));

    TBcd bad;
    bad.Precision = 2;
    bad.Fraction[0] = 0x1A;  // a nibble that is not a decimal digit
    EXPECT_FALSE(BCDToCurr(bad, c));

    TBcd fine;  // 1.234567 with six decimals
    fine.Precision = 7;
    fine.SignSpecialPlaces = 6;
    const int digits[] = {1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 7; ++i) fine.SetDigit(i, digits[i]);
    ASSERT_TRUE(BCDToCurr(fine, c));
    // The first five digits make 12345 and the next one, 6, rounds it up.
    EXPECT_EQ(c.Raw(), 12346);
}

namespace {

// The conversions spelled out digit by digit, as the reference for the
// packed arithmetic.
bool ReferenceBCDToCurr(const TBcd& bcd, Currency& value) {
    using u128 = unsigned __int128;
    const int precision = bcd.Precision, places = bcd.Places();
    if (precision > 64 || places > precision) return false;
    // Counts the digits up to the fourth decimal. With precision 7 and 6 places that is 7 - 6 + 4
    // = 5.
    const int used = precision - places + std::min(places, 4);
    u128 m = 0;
    for (int i = 0; i < used; ++i) {
        if (bcd.Digit(i) > 9) return false;
        m = m * 10 + u128(bcd.Digit(i));
        // The value can only grow from here, so stopping early loses no valid result and keeps 64
        // digits from overflowing 128 bits.
        if (m > (u128(1) << 63) * 10) return false;
    }
    for (int i = places; i < 4; ++i) m *= 10;
    if (used < precision) {
        // The first dropped digit alone decides the rounding. Digits after it are not read, so a
        // stray nibble there does not make the conversion fail.
        if (bcd.Digit(used) > 9) return false;
        if (bcd.Digit(used) >= 5) ++m;
    }
    // A magnitude of 2^63 is allowed for negative values only, as in the 64-bit type itself.
    if (m > (u128(1) << 63) || (!bcd.IsNegative() && m == (u128(1) << 63))) return false;
    value = Currency::FromRaw(int64_t(bcd.IsNegative() ? 0 - uint64_t(m) : uint64_t(m)));
    return true;
}

bool ReferenceCurrToBCD(Currency value, TBcd& bcd, int precision, int decimals) {
    using u128 = unsigned __int128;
    const bool negative = value.Raw() < 0;
    // The negation is done unsigned because the lowest value cannot be negated as a signed number.
    u128 m = negative ? u128(0 - uint64_t(value.Raw())) : u128(value.Raw());
    u128 unit = 1;
    // With 2 decimals the unit becomes 100. Nothing is scaled up beyond four decimals, so callers
    // stay within 0 to 4.
    for (int i = decimals; i < 4; ++i) unit *= 10;
    m = (m + unit / 2) / unit;
    std::string digits;
    for (u128 v = m; v != 0; v /= 10) digits.insert(digits.begin(), char('0' + int(v % 10)));
    if (int(digits.size()) > precision) return false;
    bcd = TBcd{};
    bcd.Precision = uint8_t(precision);
    // A negative amount that rounds to zero is written without a sign.
    bcd.SignSpecialPlaces = uint8_t(decimals | (negative && m != 0 ? TBcd::SignBit : 0));
    for (size_t i = 0; i < digits.size(); ++i)
        bcd.SetDigit(precision - int(digits.size()) + int(i), digits[i] - '0');
    return true;
}

}  // namespace

// Random values, precisions and places, stray nibbles above 9 and digits past
// the precision: the fast conversions agree with the digit-by-digit ones.
TEST(VclBcd, PackedArithmeticAgreesWithDigitByDigitConversion) {
    // The fixed seed repeats the same sequence on each run, so a reported round can be reproduced.
    std::mt19937_64 random(12);
    for (int round = 0; round < 200000; ++round) {
        const int precision = 1 + int(random() % 32);
        const int decimals = int(random() % (std::min(precision, 4) + 1));
        int64_t raw = int64_t(random());
        if (round % 3 == 0) raw >>= random() % 63;  // short values too
        if (round % 101 == 0) raw = std::numeric_limits<int64_t>::min();
        TBcd fast, slow;
        const bool fastOk = CurrToBCD(Currency::FromRaw(raw), fast, precision, decimals);
        ASSERT_EQ(fastOk, ReferenceCurrToBCD(Currency::FromRaw(raw), slow, precision, decimals)) << raw;
        if (fastOk) {
            ASSERT_EQ(fast, slow) << raw << " " << precision << " " << decimals;
        }

        TBcd image = fastOk ? fast : TBcd{};
        image.Precision = uint8_t(precision);
        image.SignSpecialPlaces =
            uint8_t(int(random() % (precision + 1)) | (random() % 2 ? TBcd::SignBit : 0));
        // Even rounds keep the digits just packed, under a new sign and number of places. The
        // others get fresh bytes, about three in four of them with two decimal digits and the rest
        // with any bits at all.
        if (!fastOk || round % 2) {
            for (uint8_t& b : image.Fraction)
                b = uint8_t(random() % 4 ? (random() % 10) << 4 | random() % 10 : random());
        }
        Currency a, b;
        const bool readOk = BCDToCurr(image, a);
        ASSERT_EQ(readOk, ReferenceBCDToCurr(image, b)) << round;
        if (readOk) {
            ASSERT_EQ(a.Raw(), b.Raw()) << round;
        }
    }
}
