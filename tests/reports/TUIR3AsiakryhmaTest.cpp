// Sales per product group and product of a customer and of a customer group
// over the invoice fixture: a credit note, an order in both phase tables, one
// not invoiced yet, a customer billed through another, a zero-quantity row, a
// row whose product group is missing and one written in lower case.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "FreeFormReportWindowTestData.h"
#include "SalesInvoiceFixture.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Sidoslaji.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3AsiakryhmaA.h"
#include "reportframework/TDR3AsiakryhmaR.h"
#include "reportframework/TDR3AsiakryhmaT.h"
#include "reports/windows/TUIR3AsiakryhmaA.h"
#include "reports/windows/TUIR3AsiakryhmaR.h"
#include "reports/windows/TUIR3AsiakryhmaT.h"
#include "support/ShownGrid.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3asiakryhma_test {

using namespace salesinvoicefixture;

// Fills a new company with customers, invoice documents and the product rows of kGroupLines, then
// compares what three sales reports make of them with figures worked out by hand. The tests run
// the report modules directly through Init, Reset and Build, or through their windows by menu
// clicks. Rows reads a module's result table back as Total records and ExpectRows compares them in
// order. The global WorkDir and the shared printer list are changed along the way and put back in
// TearDown.
struct SalesLine {
    int32_t lista;
    const char* group;
    int32_t product;
    double quantity, price, cost;  // euro
};

// 5001, 5002 and 5101 (a credit note) are group 1's in January, 5112 in
// February billed to 101 for 105; 5003 and 5108 (in both phase tables) group
// 2's; 5106 is not invoiced.
const std::vector<SalesLine> kGroupLines = {
    {5001, "A", 7, 2, 10, 6},  {5001, "B", 8, 1, 100, 70}, {5001, "a", 7, 1, 10, 6},
    {5001, "X", 9, 1, 50, 40}, {5002, "A", 7, 3, 10, 6},   {5002, "A", 7, 0.004, 10, 6},
    {5101, "A", 7, -2, 10, 6}, {5003, "B", 8, 1, 100, 70}, {5108, "A", 7, 1, 10, 6},
    {5106, "A", 7, 5, 10, 6},  {5112, "B", 8, 2, 100, 70},
};

// One result row reduced to what the group and product reports have in common. The group cases
// give quantity as 0, since ExpectRows skips it for them.
struct Total {
    std::string name;
    double quantity, sales, margin;
};

class CustomerGroupSales : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCustomers(company_);
        AddDocuments(MakeDocuments());
        TDB1ATuoteryhma groups(nullptr, true);
        // Only A and B get a group record. X of kGroupLines has none, so product 9 is absent from
        // the group rows but present in the product rows.
        for (auto [code, id, name] : {std::tuple{"A", 11, "Aterimet"}, std::tuple{"B", 12, "Astiat"}}) {
            COB1Tuoteryhma group;
            group.Ryhmaindex = group.Ryhma = code;
            group.Ryhmanimi = name;
            group.RyhmaID = id;
            ASSERT_EQ(groups.AppendFromObject(&group), 0);
        }
        TDB1AMyynrivi rows(nullptr, true);
        int16_t rivi = 0;
        for (const SalesLine& l : kGroupLines) {
            COB1Myynrivi row;
            row.Lista = l.lista;
            row.Rivi = ++rivi;
            row.Tuoteindex = l.product;
            row.Tuotenumero = "P-" + std::to_string(l.product);
            row.Tuotenimi = "Tuote " + std::to_string(l.product);
            row.Ryhma = l.group;
            row.Maara = l.quantity;
            // The price is stored multiplied by kMarkka and the cost as given, while the expected
            // sums are in euro: 2 pieces of product 7 are to give 2 * 10 = 20 in sales and 2 * (10
            // - 6) = 8 in margin.
            row.Hinta = l.price * kMarkka;
            row.Ostohinta = l.cost;
            // A credit row carries both a negative quantity and the factor -1. The two must not
            // cancel out: the -2 pieces of 5101 are expected to lower the sales by 20 and the
            // margin by 8.
            row.Kerroin = l.quantity < 0 ? -1 : 1;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        // WorkDir is global, so its value is kept for TearDown. Pointing it into dir_ makes the
        // exported workbook land where the window test looks for it.
        savedWorkDir_ = WorkDir;
        WorkDir = dir_.Path();
    }
    void TearDown() override {
        QApplication::processEvents();
        WorkDir = savedWorkDir_;
        // The printer list outlives the fixture and owns the printer, so one left in it would be
        // seen by later tests. The pointer stays null in tests that add none.
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }

    // Walks the result table from its first row and copies the current row through ReadInto. An
    // empty table gives an empty vector. It moves the table's own cursor, which is why it ends by
    // going back to the first row.
    static std::vector<Total> Rows(TDR3Raportti& report) {
        std::vector<Total> rows;
        auto& t = *report.KVLTable;
        DO3Raportti o;
        for (t.First(); !t.Eof(); t.Next()) {
            EXPECT_EQ(report.ReadInto(&o), 0);
            // The sales amount sits in LASKUSUMMA or in SUMMA4 depending on the report. A non-zero
            // LASKUSUMMA is taken first; with 0 there and 40 in SUMMA4 the result is 40; with both
            // 0 it is 0 either way.
            const bool byGroup = o.LASKUSUMMA != 0 || o.SUMMA4 == 0;
            rows.push_back({o.NIMI, o.SUMMA1, byGroup ? o.LASKUSUMMA : o.SUMMA4, o.SUMMA5});
        }
        t.First();
        return rows;
    }
    // Compares row by row, so the order counts too. The fatal size check protects the indexing
    // below, but it leaves just this function: the calling test goes on with its next statement.
    static void ExpectRows(const std::vector<Total>& shown, const std::vector<Total>& expected,
                           bool byProduct) {
        ASSERT_EQ(shown.size(), expected.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(shown[i].name, expected[i].name);
            if (byProduct) {
                EXPECT_NEAR(shown[i].quantity, expected[i].quantity, 1e-9);
            }
            // The tolerance lets one cent of rounding pass: 40.01 matches 40, 40.02 does not.
            EXPECT_NEAR(shown[i].sales, expected[i].sales, 0.011);
            EXPECT_NEAR(shown[i].margin, expected[i].margin, 0.011);
        }
    }
    // Makes a group record whose record id differs from its code, 902 for code 2, so taking one
    // for the other would show. The tests pass a temporary that dies at the end of the statement,
    // so ChooseGroup has to copy what it keeps.
    static std::unique_ptr<DO3Sidoslaji> GroupOf(int32_t code) {
        auto group = std::make_unique<DO3Sidoslaji>();
        group->RecordId = 900 + code % 100;
        group->SIDOSLAJITUNNUS = int16_t(code);
        group->SIDOSLAJINIMI = "Ryhmä " + std::to_string(code);
        return group;
    }

    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"group-sales"};
    ui::TForm owner_;
    report::FilePrinter* printer_ = nullptr;
    std::string savedWorkDir_;
};

