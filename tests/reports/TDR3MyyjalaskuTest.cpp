// The invoice lists of a customer and of a salesperson, a salesperson's months
// beside the year before and a salesperson's products, over the fixture
// company: totals always equal the rows listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SalesInvoiceFixture.h"
#include "dbengine/components/TQDBTable.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Asiaklasku.h"
#include "reportframework/TDR3Myyjalasku.h"
#include "reportframework/TDR3Myyjamyynti.h"
#include "reportframework/TDR3Myyjatuote.h"

namespace tdr3myyjalasku_test {

using namespace salesinvoicefixture;

// Ends before invoice 9111 of 3 March, which belongs to customer 101 and salesperson 11.
const std::string kJanFeb = reportfilters::DayRangeFilter("Laskupaiva", Jan(1), Feb(28));

// Keeps the order and any repeats of the rows, so comparing the result also checks sorting and
// double listing.
std::vector<int32_t> Invoices(const std::vector<Row>& rows) {
    std::vector<int32_t> invoices;
    for (const Row& row : rows) invoices.push_back(row.LASKUNO);
    return invoices;
}

class SalespersonData : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCustomers(company_);
        // This also adds the phase row of invoice 9109 for customer 101, which has no header. None
        // of the expected lists below contains it.
        AddDocuments(MakeDocuments());
    }
    testsupport::NewCompany company_;
};

TEST_F(SalespersonData, ACustomersInvoicesComeByBillingOrByDeliveryWithTotalsOfTheRows) {
    TDR3Asiaklasku report(nullptr);
    report.Init("RAPT62", 1);
    report.Build("");
    EXPECT_EQ(report.Built, 0);
    report.OpenIfClosed();
    report.Build("(Laskuasid = " + std::to_string(PartyId(101)) + ") AND " + kJanFeb);
    ASSERT_EQ(report.Built, 1);
    std::vector<Row> rows = Rows(report);
    // The ordinary documents repeat their customers every six, and 101 stands first and fifth,
    // hence 9001, 9005, 9007, 9011 and so on. 9104 and 9112 are the special ones billed to 101.
    // Document 5106 has no invoice and is absent.
    EXPECT_EQ(Invoices(rows),
              (std::vector<int32_t>{9001, 9005, 9007, 9011, 9013, 9017, 9019, 9023, 9104, 9112}));
    double sales = 0, margin = 0;
    for (const Row& row : rows) {
        sales += row.LASKUSUMMA;
        margin += row.SUMMA1;
    }
    EXPECT_NEAR(report.Total1, sales, 1e-6);
    EXPECT_NEAR(report.Total2, margin, 1e-6);
    // The total percent is worked out from the summed margin and sales, not as an average of the
    // rows' percents.
    EXPECT_NEAR(report.Total3, margin * 100 / sales, 1e-9);
    // Document 5112 is delivered to 105 but billed to 101, so the row shows the delivery
    // customer's name beside the billed customer's number in LUKU2.
    const Row& viaOther = *Find(rows, 5112);
    EXPECT_EQ(viaOther.NIMI, "Aalto Oy Tampere") << "the delivery name";
    EXPECT_EQ(viaOther.TEKSTI1, "AK");
    EXPECT_EQ(viaOther.LUKU2, 101);
    // The document has a margin of 30 on sales of 0, where a plain division would have no finite
    // result; the percent is 0 instead.
    EXPECT_EQ(Find(rows, 5104)->SUMMA2, 0) << "zero sales";

    report.Reset();
    report.Build("(Toimasid = " + std::to_string(PartyId(105)) + ")");
    EXPECT_EQ(Invoices(Rows(report)), (std::vector<int32_t>{9112}));

    // A credit note alone: the percent keeps the margin's sign.
    report.Reset();
    // Margin -100 over sales -500 would give +20 by plain division. The expected -20 means that
    // the sales count by their size, so a loss stays negative.
    report.Build("(Laskuasid = " + std::to_string(PartyId(102)) + ") AND (Laskupaiva = '2025-01-20')");
    // The assignment replaces the rows that viaOther refers to, so that reference must not be used
    // from here on.
    rows = Rows(report);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].SUMMA2, -20, 1e-9);
    EXPECT_NEAR(report.Total3, -20, 1e-9);
}

