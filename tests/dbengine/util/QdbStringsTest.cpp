#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/util/QdbPlanTexts.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {
namespace {

using Items = std::vector<std::string>;

TEST(QdbStringsCounted, PadReplicateAndCut) {
    EXPECT_EQ(PadLeft("7", 3, '0'), "007");
    // The width is a minimum: a longer text comes back whole, not cut.
    EXPECT_EQ(PadLeft("1234", 3, '0'), "1234");
    EXPECT_EQ(PadRight("ab", 4, '.'), "ab..");
    EXPECT_EQ(PadRight("abcd", 2, '.'), "abcd");
    EXPECT_EQ(Replicate("ab", 3), "ababab");
    EXPECT_EQ(Replicate("ab", 0), "");
    EXPECT_EQ(Replicate("ab", -2), "");

    struct Case {
        const char* s;
        int n;
        const char* left;
        const char* right;
    };
    // Counts are clamped at both ends: one past the length gives the whole text, and zero or a
    // negative one gives an empty text.
    const Case cases[] = {
        {"abcdef", 2, "ab", "ef"}, {"abc", 3, "abc", "abc"}, {"abc", 10, "abc", "abc"},
        {"abc", 0, "", ""},        {"abc", -1, "", ""},      {"", 2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " " + std::to_string(c.n));
        EXPECT_EQ(GetLeft(c.s, c.n), c.left);
        EXPECT_EQ(GetRight(c.s, c.n), c.right);
    }
    // Positions start at 1, so position 2 of "abcdef" is "b".
    EXPECT_EQ(Substr("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Substr("abcdef", 5, 10), "ef");
    EXPECT_EQ(Substr("abcdef", 7, 1), "");
    // A start of 0 is treated as 1.
    EXPECT_EQ(Substr("abcdef", 0, 2), "ab");
}

TEST(QdbStringsCounted, AtAndRatFindFirstAndLastExactOccurrence) {
    struct Case {
        const char* sub;
        const char* s;
        int at;
        int rat;
    };
    // Results are positions from 1, with 0 for not found. Matches may overlap: "aa" in "aaaa" is
    // found first at 1 and last at 3. Case counts, so "B" is not found in "abc".
    const Case cases[] = {
        {"b", "abcabc", 2, 5}, {"bc", "abcabc", 2, 5}, {"abc", "abcabc", 1, 4}, {"x", "abcabc", 0, 0},
        {"B", "abc", 0, 0},    {"abcd", "abc", 0, 0},  {"aa", "aaaa", 1, 3},    {"c", "abc", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sub) + " in " + c.s);
        EXPECT_EQ(At(c.sub, c.s), c.at);
        EXPECT_EQ(Rat(c.sub, c.s), c.rat);
    }
}

TEST(QdbStringsCounted, ExtractTakesFromTheFrontAndRightExtractFromTheBack) {
    struct Case {
        const char* s;
        const char* delim;
        const char* extracted;
        const char* rest;
        const char* rightExtracted;
        const char* rightRest;
    };
    // Both functions return one piece and shorten the text they were given, dropping the delimiter
    // between them. From "a;b;c" Extract returns "a" and leaves "b;c", while RightExtract returns
    // "c" and leaves "a;b". Without a delimiter the whole text is returned and nothing is left.
    const Case cases[] = {
        {"a;b;c", ";", "a", "b;c", "c", "a;b"},
        {"abc", ";", "abc", "", "abc", ""},
        {";a", ";", "", "a", "a", ""},
        {"a;", ";", "a", "", "", "a"},
        {"k=v=w", "=", "k", "v=w", "w", "k=v"},
        {"a<>b<>c", "<>", "a", "b<>c", "c", "a<>b"},
        {"", ";", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        std::string s = c.s;
        EXPECT_EQ(Extract(s, c.delim), c.extracted);
        EXPECT_EQ(s, c.rest);
        // Extract has changed s, so the row's text is set again before the other direction is
        // tried.
        s = c.s;
        EXPECT_EQ(RightExtract(s, c.delim), c.rightExtracted);
        EXPECT_EQ(s, c.rightRest);
    }
}

TEST(QdbStringsLists, StringToListSplitsLikeRepeatedExtract) {
    struct Case {
        const char* s;
        const char* delim;
        Items expected;
    };
    // Splitting stops as soon as the remaining text is empty, so a delimiter at the end adds no
    // item: "a;b;" gives two items and ";" a single empty one. Empty items before that point are
    // kept, as in "a;;b".
    const Case cases[] = {
        {"a;;b", ";", {"a", "", "b"}},
        {"a;b;", ";", {"a", "b"}},
        {";a", ";", {"", "a"}},
        {";", ";", {""}},
        {"", ";", {}},
        {"only", ";", {"only"}},
        {"x, y, z", ", ", {"x", "y", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        // The old item must be gone afterwards, which shows that the list is replaced and not
        // appended to.
        Items list{"stale"};
        StringToList(c.s, c.delim, list);
        EXPECT_EQ(list, c.expected);
    }
}

TEST(QdbStringsLists, ListToStringDropsLeadingEmptyItems) {
    struct Case {
        Items items;
        const char* expected;
    };
    // The delimiter goes in once the result so far is not empty. For "", "a", "", "b" the text
    // grows from "" to "a", "a;" and "a;;b", so the first empty item leaves no trace. Splitting
    // the result again would not bring it back.
    const Case cases[] = {
        {{"", "a", "", "b"}, "a;;b"}, {{"a", "b", "c"}, "a;b;c"}, {{"a", ""}, "a;"}, {{"", ""}, ""}, {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ListToString(c.items, ";"), c.expected);
    }
    // Lists without empty items survive the round trip.
    Items list;
    StringToList(ListToString({"x", "y", "z"}, "|"), "|", list);
    EXPECT_EQ(list, (Items{"x", "y", "z"}));
}

TEST(QdbStringsLists, CopyListCopiesItemsAndCapacity) {
    std::vector<int> src;
    src.reserve(40);
    src = {1, 2, 3};
    std::vector<int> dst{9, 9, 9, 9, 9};
    CopyList(src, dst);
    EXPECT_EQ(dst, (std::vector<int>{1, 2, 3}));
    // The values alone need room for three, so the larger capacity has to be carried over from src
    // on purpose.
    EXPECT_GE(dst.capacity(), src.capacity());
}

TEST(QdbStringsLists, CompareTStringsIgnoresCaseAndHandlesAbsentLists) {
    Items a{"Asiakas", "Tuote"};
    Items sameIgnoringCase{"ASIAKAS", "tuote"};
    Items other{"Asiakas", "Tuotteet"};
    Items shorter{"Asiakas"};
    // Two absent lists are equal, but an absent list differs from a present one.
    EXPECT_TRUE(CompareTStrings(0, nullptr, nullptr));
    EXPECT_FALSE(CompareTStrings(0, &a, nullptr));
    EXPECT_FALSE(CompareTStrings(0, nullptr, &a));
    EXPECT_TRUE(CompareTStrings(0, &a, &sameIgnoringCase));
    EXPECT_FALSE(CompareTStrings(0, &a, &other));
    EXPECT_FALSE(CompareTStrings(0, &a, &shorter));

    // A locale also ignores accents; locale 0 compares bytes.
    Items accented{"\xC9t\xE9"};
    Items plain{"ETE"};
    EXPECT_TRUE(CompareTStrings(1035, &accented, &plain));
    EXPECT_FALSE(CompareTStrings(0, &accented, &plain));
}

TEST(QdbStringsLists, RemoveFromTStringsDeletesTheFirstMatch) {
    Items list{"alpha", "Beta", "gamma", "beta"};
    // The search ignores case and removes one item: "BETA" takes out "Beta" and the later "beta"
    // stays.
    EXPECT_TRUE(RemoveFromTStrings("BETA", list));
    EXPECT_EQ(list, (Items{"alpha", "gamma", "beta"}));
    EXPECT_FALSE(RemoveFromTStrings("delta", list));
    EXPECT_EQ(list.size(), 3u);
}

TEST(QdbStringsQuotes, StripFunctionsRemoveTheirCharacters) {
    EXPECT_EQ(StripCRLFs("a\r\nb\nc\rd"), "abcd");
    EXPECT_EQ(StripQuotes("\"a'b\"'"), "ab");
    EXPECT_EQ(StripSlash("1/2/2024"), "122024");
    // Dashes, colons and the dot disappear, while the space between date and time becomes an
    // underscore.
    EXPECT_EQ(StripDateTimeLiterals("2024-01-31 12:30:15.250"), "20240131_123015250");
}

TEST(QdbStringsQuotes, ExpandAndConvertQuotesRoundTrip) {
    struct Case {
        char q;
        const char* s;
        const char* expanded;
    };
    // Just the quote given as q is doubled; the other kind stays as it is. A q that is neither
    // quote, such as 'x', leaves the text unchanged.
    const Case cases[] = {
        {'\'', "it's", "it''s"}, {'\'', "''", "''''"},      {'"', "say \"hi\" 'x'", "say \"\"hi\"\" 'x'"},
        {'\'', "", ""},          {'x', "a'b\"c", "a'b\"c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(ExpandQuotes(c.q, c.s), c.expanded);
        EXPECT_EQ(ConvertQuotes(c.q, c.expanded), c.s);
    }
}

TEST(QdbStringsQuotes, ConvertQuotesCollapsesPairsFromTheEnd) {
    struct Case {
        char q;
        const char* s;
        const char* expected;
    };
    // Each pair becomes one quote and an odd one stays, so three quotes become two. Here a q that
    // is neither quote does have an effect: it collapses pairs of both kinds, where ExpandQuotes
    // does nothing.
    const Case cases[] = {
        {'\'', "'''", "''"},
        {'\'', "a''b''", "a'b'"},
        {'\'', "a\"\"b", "a\"\"b"},
        {'"', "a''b\"\"", "a''b\""},
        {'x', "a''b\"\"c", "a'b\"c"},
        {'\'', "'", "'"},
        {'\'', "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(ConvertQuotes(c.q, c.s), c.expected);
    }
}

// Reads back a literal of the form 'text'+#13+'text': the shape the expression scanner accepts.
std::string ReadLiteral(const std::string& literal) {
    std::string result;
    std::size_t i = 0;
    while (i < literal.size()) {
        if (literal[i] == '\'') {
            for (++i; i < literal.size(); ++i) {
                if (literal[i] == '\'') {
                    // Two quotes in a row inside the text stand for one; a single quote closes it.
                    if (i + 1 < literal.size() && literal[i + 1] == '\'') {
                        result += '\'';
                        ++i;
                    } else {
                        // The break skips the loop's own increment, so the closing quote has to be
                        // stepped over here or it would be read as the start of a new text.
                        ++i;
                        break;
                    }
                } else {
                    result += literal[i];
                }
            }
        } else if (literal[i] == '+') {
            ++i;
        } else if (literal[i] == '#') {
            int code = 0;
            // Collects the digits after "#": for "#13" code goes from 0 to 1 to 13, and i ends on
            // the character after them. The cast is needed because isdigit is undefined for
            // negative values other than EOF.
            for (++i; i < literal.size() && std::isdigit(static_cast<unsigned char>(literal[i])); ++i) {
                code = code * 10 + (literal[i] - '0');
            }
            result += static_cast<char>(code);
        } else {
            // ADD_FAILURE records the failure without leaving the function. The return is what
            // ends the loop, since this branch does not advance i.
            ADD_FAILURE() << "unexpected character in " << literal;
            return result;
        }
    }
    return result;
}

TEST(QdbStringsQuotes, ConvertToLiteralQuotesAndSpellsControlCharacters) {
    struct Case {
        std::string s;
        std::string literal;
    };
    // A control character closes the quoted text, is written as its code, and a new text is opened
    // after it. That holds at the ends too, so a lone tab becomes ''+#9+'' with an empty text on
    // each side. Bytes above 0x7F stay inside the quotes.
    const Case cases[] = {
        {"", "''"},
        {"abc", "'abc'"},
        {"O'Brien", "'O''Brien'"},
        {"line1\rline2", "'line1'+#13+'line2'"},
        {"\t", "''+#9+''"},
        {std::string("a\x01z", 3), "'a'+#1+'z'"},
        {"\xE4iti", "'\xE4iti'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        EXPECT_EQ(ConvertToLiteral(c.s), c.literal);
        EXPECT_EQ(ReadLiteral(ConvertToLiteral(c.s)), c.s);
    }
}

TEST(QdbStringsMisc, CharSetRoundTripNeverListsCharacterZero) {
    std::string all;
    // Added from 255 down to 1, so that the ascending order checked below has to come from the set
    // and not from the input.
    for (int c = 255; c >= 1; --c) all += static_cast<char>(c);
    TCharSet set = StringToCharSet(all);
    EXPECT_EQ(set.count(), 255u);
    std::string listed = CharSetToString(set);
    ASSERT_EQ(listed.size(), 255u);
    EXPECT_EQ(static_cast<unsigned char>(listed.front()), 1);
    EXPECT_EQ(static_cast<unsigned char>(listed.back()), 255);

    // Character 0 may be a member of the set, yet the listed text keeps its 255 characters.
    set.set(0);
    EXPECT_EQ(CharSetToString(set).size(), 255u);
    // Repeated characters count once, and the result is sorted by character code.
    EXPECT_EQ(CharSetToString(StringToCharSet("cabbage")), "abceg");
    EXPECT_EQ(CharSetToString(TCharSet()), "");
}

TEST(QdbStringsMisc, OriginNameSplitsAtTheFirstDot) {
    EXPECT_EQ(ParseOriginTable("Asiakas.Nimi"), "Asiakas");
    EXPECT_EQ(ParseOriginField("Asiakas.Nimi"), "Nimi");
    // Everything after the first dot belongs to the field, later dots included.
    EXPECT_EQ(ParseOriginField("a.b.c"), "b.c");
    // Without a dot both parts are empty; the name is not taken as a field on its own.
    EXPECT_EQ(ParseOriginTable("Nimi"), "");
    EXPECT_EQ(ParseOriginField("Nimi"), "");
}

TEST(QdbStringsMisc, RightsUseBitNModulo32) {
    uint32_t mask = 0;
    SetRight(mask, 0, true);
    SetRight(mask, 10, true);
    // 33 modulo 32 is 1, so this sets bit 1.
    SetRight(mask, 33, true);
    EXPECT_EQ(mask, (1u << 0) | (1u << 10) | (1u << 1));
    EXPECT_TRUE(IsRightSet(mask, 10));
    EXPECT_TRUE(IsRightSet(mask, 1));
    EXPECT_FALSE(IsRightSet(mask, 2));
    // 42 modulo 32 is 10, so this clears the bit set as 10 above and leaves the others alone.
    SetRight(mask, 42, false);
    EXPECT_FALSE(IsRightSet(mask, 10));
    SetRight(mask, 31, true);
    EXPECT_TRUE(IsRightSet(mask, 63));
}

TEST(QdbStringsMisc, WrapIncIntegerSkipsFromMaximumToOne) {
    EXPECT_EQ(WrapIncInteger(0), 1);
    EXPECT_EQ(WrapIncInteger(41), 42);
    EXPECT_EQ(WrapIncInteger(2147483646), 2147483647);
    // The largest 32-bit signed value is followed by 1, so counting up from a positive number
    // yields neither 0 nor a negative number.
    EXPECT_EQ(WrapIncInteger(2147483647), 1);
}

TEST(QdbStringsMisc, CharacterClasses) {
    struct Case {
        unsigned char c;
        bool alpha;
        bool numeric;
        bool nonLeading;
        bool space;
    };
    // The classes do not follow the C library. Codes 128 and 254 are alphabetic but 255 is not,
    // and '_' counts as a letter. IsSpace holds for characters such as '*', '/' and '>', but not
    // for the blank itself. Blank and '?' belong to none of the classes.
    const Case cases[] = {
        {'A', true, false, false, false},  {'z', true, false, false, false},
        {'_', true, false, false, false},  {'5', false, true, false, false},
        {128, true, false, false, false},  {254, true, false, false, false},
        {255, false, false, false, false}, {'!', false, false, true, false},
        {'$', false, false, true, false},  {'@', false, false, true, false},
        {'*', false, false, false, true},  {'/', false, false, false, true},
        {':', false, false, false, true},  {'>', false, false, false, true},
        {'\\', false, false, false, true}, {'`', false, false, false, true},
        {' ', false, false, false, false}, {'?', false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        // Codes from 128 up become negative where char is signed, so these rows also check that
        // the functions treat the character as unsigned.
        char ch = static_cast<char>(c.c);
        EXPECT_EQ(IsAlpha(ch), c.alpha);
        EXPECT_EQ(IsNumeric(ch), c.numeric);
        EXPECT_EQ(IsAlphaNumeric(ch), c.alpha || c.numeric);
        EXPECT_EQ(IsNonLeading(ch), c.nonLeading);
        EXPECT_EQ(IsSpace(ch), c.space);
    }
}

TEST(QdbStringsMisc, PlanTexts) {
    EXPECT_EQ(GetOptimizeLevelText(olNone), "UN-OPTIMIZED");
    EXPECT_EQ(GetOptimizeLevelText(olPartial), "PARTIALLY-OPTIMIZED");
    EXPECT_EQ(GetOptimizeLevelText(olFull), "OPTIMIZED");
    EXPECT_EQ(GetJoinTypeText(jtNone), "CARTESIAN JOIN");
    EXPECT_EQ(GetJoinTypeText(jtInner), "INNER JOIN");
    EXPECT_EQ(GetJoinTypeText(jtLeftOuter), "LEFT OUTER JOIN");
    // This join type yields an empty text rather than a name.
    EXPECT_EQ(GetJoinTypeText(jtRightOuter), "");
    // The index is the numeric value of TMergeType, so reordering that enumeration breaks this
    // table. Values 0 and 7 give an empty text.
    const char* merges[] = {"",       "UNION",      "UNION ALL", "INTERSECT", "INTERSECT ALL",
                            "EXCEPT", "EXCEPT ALL", ""};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(GetMergeTypeText(static_cast<TMergeType>(i)), merges[i]) << i;
}

// Buffers ------------------------------------------------------------------

TEST(QdbStringsBuffers, TrimRemovesRunsOfTheCharacter) {
    struct Case {
        const char* s;
        char ch;
        const char* left;
        const char* right;
        const char* both;
    };
    const Case cases[] = {
        {"  ab  ", ' ', "ab  ", "  ab", "ab"},
        {"00120", '0', "120", "0012", "12"},
        {"xxxx", 'x', "", "", ""},
        {"", ' ', "", "", ""},
        {"a b", ' ', "a b", "a b", "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        char buf[32];
        // Trimming changes the buffer in place, so the original text is copied in again before
        // each of the three calls. A new row must fit in buf with its terminator.
        std::strcpy(buf, c.s);
        LeftTrimString(buf, c.ch);
        EXPECT_STREQ(buf, c.left);
        std::strcpy(buf, c.s);
        RightTrimString(buf, c.ch);
        EXPECT_STREQ(buf, c.right);
        std::strcpy(buf, c.s);
        TrimString(buf, c.ch);
        EXPECT_STREQ(buf, c.both);
    }
}

TEST(QdbStringsBuffers, LeftAndRightStringClampTheCount) {
    struct Case {
        const char* src;
        int n;
        const char* left;
        const char* right;
    };
    // The count is clamped to the range from 0 to the length of the text, as in GetLeft and
    // GetRight.
    const Case cases[] = {
        {"abcdef", 2, "ab", "ef"}, {"abc", 3, "abc", "abc"}, {"abc", 0, "", ""},
        {"abc", 5, "abc", "abc"},  {"", 4, "", ""},          {"abc", -2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.src) + " " + std::to_string(c.n));
        char dst[32];
        LeftString(c.src, c.n, dst);
        EXPECT_STREQ(dst, c.left);
        RightString(c.src, c.n, dst);
        EXPECT_STREQ(dst, c.right);
    }
}

TEST(QdbStringsBuffers, RightStringBeyondTheTextNeverReadsBeforeIt) {
    // The text sits inside a larger buffer; a count past its length must not
    // pull in the bytes that precede it.
    char memory[] = "GUARDabc";
    // Points at "abc", right after the five letters of "GUARD". Without the clamp, a count of 6
    // would start three bytes before the text and yield "ARDabc".
    const char* text = memory + 5;
    char dst[16];
    RightString(text, 6, dst);
    EXPECT_STREQ(dst, "abc");
}

TEST(QdbStringsBuffers, RepeatString) {
    char dst[32];
    RepeatString("ab", 3, dst);
    EXPECT_STREQ(dst, "ababab");
    RepeatString("ab", 1, dst);
    EXPECT_STREQ(dst, "ab");
    // A count of 0 still writes one copy, unlike Replicate, which returns an empty text.
    RepeatString("ab", 0, dst);
    EXPECT_STREQ(dst, "ab");
    RepeatString("", 5, dst);
    EXPECT_STREQ(dst, "");
}

TEST(QdbStringsBuffers, SearchCountAndReplace) {
    struct Case {
        const char* find;
        const char* repl;
        const char* src;
        int pos;
        int occurs;
        const char* replaced;
    };
    // Occurrences are counted without overlap, so "aa" occurs twice in "aaaaa". Replacing it with
    // "b" gives "bba", of length 5 + 2 * (1 - 2) = 3. Replaced text is not searched again, or "a"
    // to "aa" would not end. An empty search text is found nowhere and changes nothing.
    const Case cases[] = {
        {"b", "XY", "abcabc", 2, 2, "aXYcaXYc"}, {"abc", "", "abcabc", 1, 2, ""},
        {"aa", "b", "aaaaa", 1, 2, "bba"},       {"x", "y", "abc", 0, 0, "abc"},
        {"ab", "ab", "abab", 1, 2, "abab"},      {"a", "aa", "aXa", 1, 2, "aaXaa"},
        {"", "z", "abc", 0, 0, "abc"},           {"abc", "d", "ab", 0, 0, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.find) + " -> " + c.repl + " in " + c.src);
        EXPECT_EQ(PosString(c.find, c.src), c.pos);
        EXPECT_EQ(OccursString(c.find, c.src), c.occurs);
        int size = CalculateReplaceSize(c.find, c.repl, c.src);
        EXPECT_EQ(size, static_cast<int>(std::strlen(c.replaced)));
        // The calculated size leaves out the terminator, hence the extra byte. The '#' filling
        // makes a missing terminator visible, as the buffer then has no zero byte where one is
        // expected.
        std::vector<char> dst(size + 1, '#');
        ReplaceString(c.find, c.repl, c.src, dst.data());
        EXPECT_STREQ(dst.data(), c.replaced);
    }
}

TEST(QdbStringsBuffers, CompareBytesIsUnsignedAndHonoursDescending) {
    struct Case {
        const char* a;
        const char* b;
        std::size_t len;
        int ascending;
    };
    // Bytes past len do not count: "abX" equals "abY" over two bytes. 0x80 sorts above 0x7F, which
    // a comparison of signed characters would reverse.
    const Case cases[] = {
        {"abc", "abc", 3, 0},   {"abd", "abc", 3, 1},   {"abb", "abc", 3, -1}, {"abX", "abY", 2, 0},
        {"\x80", "\x7F", 1, 1}, {"\xFF", "\x01", 1, 1}, {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "/" + c.b);
        EXPECT_EQ(CompareBytes(c.a, c.b, c.len, false), c.ascending);
        EXPECT_EQ(CompareBytes(c.a, c.b, c.len, true), -c.ascending);
    }
    // A null first argument gives 1 in both directions; the descending flag does not turn this
    // result round.
    EXPECT_EQ(CompareBytes(nullptr, "a", 1, false), 1);
    EXPECT_EQ(CompareBytes(nullptr, "a", 1, true), 1);
}

// A stand-in for a double-byte code page: 0x81 starts a two-byte character,
// and characters compare without accents on the pair e / e-acute.
class QdbStringsLocale : public ::testing::Test {
  protected:
    // Must differ from 0, because locale 0 works on single bytes without accent folding.
    static constexpr uint32_t kLocale = 1041;

    void SetUp() override {
        saved_ = GetLocaleTextHooks();
        // Starts from default hooks instead of a copy of the saved ones; the two needed here are
        // set below.
        TLocaleTextHooks hooks;
        hooks.IsLeadByte = [](uint32_t, char c) { return static_cast<unsigned char>(c) == 0x81; };
        hooks.CompareCharNoAccent = [](uint32_t, char a, char b) {
            // Maps the byte 0xE9 to 'e' before the subtraction, so that pair compares as 0. Both
            // sides of the test are char, so its signedness does not matter.
            auto fold = [](char c) { return c == '\xE9' ? 'e' : c; };
            return static_cast<int>(static_cast<unsigned char>(fold(a))) -
                   static_cast<int>(static_cast<unsigned char>(fold(b)));
        };
        SetLocaleTextHooks(hooks);
    }
    void TearDown() override { SetLocaleTextHooks(saved_); }

    TLocaleTextHooks saved_;
};

TEST_F(QdbStringsLocale, MBCSIncStepsOverLeadAndTrailByte) {
    // Four bytes before the terminator: a two-byte character at offset 0, "z" at 2, and at 3 a
    // lead byte with no trail byte after it. Stepping two bytes from offset 3 would jump over the
    // terminator at 4.
    const char text[] = "\x81\x41z\x81";
    const char* p = text;
    MBCSInc(kLocale, p);
    EXPECT_EQ(p, text + 2);
    MBCSInc(kLocale, p);
    EXPECT_EQ(p, text + 3);
    MBCSInc(kLocale, p);  // a lead byte before the terminator is one character
    EXPECT_EQ(p, text + 4);

    p = text;
    MBCSInc(0, p);
    EXPECT_EQ(p, text + 1);
}

TEST_F(QdbStringsLocale, CompareMBCSCharLetsTrailBytesDecide) {
    EXPECT_EQ(CompareMBCSChar(kLocale, "\x81\x41", "\x81\x41"), 0);
    EXPECT_EQ(CompareMBCSChar(kLocale, "\x81\x41", "\x81\x42"), -1);
    // When the first bytes agree, a missing trail byte sorts below a present one; the next line
    // checks the reverse order.
    EXPECT_EQ(CompareMBCSChar(kLocale, "\x81", "\x81\x42"), -1);
    EXPECT_EQ(CompareMBCSChar(kLocale, "\x81\x42", "\x81"), 1);
    EXPECT_EQ(CompareMBCSChar(kLocale, "\x81", "\x81"), 0);
    // Without a locale only the first bytes count.
    EXPECT_EQ(CompareMBCSChar(0, "\x81\x41", "\x81\x42"), 0);
    EXPECT_EQ(CompareChar(kLocale, '\xE9', 'e'), 0);
    // As unsigned bytes, 0xE9 is 233 and 'e' is 101, so the accented letter is the greater. The
    // result is 1, not the difference of 132.
    EXPECT_EQ(CompareChar(0, '\xE9', 'e'), 1);
    EXPECT_EQ(CompareChar(0, 'a', 'b'), -1);
}

// Key compression ------------------------------------------------------------

TEST(QdbStringsKeys, DuplicateAndTrailingCountsStopAt254) {
    std::vector<uint8_t> a(300, 7);
    std::vector<uint8_t> b(300, 7);
    // All 300 bytes agree, but the count stops at 254. The length passed in is a second limit, as
    // the next line shows.
    EXPECT_EQ(GetDuplicateCount(a.data(), b.data(), 300), 254);
    EXPECT_EQ(GetDuplicateCount(a.data(), b.data(), 10), 10);
    // The bytes at 0, 1 and 2 still agree, so the count becomes 3; equal bytes after the first
    // difference do not add to it.
    b[3] = 8;
    EXPECT_EQ(GetDuplicateCount(a.data(), b.data(), 300), 3);
    EXPECT_EQ(GetDuplicateCount(a.data(), b.data(), 0), 0);

    std::vector<uint8_t> key(300, 0);
    key[0] = 1;
    // Takes a pointer to the last byte of the key, not the first, and counts zero bytes backwards
    // from there.
    EXPECT_EQ(GetTrailingCount(&key.back(), 300), 254);
    // Leaves three zero bytes at the end, at 297 to 299. With a length of 2 the count stops at 2
    // although a third zero precedes them.
    key[296] = 5;
    EXPECT_EQ(GetTrailingCount(&key.back(), 300), 3);
    EXPECT_EQ(GetTrailingCount(&key.back(), 2), 2);
    key[299] = 9;
    EXPECT_EQ(GetTrailingCount(&key.back(), 300), 0);
}

TEST(QdbStringsKeys, FillTrailZeroesExactlyN) {
    std::vector<uint8_t> buf(8, 0xAA);
    // Zeroes offsets 2 to 5. The 0xAA bytes on both sides must survive, so a write one byte too
    // early or too late is caught.
    FillTrail(buf.data() + 2, 4);
    EXPECT_EQ(buf, (std::vector<uint8_t>{0xAA, 0xAA, 0, 0, 0, 0, 0xAA, 0xAA}));
    FillTrail(buf.data(), 0);
    EXPECT_EQ(buf[0], 0xAA);
}

}  // namespace
}  // namespace qdb
