// A salesperson's customers driven offscreen: one row per delivery customer of
// the salesperson's invoices, by name, with footer totals equal to the column
// sums and the number of invoices.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SalesInvoiceFixture.h"
#include "common/Ckvl3lib.h"
#include "data/DO3Henkkunta.h"
#include "forms/FormWindowState.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myyjaasiakas.h"
#include "reports/windows/TUIR3Myyjaasiakas.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3myyjaasiakas_test {

using namespace salesinvoicefixture;

// Builds a salesperson's customer report for January and compares it with sums worked out from the
// same fixture documents. The expected figures are gathered per delivery customer in a map, the
// result rows are looked up in it by LISTA, and the footer sums are compared with those of the
// rows read. The window needs a salesperson before it builds; an earlier click leaves the grid
// hidden.
struct Expected {
    double sales = 0, margin = 0;
    int invoices = 0;
};

TEST(SalespersonCustomers, OneRowPerDeliveryCustomerByNameWithTotalsOfTheColumns) {
    testsupport::NewCompany company;
    testsupport::TempDir dir("salesperson-customers");
    AddCustomers(company);
    AddDocuments(MakeDocuments());
    SetWindowStatePath(dir.Path() + "/QrvIkkuna");
    ui::TForm owner;
    std::unique_ptr<TUIR3Myyjaasiakas> window(ui::CreateForm<TUIR3Myyjaasiakas>(&owner));
    auto& w = *window;
    EXPECT_EQ(w.Caption(), "Myyjän asiakkaat");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP70");
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible()) << "no salesperson, no build";

    // Matti Virtanen in January.
    w.Salesperson->RecordId = kStaff[0].id;
    w.StartDate = Jan(1);
    w.EndDate = Jan(31);
    // The 11 is the id of entry 0 of kStaff, the same seller index 0 that the loop below selects.
    EXPECT_EQ(w.InvoiceFilter(),
              "(Myyjaid = 11) AND " + reportfilters::DayRangeFilter("Laskupaiva", Jan(1), Jan(31)));
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    testsupport::SaveScreenshot(w, "TUIR3Myyjaasiakas.png");

    std::map<int32_t, Expected> expected;
    int invoices = 0;
    for (const Document& d : MakeDocuments()) {
        // Repeats the report's selection on the raw documents: phase 200 or 210, this seller, and
        // both end days included.
        if ((d.phase != 200 && d.phase != 210) || d.seller != 0 || d.day < Jan(1) || d.day > Jan(31))
            continue;
        Expected& e = expected[PartyId(d.delivery)];
        e.sales += NetEuro(d);
        e.margin += d.margin;
        ++e.invoices;
        ++invoices;
    }
    const std::vector<Row> rows = Rows(*w.Module);
    ASSERT_EQ(rows.size(), expected.size());
    double sales = 0, margin = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].NIMI);
        // Equal names may follow each other.
        if (i > 0) {
            EXPECT_LE(rows[i - 1].NIMI, rows[i].NIMI) << "by name";
        }
        // A customer with no expected invoices makes at() throw, which fails the test.
        const Expected& e = expected.at(rows[i].LISTA);
        EXPECT_NEAR(rows[i].LASKUSUMMA, e.sales, 0.011);
        EXPECT_NEAR(rows[i].SUMMA1, e.margin, 0.011);
        EXPECT_EQ(rows[i].LUKU1, e.invoices);
        sales += rows[i].LASKUSUMMA;
        margin += rows[i].SUMMA1;
    }
    EXPECT_EQ(w.FooterText("NIMI"), "Yhteensä");
    // Summed from the rows as read, so the footer must agree with them to the cent; the invoice
    // count comes from the documents instead.
    EXPECT_EQ(w.FooterText("LASKUSUMMA"), DotToComma(FormatFixed(sales, 2)));
    EXPECT_EQ(w.FooterText("SUMMA1"), DotToComma(FormatFixed(margin, 2)));
    EXPECT_EQ(w.FooterText("LUKU1"), std::to_string(invoices));
    EXPECT_TRUE(company.MessageTexts().empty());
}

}  // namespace tuir3myyjaasiakas_test