// Runs one module through several selections and holds its totals against the rows it wrote. The
// 0.004 pieces in 5002 would add 0.04 to the sales of A, more than the tolerance, so such a row
// has to be dropped.
TEST_F(CustomerGroupSales, ProductGroupRowsSumTheInvoicedRowsOfTheCustomerOrGroup) {
    const std::string january = reportfilters::DayRangeFilter("Laskupaiva", Jan(1), Jan(31));
    struct Case {
        std::string what;
        std::function<void(TDR3AsiakryhmaR&)> build;
        std::vector<Total> rows;
    };
    // The January limits take away 5112 of February, which lowers B of group 1 from 300 to 100 and
    // its margin from 90 to 30. Group 2 gets 10 for A from 5108; counting that order once per
    // phase table would make it 20.
    const std::vector<Case> cases = {
        {"group 1", [](TDR3AsiakryhmaR& m) { m.Build("", 1); }, {{"A", 0, 40, 16}, {"B", 0, 300, 90}}},
        {"group 1 in January",
         [&](TDR3AsiakryhmaR& m) { m.Build(january, 1); },
         {{"A", 0, 40, 16}, {"B", 0, 100, 30}}},
        {"group 2, an order in both phase tables once",
         [](TDR3AsiakryhmaR& m) { m.Build("", 2); },
         {{"A", 0, 10, 4}, {"B", 0, 100, 30}}},
        {"group 0: nobody", [](TDR3AsiakryhmaR& m) { m.Build("", 0); }, {}},
        {"customer 101 by its invoices",
         [](TDR3AsiakryhmaR& m) {
             // The qualified name calls the one-argument Build of the base class, which takes a
             // filter and no group code. 5112 counts here because it is billed to 101.
             m.TDR3AsiakryhmaA::Build("(Laskuasid = " + std::to_string(PartyId(101)) + ")");
         },
         {{"A", 0, 30, 12}, {"B", 0, 300, 90}}},
        {"customer 105 by its deliveries",
         [](TDR3AsiakryhmaR& m) {
             // The same 5112 seen from the receiving side: 2 * 100 = 200 and 2 * 30 = 60, with no
             // other row.
             m.TDR3AsiakryhmaA::Build("(Toimasid = " + std::to_string(PartyId(105)) + ")");
         },
         {{"B", 0, 200, 60}}},
    };
    TDR3AsiakryhmaR module(nullptr);
    module.Init("RAPG66", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        module.Reset();
        c.build(module);
        // Group 0 has no rows and still counts as built, unlike the empty filter at the end of
        // this test.
        ASSERT_EQ(module.Built, 1);
        const std::vector<Total> rows = Rows(module);
        ExpectRows(rows, c.rows, false);
        double sales = 0, margin = 0;
        for (const Total& t : rows) {
            sales += t.sales;
            margin += t.margin;
        }
        EXPECT_NEAR(module.Total1, sales, 1e-9) << "the footer is the column's sum";
        EXPECT_NEAR(module.Total6, margin, 1e-9);
        // The absolute value keeps the sign of the margin when the sales are negative, and the
        // empty case avoids dividing 0 by 0.
        EXPECT_NEAR(module.Total7, rows.empty() ? 0 : margin * 100 / std::fabs(sales), 1e-9);
    }
    // Both ends of a credit: 100 and -20 with margins 30 and -5 give 31.25 %.
    module.Reset();
    module.Build("", 1);
    module.KVLTable->First();
    EXPECT_NEAR(module.KVLTable->FieldByName("SUMMA6")->AsFloat(), 16.0 * 100 / 40, 0.05);

    // An empty filter leaves the customer's report as it was.
    TDR3AsiakryhmaA customer(nullptr);
    customer.Init("RAPG65", 1);
    customer.Reset();
    customer.Build("");
    EXPECT_EQ(customer.Built, 0);
    EXPECT_EQ(customer.KVLTable->RecordCount(), 0);
}

