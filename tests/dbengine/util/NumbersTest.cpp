/*
 * Checks the numeric helpers of the engine: rounding and cutting of floats and currency, powers,
 * sign flips, packed decimals, an integer form that carries its own decimal count, text range
 * tests and minimum or maximum pairs. Most tests walk a table of inputs and expected results, then
 * add single checks for overflow, bad arguments and damaged data. Currency values are written as
 * text and pass through Curr, so that no binary fraction blurs an expected value. Tests that
 * depend on the decimal separator hold a FormatSettingsGuard while they run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dbengine/util/QdbNumbers.h"
#include "platform/vcl/FormatSettingsGuard.h"
#include "platform/vcl/SysUtils.h"

using namespace qdb;

namespace {

// Sets the point as separator itself, so the literals read the same even while a caller has chosen
// a comma, as the test of the decimal integers does.
Currency Curr(const char* text) {
    FormatSettingsGuard guard;
    vcl::FormatSettings.DecimalSeparator = '.';
    return vcl::StrToCurr(text);
}

}  // namespace

// A half counts only if the double really holds one: 0.125 is exact in binary and goes to 0.13,
// while 9.995 is stored slightly lower and goes to 9.99. A negative number of decimals acts like
// 0, so 2.5 with -1 gives 3. A value as large as 1e300 has no fraction to round and must come back
// unchanged.
TEST(QdbNumbers, RoundFloatSendsHalvesAwayFromZero) {
    struct Case {
        double x;
        int decimals;
        double expected;
    } cases[] = {{2.5, 0, 3},      {-2.5, 0, -3},        {0.5, 0, 1},
                 {1.4999, 0, 1},   {123.456, 2, 123.46}, {-123.456, 2, -123.46},
                 {1.005, 2, 1.0},  // just below 1.005 in binary
                 {0.0, 3, 0.0},    {2.5, -1, 3},         {1e300, 2, 1e300},
                 {0.125, 2, 0.13}, {-0.125, 2, -0.13},   {12345.678, 1, 12345.7},
                 {9.995, 2, 9.99}};  // 9.995 is 9.99499..
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundFloat(c.x, c.decimals), c.expected) << c.x << " to " << c.decimals;
    // Decimals above 20 are treated as 20.
    EXPECT_EQ(RoundFloat(0.123456789, 25), RoundFloat(0.123456789, 20));
}

TEST(QdbNumbers, TruncateFloatCutsTowardZero) {
    struct Case {
        double x;
        int decimals;
        // The large rows guard against a detour through a 64-bit integer: 1e300 does not fit in
        // one, yet it has to come back as it went in.
        double expected;
    } cases[] = {{-1.99, 1, -1.9}, {1.99, 0, 1},      {-1.99, 0, -1},      {123.4567, 2, 123.45},
                 {0.0, 2, 0.0},    {1e300, 2, 1e300}, {-1e300, 0, -1e300}, {5e18, 0, 5e18}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TruncateFloat(c.x, c.decimals), c.expected) << c.x << " to " << c.decimals;
    EXPECT_EQ(TruncateFloat(1.5, 25), TruncateFloat(1.5, 20));
    // NaN compares unequal even to itself, so it needs isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(TruncateFloat(std::nan(""), 2)));
}

TEST(QdbNumbers, FloorAndPowerOfFloats) {
    // The cut goes toward zero: -2.7 becomes -2, where std::floor would give -3.
    EXPECT_EQ(FloorFloat(-2.7L), -2.0L);
    EXPECT_EQ(FloorFloat(2.7L), 2.0L);
    // The exponent comes first and the base second: 3 and 2.0 mean 2 * 2 * 2 = 8. Swapping them
    // would give 9.
    EXPECT_EQ(PowerFloat(3, 2.0L), 8.0L);
    // An exponent of 0 gives 1 without regard to the base.
    EXPECT_EQ(PowerFloat(0, 5.0L), 1.0L);
    EXPECT_EQ(PowerFloat(1, 7.0L), 7.0L);
    EXPECT_EQ(PowerFloat(5, 0.0L), 0.0L);
    // Compared exactly, so the square must equal a single long double multiplication, with no
    // error from logarithms.
    EXPECT_EQ(PowerFloat(2, 0.1L), 0.1L * 0.1L);
}

// Currency keeps four decimals, so asking for four or six leaves the value alone. With three,
// 1.2345 lies exactly halfway and moves away from zero to 1.235, and its negative to -1.235.
TEST(QdbNumbers, RoundCurrSendsHalvesAwayFromZero) {
    struct Case {
        const char* c;
        int decimals;
        const char* expected;
    } cases[] = {{"1.2345", 3, "1.235"},  {"-1.2345", 3, "-1.235"},
                 {"1.2344", 3, "1.234"},  {"2.5", 0, "3"},
                 {"-2.5", 0, "-3"},       {"2.4999", 0, "2"},
                 {"1.25", 1, "1.3"},      {"-1.25", 1, "-1.3"},
                 {"1.2345", 6, "1.2345"}, {"-1.2345", 4, "-1.2345"},
                 {"0", 2, "0"},           {"922337203685.4775", 2, "922337203685.48"}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundCurr(Curr(c.c), c.decimals), Curr(c.expected)) << c.c << " to " << c.decimals;
    // The largest value is 922337203685477.5807. Rounded to a whole number it would be
    // 922337203685478, which is out of range, so the call throws instead of wrapping.
    EXPECT_THROW(RoundCurr(Currency::MaxValue(), 0), vcl::EConvertError);
}

// Cutting never increases the magnitude, so the largest currency value passes here although
// rounding it can overflow.
TEST(QdbNumbers, TruncateCurrCutsTowardZero) {
    struct Case {
        const char* c;
        int decimals;
        const char* expected;
    } cases[] = {{"1.2349", 2, "1.23"},   {"-1.2349", 2, "-1.23"},
                 {"5.9999", 0, "5"},      {"-5.9999", 0, "-5"},
                 {"1.2345", 6, "1.2345"}, {"1.2345", 4, "1.2345"},
                 {"1.2345", 1, "1.2"},    {"922337203685477.5807", 3, "922337203685477.58"}};
    for (const auto& c : cases)
        EXPECT_EQ(TruncateCurr(Curr(c.c), c.decimals), Curr(c.expected)) << c.c << " to " << c.decimals;
}

TEST(QdbNumbers, FloorAndPowerOfCurrency) {
    // As with FloorFloat the fraction is dropped toward zero, so -1.5 gives -1 and not -2.
    EXPECT_EQ(FloorCurr(Curr("-1.5")), Curr("-1"));
    EXPECT_EQ(FloorCurr(Curr("1.9999")), Curr("1"));
    // Exponent first again: 0.1 * 0.1 * 0.1 is 0.001, which still fits in four decimals.
    EXPECT_EQ(PowerCurr(3, Curr("0.1")), Curr("0.001"));
    EXPECT_EQ(PowerCurr(2, Curr("10")), Curr("100"));
    EXPECT_EQ(PowerCurr(0, Curr("7")), Curr("1"));
    EXPECT_EQ(PowerCurr(1, Curr("7.5")), Curr("7.5"));
    EXPECT_EQ(PowerCurr(3, Currency()), Currency());
    // Each step is rounded to four decimals: 0.1 to the fifth power is lost.
    EXPECT_EQ(PowerCurr(5, Curr("0.1")), Currency());
    EXPECT_EQ(PowerCurr(2, Curr("1.5")), Curr("2.25"));
}

TEST(QdbNumbers, SignFlipsWrapAtTheMinimum) {
    EXPECT_EQ(FlipIntegerSign(5), -5);
    EXPECT_EQ(FlipIntegerSign(-7), 7);
    // The positive counterpart, 2147483648, does not fit in 32 bits, so the minimum is its own
    // result.
    EXPECT_EQ(FlipIntegerSign(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(FlipCurrencySign(Curr("1.5")), Curr("-1.5"));
}

TEST(QdbNumbers, PackedDecimalsCarryThePrecisionAndScale) {
    const TBcd bcd = CurrToTBCD(Curr("-12.34"), 2);
    // The precision is 32 whatever the value, here one of four digits; only the number of places
    // follows the second argument.
    EXPECT_EQ(bcd.Precision, 32);
    EXPECT_EQ(bcd.Places(), 2);
    EXPECT_TRUE(bcd.IsNegative());
    EXPECT_EQ(TBCDToCurr(bcd), Curr("-12.34"));
    // A default-constructed TBcd reads as zero and does not count as damaged.
    EXPECT_EQ(TBCDToCurr(TBcd{}), Currency());
    // The value is shortened twice: Currency keeps four decimals of the text, and packing to three
    // then rounds up to 1.235.
    EXPECT_EQ(TBCDToCurr(CurrToTBCD(Curr("1.23456"), 3)), Curr("1.235"));
    // Forty places are more than the precision of 32 could hold.
    EXPECT_THROW(CurrToTBCD(Curr("1"), 40), vcl::EConvertError);
    TBcd damaged;
    damaged.Precision = 1;
    // Each half byte holds one decimal digit, and the first one here is 15, so the conversion has
    // to throw rather than return a number.
    damaged.Fraction[0] = 0xF0;
    EXPECT_THROW(TBCDToCurr(damaged), vcl::EConvertError);
    EXPECT_EQ(MakeBCDDisplayFormat(0), "##############0");
    EXPECT_EQ(MakeBCDDisplayFormat(2), "##############0.00");
}

TEST(QdbNumbers, LegacyDecimalIntegersCarryTheirDecimalsInTheLastDigit) {
    // Both separators are tried because the encoding must not depend on the one in force.
    for (char separator : {',', '.'}) {
        FormatSettingsGuard guard;
        vcl::FormatSettings.DecimalSeparator = separator;
        // The last digit of comp is the number of decimals and the digits before it are the scaled
        // value. So 12.34 with 2 decimals is 1234 followed by 2, and -0.5 with 1 is -51. Rounding
        // comes first: 0.126 with 2 becomes 13 followed by 2. For -0.004 the scaled value rounds
        // to zero, which loses the sign and leaves just 2.
        struct Case {
            double x;
            int decimals;
            int64_t comp;
        } cases[] = {{12.34, 2, 12342},   {-0.5, 1, -51},  {0.1, 1, 11},  {7, 0, 70},
                     {123.4, 3, 1234003}, {0.126, 2, 132}, {-0.004, 2, 2}};
        for (const auto& c : cases) {
            EXPECT_EQ(FloatToComp(c.x, c.decimals), c.comp) << c.x << " sep " << separator;
            EXPECT_EQ(CurrToComp(Currency::FromDouble(c.x), c.decimals), c.comp)
                << c.x << " sep " << separator;
            // The way back yields the rounded value, not the input: 132 gives 0.13. For -0.004 a
            // zero of either sign is accepted, since the two compare equal.
            EXPECT_DOUBLE_EQ(CompToFloat(c.comp), RoundFloat(c.x, c.decimals)) << c.comp;
            EXPECT_EQ(CompToCurr(c.comp), RoundCurr(Currency::FromDouble(c.x), c.decimals)) << c.comp;
        }
        EXPECT_EQ(CompToCurr(12342), Curr("12.34"));
        EXPECT_EQ(CompToCurr(-51), Curr("-0.5"));
        EXPECT_EQ(CompToCurr(11), Curr("0.1"));
        // The last digit 3 moves the point three places in 12, hence 0.012.
        EXPECT_EQ(CompToCurr(123), Curr("0.012"));
        EXPECT_EQ(CompToFloat(0), 0.0);
        // A single digit is only a decimal count, with nothing in front of it, so the value is
        // zero.
        EXPECT_EQ(CompToFloat(5), 0.0);
    }
    // The count has to fit in one decimal digit, so 10 is refused, as is -1 below.
    EXPECT_THROW(FloatToComp(1.0, 10), vcl::EConvertError);
    EXPECT_THROW(CurrToComp(Curr("1"), -1), vcl::EConvertError);
    // Scaling 1e30 by 100 goes far beyond a 64-bit integer.
    EXPECT_THROW(FloatToComp(1e30, 2), vcl::EConvertError);
}

TEST(QdbNumbers, TextConversionsUseThePlatform) {
    FormatSettingsGuard guard;
    EXPECT_EQ(IntToString(-42), "-42");
    // A leading blank is accepted, while trailing text such as the x below is an error.
    EXPECT_EQ(StrToInteger(" 42"), 42);
    EXPECT_EQ(FloatToString(2.5), "2,5");
    try {
        StrToInteger("4x");
        // Reached only if nothing was thrown; without it a missing exception would go unnoticed.
        FAIL();
    } catch (const vcl::EConvertError& e) {
        EXPECT_EQ(e.Message(), "'4x' is not a valid integer value");
    }
}

TEST(QdbNumbers, RangeTestsAcceptOnlyConvertibleTextsInRange) {
    // Several limits are easy to get wrong. IsAChar accepts -127 but not -128. The plain date
    // tests want year-month-day with dashes and a day that exists, so 2004-02-30 fails, while the
    // NonAnsi ones take 5.1.2004. A time needs its minutes: a text ending in "10:" or in a bare
    // hour is refused.
    struct Case {
        bool (*test)(const std::string&);
        // Only for the failure message, as a function pointer would print as an address.
        const char* name;
        const char* text;
        bool expected;
    } cases[] = {
        {IsAChar, "IsAChar", "-127", true},
        {IsAChar, "IsAChar", "127", true},
        {IsAChar, "IsAChar", "-128", false},
        {IsAChar, "IsAChar", "128", false},
        {IsAByte, "IsAByte", "255", true},
        {IsAByte, "IsAByte", "256", false},
        {IsAByte, "IsAByte", "-1", false},
        {IsASmallInt, "IsASmallInt", "-32768", true},
        {IsASmallInt, "IsASmallInt", "32768", false},
        {IsAWord, "IsAWord", "65535", true},
        {IsAWord, "IsAWord", "65536", false},
        {IsAWord, "IsAWord", "-1", false},
        {IsAnInteger, "IsAnInteger", "12a", false},
        {IsAnInteger, "IsAnInteger", "-2147483648", true},
        {IsAnInteger, "IsAnInteger", "2147483648", false},
        {IsALargeInt, "IsALargeInt", "9223372036854775807", true},
        {IsALargeInt, "IsALargeInt", "9223372036854775808", false},
        {IsABoolean, "IsABoolean", "tRuE", true},
        {IsABoolean, "IsABoolean", "yes", false},
        {IsAFloat, "IsAFloat", "1.5", true},
        {IsAFloat, "IsAFloat", "-2.5E3", true},
        {IsAFloat, "IsAFloat", "1.5x", false},
        {IsABCD, "IsABCD", "1.2345", true},
        {IsABCD, "IsABCD", "1e30", false},
        {IsADate, "IsADate", "2004-01-05", true},
        {IsADate, "IsADate", "2004/01/05", false},
        {IsADate, "IsADate", "2004-02-30", false},
        {IsATime, "IsATime", "10:30", true},
        {IsATime, "IsATime", "1030", false},
        {IsATime, "IsATime", "12:00 PM", true},
        {IsADateTime, "IsADateTime", "2004-01-05 10:30", true},
        {IsADateTime, "IsADateTime", "2004-01-05 10:", false},
        {IsADateNonAnsi, "IsADateNonAnsi", "5.1.2004", true},
        {IsADateNonAnsi, "IsADateNonAnsi", "2004-01-05", false},
        {IsATimeNonAnsi, "IsATimeNonAnsi", "10.30", false},
        {IsATimeNonAnsi, "IsATimeNonAnsi", "10:30", true},
        {IsADateTimeNonAnsi, "IsADateTimeNonAnsi", "5.1.2004 10:30", true},
        {IsADateTimeNonAnsi, "IsADateTimeNonAnsi", "5.1.2004 10", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.test(c.text), c.expected) << c.name << "(" << c.text << ")";
}

TEST(QdbNumbers, BoundsPickTheLargerOrSmallerValue) {
    // The value comes first, then the lower and the upper bound, and both bounds belong to the
    // range.
    EXPECT_TRUE(WithinBounds(5, 5, 5));
    EXPECT_TRUE(WithinBounds(-1, std::numeric_limits<int64_t>::min(), 0));
    EXPECT_FALSE(WithinBounds(6, 0, 5));
    EXPECT_FALSE(WithinBounds(-1, 0, 5));
    EXPECT_EQ(MaximumInteger(-3, 2), 2);
    EXPECT_EQ(MinimumInteger(-3, 2), -3);
    EXPECT_EQ(MaximumSmallInt(-3, -4), -3);
    EXPECT_EQ(MinimumSmallInt(-3, -4), -4);
    // As a signed 16-bit number 65535 would be -1 and lose against 1, so this row shows that the
    // comparison is unsigned. The byte rows do the same with 200.
    EXPECT_EQ(MaximumWord(65535, 1), 65535);
    EXPECT_EQ(MinimumWord(65535, 1), 1);
    EXPECT_EQ(MaximumByte(200, 100), 200);
    EXPECT_EQ(MinimumByte(200, 100), 100);
    EXPECT_EQ(MaximumLargeInt(std::numeric_limits<int64_t>::min(), 0), 0);
    EXPECT_EQ(MinimumLargeInt(std::numeric_limits<int64_t>::min(), 0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(MaximumFloat(-0.5, -1.0), -0.5);
    EXPECT_EQ(MinimumFloat(-0.5, -1.0), -1.0);
    EXPECT_EQ(MaximumComp(7, 8), 8);
    EXPECT_EQ(MinimumComp(7, 8), 7);
    // The BCD pair takes and returns Currency values, not TBcd.
    EXPECT_EQ(MaximumBCD(Curr("1.5"), Curr("-2")), Curr("1.5"));
    EXPECT_EQ(MinimumBCD(Curr("1.5"), Curr("-2")), Curr("-2"));
}
