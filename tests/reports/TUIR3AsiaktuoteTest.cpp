// A customer's products driven offscreen: per invoice row and per product,
// with or without rows that have no product, the footer totals equal to the
// column sums, and the per-row columns hidden for product totals.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FreeFormReportWindowTestData.h"
#include "SalesInvoiceFixture.h"
#include "common/Ckvl3lib.h"
#include "data/DO3Asiakas.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Asiaktuote.h"
#include "reports/windows/TUIR3Asiaktuote.h"
#include "support/ReportWorkbook.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3asiaktuote_test {

using namespace salesinvoicefixture;

// Writes the rows of kCustomerLines for a new company and drives the window that lists one
// customer's products. The first test steps the open report through its four row choices and holds
// result table, module totals and footer texts against each other; the second exports the product
// totals and reads the workbook back. Rows goes through the window's own result table, so it
// reflects the latest build. The set-up points the global WorkDir into a temporary directory
// before it creates the window, and TearDown deletes the window before it restores the path.
struct Line {
    int32_t lista, product;
    double quantity, price;
};

// 5001 and 5005 are invoices of customer 101; 5106 is not invoiced yet.
const std::vector<Line> kCustomerLines = {
    {5001, 7, 2, 10},       {5001, 8, 1, 100}, {5001, 0, 1, 5}, {5001, 7, 0.004, 10},
    {5001, 9, 0.006, 1000}, {5005, 7, 3, 12},  {5005, 0, 2, 5}, {5106, 7, 5, 10},
};

// LISTA holds the product index when rows are totalled per product, 0 for rows without a product.
// SUMMA1 is compared as the quantity, SUMMA4 as the sales and SUMMA5 as the margin.
struct Shown {
    int32_t LISTA;
    double SUMMA1, SUMMA4, SUMMA5;
};

class CustomerProducts : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCustomers(company_);
        AddDocuments(MakeDocuments());
        TDB1AMyynrivi rows(nullptr, true);
        int rivi = 0;
        for (const Line& l : kCustomerLines) {
            COB1Myynrivi row;
            row.Lista = l.lista;
            row.Rivi = int16_t(++rivi);
            row.Tuoteindex = l.product;
            // Product 0 stands for a free row: it has no product number but keeps a name, which
            // the workbook test searches for.
            row.Tuotenumero = l.product == 0 ? "" : "P-" + std::to_string(l.product);
            row.Tuotenimi = l.product == 0 ? "Vapaa rivi" : "Tuote " + std::to_string(l.product);
            row.Ryhma = "A";
            row.Maara = l.quantity;
            row.Hinta = l.price * kMarkka;
            row.Ostohinta = l.price * kMarkka / 2;
            row.Kerroin = 1;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        savedWorkDir_ = WorkDir;
        WorkDir = dir_.Path();
        window_.reset(ui::CreateForm<TUIR3Asiaktuote>(&owner_));
    }
    void TearDown() override {
        window_.reset();
        QApplication::processEvents();
        WorkDir = savedWorkDir_;
    }
    // Moves the cursor of the live result table, hence the return to its first row at the end.
    std::vector<Shown> Rows() {
        std::vector<Shown> rows;
        auto& t = *window_->Module->KVLTable;
        DO3Raportti o;
        for (t.First(); !t.Eof(); t.Next()) {
            EXPECT_EQ(window_->Module->ReadInto(&o), 0);
            rows.push_back(Shown{o.LISTA, o.SUMMA1, o.SUMMA4, o.SUMMA5});
        }
        t.First();
        return rows;
    }

    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"customer-products"};
    ui::TForm owner_;
    std::unique_ptr<TUIR3Asiaktuote> window_;
    std::string savedWorkDir_;
};