TEST_F(SalespersonData, ASalespersonsInvoicesListAnOrderInBothPhasesOnceAndTotalItOnce) {
    TDR3Myyjalasku report(nullptr);
    report.Init("RAPT71", 1);
    report.OpenIfClosed();
    report.Build("(Myyjaid = 12) AND " + kJanFeb);
    ASSERT_EQ(report.Built, 1);
    const std::vector<Row> rows = Rows(report);
    std::vector<int32_t> expected;
    // Odd positions in the ordinary documents go to salesperson 12, which gives the even invoice
    // numbers 9002 to 9024. Document 5107 is his too but is still being invoiced, so it is not
    // listed.
    for (int32_t n = 9002; n <= 9024; n += 2) expected.push_back(n);
    for (int32_t n : {9102, 9104, 9108, 9112}) expected.push_back(n);
    EXPECT_EQ(Invoices(rows), expected);
    double sales = 0, margin = 0;
    for (const Row& row : rows) {
        sales += row.LASKUSUMMA;
        margin += row.SUMMA1;
    }
    // Invoice 9108 has a row in both phase tables. The listed rows hold it once, so a total that
    // counted it twice would differ from their sum.
    EXPECT_NEAR(report.Total1, sales, 1e-6);
    EXPECT_NEAR(report.Total2, margin, 1e-6);
    EXPECT_TRUE(company_.MessageTexts().empty());

    report.Reset();
    // No staff member has the id 99. A build that finds nothing still counts as built, with no
    // rows and a zero total.
    report.Build("(Myyjaid = 99)");
    EXPECT_EQ(report.Built, 1);
    EXPECT_TRUE(Rows(report).empty());
    EXPECT_EQ(report.Total1, 0);
}

TEST_F(SalespersonData, MonthsAddTheEarlierYearIntoTheSameRowsAndAMonthWithoutARowGetsOne) {
    // A year earlier: February 2024 for Virtanen.
    AddDocument(Document{4001, 8001, 210, 101, 101, 0, vcl::EncodeDate(2024, 2, 5), 1600, 384, 100, 0});
    TDR3Myyjamyynti report(nullptr);
    report.Init("RAPT72", 1);
    report.Reset();
    // Makes rows for January and February only. The March row in the result comes from the build
    // itself, when it meets invoice 9111.
    report.AddMonthRows(2, Jan(1));
    report.Build("(Myyjaid = 11) AND " +
                     reportfilters::DayRangeFilter("Laskupaiva", Jan(1), vcl::EncodeDate(2025, 3, 31)),
                 0);
    // The last argument, 1, sends the sums to the earlier-year columns SUMMA4 and SUMMA5. February
    // 2024 lands in the row of February 2025 and adds no row of its own.
    report.Build(
        "(Myyjaid = 11) AND " + reportfilters::DayRangeFilter("Laskupaiva", vcl::EncodeDate(2024, 1, 1),
                                                              vcl::EncodeDate(2024, 12, 31)),
        1);
    ASSERT_EQ(report.Built, 1);
    const std::vector<Row> rows = Rows(report);
    ASSERT_EQ(rows.size(), 3u);
    struct Case {
        int32_t month;
        double sales, margin, earlierSales, earlierMargin;
    };
    // Sales are net of VAT, and freight is not taken off. January: ordinary documents 900, credit
    // note -500, EU invoice 1100 and the unknown customer's 50 make 1550. February: 1620 and 100
    // make 1720.
    const Case cases[] = {{1, 1550, 305, 0, 0}, {2, 1720, 232, 1600, 100}, {3, 70, 7, 0, 0}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(rows[i].LISTA, 2025);
        EXPECT_EQ(rows[i].RIVI, c.month);
        EXPECT_EQ(rows[i].VALUUTTA, "EUR");
        EXPECT_NEAR(rows[i].LASKUSUMMA, c.sales, 1e-6) << c.month;
        EXPECT_NEAR(rows[i].SUMMA1, c.margin, 1e-6) << c.month;
        EXPECT_NEAR(rows[i].SUMMA4, c.earlierSales, 1e-6) << c.month;
        EXPECT_NEAR(rows[i].SUMMA5, c.earlierMargin, 1e-6) << c.month;
    }
    EXPECT_NEAR(report.Total1, 1550 + 1720 + 70, 1e-6);
    EXPECT_NEAR(report.Total2, 305 + 232 + 7, 1e-6);
    EXPECT_NEAR(report.Total5, 1600, 1e-6);
    EXPECT_NEAR(report.Total6, 100, 1e-6);

    auto& t = *report.KVLTable;
    t.First();
    EXPECT_NEAR(t.FieldByName("KATEPROS")->AsFloat(), 305 * 100.0 / 1550, 1e-9);
    EXPECT_TRUE(t.FieldByName("MUUTOS")->IsNull()) << "no sales a year earlier";
    t.Next();
    // The change is against the year before: (1720 - 1600) / 1600 is 7.5 percent. The field is
    // computed for the current row, so the cursor has to stand on February.
    EXPECT_NEAR(t.FieldByName("MUUTOS")->AsFloat(), 7.5, 1e-9);
    EXPECT_EQ(t.FieldByName("MUUTOS")->DisplayText(), "7,5");
}