// Quantities are compared here, to 1e-9, so the 0.004 pieces of 5002 would show at once. P-7 is 2
// + 1 + 3 - 2 = 4 pieces, the row with the lower-case group included.
TEST_F(CustomerGroupSales, ProductRowsCountEveryGroupAndAverageTheirPrices) {
    TDR3AsiakryhmaT module(nullptr);
    module.Init("RAPG111", 1);
    module.Reset();
    module.Build("", 1);
    ASSERT_EQ(module.Built, 1);
    // The product of the missing group X is counted here.
    ExpectRows(Rows(module), {{"P-7", 4, 40, 16}, {"P-8", 3, 300, 90}, {"P-9", 1, 50, 10}}, true);
    EXPECT_NEAR(module.Total2, 8, 1e-9);
    EXPECT_NEAR(module.Total5, 390, 0.03);
    EXPECT_NEAR(module.Total6, 116, 0.03);
    EXPECT_NEAR(module.Total7, module.Total6 * 100 / module.Total5, 1e-9);
    auto& t = *module.KVLTable;
    t.First();
    EXPECT_NEAR(t.FieldByName("SUMMA2")->AsFloat(), 10, 0.01) << "several rows: the average price";
    EXPECT_DOUBLE_EQ(t.FieldByName("SUMMA2")->AsFloat(), t.FieldByName("SUMMA3")->AsFloat());
    t.Last();
    EXPECT_NEAR(t.FieldByName("SUMMA2")->AsFloat(), 50, 0.01);
}

