/*
 * Checks LikeString, the SQL LIKE match, and MatchString, which handles file masks or SQL
 * wildcards, mostly by running tables of value, pattern and expected result. LikeString with
 * locale 0 compares single bytes, while other locales go through the installed locale text hooks.
 * One fixture swaps those hooks for simple ones and puts the saved ones back, so a new test that
 * changes hooks should do its work through such a fixture. The last tests cover long input and the
 * cut to 255 characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "dbengine/util/QdbLike.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {
namespace {

struct LikeCase {
    const char* value;
    const char* pattern;
    // Zero means no escape character, and a backslash in the pattern is then ordinary text: the
    // pattern a\%b matches the value a\%b, with "%" taking the percent sign.
    char escape;
    bool expected;
};

TEST(QdbLike, MatchesPercentUnderscoreAndEscapes) {
    // "m%iss%iss%" matches "mississippi" because the text holds two "iss", with "ippi" left for
    // the last "%". A third "iss" in the pattern finds nothing more, so that row expects false.
    const LikeCase cases[] = {
        {"abc", "a%c", 0, true},
        {"abc", "abc%", 0, true},
        {"abc", "abc%%", 0, true},
        {"abc", "%b%", 0, true},
        {"abc", "a_c", 0, true},
        {"abc", "ab", 0, false},
        {"abc", "abcd", 0, false},
        {"abc", "abc", 0, true},
        {"abc", "ABC", 0, false},
        {"abc", "%", 0, true},
        {"abc", "___", 0, true},
        {"abc", "__", 0, false},
        {"abc", "____", 0, false},
        {"abc", "", 0, false},
        {"", "%", 0, true},
        {"", "%%", 0, true},
        {"", "", 0, true},
        {"", "_", 0, false},
        {"", "a", 0, false},
        // Back-tracking: the "%" has to give up characters it first took.
        {"abcabd", "%abd", 0, true},
        {"aXbXc", "a%b%c", 0, true},
        {"mississippi", "%iss%ppi", 0, true},
        {"mississippi", "m%iss%iss%", 0, true},
        {"mississippi", "m%iss%iss%iss%", 0, false},
        {"ab", "%b%b", 0, false},
        {"abab", "%b_b", 0, true},
        {"abab", "%a_a", 0, false},
        {"abab", "%a_", 0, true},
        // Escapes.
        {"a%b", "a\\%b", '\\', true},
        {"axb", "a\\%b", '\\', false},
        {"a_b", "a\\_b", '\\', true},
        {"axb", "a\\_b", '\\', false},
        {"a\\b", "a\\\\b", '\\', true},
        {"100%", "%!%", '!', true},
        {"100", "%!%", '!', false},
        {"a%b", "a!%b", '!', true},
        {"ab", "ab!", '!', false},
        {"a\\%b", "a\\%b", 0, true},
        {"Lasku 10% ALV", "%10!% ALV", '!', true},
    };
    for (const LikeCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.value + "' LIKE '" + c.pattern + "'");
        EXPECT_EQ(LikeString(0, c.value, c.pattern, c.escape), c.expected);
    }
}

TEST(QdbLike, WithoutLocaleComparesBytes) {
    EXPECT_FALSE(LikeString(0, "\xE9", "e", 0));
    EXPECT_TRUE(LikeString(0, "\xE9t\xE9", "\xE9%", 0));
    // Byte 0xC5 counts as one character, so "_" takes it and "ke" matches the rest.
    EXPECT_TRUE(LikeString(0, "\xC5ke", "_ke", 0));
}

TEST(QdbLike, WithALocaleAccentsAreIgnoredButCaseCounts) {
    constexpr uint32_t kFinnish = 1035;
    EXPECT_TRUE(LikeString(kFinnish, "\xE9", "e", 0));
    // The same pair as above with locale 0, showing that the locale argument is what turns on the
    // accent folding.
    EXPECT_FALSE(LikeString(0, "\xE9", "e", 0));
    EXPECT_TRUE(LikeString(kFinnish, "caf\xE9", "cafe", 0));
    EXPECT_FALSE(LikeString(kFinnish, "CAFE", "cafe", 0));
}

// A stand-in for a double-byte code page, where 0x81 starts a two-byte character.
class QdbLikeLocale : public ::testing::Test {
  protected:
    // Must not be 0, since locale 0 treats each byte as a character even while the hooks are
    // installed.
    static constexpr uint32_t kDoubleByteLocale = 1041;

    void SetUp() override {
        saved_ = GetLocaleTextHooks();
        // Starting from a copy keeps the current setting of whatever hooks are not replaced below.
        TLocaleTextHooks hooks = saved_;
        // Where char is signed, '\x81' is negative and would not equal 0x81 without the cast.
        hooks.IsLeadByte = [](uint32_t, char c) { return static_cast<unsigned char>(c) == 0x81; };
        hooks.CompareCharNoAccent = [](uint32_t, char a, char b) {
            return static_cast<int>(static_cast<unsigned char>(a)) -
                   static_cast<int>(static_cast<unsigned char>(b));
        };
        SetLocaleTextHooks(hooks);
    }
    void TearDown() override { SetLocaleTextHooks(saved_); }

    TLocaleTextHooks saved_;
};

TEST_F(QdbLikeLocale, DoubleByteCharactersCountAsOne) {
    // The bytes 81 41 form one character, so "\x81\x41z" is two characters long: "_z" fits and
    // "__z" asks for one too many.
    const LikeCase cases[] = {
        {"\x81\x41z", "_z", 0, true},
        {"\x81\x41z", "__z", 0, false},
        {"\x81\x41\x81\x42", "%\x81\x42", 0, true},
        {"\x81\x41", "\x81\x42", 0, false},
        {"\x81\x41", "\x81\x41", 0, true},
    };
    for (const LikeCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(LikeString(kDoubleByteLocale, c.value, c.pattern, c.escape), c.expected);
    }
    // Without a locale every byte is a character.
    EXPECT_FALSE(LikeString(0, "\x81\x41z", "_z", 0));
    EXPECT_TRUE(LikeString(0, "\x81\x41z", "__z", 0));
}

struct MatchCase {
    const char* value;
    const char* pattern;
    // True makes "%" and "_" the wildcards, false "*" and "?". With true, "a*" is plain text and
    // does not match "abc".
    bool sqlWildcards;
    // A string here, unlike the single character LikeString takes; the rows without an escape pass
    // it empty.
    const char* escape;
    bool caseSensitive;
    bool expected;
};

TEST(QdbLikeMatchString, FileMasksAndSqlWildcards) {
    // Ignoring case also covers bytes above 0x7F, as 0xC4 against 0xE4 shows. An escape that ends
    // the pattern stands for itself, so "\" matches "\".
    const MatchCase cases[] = {
        {"Table1.dat", "*.DAT", false, "", false, true},
        {"Table1.dat", "*.DAT", false, "", true, false},
        {"Table1.dat", "*.dat", false, "", true, true},
        {"a?c", "a?c", false, "", false, true},
        {"abc", "a?c", false, "", false, false},
        {"abc", "a_c", false, "", false, false},
        {"a_c", "a_c", false, "", false, true},
        {"abc", "a_c", true, "", false, true},
        {"abc", "a%", true, "", false, true},
        {"abc", "a*", true, "", false, false},
        {"anything", "*", false, "", true, true},
        {"", "*", false, "", true, true},
        {"", "**", false, "", true, true},
        {"", "", false, "", true, true},
        {"", "a", false, "", true, false},
        {"", "%", true, "", true, true},
        {"", "_", true, "", true, false},
        {"abc", "", false, "", true, false},
        {"abc", "*b*", false, "", true, true},
        {"abc", "*c*", false, "", true, true},
        {"abc", "*d*", false, "", true, false},
        {"customers.dat", "cust*.*", false, "", false, true},
        {"\xC4YRI", "\xE4yri", false, "", false, true},
        {"\xC4YRI", "\xE4yri", false, "", true, false},
        // The escape makes the next pattern character literal.
        {"*x", "\\**", false, "\\", true, true},
        {"ax", "\\**", false, "\\", true, false},
        {"50%", "50\\%", true, "\\", true, true},
        {"50%", "50\\%", true, "", true, false},
        {"%", "\\%", true, "\\", true, true},
        {"x", "\\%", true, "\\", true, false},
        {"", "\\%", true, "\\", true, false},
        {"\\", "\\", false, "\\", true, true},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.value + "' ~ '" + c.pattern +
                     "' sql=" + std::to_string(c.sqlWildcards) + " case=" + std::to_string(c.caseSensitive));
        EXPECT_EQ(MatchString(c.value, c.pattern, c.sqlWildcards, c.escape, c.caseSensitive), c.expected);
    }
}

TEST(QdbLikeMatchString, ManyRunWildcardsOnALongTextStillFinish) {
    // With no "b" in the text, a matcher that tries each way of sharing the letters among the
    // stars would run practically forever. There is no time limit here, so such a matcher shows up
    // as a hang.
    std::string value(255, 'a');
    EXPECT_FALSE(MatchString(value, "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", false, "", true));
    EXPECT_TRUE(MatchString(value + "b", "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*", false, "", true));
}

TEST(QdbLikeMatchString, TextsAreCutToShortStrings) {
    // Only the first 255 characters take part.
    std::string value(255, 'a');
    // The value has 258 characters and the pattern 255 without wildcards, so they match just
    // because the final "zzz" is dropped.
    EXPECT_TRUE(MatchString(value + "zzz", value, false, "", true));
}

}  // namespace
}  // namespace qdb
