// The order stock over a company with orders in each waiting phase, a sample
// and an invoiced order: the phase mask picks the phases, by order one row per
// order with its phase name, by product per row or summed per product with the
// free rows apart or together.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "TDR3MyyntlktilausFixture.h"
#include "common/Ckvl4struc.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TKVL1AFRQuery.h"
#include "platform/legacydb/TQuery.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myyntlktilaus.h"

namespace tdr3myyntlktilaus_test {

using namespace salesinvoicefixture;
using namespace orderstockfixture;

// Each test gets a new company with the same customers and orders, so expected rows can be written
// out as constants.
class OrderStockData : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCustomers(company_);
        AddStockOrders();
    }
    testsupport::NewCompany company_;
};

TEST_F(OrderStockData, ByOrderTheMaskPicksThePhasesAndEachOrderShowsItsPhase) {
    TDR3Myyntlktilaus report(nullptr);
    report.Init("RAPT47", 1);
    struct Case {
        int32_t mask;
        std::map<int32_t, std::string> orders;  // list -> phase name
    };
    // Each bit of the mask stands for one phase: 1 for phase 10, 2 for 20, 4 for 30 and 8 for 40.
    // The default covers the first three, so order 7004 appears only with 15. A mask of 0 is a
    // valid build with no rows.
    const Case cases[] = {
        {kOrderStockDefaultMask, {{7001, "Lähetys"}, {7002, "Jälk.toim"}, {7003, "Lask.lupa"}}},
        {1 + 2, {{7001, "Lähetys"}, {7002, "Jälk.toim"}}},
        {4, {{7003, "Lask.lupa"}}},
        {15, {{7001, "Lähetys"}, {7002, "Jälk.toim"}, {7003, "Lask.lupa"}, {7004, "Laskutus"}}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        report.Reset();
        report.Build("", c.mask);
        ASSERT_EQ(report.Built, 1);
        std::map<int32_t, std::string> seen;
        double sales = 0, margin = 0;
        auto& t = *report.KVLTable;
        DO3Raportti row;
        for (t.First(); !t.Eof(); t.Next()) {
            ASSERT_EQ(report.ReadInto(&row), 0);
            seen[row.LISTA] = row.TEKSTI2;
            EXPECT_EQ(row.LUKU1, row.LISTA + 100) << "delivery note number";
            sales += row.LASKUSUMMA;
            margin += row.SUMMA1;
        }
        EXPECT_EQ(seen, c.orders) << "samples and invoiced orders never count";
        EXPECT_NEAR(report.Total1, sales, 0.005);
        EXPECT_NEAR(report.Total2, margin, 0.005);
        // With mask 0 both sums are 0, so this also covers the percentage of an empty report.
        EXPECT_NEAR(report.Total3, TDR3Raportti::MarginPercent(margin, sales), 1e-6);
    }

    // The first order in detail: its sum without VAT and margin in euro.
    report.Reset();
    // Mask 1 leaves order 7001 alone in the table, so the current row after the build is the one
    // to read.
    report.Build("", 1);
    DO3Raportti row;
    ASSERT_EQ(report.ReadInto(&row), 0);
    EXPECT_EQ(row.NIMI, "Aalto Oy");
    EXPECT_EQ(row.TEKSTI1, "MV");
    EXPECT_EQ(row.LASKUPAIVA, int32_t(Jan(5)));
    // The nearly zero row is included here, 35.099 in all, although the product report leaves it
    // out.
    EXPECT_NEAR(row.LASKUSUMMA, 3 * 10 + 5 + 0.001 * 99, 0.01);
    EXPECT_NEAR(row.SUMMA2, row.SUMMA1 * 100 / row.LASKUSUMMA, 1e-6);
}

TEST_F(OrderStockData, ThePeriodAndTheCustomerNarrowEveryPhase) {
    TDR3Myyntlktilaus report(nullptr);
    report.Init("RAPT48", 1);
    // Both ends of the period belong to it: the orders of the 6th and the 8th are listed, the one
    // of the 5th isn't.
    report.Build(reportfilters::DayRangeFilter("Tilapaiva", Jan(6), Jan(8)), 15);
    std::vector<int32_t> lists;
    for (const Row& r : Rows(report)) lists.push_back(r.LISTA);
    EXPECT_EQ(lists, (std::vector<int32_t>{7002, 7003, 7004}));
    report.Reset();
    // Customer 101 also has orders 7005 and 7006, but they are outside the four phases and must
    // not appear even with mask 15.
    report.Build("(ToimasID = " + std::to_string(PartyId(101)) + ")", 15);
    lists.clear();
    for (const Row& r : Rows(report)) lists.push_back(r.LISTA);
    EXPECT_EQ(lists, (std::vector<int32_t>{7001, 7003}));
}

struct ProductRow {
    int32_t lista, rivi;
    std::string nimi;
    double quantity, netPrice, sum;
    int32_t day;
};

// Picks out the columns the product report uses: SUMMA1 is the quantity, SUMMA3 the net unit price
// and SUMMA4 the row sum. Failures are reported with EXPECT because ASSERT can't return from a
// function with a result.
std::vector<ProductRow> ProductRows(TDR3Raportti& report) {
    std::vector<ProductRow> rows;
    auto& t = *report.KVLTable;
    DO3Raportti o;
    for (t.First(); !t.Eof(); t.Next()) {
        EXPECT_EQ(report.ReadInto(&o), 0);
        rows.push_back({o.LISTA, o.RIVI, o.NIMI, o.SUMMA1, o.SUMMA3, o.SUMMA4, o.LASKUPAIVA});
    }
    return rows;
}

TEST_F(OrderStockData, ByProductTheRowModeListsOrSumsTheRows) {
    TDR3Myyntlktuote report(nullptr);
    report.Init("RAPT49", 1);
    struct Expect {
        int32_t lista;
        std::string nimi;
        double quantity, netPrice, sum;
    };
    struct Case {
        int32_t mode;
        std::vector<Expect> rows;  // in key order
    };
    // Modes 0 and 1 leave the free rows out, 2 and 3 include them; 1 and 3 sum the rows. For P-7
    // that is 3 * 10 + 2 * 12.5 = 55 over 5 pieces, an average of 11, and for the free rows 1 * 5
    // + 2 * 7 = 19 over 3. Mode 4 is built but lists nothing.
    const Case cases[] = {
        // Per row, keys from the counter; the nearly zero quantity is left out.
        {0, {{7, "P-7", 3, 10, 30}, {7, "P-7", 2, 12.5, 25}, {8, "P-8", 1, 20, 20}, {8, "P-8", 4, 20, 80}}},
        // Summed per product: the average net unit price.
        {1, {{7, "P-7", 5, 11, 55}, {8, "P-8", 5, 20, 100}}},
        {2,
         {{1, "", 1, 5, 5},
          {6, "", 2, 7, 14},
          {7, "P-7", 3, 10, 30},
          {7, "P-7", 2, 12.5, 25},
          {8, "P-8", 1, 20, 20},
          {8, "P-8", 4, 20, 80}}},
        // The free rows of different orders together under LISTA 0.
        {3, {{0, "", 3, 19.0 / 3, 19}, {7, "P-7", 5, 11, 55}, {8, "P-8", 5, 20, 100}}},
        {4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        report.Reset();
        report.Build("", kOrderStockDefaultMask, c.mode);
        ASSERT_EQ(report.Built, 1);
        const std::vector<ProductRow> rows = ProductRows(report);
        // The rows are compared by index below, so a different count ends the test here.
        ASSERT_EQ(rows.size(), c.rows.size());
        double sum = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].lista, c.rows[i].lista);
            EXPECT_EQ(rows[i].nimi, c.rows[i].nimi);
            EXPECT_NEAR(rows[i].quantity, c.rows[i].quantity, 1e-9);
            EXPECT_NEAR(rows[i].netPrice, c.rows[i].netPrice, 0.005);
            EXPECT_NEAR(rows[i].sum, c.rows[i].sum, 0.005);
            sum += rows[i].sum;
        }
        EXPECT_NEAR(report.Total5, sum, 0.005) << "footer equals the rows";
    }

    // Mode 1 keeps the first row's date; a row dated 0 shows the delivery date.
    report.Reset();
    report.Build("", 2 + 4, 0);
    std::vector<int32_t> days;
    for (const ProductRow& r : ProductRows(report)) days.push_back(r.day);
    // Sorted because the rows come in product order, not by day. Of orders 7002 and 7003, only the
    // P-8 row of 7002 has its own date, January 2; the other two show the order day plus ten.
    std::sort(days.begin(), days.end());
    EXPECT_EQ(days, (std::vector<int32_t>{int32_t(Jan(2)), int32_t(Jan(6)) + 10, int32_t(Jan(7)) + 10}));

    // Margin of the totals; a mask of 0 clears them.
    report.Reset();
    report.Build("", kOrderStockDefaultMask, 2);
    // Quantity times price less cost for each listed row, free rows included: 12 + 3 + 13 + 5 + 20
    // + 8 = 61. On sales of 174 the margin is about 35.06 percent.
    EXPECT_NEAR(report.Total6, 3 * 4 + 1 * 3 + 2 * 6.5 + 1 * 5 + 4 * 5 + 2 * 4, 0.005);
    EXPECT_NEAR(report.Total7, report.Total6 * 100 / report.Total5, 1e-9);
    report.Reset();
    // Run after a build that left totals behind, so it shows they are cleared, and that the
    // percentage is 0 when there are no sales to divide by.
    report.Build("", 0, 2);
    EXPECT_EQ(report.Built, 1);
    EXPECT_EQ(report.Total5, 0);
    EXPECT_EQ(report.Total6, 0);
    EXPECT_EQ(report.Total7, 0);
    EXPECT_TRUE(ProductRows(report).empty());
}

