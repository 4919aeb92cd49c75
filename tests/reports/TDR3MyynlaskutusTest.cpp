// The invoicing and sales report data over the fixture company: one row per
// invoice or document, margins in euro with and without freight, customer
// groups by their whole code, and an order in both invoiced phases listed once
// without a message.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "SalesInvoiceFixture.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myynlaskutus.h"
#include "reportframework/TDR3Myynmyynti.h"

namespace tdr3myynlaskutus_test {

using namespace salesinvoicefixture;

class SalesInvoiceData : public ::testing::Test {
  protected:
    // Customers and documents are written anew for each test, so dropping a table in one of them
    // does not disturb the others.
    void SetUp() override {
        AddCustomers(company_);
        AddDocuments(MakeDocuments());
    }
    testsupport::NewCompany company_;
};

TEST_F(SalesInvoiceData, TheInvoicingReportListsEachInvoiceOnceInNumberOrderWithItsFreightAndMargin) {
    TDR3Myynlaskutus report(nullptr);
    report.Init("RAPT45", 1);
    // Called while the table is still closed: the empty filter has to return before it opens the
    // table or marks the report built.
    report.Build("");
    EXPECT_EQ(report.Built, 0) << "an empty filter does nothing";
    EXPECT_FALSE(report.KVLTable->Active());

    report.OpenIfClosed();
    report.Build(reportfilters::DayRangeFilter("Laskupaiva", Jan(1), Feb(28)));
    ASSERT_EQ(report.Built, 1);
    const std::vector<Row> rows = Rows(report);
    std::vector<int32_t> invoices;
    for (const Row& row : rows) invoices.push_back(row.LASKUNO);
    std::vector<int32_t> expected;
    for (int32_t n = 9001; n <= 9024; ++n) expected.push_back(n);
    // Together with 9001 to 9024 this makes 32 invoices. The vectors are compared in order, so a
    // wrong sequence or a repeated invoice fails as well.
    for (int32_t n : {9101, 9102, 9103, 9104, 9105, 9108, 9110, 9112}) expected.push_back(n);
    EXPECT_EQ(invoices, expected) << "phase 100, still invoicing, March and the orphan are left out";
    EXPECT_TRUE(company_.MessageTexts().empty()) << "the order in both phases gives no box";

    struct Case {
        int32_t lista;
        double sales, margin, freight, percent;
        int32_t group;
    };
    // Taken by position, so the second special document has to remain the dollar order 5102.
    const Document dollars = SpecialDocuments()[1];
    const double dollarSales = NetEuro(dollars);
    // A freight of 100 dollars at 5.5 markka is 550 markka, about 92.50 euro.
    const double dollarFreight = 100 * 5.5 / kMarkka;
    // Sales include freight, and the percentage is the margin over sales less freight: 5103 gives
    // 250 / (1100 - 100) = 25 %. For 5105 the freight equals the sales, so the base is 0 and so is
    // the percentage. The credit 5101 divides by the absolute base, which keeps the sign of the
    // margin: -100 / 500 = -20 %.
    const Case cases[] = {
        {5103, 1100, 250, 100, 25, 2},
        {5101, -500, -100, 0, -20, 1},
        {5104, 0, 30, 0, 0, 1},
        {5105, 100, 10, 100, 0, 1},
        {5110, 50, 5, 0, 10, 0},
        {5102, dollarSales, 150, dollarFreight, 150 * 100 / (dollarSales - dollarFreight), 300},
        {5001, 100, 20, 10, 20 * 100.0 / 90, 1},
    };
    for (const Case& c : cases) {
        const Row* row = Find(rows, c.lista);
        ASSERT_NE(row, nullptr) << c.lista;
        EXPECT_NEAR(row->LASKUSUMMA, c.sales, 1e-9) << c.lista;
        EXPECT_NEAR(row->SUMMA1, c.margin, 1e-9) << c.lista;
        EXPECT_NEAR(row->SUMMA3, c.freight, 1e-9) << c.lista;
        EXPECT_NEAR(row->SUMMA2, c.percent, 1e-9) << c.lista;
        EXPECT_EQ(row->LUKU1, c.group) << c.lista;
        // Holds for the dollar order too, since its amounts have been converted.
        EXPECT_EQ(row->VALUUTTA, "EUR");
    }
    const Row& eu = *Find(rows, 5103);
    EXPECT_EQ(eu.NIMI, "Clausen GmbH");
    EXPECT_EQ(eu.TEKSTI1, "MV");
    EXPECT_EQ(eu.LUKU2, 201);
    EXPECT_EQ(eu.LASKUPAIVA, int32_t(Jan(15)));

    // The window's totals cover exactly the rows shown.
    report.SumColumns(1 + 4 + 16);
    double sales = 0, margin = 0, freight = 0;
    for (const Row& row : rows) {
        // Each row is rounded to cents before it is added, so the total agrees with the figures on
        // screen. The freight of 5102 goes in as 92.50, not 92.503.
        sales += std::round(row.LASKUSUMMA * 100) / 100;
        margin += std::round(row.SUMMA1 * 100) / 100;
        freight += std::round(row.SUMMA3 * 100) / 100;
    }
    EXPECT_NEAR(report.Total1, sales, 1e-6);
    EXPECT_NEAR(report.Total2, margin, 1e-6);
    EXPECT_NEAR(report.Total4, freight, 1e-6);
}

TEST_F(SalesInvoiceData, AnEndDateAloneListsEveryInvoiceUpToThatDay) {
    TDR3Myynlaskutus report(nullptr);
    report.Init("RAPT45", 1);
    report.OpenIfClosed();
    // A start of 0 means no lower limit, not a period that begins at day 0 and fails.
    report.Build(reportfilters::DayRangeFilter("Laskupaiva", 0, Jan(4)));
    std::vector<int32_t> invoices;
    for (const Row& row : Rows(report)) invoices.push_back(row.LASKUNO);
    EXPECT_EQ(invoices, (std::vector<int32_t>{9001, 9002}));
}

TEST_F(SalesInvoiceData, TheSalesReportTakesEveryPhaseButTheProcessedOnesByOrderDate) {
    TDR3Myynmyynti report(nullptr);
    report.Init("RAPT46", 1);
    report.Build("");
    EXPECT_EQ(report.Built, 0);
    report.OpenIfClosed();
    report.Build(reportfilters::DayRangeFilter("Tilauspaiva", Jan(1), Feb(28)));
    ASSERT_EQ(report.Built, 1);
    const std::vector<Row> rows = Rows(report);
    std::set<int32_t> listed;
    for (const Row& row : rows) listed.insert(row.LISTA);
    EXPECT_EQ(listed.count(5106), 0u) << "processed";
    EXPECT_EQ(listed.count(5107), 1u) << "still being invoiced";
    EXPECT_EQ(listed.count(5001), 0u) << "ordered on 31.12.2024";
    EXPECT_EQ(listed.count(5111), 0u) << "ordered in March";
    EXPECT_EQ(rows.size(), 32u);
    // Strictly rising numbers also prove that no order is listed twice, not even the one found in
    // two phases.
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].LISTA, rows[i].LISTA) << "key order";

    const Row& credit = *Find(rows, 5101);
    EXPECT_NEAR(credit.LASKUSUMMA, -500, 1e-9);
    EXPECT_NEAR(credit.SUMMA2, -20, 1e-9);
    EXPECT_EQ(credit.LASKUPAIVA, int32_t(Jan(18))) << "the order date";
    EXPECT_EQ(credit.NIMI, "Berg Ab");
    EXPECT_EQ(credit.TEKSTI1, "MV");
    EXPECT_EQ(Find(rows, 5102)->LUKU1, 300);
    EXPECT_EQ(Find(rows, 5110)->LUKU1, 0);
    EXPECT_EQ(Find(rows, 5104)->SUMMA2, 0);
    // Not invoiced yet, so the row is listed with invoice number 0.
    EXPECT_EQ(Find(rows, 5107)->LASKUNO, 0);
    EXPECT_TRUE(company_.MessageTexts().empty());
}

