/*
 * Checks how numbers, dates and C-style formats become report text. Mask formatting reads the
 * program-wide vcl::FormatSettings, so its results change with the separators and date format set
 * there, while FormatC must give a decimal point even under a comma locale. Both settings are
 * process-wide state, so a test that changes one has to put it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/report/ReportFormat.h"
#include "platform/report/TableRowSource.h"
#include "platform/vcl/FormatSettingsGuard.h"

using namespace report;

TEST(ReportFormat, MasksChooseTheirSectionAndFollowTheProgramSettings) {
    struct Case {
        const char* mask;
        double value;
        const char* expected;
    };
    // Sections are split by semicolons: positive, negative, zero. The section follows the rounded
    // value: 0.004 under two decimals becomes 0.00, takes the empty third section and prints
    // nothing. Halves round away from zero, so -0.005 gives -0,01.
    const Case cases[] = {
        {"0.00", 1234.5, "1234,50"},
        {"0.00", -0.005, "-0,01"},
        {"0.0", 24, "24,0"},
        {"#,##0.00;-#,##0.00;", 1234.5, "1 234,50"},
        {"#,##0.00;-#,##0.00;", -1234.5, "-1 234,50"},
        {"#,##0.00;-#,##0.00;", 0, ""},
        {"#,##0.00;-#,##0.00;", 0.004, ""},  // rounds to zero: the zero section
        {"#,##0.00;-#,##0.00;", -0.004, ""},
        {"0.00;(0.00)", -1.5, "(1,50)"},
        {"0.00;", -1.5, "-1,50"},  // an empty negative section keeps the sign
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMask(c.mask, c.value), c.expected) << c.mask << " " << c.value;

    // The point set below must not outlive this test, as the next one expects 3,00 with a comma.
    FormatSettingsGuard guard;
    vcl::FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(FormatMask("0.00", 2.5), "2.50");
}

TEST(ReportFormat, FieldValuesUseDateAndNumberMasks) {
    FormatSettingsGuard guard;
    vcl::FormatSettings.ShortDateFormat = "d.M.yyyy";
    const FieldValue date = DateValue{vcl::EncodeDate(2024, 3, 5)};
    EXPECT_EQ(FormatFieldValue("dd.mm.yyyy", date), "05.03.2024");
    // An empty mask falls back to ShortDateFormat, hence no leading zeros here.
    EXPECT_EQ(FormatFieldValue("", date), "5.3.2024");
    EXPECT_EQ(FormatFieldValue("0.00", FieldValue{int64_t{3}}), "3,00");
    // A number mask leaves text as it is, and a null value gives an empty string.
    EXPECT_EQ(FormatFieldValue("0.00", FieldValue{std::string("teksti")}), "teksti");
    EXPECT_EQ(FormatFieldValue("0.00", FieldValue{}), "");

    TableRowSource rows;
    rows.AddColumn("Maara", "0.00");
    rows.AddRow({2.0});
    rows.First();
    EXPECT_EQ(rows.DisplayText("MAARA"), "2,00");
    EXPECT_THROW(rows.Value("Hinta"), EReportError);
    EXPECT_THROW(rows.AddRow({1.0, 2.0}), EReportError);
}

TEST(ReportFormat, CFormatsUseThePointWhateverTheLocale) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // 0.125 is exact in binary, a true tie, and comes out as 0.12, unlike the mask formatting
    // above, which rounds halves away from zero.
    const Case cases[] = {
        {"%11.2lf", 1234.5, "    1234.50"},
        {"%.2lf", -0.5, "-0.50"},
        {"%.2f", 0.125, "0.12"},
        {"100%% %.1f", 2.5, "100% 2.5"},
    };
    // A locale with a decimal comma, when the machine has one.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // Stops at the first locale the machine has. With none of them installed the cases still run,
    // under the current locale.
    for (const char* name : {"fi_FI.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) break;
    for (const Case& c : cases) EXPECT_EQ(FormatC(c.format, c.value), c.expected) << c.format;
    EXPECT_EQ(FormatC("%02i", 3), "03");
    EXPECT_EQ(FormatC("%d", int64_t{1234567890123}), "1234567890123");
    std::setlocale(LC_NUMERIC, saved.c_str());

    // One conversion that fits the argument's type is required. No conversion, two of them, a lone
    // percent sign, or one that reads or writes memory (%s, %n) is refused.
    for (const char* bad : {"%d", "%s", "%.2f %.2f", "teksti", "%", "%n"})
        EXPECT_THROW(FormatC(bad, 1.0), EReportError) << bad;
    for (const char* bad : {"%f", "%s", "%i%i", "%hhn"}) EXPECT_THROW(FormatC(bad, 1), EReportError) << bad;
}
