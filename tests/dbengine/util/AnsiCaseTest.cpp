/*
 * Checks case mapping on Windows-1252 bytes, from single characters up to strings, buffers and
 * comparison. The character tests fix the tables, and the later ones compare the string results
 * with literals and the in-place buffer results with the strings.
 */
#include <gtest/gtest.h>

#include "dbengine/util/AnsiCase.h"

namespace qdb {
namespace {

TEST(AnsiCase, MapsEveryWindows1252LetterPair) {
    struct Case {
        unsigned char upper;
        unsigned char lower;
    };
    // The distance between the cases varies: 0xC0 and 0xE0 differ by 0x20, 0x8A and 0x9A by 0x10,
    // 0x9F and 0xFF by 0x60, so one fixed offset cannot serve.
    const Case cases[] = {
        {'A', 'a'},   {'Z', 'z'},   {0xC0, 0xE0}, {0xC4, 0xE4}, {0xD6, 0xF6},
        {0xDE, 0xFE}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.upper));
        EXPECT_EQ(AnsiUpperChar(static_cast<char>(c.lower)), static_cast<char>(c.upper));
        EXPECT_EQ(AnsiLowerChar(static_cast<char>(c.upper)), static_cast<char>(c.lower));
        EXPECT_EQ(AnsiUpperChar(static_cast<char>(c.upper)), static_cast<char>(c.upper));
        EXPECT_EQ(AnsiLowerChar(static_cast<char>(c.lower)), static_cast<char>(c.lower));
    }
}

TEST(AnsiCase, LeavesNonLettersAndCaselessLettersAlone) {
    // times, division, sharp s, micro, f hook, digits, terminator
    const unsigned char unchanged[] = {0xD7, 0xF7, 0xDF, 0xB5, 0x83, '1', '@', '[', '`', '{', 0};
    for (unsigned char c : unchanged) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(AnsiUpperChar(static_cast<char>(c)), static_cast<char>(c));
        EXPECT_EQ(AnsiLowerChar(static_cast<char>(c)), static_cast<char>(c));
    }
}

TEST(AnsiCase, TablesAreInverseOnEveryByte) {
    for (int i = 0; i < 256; ++i) {
        char c = static_cast<char>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(AnsiUpperChar(AnsiLowerChar(AnsiUpperChar(c))), AnsiUpperChar(c));
        EXPECT_EQ(AnsiLowerChar(AnsiUpperChar(AnsiLowerChar(c))), AnsiLowerChar(c));
    }
}

TEST(AnsiCase, StringAndBufferFormsAgree) {
    // A hex escape takes in as many hex digits as follow it, so the character after one here must
    // not be 0-9 or a-f.
    const std::string mixed = "K\xE4yTT\xD6Liittym\xE4 \xDF 12";
    EXPECT_EQ(AnsiUpperString(mixed), "K\xC4YTT\xD6LIITTYM\xC4 \xDF 12");
    EXPECT_EQ(AnsiLowerString(mixed), "k\xE4ytt\xF6liittym\xE4 \xDF 12");

    std::string buf = mixed;
    // The buffer forms get no length and depend on the zero terminator that data() supplies.
    AnsiUpperBuffer(buf.data());
    EXPECT_EQ(buf, AnsiUpperString(mixed));
    AnsiLowerBuffer(buf.data());
    EXPECT_EQ(buf, AnsiLowerString(mixed));
}

TEST(AnsiCase, SameTextIgnoresCaseButNotAccents) {
    EXPECT_TRUE(AnsiSameText("\xC5sa", "\xE5SA"));
    EXPECT_FALSE(AnsiSameText("Ete", "\xC9te"));
    EXPECT_FALSE(AnsiSameText("abc", "abcd"));
    EXPECT_TRUE(AnsiSameText("", ""));
}

}  // namespace
}  // namespace qdb