// Enough customers that the codes come first from searches, then from one
// read of the register: both give the stored code, 0 for a number no one has.
TEST(CustomerGroupCodes, EveryNumberGetsItsStoredCodeBeforeAndAfterTheRegisterIsReadWhole) {
    testsupport::NewCompany company;
    // Three times the limit, so the change from single searches to reading the register falls
    // inside the first pass.
    const int customers = 3 * CustomerGroupCodes::kLookupsBeforeReadingAll;
    // Every fifth customer has code 0, the others 100 to 106: number 8 gives 101 and number 10
    // gives 0. A stored 0 thus looks the same as an unknown number.
    auto groupOf = [](int number) { return number % 5 == 0 ? 0 : 100 + number % 7; };
    for (int number = 1; number <= customers; ++number)
        company.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, SIDOSLAJITUNNUS, AKTIIVI, TILA, "
            "TAPAHTUMA) VALUES (" +
            std::to_string(1000 + number) + ", 'A" + std::to_string(100000 - number) + "', " +
            std::to_string(number) + ", 100, " + std::to_string(groupOf(number)) + ", 0, 0, 1)");
    CustomerGroupCodes codes;
    // Numbers out of order, unknown ones among them, and every one asked twice.
    std::vector<int> asked;
    // Steps of 37 visit each number from 1 to customers once, in mixed order, as long as customers
    // is not a multiple of 37.
    for (int k = 0; k < customers; ++k) asked.push_back(1 + (k * 37) % customers);
    // Puts numbers above the last customer among the known ones. The list grows with each insert,
    // so position k always exists.
    for (int k = 0; k < customers; k += 10) asked.insert(asked.begin() + k, customers + 1 + k);
    asked.insert(asked.begin() + 3, 0);
    asked.push_back(0);
    for (int pass = 0; pass < 2; ++pass)
        for (const int number : asked)
            EXPECT_EQ(codes.Of(number), number >= 1 && number <= customers ? groupOf(number) : 0)
                << number << " pass " << pass;
}

