// Purchases from a supplier by month: twelve calendar months from a mid-month
// start in a leap year beside the year before, invoices in euro, without a
// currency code and in a foreign currency, a credit note and a missing header;
// change percents per month and from the totals; print and workbook.
#include <filesystem>

#include "TDR3ToimtuoteFixture.h"
#include "data/CDAO3Toimitta.h"
#include "data/DO3Toimitta.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TDB1AOstotila.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Toimosto.h"
#include "reports/windows/TUIR3Toimosto.h"
#include "support/ReportWorkbook.h"
#include "support/WindowDriving.h"

namespace supplier_reports_test {
namespace {

// Net is total less VAT, 100 in each case, times the rate over the markka factor when the currency
// is foreign. At twice the factor that gives 200. Euro and an empty code ignore the rate even when
// one is set, and a rate as small as 0.000004 counts as none.
TEST(SupplierPurchaseAmounts, ForeignCurrencyIsConvertedAndEuroEmptyOrRatelessStandsAsIs) {
    struct Case {
        const char* currency;
        double rate;
        double net;
    };
    const Case cases[] = {
        {"EUR", 11.89146, 100}, {"SEK", kMarkkaFactor, 100}, {"SEK", 2 * kMarkkaFactor, 200},
        {"", 0, 100},           {"", 11.89146, 100},         {"USD", 0.000004, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.rate));
        COB1Ostotila header;
        header.Valuutta = c.currency;
        header.Laskutuskurssi = c.rate;
        header.Tilausyht = 124;
        header.Alvosuus = 24;
        EXPECT_NEAR(TDR3Toimosto::NetEuro(header), c.net, 0.005);
    }
    double percent = 0;
    // The change is measured against the size of the earlier figure: (60 - -80) / 80 = 175 %.
    // Dividing by -80 itself would turn the rise into a fall.
    EXPECT_TRUE(TDR3Toimosto::ChangePercent(60, -80, percent));
    EXPECT_NEAR(percent, 175, 1e-9);
    // No percent when either side is zero, or so small that it rounds to 0.00. The grid then shows
    // an empty cell, not -100.
    EXPECT_FALSE(TDR3Toimosto::ChangePercent(0, 80, percent));
    EXPECT_FALSE(TDR3Toimosto::ChangePercent(80, 0.004, percent));
}

class PurchasesByMonthWindow : public SupplierReports {
  protected:
    void Open() { window_.reset(ui::CreateForm<TUIR3Toimosto>(&owner_)); }
    // Any id other than kRauta chooses Kirja Ab, as the tests use only these two suppliers.
    void Choose(int32_t supplier) { ChooseSupplier(*window_, supplier == kRauta ? "Rauta Oy" : "Kirja Ab"); }
    // "year/month current previous change" per row, as the grid shows them.
    std::vector<std::string> MonthRows() {
        std::vector<std::string> rows;
        auto& t = *window_->Module->KVLTable;
        // DisplayText gives the values as the user sees them, with a decimal comma and an empty
        // change. A row without a percent therefore ends in a space, which the expected texts need
        // as well.
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back(t.FieldByName("LISTA")->AsString() + "/" + t.FieldByName("RIVI")->AsString() +
                           " " + t.FieldByName("LASKUSUMMA")->DisplayText() + " " +
                           t.FieldByName("SUMMA4")->DisplayText() + " " +
                           t.FieldByName(kToimostoChangeField)->DisplayText());
        // Leaves the table on its first row for the steps that follow.
        t.First();
        return rows;
    }
    std::unique_ptr<TUIR3Toimosto> window_;
};

TEST_F(PurchasesByMonthWindow, TwelveCalendarMonthsBesideTheYearBeforeWithChangesFromTheTotals) {
    // The printed report is read back as text, which needs this tool.
    REQUIRE_TOOL("pdftotext");
    Open();
    auto& w = *window_;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP104");
    // A day in mid-month, to show that the period is moved to whole months.
    w.StartDate = Day(2024, 3, 15);
    w.UpdateTitle();
    w.Build();
    EXPECT_FALSE(w.GridVisible()) << "no supplier: no twelve zero months";
    EXPECT_EQ(w.Module->Built, 0);

    Choose(kRauta);
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(w.StartDate, Day(2024, 3, 1));
    // Twelve months from 1 March 2024 end on 28 February, since 2025 is not a leap year although
    // the start year is.
    EXPECT_EQ(w.EndDate, Day(2025, 2, 28));
    EXPECT_EQ(w.Caption(), "Ostot toimittajalta alkaen " + vcl::DateToStr(Day(2024, 3, 1)));
    // March is (200 - 80) / 80 = 150 %. May has nothing to compare with and July no purchases of
    // its own, so both leave the percent empty.
    EXPECT_EQ(MonthRows(), (std::vector<std::string>{
                               "2024/3 200,00 80,00 150,00", "2024/4 0,00 0,00 ", "2024/5 -25,00 0,00 ",
                               "2024/6 0,00 0,00 ", "2024/7 0,00 100,00 ", "2024/8 0,00 0,00 ",
                               "2024/9 0,00 0,00 ", "2024/10 0,00 0,00 ", "2024/11 0,00 0,00 ",
                               "2024/12 0,00 0,00 ", "2025/1 0,00 0,00 ", "2025/2 0,00 0,00 "}));
    // 200 less the credit note of 25; the year before is 80 + 100.
    EXPECT_EQ(w.FooterText("LASKUSUMMA"), "175,00");
    EXPECT_EQ(w.FooterText("SUMMA4"), "180,00");
    // (175 - 180) / 180 = -2.78 %. The only percent among the rows is 150, so adding them up would
    // give a quite different figure.
    EXPECT_EQ(w.ChangeFooterText(), "-2,78") << "from the totals, not a sum of the rows";
    testsupport::SaveScreenshot(w, "TUIR3Toimosto.png");

    const std::string text = PrintToText(w, *w.MenuTTulosta, w.Caption());
    // The rows print with a decimal comma but the totals with a point, hence both forms among the
    // expected parts.
    for (const char* part : {"Ostot toimittajalta alkaen", "Toimittaja : Rauta Oy", "Ed. vuoden ostot",
                             "150,00", "175.00", "180.00"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    w.MenuTSahkoinen->Click();
    const std::string book = dir_.File("Toimittajalta_ostot.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> sheet = WorkbookRows(book);
    EXPECT_EQ(testsupport::SplitTitleLines(sheet, 2).Titles,
              (std::vector<std::string>{w.Caption(), "Toimittaja : Rauta Oy "}));
    EXPECT_TRUE(AnyContains(sheet, "Vuosi|Kk|Ostot|Val.|Ed. vuoden ostot|Muutos %"))
        << ::testing::PrintToString(sheet);
    // Workbook cells joined with bars: purchases, currency, the year before and the percent of the
    // March row.
    EXPECT_TRUE(AnyContains(sheet, "|200.00|EUR|80.00|150.00|"));
    EXPECT_TRUE(AnyContains(sheet, "175"));
    EXPECT_TRUE(AnyContains(sheet, "180"));

    // Another supplier rebuilds a shown report at once.
    Choose(kKirja);
    // No build is called after Choose, so these figures come from the rebuild it sets off. With
    // nothing bought the year before, the percent of the totals stays empty.
    EXPECT_EQ(w.FooterText("LASKUSUMMA"), "50,00");
    EXPECT_EQ(w.FooterText("SUMMA4"), "0,00");
    EXPECT_EQ(w.ChangeFooterText(), "");
    // The whole run, including the build without a supplier, must leave no message to the user.
    EXPECT_TRUE(company_.MessageTexts().empty()) << ::testing::PrintToString(company_.MessageTexts());
}

}  // namespace
}  // namespace supplier_reports_test