TEST_F(CustomerProducts, EachRowChoiceListsItsRowsWithFooterTotalsEqualToTheColumnSums) {
    auto& w = *window_;
    EXPECT_EQ(w.Caption(), "Asiakkaan tuotteet : ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP64");
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible()) << "no customer, no build";
    EXPECT_TRUE(company_.MessageTexts().empty());

    w.Customer->RecordId = PartyId(101);
    w.Customer->NIMI = "Aalto Oy";
    w.UpdateTitle();
    EXPECT_EQ(w.InvoiceFilter(), "(Laskuasid = " + std::to_string(PartyId(101)) + ")");
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    testsupport::SaveScreenshot(w, "TUIR3Asiaktuote.png");

    // The stock choices leave out product 0: 5001 gives 7, 8 and 9 and 5005 gives 7, so 4 rows or
    // 3 products, with product 7 at 2 + 3 = 5. Taking in the two free rows makes 6 rows, or 4
    // totals with 1 + 2 = 3 under index 0. A quantity of 0.006 stays and 0.004 falls away, so the
    // cut lies between them.
    const struct {
        int choice;
        size_t rows;
        std::map<int32_t, double> quantities;  // per LISTA of the total choices
        const char* priceTitle;
    } cases[] = {
        {TDR3Asiaktuote::kStockRows, 4, {}, "Bruttohinta"},
        {TDR3Asiaktuote::kStockTotals, 3, {{7, 5}, {8, 1}, {9, 0.006}}, "Keskihinta"},
        {TDR3Asiaktuote::kAllRows, 6, {}, "Bruttohinta"},
        {TDR3Asiaktuote::kAllTotals, 4, {{0, 3}, {7, 5}, {8, 1}, {9, 0.006}}, "Keskihinta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // No build click follows: on an open report the choice itself has to rebuild, or the old
        // rows would be counted below.
        w.ChooseRows(c.choice, 0);
        const std::vector<Shown> rows = Rows();
        EXPECT_EQ(rows.size(), c.rows) << "no row of quantity 0.004, nothing not invoiced";
        double quantity = 0, sales = 0, margin = 0;
        for (const Shown& row : rows) {
            quantity += row.SUMMA1;
            sales += row.SUMMA4;
            margin += row.SUMMA5;
            if (!c.quantities.empty()) {
                // Fatal, since at() below would throw for an unknown product. The tolerance of
                // 1e-9 also shows that 0.006 is not rounded to two decimals.
                ASSERT_TRUE(c.quantities.count(row.LISTA)) << row.LISTA;
                EXPECT_NEAR(row.SUMMA1, c.quantities.at(row.LISTA), 1e-9);
            }
        }
        EXPECT_NEAR(w.Module->Total2, quantity, 1e-9);
        EXPECT_NEAR(w.Module->Total5, sales, 1e-6);
        EXPECT_NEAR(w.Module->Total6, margin, 1e-6);
        EXPECT_EQ(w.FooterText("TEKSTI4"), "Yhteensä");
        EXPECT_EQ(w.FooterText("SUMMA4"), DotToComma(FormatFixed(sales, 2)));
        EXPECT_EQ(w.FooterText("SUMMA5"), DotToComma(FormatFixed(margin, 2)));
        const ui::TDBGrid& grid = *w.GridForm->DBGrid;
        ASSERT_EQ(grid.ColumnCount(), 14);
        EXPECT_EQ(grid.Column(4).Title, c.priceTitle);
        // Column 11 is hidden, not removed, for totals: the count stays 14 and the column indexes
        // keep their meaning.
        EXPECT_EQ(grid.Column(11).Visible, !TDR3Asiaktuote::Totalled(c.choice)) << "Laskuno";
    }
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(CustomerProducts, TheWorkbookOfTheProductTotalsReadsBack) {
    auto& w = *window_;
    w.Customer->RecordId = PartyId(101);
    // Chosen before the first build, so the menu click is still needed to get a report.
    w.ChooseRows(TDR3Asiaktuote::kStockTotals, 1);
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    w.MenuTSahkoinen->Click();
    const std::string book = dir_.Path() + "/Asiakkaan_tuotteet.xlsx";
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> rows = freeformtestdata::WorkbookRows(book, dir_.Path());
    EXPECT_EQ(testsupport::SplitTitleLines(rows, 1).Titles, std::vector<std::string>{w.Caption()});
    std::string all;
    for (const std::string& row : rows) all += row + "\n";
    // Tuote 9 has just 0.006 pieces and must still reach the sheet.
    for (const char* expected : {"Tuotenumero", "Tuotenimi", "P-7", "Tuote 7", "P-8", "Tuote 9"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    EXPECT_EQ(all.find("Vapaa rivi"), std::string::npos) << "no rows without a product under this choice";
}

}  // namespace tuir3asiaktuote_test