TEST(MarginPercent, TheDivisorIsTheAbsoluteBaseAndAZeroBaseGivesZero) {
    struct Case {
        double margin, base, percent;
    };
    // -50 over -200 and over 200 both give -25, so the sign comes from the margin alone. A base of
    // 0.004 rounds to 0.00 and counts as zero, which avoids a huge percentage.
    const Case cases[] = {{-50, -200, -25}, {-50, 200, -25}, {50, 200, 25}, {99, 0.004, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(TDR3Raportti::MarginPercent(c.margin, c.base), c.percent, 1e-9)
            << c.margin << " " << c.base;
}

}  // namespace tdr3myynlaskutus_test

namespace tdr3myynlaskutus_test {

// The phase tables still list the orders, but their headers cannot be read. The build has to stop
// at the first failure: one message in total rather than one for each order, and Building() back
// to false so that the report is not left busy.
TEST_F(SalesInvoiceData, AMissingHeaderTableEndsTheBuildUnbuiltWithOneMessage) {
    company_.Exec("DROP TABLE \"myyntila.db\"");
    TDR3Myynlaskutus report(nullptr);
    report.Init("RAPT45", 1);
    report.OpenIfClosed();
    report.Build(reportfilters::DayRangeFilter("Laskupaiva", Jan(1), Feb(28)));
    EXPECT_EQ(report.Built, 0);
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_FALSE(report.Building()) << "the build scope ended";
}

}  // namespace tdr3myynlaskutus_test
