/*
 * Checks the text, name, bank account, date, scrambling, grid, printer and folder helpers of the
 * common library. Many tests run a table of cases through one loop and stream the input into the
 * assertion, so a failure names its row. Dates are compared as whole day numbers. The bank tests
 * change a global account array, so their fixture saves and resets it before each test and puts it
 * back afterwards; the folder tests work in a temporary directory.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "support/TempDir.h"

namespace {

int32_t Day(int year, int month, int day) {
    return static_cast<int32_t>(vcl::EncodeDate(year, month, day));
}

// The width counts characters, not bytes: "Äänekoski" cut to 4 gives "Ääne", which takes six bytes
// in UTF-8. A zero or negative width gives an empty text.
TEST(Ckvl3libTexts, PadRightCutsOrFillsToTheWidthInCharacters) {
    struct Case {
        const char* text;
        int width;
        const char* expected;
    };
    const Case cases[] = {{"ab", 4, "ab  "},        {"abcdef", 4, "abcd"}, {"abcd", 4, "abcd"},
                          {"", 3, "   "},           {"x", 0, ""},          {"abc", -2, ""},
                          {"Äänekoski", 4, "Ääne"}, {"Öö", 4, "Öö  "}};
    for (const Case& c : cases) EXPECT_EQ(PadRight(c.text, c.width), c.expected) << c.text;
}

// PadCString works in place, so the array must have room for the length plus the terminating zero.
// Padding "ab" to 5 writes three blanks and ends the string at index 5.
TEST(Ckvl3libTexts, PadCStringFillsOrCutsTheBufferAtTheLength) {
    char buffer[16];
    std::strcpy(buffer, "ab");
    PadCString(buffer, 5);
    EXPECT_STREQ(buffer, "ab   ");
    std::strcpy(buffer, "abcdef");
    PadCString(buffer, 4);
    EXPECT_STREQ(buffer, "abcd");
    std::strcpy(buffer, "abcd");
    PadCString(buffer, 4);
    EXPECT_STREQ(buffer, "abcd");
}

// RemoveBlanks also takes out blanks inside the text. RemoveAll trims the ends but inside removes
// just the given text, so an empty one leaves only the trimming.
TEST(Ckvl3libTexts, BlankFreeTexts) {
    EXPECT_EQ(RemoveBlanks("  FI21 1234 5600 0007 85  "), "FI2112345600000785");
    EXPECT_EQ(RemoveBlanks("\tFI21 1234\n"), "FI211234");
    EXPECT_EQ(RemoveBlanks("   "), "");
    EXPECT_EQ(RemoveAll(" 1234567-8 ", "-"), "12345678");
    EXPECT_EQ(RemoveAll("FI12-34--56-", "-"), "FI123456");
    EXPECT_EQ(RemoveAll("  no hyphens ", "-"), "no hyphens");
    EXPECT_EQ(RemoveAll("aXYbXYc", "XY"), "abc");
    EXPECT_EQ(RemoveAll(" a-b ", ""), "a-b");
}

// The text is changed in place. A dot goes in after the second and the fourth character if more
// text follows: "12345" becomes "12.34.5", while "24" stays. Text that already has dots or commas
// is left alone.
TEST(Ckvl3libTexts, NormalizeDateTextInsertsTheMissingSeparators) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {{"010224", "01.02.24"},
                          {"01022024", "01.02.2024"},
                          {"123", "12.3"},
                          {"12345", "12.34.5"},
                          {"1.2.24", "1.2.24"},
                          {"1,2,24", "1,2,24"},
                          {"24", "24"},
                          {"", ""},
                          // Positions count characters, never splitting one.
                          {"1ä", "1ä"},
                          {"1ä2", "1ä.2"},
                          {"ää0224", "ää.02.24"}};
    for (const Case& c : cases) {
        std::string text = c.text;
        NormalizeDateText(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
    EXPECT_EQ(DateDisplayFormat(), "dd/mm/yyyy");
}

// The number before the town becomes the code, after an optional FI- prefix, so "00100 HELSINKI"
// gives 100. When no code can be taken, it is 0 and the line goes whole into the town. That covers
// a code standing alone and 99999999999, which does not fit in 32 bits.
TEST(Ckvl3libTexts, SplitPostalAddressSeparatesTheCodeFromTheTown) {
    struct Case {
        const char* line;
        int32_t code;
        const char* town;
    };
    const Case cases[] = {
        {"00100 HELSINKI", 100, "HELSINKI"},
        {"FI-00100 Helsinki", 100, "Helsinki"},
        {"  33100   Tampere ", 33100, "Tampere"},
        {"02100 Espoo Keskus", 2100, "Espoo Keskus"},
        {"", 0, ""},
        {"   ", 0, ""},
        {"Helsinki", 0, "Helsinki"},
        {"00100", 0, "00100"},
        {"12ab Town", 0, "12ab Town"},
        {"99999999999 Town", 0, "99999999999 Town"},
    };
    for (const Case& c : cases) {
        // Start values that match no expected result show that both outputs are written, even for
        // an empty line.
        int32_t code = -1;
        std::string town = "old";
        SplitPostalAddress(c.line, code, town);
        EXPECT_EQ(code, c.code) << c.line;
        EXPECT_EQ(town, c.town) << c.line;
    }
}

TEST(Ckvl3libNames, PhaseNames) {
    struct Case {
        int32_t phase;
        const char* order;
        const char* purchase;
    };
    const Case cases[] = {
        {10, "Lähetys", "Odot.toim"},    {20, "Jälk.toim", "Os.jalkto"},   {30, "Lask.lupa", "Tuntematon"},
        {40, "Laskutus", "Tuntematon"},  {50, "Kausilask", "Tuntematon"},  {60, "Tuntematon", "Tuntematon"},
        {70, "Näytteet", "Tuntematon"},  {100, "Käsitelty", "Tuntematon"}, {200, "Myyn.saat", "Tuntematon"},
        {210, "Maksettu", "Tuntematon"}, {220, "Kät.lasku", "Tuntematon"}, {0, "Tuntematon", "Tuntematon"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrderPhaseName(c.phase), c.order) << c.phase;
        EXPECT_EQ(PurchasePhaseName(c.phase), c.purchase) << c.phase;
    }
}

// BankAccounts is global, so settings left behind by one test would reach the next one in the same
// process.
class Ckvl3libBank : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < kBankAccountCount; ++i) {
            saved_[i] = BankAccounts[i];
            BankAccounts[i] = BankAccountSetting();
        }
    }
    void TearDown() override {
        for (int i = 0; i < kBankAccountCount; ++i) BankAccounts[i] = saved_[i];
    }

  private:
    BankAccountSetting saved_[kBankAccountCount];
};

TEST_F(Ckvl3libBank, AccountTextsShowTheIbanAndTheBank) {
    BankAccounts[0].Iban = " FI2112345600000785 ";
    BankAccounts[0].BankName = "Nordea";
    BankAccounts[2].BankName = "  OP";
    EXPECT_EQ(BankIban(0), "FI2112345600000785");
    EXPECT_EQ(BankAccountText(0), "FI2112345600000785  Nordea");
    EXPECT_EQ(BankAccountText(2), "OP");
    EXPECT_EQ(BankIban(1), "");
    for (int16_t outside : {int16_t(-1), int16_t(4)}) {
        EXPECT_EQ(BankIban(outside), "");
        EXPECT_EQ(BankAccountText(outside), "");
    }
}

// 0x105 is treated as 5 and 0x101 as 1. Type 1 gives the IBAN of account 1 with its blanks kept,
// unlike BankIban, which trims. For type 5 the flag chooses between two names.
TEST_F(Ckvl3libBank, AccountTypeNamesUseTheLowByteOfTheType) {
    BankAccounts[1].Iban = " FI99 ";
    struct Case {
        int16_t type, flag;
        const char* expected;
    };
    const Case cases[] = {{1, 0, " FI99 "},
                          {0, 0, ""},
                          {4, 0, "Kassa"},
                          {5, 0, "Luottotappiot"},
                          {5, 1, "Muu kirjaustili"},
                          {0x105, 1, "Muu kirjaustili"},
                          {0x105, 0, "Luottotappiot"},
                          {6, 0, "Muu kirjaustili"},
                          {7, 0, ""},
                          {0x101, 0, " FI99 "}};
    for (const Case& c : cases) EXPECT_EQ(AccountTypeName(c.type, c.flag), c.expected) << c.type;
}

// A BIC on one account and an IBAN on another do not add up; both must be set on the same account.
TEST_F(Ckvl3libBank, AccountsAreCompleteWhenOneGroupHasBothBicAndIban) {
    EXPECT_FALSE(BankAccountsComplete());

    BankAccounts[0].Bic = "NDEAFIHH";
    BankAccounts[1].Iban = "FI2112345600000785";
    EXPECT_FALSE(HasBicAndIban(0));
    EXPECT_FALSE(HasBicAndIban(1));
    EXPECT_FALSE(BankAccountsComplete());

    BankAccounts[3].Bic = "OKOYFIHH";
    BankAccounts[3].Iban = "FI4950009420028730";
    EXPECT_TRUE(HasBicAndIban(3));
    EXPECT_TRUE(BankAccountsComplete());

    BankAccounts[3] = BankAccountSetting();
    BankAccounts[2].Bic = " ";
    BankAccounts[2].Iban = " ";
    EXPECT_TRUE(HasBicAndIban(2));  // a text of blanks counts as set
    EXPECT_TRUE(BankAccountsComplete());

    EXPECT_FALSE(HasBicAndIban(-1));
    EXPECT_FALSE(HasBicAndIban(4));
    EXPECT_STREQ(kBankAccountsIncompleteText,
                 "Pankkitilit oltava sekä suomalaisessa\nettä IBAN/BIC muodossa");
}

// The result is the last two digits of the year times 100 plus the week, and the two can belong to
// different years. 30 December 2024 lies in ISO week 1 of 2025 but gives 2401, the same as 1
// January 2024, so these numbers do not sort by date around New Year.
TEST(Ckvl3libDates, YearWeekUsesTheCalendarYearAndTheIsoWeek) {
    struct Case {
        int year, month, day;
        int32_t expected;
    };
    const Case cases[] = {
        {2024, 2, 15, 2407},  {2024, 12, 30, 2401}, {2021, 1, 1, 2153},   {2021, 1, 4, 2101},
        {2020, 12, 31, 2053}, {2018, 12, 31, 1801}, {2010, 1, 3, 1053},   {2024, 1, 1, 2401},
        {2025, 12, 29, 2501}, {2026, 1, 1, 2601},   {2015, 12, 31, 1553}, {1999, 6, 15, 9924},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YearWeek(Day(c.year, c.month, c.day)), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
}

// One or two digits are a week in the year of today; with more digits, the last two are the week
// and those before them the year. Year 49 means 2049, but 99 means 1999 and so lies in the past.
// From 1 January 2024, week "5" starts four weeks after the Monday of week 1, on 29 January. A
// Monday before today gives today, not the same week a year later.
TEST(Ckvl3libDates, DeliveryWeekDateGivesTheMondayOfTheWeekNotBeforeToday) {
    struct Case {
        const char* week;
        int32_t today;
        int32_t expected;
    };
    const int32_t newYear2024 = Day(2024, 1, 1);
    const Case cases[] = {
        {"5", newYear2024, Day(2024, 1, 29)},      {"05", newYear2024, Day(2024, 1, 29)},
        {"2405", newYear2024, Day(2024, 1, 29)},   {"405", newYear2024, newYear2024},  // 2004
        {"9901", newYear2024, newYear2024},        {"4901", newYear2024, Day(2049, 1, 4)},
        {"2501", newYear2024, Day(2024, 12, 30)},  {"2101", Day(2020, 6, 1), Day(2021, 1, 4)},
        {"2653", newYear2024, Day(2026, 12, 28)},  {"5", Day(2024, 3, 15), Day(2024, 3, 15)},
        {"12", Day(2030, 1, 2), Day(2030, 3, 18)},
    };
    for (const Case& c : cases) EXPECT_EQ(DeliveryWeekDate(c.week, c.today), c.expected) << c.week;
}

TEST(Ckvl3libDates, DeliveryWeekThatIsNotANumberIsAFinnishConversionError) {
    for (const char* week : {"", "x", "ab", "24x5", "2a05", " 5"}) {
        try {
            DeliveryWeekDate(week, Day(2024, 1, 1));
            ADD_FAILURE() << "no error for \"" << week << "\"";
        } catch (const vcl::EConvertError& e) {
            EXPECT_NE(e.Message().find("toimitusviikko"), std::string::npos) << e.Message();
        }
    }
}

// The start argument is input and output at once: 15 February 2024 at 18:00 becomes 1 February,
// and the end becomes the last day of the twelfth month, 31 January 2025.
TEST(Ckvl3libDates, TwelveMonthsRunFromTheFirstOfTheMonth) {
    vcl::TDateTime date = Day(2024, 2, 15) + 0.75;
    vcl::TDateTime end = 0;
    TwelveMonthPeriod(date, end);
    EXPECT_EQ(date, Day(2024, 2, 1));
    EXPECT_EQ(end, Day(2025, 1, 31));

    std::array<vcl::TDateTime, 2> range = {static_cast<vcl::TDateTime>(Day(2024, 3, 1)), 0};
    TwelveMonthRange(range);
    EXPECT_EQ(range[0], Day(2024, 3, 1));
    EXPECT_EQ(range[1], Day(2025, 2, 28));

    range = {static_cast<vcl::TDateTime>(Day(2024, 1, 31)), 0};
    TwelveMonthRange(range);
    EXPECT_EQ(range[0], Day(2024, 1, 1));
    EXPECT_EQ(range[1], Day(2024, 12, 31));
}

// Subtracting 365 days would not do: 366 days lie between 15 June 2023 and 15 June 2024. 29
// February becomes the 28th, and the time of day is dropped.
TEST(Ckvl3libDates, YearEarlierKeepsTheCalendarDay) {
    EXPECT_EQ(YearEarlier(Day(2024, 2, 29)), Day(2023, 2, 28));
    EXPECT_EQ(YearEarlier(Day(2000, 2, 29)), Day(1999, 2, 28));
    EXPECT_EQ(YearEarlier(Day(2024, 6, 15) + 0.5), Day(2023, 6, 15));
    EXPECT_EQ(YearEarlier(Day(2025, 3, 1)), Day(2024, 3, 1));
    EXPECT_THROW(YearEarlier(Day(1, 5, 1)), vcl::Exception);
}

TEST(Ckvl3libScrambler, UnscrambleUndoesScrambleForEveryLengthInUse) {
    const std::string text = "Salasana1234 ÄÖ\x7f\x80\xff and a few more bytes to reach the longest!";
    for (int32_t n = 8; n <= 45; ++n) {
        char scrambled[48];
        // One byte longer than the scrambled buffer, because UnscrambleText adds a terminating
        // zero after the n bytes.
        char plain[49];
        ScrambleText(scrambled, text.data(), n);
        UnscrambleText(scrambled, plain, n);
        EXPECT_EQ(std::string(plain, n), text.substr(0, n)) << n;
        EXPECT_EQ(plain[n], '\0');
        EXPECT_NE(std::string(scrambled, n), text.substr(0, n)) << n;
    }
}

// A bit keeps its place value and changes byte, counted modulo the length: with length 8, bit 7 of
// byte 1 goes to byte 8 mod 8 = 0. ScrambleText has to do the reverse, so the two must change
// together.
TEST(Ckvl3libScrambler, UnscrambleMovesBitBOfByteIToByteIPlusB) {
    char source[8] = {};
    source[0] = static_cast<char>(0x80);
    source[1] = static_cast<char>(0x81);
    char target[9];
    UnscrambleText(source, target, 8);
    EXPECT_EQ(static_cast<unsigned char>(target[7]), 0x80);  // bit 7 of byte 0
    EXPECT_EQ(static_cast<unsigned char>(target[0]), 0x80);  // bit 7 of byte 1 wraps to byte 0
    EXPECT_EQ(static_cast<unsigned char>(target[1]), 0x01);  // bit 0 stays in its byte
    for (int i = 2; i < 7; ++i) EXPECT_EQ(target[i], 0) << i;
    EXPECT_EQ(target[8], '\0');
}

// Zero and negative widths add nothing. Widths 100 and 50 give 185, and no columns give 34. A
// second argument of 1 leaves the 50 out, while 0 and 9, which is beyond the column count, take in
// every column.
TEST(Ckvl3libPlatform, GridFormWidthSumsThePositiveColumnWidths) {
    EXPECT_EQ(GridFormWidth({100, 0, 50}, 0), 185);
    EXPECT_EQ(GridFormWidth({100, -20, 50}, 0), 185);
    EXPECT_EQ(GridFormWidth({100, 0, 50}, 1), 135);
    EXPECT_EQ(GridFormWidth({100, 0, 50}, 9), 185);
    EXPECT_EQ(GridFormWidth({}, 0), 34);
}

TEST(Ckvl3libPlatform, FindPrinterIndexNeedsTheExactName) {
    EXPECT_EQ(FindPrinterIndex("No such printer on this machine"), -1);
    EXPECT_EQ(FindPrinterIndex(""), -1);
}

class Ckvl3libDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.Path().empty());
        root_ = temp_.Path();
    }
    testsupport::TempDir temp_{"ckvl3lib"};
    std::filesystem::path root_;
};

TEST_F(Ckvl3libDirectory, EnsureDirectoryCreatesTheMissingParents) {
    std::filesystem::path deep = root_ / "a" / "b" / "c";
    EnsureDirectory(deep.string());
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EnsureDirectory(deep.string());  // existing: nothing to do
    EnsureDirectory(root_.string() + "\\x\\y");
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "x" / "y"));
}

// File system failures must come out as the program's own exception, with the requested path at
// the end of the message.
TEST_F(Ckvl3libDirectory, EnsureDirectoryReportsAPathThatCannotBeCreated) {
    // The unnamed stream is destroyed at the end of the statement, so the file is closed before
    // the paths are tried.
    std::ofstream(root_ / "file") << "x";
    const std::string paths[] = {
        (root_ / "file" / "sub").string(),                 // a file in the way
        (root_ / std::string(300, 'n') / "sub").string(),  // a name too long
    };
    for (const std::string& path : paths) {
        try {
            EnsureDirectory(path);
            ADD_FAILURE() << "no error: " << path;
        } catch (const vcl::Exception& e) {
            EXPECT_EQ(e.Message(), "Ei voitu perustaa kansiota" + path);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not the program's error: " << e.what();
        }
    }
}

}  // namespace
