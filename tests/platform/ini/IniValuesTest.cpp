/*
 * Checks the conversions between setting texts and numbers or flags, by round trips and by tables
 * of accepted and refused texts. The parsers return whether the text was a value and hand the
 * value over in an out argument, which counts only on success.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/ini/IniValues.h"

TEST(IniValues, RealsReadBackExactly) {
    // A value such as 0.1 has no exact binary form, so its text must carry enough digits, up to
    // 17, to lead back to the same double.
    const std::vector<double> values = {
        0.0, 10.0, 5.0, 0.1, -2.5, 12.345678901234567, 1e-300, 1e300, std::numeric_limits<double>::min()};
    for (double value : values) {
        const std::string text = ini::FormatReal(value);
        // No listed value is -1, so a result left unset cannot pass.
        double back = -1.0;
        ASSERT_TRUE(ini::ParseReal(text, back)) << text;
        EXPECT_EQ(back, value) << text;
    }
}

TEST(IniValues, RealTextsInEitherDecimalForm) {
    struct Case {
        std::string text;
        bool ok;
        double value;
    };
    // Comma and point both serve as the decimal mark and outer spaces are ignored. Text left over
    // after the number refuses the whole, as in "7,5mm".
    const std::vector<Case> cases = {
        {"10", true, 10.0},  {"7,5", true, 7.5},   {"7.5", true, 7.5}, {" -0,25 ", true, -0.25},
        {"+3", true, 3.0},   {"1e2", true, 100.0}, {"", false, 0},     {"abc", false, 0},
        {"7,5mm", false, 0}, {"nan", false, 0},    {"inf", false, 0},  {"1,2,3", false, 0},
        {"+-1.5", false, 0}, {"++1", false, 0},    {"+", false, 0},
    };
    for (const Case& c : cases) {
        double value = 0.0;
        EXPECT_EQ(ini::ParseReal(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(IniValues, IntegerAndBooleanTexts) {
    struct Case {
        std::string text;
        bool ok;
        int64_t value;
    };
    // The twenty nines exceed the int64_t maximum of 9223372036854775807 and are refused, not
    // clamped.
    const std::vector<Case> cases = {
        {"0", true, 0},    {"70000", true, 70000}, {" -12 ", true, -12}, {"+5", true, 5},
        {"", false, 0},    {"1.5", false, 0},      {"x1", false, 0},     {"99999999999999999999", false, 0},
        {"- 1", false, 0}, {"+-5", false, 0},      {"++5", false, 0},    {"+", false, 0},
    };
    for (const Case& c : cases) {
        int64_t value = -99;
        EXPECT_EQ(ini::ParseInteger(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_EQ(ini::FormatInteger(-32768), "-32768");

    for (bool flag : {false, true}) {
        bool back = !flag;
        ASSERT_TRUE(ini::ParseBoolean(ini::FormatBoolean(flag), back));
        EXPECT_EQ(back, flag);
    }
    bool value = false;
    EXPECT_TRUE(ini::ParseBoolean("2", value));
    EXPECT_TRUE(value);
    EXPECT_FALSE(ini::ParseBoolean("true", value));
}