// Rows of a SQL statement over the older-generation tables.
std::vector<std::vector<double>> OrderStockSqlRows(testsupport::NewCompany& company, const std::string& sql) {
    TKVL1AFRQuery query(&company.LegacyModule());
    query.KVLQuery->SetDatabaseName(SalesAlias);
    query.KVLQuery->SQL().Add(sql);
    query.KVLQuery->Open();
    std::vector<std::vector<double>> rows;
    for (query.KVLQuery->First(); !query.KVLQuery->Eof(); query.KVLQuery->Next()) {
        std::vector<double> row;
        // Every column is read as a floating point number, which holds list and product numbers
        // exactly; callers cast those back to int32_t.
        for (int i = 0; i < query.KVLQuery->Fields().Count(); ++i)
            row.push_back(query.KVLQuery->Fields()[i]->AsFloat());
        rows.push_back(row);
    }
    query.KVLQuery->Close();
    return rows;
}

// Calculates the same sums a second way, straight from the order rows in SQL, so the report isn't
// only compared with figures worked out by hand. Mask 1 + 8 takes orders 7001 and 7004: P-7 gets 3
// + 1 = 4 pieces for 40 euro, and P-8 is missing because its only row there is 0.001 pieces.
TEST_F(OrderStockData, SummedPerProductEqualsASqlAggregateOfTheTickedPhases) {
    struct Case {
        int32_t mask;
        std::vector<int> phases;
    };
    const Case cases[] = {{kOrderStockDefaultMask, {10, 20, 30}}, {1 + 8, {10, 40}}, {2, {20}}};
    TDR3Myyntlktuote report(nullptr);
    report.Init("RAPT49", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        std::string lists;
        for (int phase : c.phases)
            for (const auto& row : OrderStockSqlRows(company_, "SELECT Lista FROM " + SalesPhaseTable(phase)))
                lists += (lists.empty() ? "" : ", ") + std::to_string(int32_t(row[0]));
        // An empty list would make the IN condition below invalid SQL.
        ASSERT_FALSE(lists.empty());
        std::map<int32_t, std::pair<double, double>> expected;  // quantity, sum in euros
        // The conditions repeat the report's own rules for mode 1: no free rows, and no quantity
        // closer to zero than 0.005 in either direction. Prices are in markka in the table, so the
        // sum is divided by the rate before comparing.
        for (const auto& row : OrderStockSqlRows(
                 company_,
                 "SELECT Tuoteindex, SUM(Maara), SUM(Maara * Hinta) FROM MYYNRIVI WHERE Lista IN (" + lists +
                     ") AND Tuoteindex <> 0 AND (Maara >= 0.005 OR Maara <= -0.005) "
                     "GROUP BY Tuoteindex"))
            expected[int32_t(row[0])] = {row[1], row[2] / kMarkka};
        report.Reset();
        report.Build("", c.mask, 1);
        ASSERT_EQ(report.Built, 1);
        const std::vector<ProductRow> rows = ProductRows(report);
        ASSERT_EQ(rows.size(), expected.size());
        for (const ProductRow& r : rows) {
            SCOPED_TRACE(r.nimi);
            ASSERT_EQ(r.nimi, "P-" + std::to_string(r.lista));
            // LISTA holds the product number in this mode. Looking it up with at throws for a
            // product the SQL didn't return, and the equal counts checked above leave none of the
            // expected products out.
            const auto& [quantity, sum] = expected.at(r.lista);
            EXPECT_NEAR(r.quantity, quantity, 1e-9);
            EXPECT_NEAR(r.sum, sum, 0.005);
            EXPECT_NEAR(r.netPrice, sum / quantity, 0.005) << "the average net unit price";
        }
    }
}

}  // namespace tdr3myyntlktilaus_test
