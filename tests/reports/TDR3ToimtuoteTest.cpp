// The supplier's products report: the data module per row, per product and
// with free rows, a product group regardless of case and a period, its total
// against the SUMMA4 column and an SQL sum over the fixture; the window built
// offscreen, printed to PDF and written as a workbook with the group subtitle.
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "TDR3ToimtuoteFixture.h"
#include "data/CDAO3Toimitta.h"
#include "data/DO3Toimitta.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Toimtuote.h"
#include "reports/windows/TUIR3Toimtuote.h"
#include "support/ReportWorkbook.h"
#include "support/WindowDriving.h"

namespace supplier_reports_test {
namespace {

// "NIMI SUMMA1 SUMMA4 VALUUTTA" of every row, sorted.
std::vector<std::string> ReportRows(TDR3Raportti& table) {
    std::vector<std::string> rows;
    auto& t = *table.KVLTable;
    for (t.First(); !t.Eof(); t.Next()) {
        char line[160];
        std::snprintf(line, sizeof line, "%s %.2f %.2f %s", t.FieldByName("NIMI")->AsString().c_str(),
                      t.FieldByName("SUMMA1")->AsFloat(), t.FieldByName("SUMMA4")->AsFloat(),
                      t.FieldByName("VALUUTTA")->AsString().c_str());
        rows.push_back(line);
    }
    // Sorting by text makes the comparison independent of the table's order, so rows that tie in
    // the report cannot upset it.
    std::sort(rows.begin(), rows.end());
    return rows;
}

using SupplierProducts = SupplierReports;

TEST_F(SupplierProducts, TheChoicesGroupAndPeriodGiveTheirRowsAndTheTotalIsTheirSum) {
    struct Case {
        const char* name;
        int32_t choice;
        std::string group;
        // Day numbers with both ends included; zero at both ends means no period.
        double start, end;
        std::vector<std::string> rows;
        double total;
    };
    // Per row the sums are 40 + 80 + 10 - 25 + 10 + 20 + 36 = 171, with order 505 counted despite
    // its missing header. Per product RUUVI has 2 + 3 + 1 + 1 = 7 pieces and 20 + 36 - 25 + 10 =
    // 41, shown as EUR although one part came from a SEK invoice. The free row adds 5, giving 176.
    // Group AB is 10 + 41 = 51. March 2024 is 40 + 20 + 36 = 96, without the invoice of March
    // 2023. The last group's code holds a quote and must give an empty report.
    const std::vector<Case> cases = {
        {"per row",
         0,
         "",
         0,
         0,
         {"KIRJA 1.00 40.00 SEK", "KIRJA 1.00 80.00 ", "MUTTERI 4.00 10.00 SEK", "RUUVI 1.00 -25.00 EUR",
          "RUUVI 1.00 10.00 ", "RUUVI 2.00 20.00 EUR", "RUUVI 3.00 36.00 SEK"},
         171},
        {"per product",
         1,
         "",
         0,
         0,
         {"KIRJA 2.00 120.00 ", "MUTTERI 4.00 10.00 SEK", "RUUVI 7.00 41.00 EUR"},
         171},
        {"with free rows",
         2,
         "",
         0,
         0,
         {" 1.00 5.00 EUR", "KIRJA 1.00 40.00 SEK", "KIRJA 1.00 80.00 ", "MUTTERI 4.00 10.00 SEK",
          "RUUVI 1.00 -25.00 EUR", "RUUVI 1.00 10.00 ", "RUUVI 2.00 20.00 EUR", "RUUVI 3.00 36.00 SEK"},
         176},
        {"free rows totalled",
         3,
         "",
         0,
         0,
         {" 1.00 5.00 EUR", "KIRJA 2.00 120.00 ", "MUTTERI 4.00 10.00 SEK", "RUUVI 7.00 41.00 EUR"},
         176},
        {"group ab",
         0,
         "ab",
         0,
         0,
         {"MUTTERI 4.00 10.00 SEK", "RUUVI 1.00 -25.00 EUR", "RUUVI 1.00 10.00 ", "RUUVI 2.00 20.00 EUR",
          "RUUVI 3.00 36.00 SEK"},
         51},
        {"march 2024",
         0,
         "",
         double(Day(2024, 3, 1)),
         double(Day(2024, 3, 31)),
         {"KIRJA 1.00 40.00 SEK", "RUUVI 2.00 20.00 EUR", "RUUVI 3.00 36.00 SEK"},
         96},
        {"a group that does not exist", 0, "X'Y", 0, 0, {}, 0},
    };
    // The credit row keeps its quantity; its factor carries the sign of its sum.
    for (const Case& c : cases) {
        // Names the case in a failure message, since the loop runs the same checks for each.
        SCOPED_TRACE(c.name);
        TDR3Toimtuote module(nullptr);
        module.Init("RAPTT", 1);
        module.Build(SupplierInvoiceFilter(kRauta, c.start, c.end), c.group, 110, c.choice);
        // Holds for the case without rows too: an empty report counts as built.
        EXPECT_EQ(module.Built, 1);
        // The case is const, so a copy is sorted, in the same text order that ReportRows uses.
        std::vector<std::string> expected = c.rows;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ReportRows(module), expected);
        // Two checks: the module's total against the figure worked out by hand, then the SUMMA4
        // column against that total. Half a cent of slack covers floating-point sums.
        EXPECT_NEAR(module.PurchaseTotal, c.total, 0.005);
        EXPECT_NEAR(module.SumField("SUMMA4"), module.PurchaseTotal, 0.005);
    }
    // The same total straight from the stored rows of the supplier's invoices.
    EXPECT_NEAR(
        LegacySum("SELECT SUM(Maara * Hinta * Kerroin) FROM OSTORIVI WHERE TuoteID <> 0 AND "
                  "Ostolista IN (501, 502, 503, 504, 505, 507) AND (Maara > 0.005 OR Maara < -0.005)"),
        171, 0.005);
}

TEST_F(SupplierProducts, AveragePriceOfATotalRowIsItsSumOverItsQuantity) {
    TDR3Toimtuote module(nullptr);
    module.Init("RAPTT", 1);
    module.Build(SupplierInvoiceFilter(kRauta, 0, 0), "", 110, 1);
    // The report has one row per product here, so this is the row that sums the four RUUVI rows.
    ASSERT_TRUE(module.LocateKeys({int32_t(31), int32_t(0)}, 2));
    // 41 / 7 = 5.857..., stored unrounded and rounded just for display. A plain mean of the row
    // prices 10, 12, 25 and 10 would be 14.25.
    EXPECT_NEAR(module.KVLTable->FieldByName("SUMMA3")->AsFloat(), 41.0 / 7, 1e-9);
    EXPECT_EQ(module.KVLTable->FieldByName("SUMMA3")->DisplayText(), "5,86");
}

class SupplierProductsWindow : public SupplierReports {
  protected:
    void Open() { window_.reset(ui::CreateForm<TUIR3Toimtuote>(&owner_)); }
    void Choose(int32_t supplier) { ChooseSupplier(*window_, supplier == kRauta ? "Rauta Oy" : "Kirja Ab"); }
    // Destroyed before the base's members, so the window goes while its owner and the company
    // still exist.
    std::unique_ptr<TUIR3Toimtuote> window_;
};

TEST_F(SupplierProductsWindow, BuildsForTheChosenSupplierAndPrintsAndExportsTheGroupSubtitle) {
    REQUIRE_TOOL("pdftotext");
    Open();
    auto& w = *window_;
    EXPECT_EQ(w.Caption(), "Toimittajan tuotteet : ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP102");
    // Without a supplier the call must do nothing at all: no grid appears and Built stays 0.
    w.Build();
    EXPECT_FALSE(w.GridVisible()) << "no supplier, no report";
    EXPECT_EQ(w.Module->Built, 0);

    Choose(kRauta);
    EXPECT_EQ(w.Caption(), "Toimittajan tuotteet : Rauta Oy ");
    EXPECT_FALSE(w.GridVisible()) << "a criterion before the first build builds nothing";
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 7);
    EXPECT_EQ(w.FooterText("SUMMA4"), "171,00");
    testsupport::SaveScreenshot(w, "TUIR3Toimtuote.png");

