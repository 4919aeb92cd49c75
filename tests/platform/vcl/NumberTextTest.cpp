/*
 * Checks the conversions between numbers and text in SysUtils.h in both directions, for integers,
 * doubles and Currency. The tests whose texts depend on separators create a FormatSettingsGuard
 * first, expect a decimal comma after that, and assign '.' to the global FormatSettings where they
 * need a point. Most tests walk a table of cases and print the failing input with the assertion.
 * Refused texts are checked twice over: through the bool of the Try functions, and through
 * NumberErrorText for the message of the throwing ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/vcl/FormatSettingsGuard.h"
#include "platform/vcl/SysUtils.h"

using namespace vcl;

namespace {

// Turns the outcome of f into text, so a call that should throw is checked with a plain string
// comparison. If f returns normally the result is "(no error)", which matches no expected message
// and fails the test. Only EConvertError is caught; another exception type leaves the helper and
// fails the test by itself.
template <typename F>
std::string NumberErrorText(F&& f) {
    try {
        f();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return "(no error)";
}

}  // namespace

// Blanks are accepted before the number but not after it: "  -5" gives -5 while "12 " is refused.
// The limits are tested on both sides, so 2147483647 parses and 2147483648 is an error instead of
// wrapping to a negative value.
TEST(VclNumbers, IntegerTextsParseOnlyWholeDecimalNumbersInRange) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {{"12", true, 12},
                 {"  -5", true, -5},
                 {"+7", true, 7},
                 {"2147483647", true, 2147483647},
                 {"-2147483648", true, std::numeric_limits<int32_t>::min()},
                 {"2147483648", false, 0},
                 {"-2147483649", false, 0},
                 {"12a", false, 0},
                 {"12 ", false, 0},
                 {"1 2", false, 0},
                 {"", false, 0},
                 {"-", false, 0},
                 {"1.0", false, 0}};
    for (const auto& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        // The value is compared only after a success; what v holds after a refused text is left
        // open.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    int64_t big;
    EXPECT_TRUE(TryStrToInt64("-9223372036854775808", big));
    EXPECT_EQ(big, std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(TryStrToInt64("9223372036854775807", big));
    EXPECT_FALSE(TryStrToInt64("9223372036854775808", big));
    // The minimum is a case of its own because its magnitude, 9223372036854775808, does not fit in
    // int64_t, so code that negates first and then takes the digits would overflow.
    EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(NumberErrorText([] { StrToInt("12a"); }), "'12a' is not a valid integer value");
    EXPECT_EQ(NumberErrorText([] { StrToInt64(""); }), "'' is not a valid integer value");
}

// Rounding to fifteen digits hides binary noise: 0.1 + 0.2 is stored as about 0.30000000000000004
// and comes out as "0,3". Plain notation holds up to fifteen integer digits and down to 0.0001;
// 1e15 and 0.00001 switch to an exponent. Negative zero loses its sign.
TEST(VclNumbers, FloatToStrGivesUpToFifteenSignificantDigits) {
    FormatSettingsGuard guard;
    struct Case {
        double value;
        const char* comma;
    } cases[] = {{0.0, "0"},
                 {-0.0, "0"},
                 {1.5, "1,5"},
                 {0.1, "0,1"},
                 {100, "100"},
                 {-1234.5, "-1234,5"},
                 {1.0 / 3, "0,333333333333333"},
                 {2.0 / 3, "0,666666666666667"},
                 {123456789012345.0, "123456789012345"},
                 {1e15, "1E15"},
                 {1e20, "1E20"},
                 {0.0001, "0,0001"},
                 {0.00001, "1E-5"},
                 {-1.5e-7, "-1,5E-7"},
                 {0.1 + 0.2, "0,3"}};
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.comma) << c.value;
    // The separator is read at each call, so the new one applies at once.
    FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(FloatToStr(-1234.5), "-1234.5");
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), "INF");
}

// Unlike the integer parser, this one accepts blanks on both sides. Digits may be missing before
// the separator ("-,5" is -0.5), but a lone "," or an exponent without digits is refused, and so
// is 1e400, which is beyond the range of a double.
TEST(VclNumbers, StrToFloatAcceptsOnlyTheCurrentDecimalSeparator) {
    FormatSettingsGuard guard;
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"1,5", true, 1.5},      {" 2,5 ", true, 2.5}, {"-,5", true, -0.5}, {"1e3", true, 1000},
                 {"1,5E-2", true, 0.015}, {"7", true, 7},       {"1.5", false, 0},   {"abc", false, 0},
                 {"", false, 0},          {"1e", false, 0},     {"1e400", false, 0}, {",", false, 0},
                 {"1,5x", false, 0}};
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(NumberErrorText([] { StrToFloat("1.5"); }), "'1.5' is not a valid floating point value");
    FormatSettings.DecimalSeparator = '.';
    EXPECT_DOUBLE_EQ(StrToFloat("1.5"), 1.5);
    double v;
    EXPECT_FALSE(TryStrToFloat("1,5", v));
}

TEST(VclNumbers, CurrencyTextsAreExactToFourDecimals) {
    FormatSettingsGuard guard;
    // raw counts ten-thousandths, so "12,34" is 123400. A fifth decimal rounds half away from
    // zero: 0,00005 becomes 1 and 0,00004999 becomes 0. The limits have nineteen digits, more than
    // a double can carry, so parsing through a double would miss them. "0e30" passes because the
    // value decides the range, not the size of the exponent.
    struct Case {
        const char* text;
        bool ok;
        int64_t raw;
    } cases[] = {{"12,34", true, 123400},
                 {"0,00005", true, 1},
                 {"-0,00005", true, -1},
                 {"0,00004999", true, 0},
                 {"1e2", true, 1000000},
                 {"922337203685477,5807", true, std::numeric_limits<int64_t>::max()},
                 {"-922337203685477,5808", true, std::numeric_limits<int64_t>::min()},
                 {"922337203685477,5808", false, 0},
                 {"1e20", false, 0},
                 {"0e30", true, 0},
                 {"12.34", false, 0}};
    for (const auto& c : cases) {
        Currency v;
        EXPECT_EQ(TryStrToCurr(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v.Raw(), c.raw) << c.text;
        }
    }
    EXPECT_EQ(CurrToStr(Currency::FromRaw(123400)), "12,34");
    EXPECT_EQ(CurrToStr(Currency::FromRaw(-5000)), "-0,5");
    EXPECT_EQ(CurrToStr(Currency()), "0");
    EXPECT_EQ(CurrToStr(Currency::MaxValue()), "922337203685477,5807");
    EXPECT_EQ(CurrToStr(Currency::MinValue()), "-922337203685477,5808");
    EXPECT_EQ(NumberErrorText([] { StrToCurr("x"); }), "'x' is not a valid floating point value");
}

TEST(VclNumbers, FormatFloatRoundsHalvesAwayFromZero) {
    FormatSettingsGuard guard;
    // 0.125 is exact in binary and therefore a true tie, which goes to 0,13. A value that rounds
    // to zero drops its minus sign, '#' leaves out a zero that '0' would print (0.5 gives ",5"),
    // and letters in the format are copied as they stand.
    struct Case {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {{"0.00", 0.125, "0,13"},
                 {"0.00", -0.125, "-0,13"},
                 {"0.00", 1.005, "1,00"},  // the double lies just below 1.005
                 {"0.00", 12.339999999999999, "12,34"},
                 {"0", -0.4, "0"},
                 {"0.##", 2.5, "2,5"},
                 {"#.##", 0.5, ",5"},
                 {"#,##0.00", 1234567.891, "1 234 567,89"},
                 {"##############0", 123456789012345.0, "123456789012345"},
                 {"0.000", 99.9996, "100,000"},
                 {"Sum 0.0 EUR", 3.14, "Sum 3,1 EUR"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << c.format << " " << c.value;
    // Raw 12345 is 1.2345 and rounds down to 1,23; raw 12350 is 1.2350, an exact tie, and goes up
    // to 1,24. Raw -5000 is -0.5 and goes away from zero to -1.
    EXPECT_EQ(FormatCurr("0.00", Currency::FromRaw(12345)), "1,23");
    EXPECT_EQ(FormatCurr("0.00", Currency::FromRaw(12350)), "1,24");
    EXPECT_EQ(FormatCurr("##############0", Currency::FromRaw(-5000)), "-1");
    FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(FormatFloat("##############0.00", 12.34), "12.34");
}

TEST(VclNumbers, FormatFloatGivesEveryDecimalOfLargeValues) {
    FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = '.';
    // 1e308 with 300 decimals needs over 600 characters, so a short fixed buffer would cut the
    // text. Only the number of decimals and the character set are checked, not the digits
    // themselves.
    const struct {
        int decimals;
        double value;
    } cases[] = {{100, 1e300}, {100, -1.7e308}, {300, 1e308}, {100, 0.5}};
    for (const auto& c : cases) {
        const std::string text = FormatFloat("0." + std::string(size_t(c.decimals), '0'), c.value);
        const size_t dot = text.find('.');
        // Stops here if there is no point, because the subtraction below means nothing with npos.
        ASSERT_NE(dot, std::string::npos) << text;
        EXPECT_EQ(text.size() - dot - 1, size_t(c.decimals)) << c.value;
        EXPECT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
    }
}

TEST(VclNumbers, FormatFillsPlaceholdersInOrder) {
    // "%%" prints one percent sign and uses up no argument.
    EXPECT_EQ(Format("'%s' is %s%%", {"a", "b"}), "'a' is b%");
    EXPECT_EQ(Format(SInvalidDate, {"x"}), "'x' is not a valid date");
}
