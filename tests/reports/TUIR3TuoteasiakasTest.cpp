// The customers of one product: invoice rows or one row per delivery customer
// with the average price, rows below 0.005 left out, sorting without a rebuild,
// and the workbook read back.
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TDR3TuoteryhtuoFixture.h"
#include "platform/vcl/TFields.h"
#include "reportframework/TDR3Tuoteasiakas.h"
#include "reports/windows/TUIR3Tuoteasiakas.h"
#include "support/ReportWorkbook.h"
#include "support/ShownGrid.h"
#include "support/WindowDriving.h"

namespace tuir3tuoteasiakas_test {
namespace {

using namespace product_reports_test;
using salesinvoicefixture::PartyId;

// Builds the customer report of one product and checks the same figures at three levels: the
// report table, the grid as painted and the exported workbook. Open hands the window its period
// and product and then builds the report, so both tests start from a finished list in window_.
// Rows reads that list back as records through the window's module. The first test then switches
// the same window between itemised and summed rows, while the second exports a single month.
class CustomersOfAProduct : public ProductReports {
  protected:
    // Dates and product must be set before the click, which builds the report from them. With 0
    // for both dates the period is open, and June's invoice is then included.
    void Open(double start, double end) {
        window_.reset(ui::CreateForm<TUIR3Tuoteasiakas>(&owner_));
        window_->StartDate = start;
        window_->EndDate = end;
        auto product = std::make_unique<COB1Tuotteet>();
        product->TuoteID = 31;
        product->Ryhmaindex = "AB";
        product->Tuotenumero = "RUUVI";
        product->Tuotenimi = "Ruuvi";
        // Ownership of the product passes to the window, so the local pointer is empty from here
        // on.
        window_->ChooseProduct(std::move(product));
        window_->MenuTMuodosta->Click();
    }
    // ReadInto fills the record from the table's current row. The check is an EXPECT because the
    // fatal ASSERT macros cannot be used in a function that returns a value.
    std::deque<DO3Raportti> Rows() {
        std::deque<DO3Raportti> rows;
        auto& t = *window_->Module->KVLTable;
        for (t.First(); !t.Eof(); t.Next()) {
            rows.emplace_back();
            EXPECT_EQ(window_->Module->ReadInto(&rows.back()), 0);
        }
        return rows;
    }
    // As a member of this class it is destroyed before the inherited owner_ it was created with.
    std::unique_ptr<TUIR3Tuoteasiakas> window_;
};

TEST_F(CustomersOfAProduct, InvoiceRowsAndCustomerTotals) {
    Open(0, 0);
    ASSERT_TRUE(window_->GridVisible());
    // Every invoiced row of the product but the one of 0.004, by customer name.
    const testsupport::ShownGrid painted = testsupport::ReadShownGrid(*window_->GridForm->DBGrid);
    std::vector<std::pair<std::string, std::string>> itemised;
    // Cells are picked by column title, so the check survives a change in column order, and at()
    // throws if a row is too short.
    for (const std::vector<std::string>& row : painted.Rows)
        itemised.emplace_back(row.at(painted.Column("Asiakas")), row.at(painted.Column("Määrä")));
    const std::vector<std::pair<std::string, std::string>> expected = {{"Aalto Oy", "2,00"},
                                                                       {"Aalto Oy", "3,00"},
                                                                       {"Aalto Oy", "1,00"},
                                                                       {"Aalto Oy Tampere", "5,00"},
                                                                       {"Berg Ab", "1,00"}};
    ASSERT_EQ(itemised.size(), expected.size());
    // A multiset ignores the order among one customer's rows but still counts repeats, so a row
    // listed twice could not pass as one.
    std::multiset<std::pair<std::string, std::string>> got(itemised.begin(), itemised.end());
    EXPECT_EQ(got, (std::multiset<std::pair<std::string, std::string>>(expected.begin(), expected.end())));
    // The tight tolerance proves the small row is left out: with it the total would be 12.004,
    // which the footer would still show as 12,00.
    EXPECT_NEAR(window_->Module->Total2, 12, 1e-9);
    // 2 + 3 + 1 + 5 and June's 1.
    EXPECT_EQ(testsupport::ReadShownGrid(*window_->GridForm->DBGrid).FooterOf("Määrä"), "12,00");
    testsupport::SaveScreenshot(*window_, "TUIR3Tuoteasiakas.png");

    // Summed: one row per delivery customer, the average price its sum over its quantity.
    window_->ChooseRowsAndSort(1, 0);
    const std::deque<DO3Raportti> summed = Rows();
    ASSERT_EQ(summed.size(), 3u);
    EXPECT_EQ(summed[0].LISTA, PartyId(101));
    EXPECT_NEAR(summed[0].SUMMA1, 6, 1e-9);
    EXPECT_NEAR(summed[0].SUMMA2, summed[0].SUMMA4 / 6, 1e-9);
    EXPECT_NEAR(summed[0].SUMMA3, summed[0].SUMMA2, 1e-9);
    // The margin percentage comes from the summed amounts, 57.98 / 60 * 100 = 96.63, shown below
    // as 96,6.
    EXPECT_NEAR(summed[0].SUMMA6, summed[0].SUMMA5 / summed[0].SUMMA4 * 100, 1e-9);
    // Aalto Oy took 2 and 3 * 59.46 mk = 20.00 and 30.00 and in June 59.46 mk = 10.00: 60.00 for 6,
    // 10.00 a piece, with the margins 19.33 + 28.99 + 57.46 mk = 9.66, 57.98, 96.6 %.
    EXPECT_NEAR(summed[0].SUMMA4, 60, 1e-9);
    // Holds only if each row is rounded to cents before summing. Converting all six pieces at
    // once, 6 * 57.46 mk, gives about 57.984 and would miss the tolerance.
    EXPECT_NEAR(summed[0].SUMMA5, 57.98, 1e-9);
    const testsupport::ShownGrid shownSums = testsupport::ReadShownGrid(*window_->GridForm->DBGrid);
    ASSERT_EQ(shownSums.Rows.size(), 3u);
    EXPECT_EQ(shownSums.Cells("Asiakas").at(0), "Aalto Oy");
    EXPECT_EQ(shownSums.Cells("Määrä").at(0), "6,00");
    EXPECT_EQ(shownSums.Cells("Keskihinta").at(0), "10,00");
    EXPECT_EQ(shownSums.Cells("Yhteensä").at(0), "60,00");
    EXPECT_EQ(shownSums.Cells("Katesumma").at(0), "57,98");
    EXPECT_EQ(shownSums.Cells("Kate %").at(0), "96,6");
    EXPECT_EQ(shownSums.Cells("Asiakas").at(1), "Aalto Oy Tampere");
    EXPECT_EQ(summed[1].LISTA, PartyId(105)) << "the delivery customer, not the billed one";
    // Column 2 changes its title with the layout: itemised it is Bruttohinta, as the workbook's
    // heading row shows.
    EXPECT_EQ(window_->GridForm->DBGrid->Column(2).Title, "Keskihinta");
    // Counted from 0, column 10 is Laskuno in the workbook's headings. A summed row can span
    // several invoices, so it has no single number to show.
    EXPECT_FALSE(window_->GridForm->DBGrid->Column(10).Visible);

    // By invoice number, only re-sorted.
    window_->ChooseRowsAndSort(0, 2);
    // The first call also leaves the summed layout. Repeating the same choice must neither lose
    // nor double rows.
    window_->ChooseRowsAndSort(0, 2);
    EXPECT_EQ(testsupport::ReadShownGrid(*window_->GridForm->DBGrid).Cells("Laskuno"),
              (std::vector<std::string>{"9701", "9701", "9702", "9703", "9705"}));
    // DisplayText belongs to the current row, so the cursor is moved to the first one, whose
    // quantity is 2.
    window_->Module->KVLTable->First();
    EXPECT_EQ(window_->Module->KVLTable->FieldByName("SUMMA1")->DisplayText(), "2,00")
        << "formats kept by a sort";
}

TEST_F(CustomersOfAProduct, TheWorkbookReadsBack) {
    Open(Day(2024, 4, 1), Day(2024, 4, 30));
    ASSERT_TRUE(window_->GridVisible());
    window_->MenuTSahkoinen->Click();
    const std::vector<std::string> all = WorkbookRows(dir_.File("Tuotteen_asiakkaat.xlsx"));
    const testsupport::ReportWorkbookRows sheet = testsupport::SplitTitleLines(all, 2);
    // Checked fatally because both title lines are indexed right after.
    ASSERT_EQ(sheet.Titles.size(), 2u);
    EXPECT_EQ(sheet.Titles[0], window_->Caption());
    EXPECT_NE(sheet.Titles[1].find("Aikavälillä : 1.4.2024 - 30.4.2024"), std::string::npos)
        << sheet.Titles[1];
    const std::vector<std::string>& rows = sheet.Grid;
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(
        rows.front(),
        "Asiakas|Määrä|Bruttohinta|Alv %|Alen.|Nettohinta|Yhteensä|Katesumma|Kate %|Val.|Laskuno|Laskupäivä");
    // The workbook text has a decimal point, 5.00, where the painted grid has a comma, 5,00.
    EXPECT_TRUE(AnyContains(rows, "Aalto Oy Tampere|5.00|"));
    EXPECT_TRUE(AnyContains(rows, "Berg Ab|1.00|"));
    EXPECT_FALSE(AnyContains(rows, "9705")) << "June is outside the period";
    // The totalled columns: quantity 2 + 3 + 1 + 5 = 11; sales 2 * 59.46 mk = 20.00, 3 * 59.46 mk
    // = 30.00, 65 mk = 10.93 and 5 * 59.46 mk = 50.00, 110.93 in all; margins over the cost of 2 mk
    // 2 * 57.46 mk = 19.33, 3 * 57.46 mk = 28.99, 63 mk = 10.60 and 5 * 57.46 mk = 48.32, 107.24.
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*window_->GridForm->DBGrid);
    EXPECT_EQ(shown.FooterOf("Asiakas"), "Yhteensä");
    EXPECT_EQ(shown.FooterOf("Määrä"), "11,00");
    EXPECT_EQ(shown.FooterOf("Yhteensä"), "110,93");
    EXPECT_EQ(shown.FooterOf("Katesumma"), "107,24");
    // The four empty cells after the quantity are Bruttohinta, Alv %, Alen. and Nettohinta, which
    // carry no total.
    const std::string totals = "Yhteensä|11.00|||||110.93|107.24|";
    EXPECT_TRUE(AnyContains(rows, totals)) << totals;
}

}  // namespace
}  // namespace tuir3tuoteasiakas_test