    // A group narrows a shown report at once.
    {
        // The block destroys the table object before the window opens its group lookup, which
        // needs the stored group to offer.
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "AB";
        group.Ryhmanimi = "Kiinnikkeet";
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
    }
    // A period wide enough to keep every invoice, so that the subtitle carries it too.
    w.StartDate = Day(2023, 1, 1);
    w.EndDate = Day(2024, 12, 31);
    w.MenuVRyhmaClick();
    ASSERT_NE(w.GroupLookup, nullptr);
    // No row is picked first, unlike in ChooseSupplier: the lookup's current row, AB, is the one
    // accepted.
    ui::SendMessage(&w, ui::kMsgLookupAccepted, Ckvl3formfactory::kTuoteryhmaLookup, 0);
    QApplication::processEvents();
    EXPECT_EQ(w.ViewRyhma->AsString(), "AB Kiinnikkeet");
    // No build is asked for here: accepting the group alone brings the footer from 171 to 10 + 41
    // = 51.
    EXPECT_EQ(w.FooterText("SUMMA4"), "51,00");
    EXPECT_EQ(w.GroupCaption(), "Tuoteryhmä : AB Kiinnikkeet ");

    // The printout writes the sum with a point, 51.00, while the footer on screen has a comma.
    const std::string text = PrintToText(w, *w.MenuTTulosta, w.Caption());
    for (const char* part :
         {"Toimittajan tuotteet : Rauta Oy",
          "Tuoteryhmä : AB Kiinnikkeet Aikavälillä : 1.1.2023 - 31.12.2024", "RUUVI", "MUTTERI", "51.00"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // KIRJA belongs to group KK, so it must be gone from the printout as well.
    EXPECT_EQ(text.find("KIRJA"), std::string::npos);

    w.MenuTSahkoinen->Click();
    const std::string book = dir_.File("Toimittajan_tuotteet.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> rows = WorkbookRows(book);
    // The workbook begins with two title lines, the caption and then the group and period on one
    // line; the split parts them from the table.
    const testsupport::ReportWorkbookRows sheet = testsupport::SplitTitleLines(rows, 2);
    EXPECT_EQ(sheet.Titles,
              (std::vector<std::string>{w.Caption(),
                                        "Tuoteryhmä : AB Kiinnikkeet Aikavälillä : 1.1.2023 - 31.12.2024"}));
    EXPECT_TRUE(AnyContains(rows, "RUUVI")) << ::testing::PrintToString(rows);
    EXPECT_FALSE(AnyContains(rows, "KIRJA")) << "the group's rows only";
    EXPECT_TRUE(AnyContains(rows, "51")) << "the total";

    // "Varastoryhmä pois": all groups again.
    w.SBTuoteryhmaPoisClick();
    EXPECT_EQ(w.ViewRyhma->AsString(), "");
    // The period is still set, but it covers each of the supplier's invoices, so the full 171
    // returns.
    EXPECT_EQ(w.FooterText("SUMMA4"), "171,00");
    EXPECT_TRUE(company_.MessageTexts().empty()) << ::testing::PrintToString(company_.MessageTexts());
}

TEST_F(SupplierProductsWindow, TheSortDialogResortsWithoutRebuildingAndTheRowChoiceRebuilds) {
    Open();
    auto& w = *window_;
    Choose(kRauta);
    w.Build();
    // Each script answers one dialog, in the order queued, and must be in place before the click
    // that opens the dialog.
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& f) {
        auto& d = dynamic_cast<TUIP3ToimtuoteLaj&>(f);
        EXPECT_EQ(d.Caption(), "Lajittelu");
        d.RGLajittelu->SetItemIndex(1);
        d.ButtonOk->Click();
    });
    w.MenuLajittelu->Click();
    EXPECT_EQ(w.SortChoice, 1);
    // Still the seven rows of the first build: a new sort order leaves the row count alone.
    EXPECT_EQ(w.Module->KVLTable->RecordCount(), 7);
    runner.Then([](ui::TForm& f) {
        auto& d = dynamic_cast<TUIP3ToimtuoteLaj&>(f);
        d.RGTuote->SetItemIndex(1);
        d.ButtonOk->Click();
    });
    w.MenuLajittelu->Click();
    EXPECT_EQ(w.ProductRowChoice, 1);
    // One row each for KIRJA, MUTTERI and RUUVI, which takes a new build, as the seven rows are
    // summed into three.
    EXPECT_EQ(w.Module->KVLTable->RecordCount(), 3);
    // A script left over would mean that a dialog never opened and its checks never ran.
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

}  // namespace
}  // namespace supplier_reports_test
