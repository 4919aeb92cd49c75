#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dbengine/error/Win1252.h"
#include "dbengine/util/IcuCollate.h"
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

// The 16-at-a-time path must give what the byte-by-byte mapping gives, for
// every byte, at every length and alignment, under locales whose tables do
// and do not follow the common Latin rule (Turkish keeps i).
TEST(OSLocale, UpperBytesMapEveryByteAsUpperStringDoes) {
    constexpr uint32_t Turkish = 0x041F;
    std::mt19937 random(8);
    for (uint32_t locale : {0u, Finnish, English, Turkish}) {
        const TUpperCaseMap& map = OSUpperCaseMap(locale);
        char expected[256];
        for (int b = 0; b < 256; ++b) {
            char text[2] = {char(b), 0};
            OSUpperString(locale, text);
            expected[b] = text[0];
        }
        for (size_t size : {1, 15, 16, 17, 31, 32, 33, 47, 300}) {
            for (int round = 0; round < 20; ++round) {
                std::vector<uint8_t> buf(size + 1);
                const size_t at = (round / 2) % 2;  // unaligned too
                for (size_t i = at; i < size + at; ++i) {
                    // Half the rounds keep clear of 0x80-0xBF and 0xFF, which
                    // the table maps one by one; the others have every byte.
                    const uint8_t any = uint8_t(random());
                    buf[i] = round % 2                                    ? any
                             : any >= 0x80 && (any < 0xC0 || any == 0xFF) ? uint8_t(any & 0x7F)
                                                                          : any;
                }
                std::vector<uint8_t> mapped(buf);
                OSUpperBytes(map, mapped.data() + at, size);
                for (size_t i = at; i < size + at; ++i)
                    ASSERT_EQ(char(mapped[i]), expected[buf[i]])
                        << locale << " size " << size << " byte " << int(buf[i]);
                ASSERT_EQ(mapped[(at + size) % (size + 1)], buf[(at + size) % (size + 1)])
                    << "outside the run";
            }
        }
    }
}

// Converting on the stack must order as comparing the UTF-8 forms does, on
// either side of the stack buffer's size and with the bytes that are not
// their own code points.
TEST(OSLocale, CollationOfWin1252TextsMatchesTheirUtf8Forms) {
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr collator(ucol_open("fi_FI", &status));
    ASSERT_TRUE(U_SUCCESS(status));
    std::mt19937 random(5);
    auto text = [&](size_t length) {
        std::string t(length, 'a');
        for (char& c : t)
            c = random() % 3 ? "abc\xE4\xF6\xC5\x8A\x9F\x80Z"[random() % 10] : char(1 + random() % 255);
        return t;
    };
    auto sign = [](int n) { return (n > 0) - (n < 0); };
    for (size_t length : {0, 1, 7, 16, 17, 40, 255, 256, 257, 600}) {
        for (int round = 0; round < 30; ++round) {
            std::string a = text(length);
            std::string b = round % 3 == 0 ? a.substr(0, length / 2) + text(length - length / 2)
                                           : text(length + round % 2);
            const std::string ua = Win1252ToUtf8(a), ub = Win1252ToUtf8(b);
            const UCollationResult r = ucol_strcollUTF8(collator.get(), ua.data(), int32_t(ua.size()),
                                                        ub.data(), int32_t(ub.size()), &status);
            ASSERT_EQ(CollateWin1252(collator.get(), a, b), r == UCOL_LESS      ? -1
                                                            : r == UCOL_GREATER ? 1
                                                                                : 0)
                << length << " " << round;
            ASSERT_EQ(CollateWin1252(nullptr, a, b), sign(ua.compare(ub))) << length << " " << round;
        }
    }
}

// Each text fills its heap block exactly, with no terminator: the sanitizer
// builds catch any read past the last byte.
TEST(OSLocale, CollationReadsNoByteBeyondTheText) {
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr collator(ucol_open("fi_FI", &status));
    ASSERT_TRUE(U_SUCCESS(status));
    for (size_t length = 1; length <= 40; ++length) {
        for (const char fill : {'k', '\xE4', '\x8A'}) {
            auto a = std::make_unique<char[]>(length);
            auto b = std::make_unique<char[]>(length);
            std::fill_n(a.get(), length, fill);
            std::fill_n(b.get(), length, fill);
            b[length - 1] = 'z';
            const std::string_view ta(a.get(), length), tb(b.get(), length);
            // 'z' sorts after 'k' and before the code points of the accented letters.
            EXPECT_EQ(CollateWin1252(nullptr, ta, tb), fill == 'k' ? -1 : 1) << length;
            EXPECT_EQ(CollateWin1252(collator.get(), ta, ta), 0) << length;
        }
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