TEST_F(SalespersonData, ProductsSumQuantitiesAndSalesAndAverageThePrice) {
    TDB1AMyynrivi lines(nullptr, true);
    struct Line {
        int32_t list;
        int16_t position;
        int32_t product;
        double quantity, unitEuro;
    };
    // Both documents belong to salesperson 11, one in receivables and one paid, so product 7 has
    // to be summed across the two phases. Product 0 marks a text row.
    const Line kLines[] = {
        {5103, 1, 7, 3, 10.00}, {5103, 2, 0, 1, 5.00}, {5105, 1, 7, 2, 12.50}, {5105, 2, 8, 1, 4.00}};
    for (const Line& l : kLines) {
        COB1Myynrivi line;
        line.Lista = l.list;
        line.Rivi = l.position;
        line.Tuoteindex = l.product;
        line.Tuotenumero = l.product == 0 ? "" : "P-" + std::to_string(l.product);
        line.Tuotenimi = l.product == 0 ? "Teksti" : "Tuote " + std::to_string(l.product);
        line.Maara = l.quantity;
        // Prices are stored in markka, so 10.00 euro goes in as 59.4573, while the report's sums
        // are expected in euro.
        line.Hinta = l.unitEuro * kMarkka;
        line.Kerroin = 1;
        ASSERT_EQ(lines.AppendFromObject(&line), 0);
    }
    TDR3Myyjatuote report(nullptr);
    report.Init("RAPT73", 1);
    report.OpenIfClosed();
    report.Build("(Myyjaid = 11)");
    ASSERT_EQ(report.Built, 1);
    const std::vector<Row> rows = Rows(report);
    ASSERT_EQ(rows.size(), 2u) << "the text row is not listed";
    EXPECT_EQ(rows[0].NIMI, "P-7");
    EXPECT_EQ(rows[0].TEKSTI1, "Tuote 7");
    EXPECT_NEAR(rows[0].SUMMA1, 5, 1e-9);
    // 3 x 10.00 and 2 x 12.50 make 55 for 5 pieces.
    EXPECT_NEAR(rows[0].SUMMA4, 55, 1e-9);
    EXPECT_EQ(rows[1].NIMI, "P-8");
    // 55 and 4 make 59; the text row's 5.00 is left out of the total as well as the list.
    EXPECT_NEAR(report.Total5, 59, 1e-9);
    auto& t = *report.KVLTable;
    t.First();
    // The average is weighted by quantity: 55 / 5 is 11, where the plain mean of the two prices
    // would be 11.25.
    EXPECT_NEAR(t.FieldByName("KESKIHINTA")->AsFloat(), 11, 1e-9);
    EXPECT_EQ(t.FieldByName("KESKIHINTA")->DisplayText(), "11,00");
}

}  // namespace tdr3myyjalasku_test
