/*
 * Stores till receipts in the company's tables, has CRP1Kassamyynti collect them into a report
 * table and compares the rows and totals found there with figures worked out by hand. The stored
 * rows share one price, cost and VAT rate, so the expected sums follow from the quantities alone.
 * The report kind decides which columns and totals are filled, and the report has to be
 * initialised and reset before the sales are collected into it.
 */
#include <map>
#include <tuple>

#include "TillSaleSupport.h"
#include "platform/vcl/SysUtils.h"
#include "till/CRP1Kassamyynti.h"

namespace {

using namespace till_test;

// One receipt row to store. Rows with the same receipt number form one receipt, dated by the first
// of them.
struct Stored {
    int32_t receipt;
    int year, month;
    int32_t product;
    double quantity;
};

// A report row as compared: the two key columns, six sums and three whole numbers. The whole
// numbers default to zero, so a case names them just where the report fills them.
struct Expected {
    int32_t lista, rivi;
    double s1, s2, s3, s4, s5, s6;
    int32_t l1 = 0, l2 = 0, l3 = 0;
};

class CollectSales : public TillCompany {
  protected:
    // Price 12.40 with 24 % VAT (10.00 net), cost 6.00: a margin of 4.00 a unit.
    void Store(const std::vector<Stored>& receipts) {
        TDB1AKassmyyn headers(nullptr, true);
        TDB1AKassrivi rows(nullptr, true);
        // Counts the rows stored for each receipt. A new key starts at zero, so the test below is
        // true once per receipt, and after the increment the count is the row's number, starting
        // from 1.
        std::map<int32_t, int> positions;
        for (const Stored& s : receipts) {
            if (positions[s.receipt]++ == 0) {
                COB1Kassmyyn header;
                header.Kasslist = s.receipt;
                header.Myyntihetki = vcl::EncodeDate(s.year, s.month, 15);
                ASSERT_EQ(headers.AppendFromObject(&header), 0);
            }
            COB1Kassrivi row;
            row.Kasslist = s.receipt;
            row.Kassrivi = positions[s.receipt];
            row.TuoteID = s.product;
            row.Tuotenumero = "N" + std::to_string(s.product);
            row.Tuotenimi = "Tuote " + std::to_string(s.product);
            row.Maara = s.quantity;
            row.Hinta = 12.40;
            row.Alvpros = 24;
            row.Ostohinta = 6;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
    }

    // Reads the report table from its first record in the table's own order, so the tests check
    // the sorting too. It can be called again on the same report, because First() goes back to the
    // start.
    static std::vector<Expected> Rows(TDR3Raportti& report) {
        std::vector<Expected> rows;
        for (report.KVLTable->First(); !report.KVLTable->Eof(); report.KVLTable->Next()) {
            DO3Raportti r;
            report.ReadInto(&r);
            rows.push_back({r.LISTA, r.RIVI, r.SUMMA1, r.SUMMA2, r.SUMMA3, r.SUMMA4, r.SUMMA5, r.SUMMA6,
                            r.LUKU1, r.LUKU2, r.LUKU3});
        }
        return rows;
    }
};

TEST_F(CollectSales, TillRowsMergeIntoTheThreeKindsOfProductReports) {
    // Receipt 9 lies outside the receipt filter; 4 is a return.
    Store({{1, 2026, 3, 7, 1},
           {1, 2026, 3, 7, 2},
           {2, 2026, 3, 8, 1},
           {3, 2026, 4, 7, 1},
           {4, 2026, 4, 7, -1},
           {9, 2026, 3, 7, 50}});
    struct Case {
        const char* what;
        int32_t window;
        int16_t previousYear;
        std::vector<Expected> rows;
        double total1, total2, total3, total4;
        double total5 = 0, total6 = 0, total7 = 0;
    };
    // March has 1 + 2 units of product 7 and 1 of product 8: 4 units, 40 net, 16 margin. In April
    // the sale and the return cancel out, yet the month keeps its row of zeros. With previousYear
    // 1 the same sales stand under 2027 in the last three sums. Product 7 comes to 3 + 1 - 1 = 3
    // units, 30 net and 12 margin, which is 40 %. The best-selling report also holds quantity, net
    // sales and margin times -100, so the larger seller has the lower numbers.
    const Case cases[] = {
        {"monthly product sales",
         kReportProductMonths,
         0,
         {{2026, 3, 4, 40, 16, 0, 0, 0}, {2026, 4, 0, 0, 0, 0, 0, 0}},
         0,
         4,
         40,
         16},
        {"monthly group sales, previous year into the comparison columns",
         kReportGroupMonths,
         1,
         {{2027, 3, 0, 0, 0, 4, 40, 16}, {2027, 4, 0, 0, 0, 0, 0, 0}},
         0,
         0,
         0,
         0,
         4,
         40,
         16},
        {"sales by product within a group",
         kReportGroupProducts,
         0,
         {{7, 0, 3, 0, 0, 30, 12, 40}, {8, 0, 1, 10, 10, 10, 4, 40}},
         40,
         16,
         0,
         0},
        {"best-selling products",
         kReportBestProducts,
         0,
         {{7, 0, 3, 10, -40, 30, 12, 40, -300, -3000, -1200},
          {8, 0, 1, 10, -40, 10, 4, 40, -100, -1000, -400}},
         0,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDR3Raportti report(nullptr);
        report.Init("RAP9" + std::to_string(c.window), 1);
        report.Reset();
        CRP1Kassamyynti sales(&report);
        // The filter on receipts keeps out receipt 9; its 50 units would swamp the other
        // quantities if it were ignored.
        EXPECT_TRUE(sales.CollectSales("Kasslist <> 9", "", c.window, c.previousYear));
        const std::vector<Expected> rows = Rows(report);
        // Has to stop the test on a mismatch, since the loop indexes the expected rows by the
        // position of the found ones.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const Expected& got = rows[i];
            const Expected& want = c.rows[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(got.lista, want.lista);
            EXPECT_EQ(got.rivi, want.rivi);
            const double g[] = {got.s1, got.s2, got.s3, got.s4, got.s5, got.s6};
            const double w[] = {want.s1, want.s2, want.s3, want.s4, want.s5, want.s6};
            if (c.window == kReportGroupProducts) {
                // Only quantity, net sales and margin add up; the rest is the first row's.
                for (int k : {0, 3, 4}) EXPECT_NEAR(g[k], w[k], 1e-9) << "SUMMA" << k + 1;
            } else {
                for (int k = 0; k < 6; ++k) EXPECT_NEAR(g[k], w[k], 1e-9) << "SUMMA" << k + 1;
            }
            EXPECT_EQ(got.l1, want.l1);
            EXPECT_EQ(got.l2, want.l2);
            EXPECT_EQ(got.l3, want.l3);
        }
        // The place of the totals depends on the report: the monthly one has quantity, net sales
        // and margin in 2 to 4, the comparison year has them in 5 to 7, and the products of a
        // group have net sales and margin in 1 and 2.
        EXPECT_NEAR(report.Total1, c.total1, 1e-9);
        EXPECT_NEAR(report.Total2, c.total2, 1e-9);
        EXPECT_NEAR(report.Total3, c.total3, 1e-9);
        EXPECT_NEAR(report.Total4, c.total4, 1e-9);
        EXPECT_NEAR(report.Total5, c.total5, 1e-9);
        EXPECT_NEAR(report.Total6, c.total6, 1e-9);
        EXPECT_NEAR(report.Total7, c.total7, 1e-9);
    }
}

TEST_F(CollectSales, ARowFilterLimitsTheRowsAndAnUnknownWindowAddsNothing) {
    Store({{1, 2026, 3, 7, 1}, {1, 2026, 3, 8, 2}});
    TDR3Raportti report(nullptr);
    report.Init("RAP950", 1);
    report.Reset();
    CRP1Kassamyynti sales(&report);
    // The second filter works on rows, not receipts: both rows are on receipt 1, and the 2 units
    // of product 8 alone are counted.
    EXPECT_TRUE(sales.CollectSales("", "TuoteID = 8", kReportProductMonths, 0));
    ASSERT_EQ(Rows(report).size(), 1u);
    EXPECT_NEAR(Rows(report)[0].s1, 2, 1e-9);
    TDR3Raportti other(nullptr);
    other.Init("RAP951", 1);
    other.Reset();
    CRP1Kassamyynti none(&other);
    // No report kind has the number 99 here; the call still succeeds and leaves the table empty.
    EXPECT_TRUE(none.CollectSales("", "", 99, 0));
    EXPECT_TRUE(Rows(other).empty());
}

}  // namespace