// Takes the three windows through choosing and building, and the first one also through printing
// and exporting. The windows are deleted at the end of the test, before owner_, which belongs to
// the fixture.
TEST_F(CustomerGroupSales, TheWindowsBuildForTheirCriterionShowTheFooterAndPrintAndExport) {
    REQUIRE_TOOL("pdftotext");
    std::unique_ptr<TUIR3AsiakryhmaR> groups(ui::CreateForm<TUIR3AsiakryhmaR>(&owner_));
    TUIR3AsiakryhmaR& w = *groups;
    EXPECT_EQ(w.Caption(), "Asiakasryhmän tuoteryhmäkohtainen myynti : ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP66");
    w.show();
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible()) << "no group, no build";
    w.ChooseGroup(*GroupOf(2));
    EXPECT_EQ(w.ViewNimi->AsString(), "2 Ryhmä 2");
    EXPECT_EQ(w.Caption(), "Asiakasryhmän tuoteryhmäkohtainen myynti : 2 Ryhmä 2");
    EXPECT_FALSE(w.GridVisible()) << "a choice before the first build builds nothing";
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(w.Module->KVLTable->RecordCount(), 2);
    // Choosing another group rebuilds a shown report.
    w.ChooseGroup(*GroupOf(1));
    // Group 1's rows: A 2 * 10 + 1 * 10 (5001, "a") + 3 * 10 (5002) - 2 * 10 (5101) = 40 with the
    // margin 4 a piece, 16; B 100 (5001) + 2 * 100 (5112) = 300 with 30 a piece, 90: 340 and 106,
    // 106 * 100 / 340 = 31.18 %.
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*w.GridForm->DBGrid);
    EXPECT_EQ(shown.Cells("Ryhmä"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(shown.Cells("Ryhmänimi"), (std::vector<std::string>{"Aterimet", "Astiat"}));
    EXPECT_EQ(shown.FooterOf("Ryhmä"), "Yhteensä");
    EXPECT_EQ(shown.FooterOf("Myynti yhteensä"), "340,00");
    EXPECT_EQ(shown.FooterOf("Katesumma"), "106,00");
    // This window shows the percentage with one decimal, 31.18 as 31,2; the product window below
    // shows two.
    EXPECT_EQ(shown.FooterOf("Kate %"), "31,2");
    EXPECT_NEAR(w.Module->Total7, 106.0 * 100 / 340, 0.01);
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 5);
    testsupport::SaveScreenshot(w, "TUIR3AsiakryhmaR.png");

    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
    printer_ = printer.get();
    const int index = report::Printers::Instance().Add(std::move(printer));
    ui::ScriptedDialogRunner runner;
    // The answer is queued before the click that opens the dialog. The cast to a reference throws
    // if some other form appears, so a wrong dialog cannot pass.
    runner.Then([index](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    w.MenuTTulosta->Click();
    const std::string pdf = printer_->PathFor(w.Caption());
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    for (const char* expected : {"Aterimet", "Astiat", "Myynti yhteensä"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_LT(text.find("Aterimet"), text.find("Astiat"));

    w.MenuTSahkoinen->Click();
    const std::string book = dir_.File("Asiakasryhmän_tuoteryhmäkohtainen_myynti.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> rows = freeformtestdata::WorkbookRows(book, dir_.Path());
    std::string all;
    for (const std::string& row : rows) all += row + "\n";
    for (const char* expected : {"Ryhmänimi", "Aterimet", "Astiat"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;

    std::unique_ptr<TUIR3AsiakryhmaT> products(ui::CreateForm<TUIR3AsiakryhmaT>(&owner_));
    products->show();
    products->ChooseGroup(*GroupOf(1));
    products->MenuTMuodosta->Click();
    ASSERT_TRUE(products->GridVisible());
    EXPECT_EQ(products->Module->KVLTable->RecordCount(), 3);
    // P-7 4 pieces for 40 with the margin 16 as above, P-8 3 for 300 with 90 and P-9 of the missing
    // group X for 50 with 10: 8 pieces, 390 and 116, 116 * 100 / 390 = 29.74 %.
    const testsupport::ShownGrid productsShown = testsupport::ReadShownGrid(*products->GridForm->DBGrid);
    EXPECT_EQ(productsShown.Cells("Tuotenumero"), (std::vector<std::string>{"P-7", "P-8", "P-9"}));
    EXPECT_EQ(productsShown.FooterOf("Määrä"), "8,00");
    EXPECT_EQ(productsShown.FooterOf("Yhteensä"), "390,00");
    EXPECT_EQ(productsShown.FooterOf("Katesumma"), "116,00");
    EXPECT_EQ(productsShown.FooterOf("Kate %"), "29,74");
    testsupport::SaveScreenshot(*products, "TUIR3AsiakryhmaT.png");

    std::unique_ptr<TUIR3AsiakryhmaA> customer(ui::CreateForm<TUIR3AsiakryhmaA>(&owner_));
    customer->show();
    customer->MenuTMuodosta->Click();
    EXPECT_FALSE(customer->GridVisible()) << "no customer, no build";
    // The customer is filled in by hand, so UpdateTitle has to be called to bring the name into
    // the caption.
    customer->Customer->RecordId = PartyId(101);
    customer->Customer->NIMI = "Aalto Oy";
    customer->Customer->NIMI2 = "Myynti";
    customer->UpdateTitle();
    // Selects by the billed customer and not by the receiver, which is what brings 5112 into the
    // 330.
    EXPECT_EQ(customer->SalesFilter(), "(Laskuasid = " + std::to_string(PartyId(101)) + ")");
    customer->MenuTMuodosta->Click();
    ASSERT_TRUE(customer->GridVisible());
    EXPECT_EQ(customer->Caption(), "Asiakkaan tuoteryhmäkohtainen myynti : Aalto Oy Myynti");
    EXPECT_EQ(customer->Module->KVLTable->RecordCount(), 2);
    // Aalto Oy's invoices: A 2 * 10 + 1 * 10 (5001) = 30 with 12; B 100 (5001) + 200 (5112) = 300
    // with 90: 330 and 102, 102 * 100 / 330 = 30.91 %.
    const testsupport::ShownGrid customerShown = testsupport::ReadShownGrid(*customer->GridForm->DBGrid);
    EXPECT_EQ(customerShown.Cells("Ryhmä"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(customerShown.FooterOf("Myynti yhteensä"), "330,00");
    EXPECT_EQ(customerShown.FooterOf("Katesumma"), "102,00");
    EXPECT_EQ(customerShown.FooterOf("Kate %"), "30,9");
    testsupport::SaveScreenshot(*customer, "TUIR3AsiakryhmaA.png");
}

}  // namespace tuir3asiakryhma_test
