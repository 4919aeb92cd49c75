#include <gtest/gtest.h>

#include <string>

#include "dbengine/util/OSLayer.h"

namespace qdb {
namespace {

constexpr uint32_t Finnish = 0x040B;
constexpr uint32_t English = 0x0409;

// Windows-1252 texts.
const char* const EteAccented = "\xC9t\xE9";  // Été

TEST(OSLocale, CompareStrings) {
    struct Case {
        uint32_t locale;
        const char* a;
        const char* b;
        uint32_t length;
        bool ignoreCase;
        int expected;
    };
    const Case cases[] = {
        {0, "abc", "abd", 0, false, -1},
        {0, "abc", "abc", 0, false, 0},
        {0, "abc", "ABC", 0, false, 1},
        {0, "abc", "ABC", 0, true, 0},
        {0, "ab", "abc", 0, false, -1},  // the terminator takes part
        {0, "abc", "ab", 0, false, 1},
        {0, "abcX", "abcY", 3, false, 0},
        {0, "abcx", "ABCY", 3, true, 0},
        {0, "\xE4", "z", 0, false, 1},  // bytes: 0xE4 after 'z'
        {0, "\xE4", "\xC4", 0, true, 0},
        {Finnish, EteAccented, "ETE", 0, true, 0},
        {Finnish, EteAccented, "Ete", 0, false, 0},  // accents do not count
        {Finnish, "ete", "ETE", 0, false, -1},       // case does
        {Finnish, "\xE4", "z", 0, false, 1},         // Finnish puts a-umlaut after z
        {English, "\xE4", "z", 0, false, -1},
        {Finnish, "abcX", "abcY", 3, false, 0},
        {Finnish, "abcX", "abcY", 0, false, -1},
        {Finnish, "Abc", "abd", 0, true, -1},
        {Finnish, "", "a", 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.locale) + " '" + c.a + "' '" + c.b + "'");
        EXPECT_EQ(OSCompareStrings(c.locale, c.a, c.b, c.length, c.ignoreCase), c.expected);
    }
}

TEST(OSLocale, CompareCharCountsAccentsUnlessAskedNotTo) {
    EXPECT_EQ(OSCompareChar(Finnish, 'e', '\xE9'), -1);
    EXPECT_EQ(OSCompareCharNoAccent(Finnish, 'e', '\xE9'), 0);
    EXPECT_NE(OSCompareCharNoAccent(Finnish, 'e', 'E'), 0);
    EXPECT_EQ(OSCompareChar(Finnish, '\xF6', 'z'), 1);
    EXPECT_EQ(OSCompareChar(0, 'e', '\xE9'), -1);
    EXPECT_EQ(OSCompareChar(0, '\xE9', 'e'), 1);
    EXPECT_EQ(OSCompareCharNoAccent(0, 'e', '\xE9'), -1);
}

TEST(OSLocale, CaseMappingKeepsTheLength) {
    struct Case {
        uint32_t locale;
        const char* text;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {0, "K\xE4si\xFF \x9A", "K\xC4SI\x9F \x8A", "k\xE4si\xFF \x9A"},
        {Finnish, "K\xE4si\xFF \x9A", "K\xC4SI\x9F \x8A", "k\xE4si\xFF \x9A"},
        {Finnish,
         "stra\xDF"
         "e",
         "STRA\xDF"
         "E",
         "stra\xDF"
         "e"},  // sharp s has no one-byte capital
        {English, "\xC9T\xC9 1-2", "\xC9T\xC9 1-2", "\xE9t\xE9 1-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string upper = c.text;
        OSUpperString(c.locale, upper.data());
        EXPECT_EQ(upper, c.upper);
        std::string lower = c.text;
        OSLowerString(c.locale, lower.data());
        EXPECT_EQ(lower, c.lower);
    }
}

TEST(OSLocale, ValidLocalesAreThoseTheSystemKnows) {
    EXPECT_TRUE(OSValidLocale(Finnish));
    EXPECT_TRUE(OSValidLocale(English));
    EXPECT_TRUE(OSValidLocale(OSLocaleID(0x0407, 1)));
    EXPECT_FALSE(OSValidLocale(0x1234));
    EXPECT_FALSE(OSValidLocale(0));
}

TEST(OSLocale, FileNamesCompareWithoutRegardToCase) {
    EXPECT_EQ(OSCompareFileNames("Orders.DAT", "orders.dat"), 0);
    EXPECT_EQ(OSCompareFileNames("K\xC4SI", "k\xE4si"), 0);
    EXPECT_EQ(OSCompareFileNames("a", "B"), -1);
    EXPECT_EQ(OSCompareFileNames("b", "A"), 1);
    EXPECT_NE(OSCompareFileNames("kasi", "k\xE4si"), 0);
}

}  // namespace
}  // namespace qdb
