// The order comparison of one product: its open sales order rows, goods
// arrivals and open purchase order rows by expected day, sales before arrivals
// before purchases on one day, and the stock after each row as a running sum
// from the product's stock, also across the rows the period hides.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "TDR3TuoteryhtuoFixture.h"
#include "platform/vcl/TFields.h"
#include "reportframework/TDR3Tuotetilver.h"
#include "reports/windows/TUIR3Tuotetilver.h"
#include "support/WindowDriving.h"

namespace tuir3tuotetilver_test {
namespace {

using namespace product_reports_test;

// One row the report must show. list is the key that ties a table row (LUKU1) to its expectation,
// so it must stay unique within kAdded. Day 0 stands for no expected day and sorts before every
// dated row.
struct Expected {
    int32_t list;
    int32_t day;
    double out, in;
    const char* phase;
    const char* name;
};

// In the order the report adds them: sales by phase, arrivals, purchases.
std::vector<Expected> kAdded = {
    {7101, Day(2024, 6, 10), 4, 0, "Lähetys", "Aalto Oy"},
    {7102, Day(2024, 6, 5), 2, 0, "Jälk.toim", "Aalto Oy"},
    {7004, Day(2024, 4, 5), 7, 0, "Laskutus", "Berg Ab"},
    {7103, Day(2024, 6, 10), 1, 0, "Näytteet", "Aalto Oy"},
    {901, Day(2024, 6, 10), 0, 6, "Saap.lista", "Rauta Oy"},
    {902, Day(2024, 6, 6), 0, 5, "Saap.lista", "Rauta Oy"},  // ordered 1.6. + 5 delivery days
    {903, 0, 0, 3, "Saap.lista", ""},
    {601, Day(2024, 6, 1), 0, 4, "Odot.toim", ""},
    {602, 0, 0, 1, "Os.jalkto", ""},  // the order's delivery day, as stored
};

// The stock after each row: the rows stably ordered by day, summed from 20.
std::map<int32_t, double> RunningStock() {
    // Works on a copy because kAdded has to keep the order of adding, which decides ties. On 10.6.
    // that leaves 7101, 7103, 901 in sequence; an unstable sort could swap them and change the
    // sums between.
    std::vector<Expected> byDay = kAdded;
    std::stable_sort(byDay.begin(), byDay.end(),
                     [](const Expected& a, const Expected& b) { return a.day < b.day; });
    std::map<int32_t, double> stock;
    double running = kProducts.front().stock;  // product 31
    // Traced from 20: 903 gives 23, 7004 16, 601 20, 7102 18, 902 23, 7101 19, 7103 18, 901 24,
    // and 602 ends at 25.
    for (const Expected& e : byDay) stock[e.list] = running += e.in - e.out;
    return stock;
}

// An unknown list number yields the first row instead of failing, so the caller must compare
// e.list with what it asked for before trusting the rest.
const Expected& Find(int32_t list) {
    for (const Expected& e : kAdded)
        if (e.list == list) return e;
    return kAdded.front();
}

class OrderComparison : public ProductReports {
  protected:
    // The day of 602 is read from the stored header, so the base SetUp has to run first and 602
    // has to stay last in kAdded. RunningStock is only right after this, since the day decides
    // where the row sorts.
    void SetUp() override {
        ProductReports::SetUp();
        TDB1AOstotila headers(nullptr, true);
        COB1Ostotila header;
        ASSERT_TRUE(headers.FindKey(602));
        ASSERT_EQ(headers.ReadCurrent(&header), 0);
        kAdded.back().day = header.Toimpaiva;
    }
};

TEST_F(OrderComparison, EveryRowCarriesTheStockAfterItAlsoBehindTheHiddenRows) {
    const std::map<int32_t, double> stock = RunningStock();
    struct Case {
        const char* name;
        double start, end;
        size_t shown;
    };
    // A zero start or end leaves that side open. June shows 601, 7102, 902, 7101, 7103 and 901;
    // from 6.6. the rows 601 and 7102 drop out and 602, due after June, comes in, which makes
    // five. The undated 903 appears only without a period.
    for (const Case& c : {Case{"no period", 0, 0, kAdded.size()},
                          Case{"June", double(Day(2024, 6, 1)), double(Day(2024, 6, 30)), 6},
                          Case{"from 6.6.", double(Day(2024, 6, 6)), 0, 5}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TUIR3Tuotetilver> window(ui::CreateForm<TUIR3Tuotetilver>(&owner_));
        auto& w = *window;
        w.MenuTMuodosta->Click();
        EXPECT_FALSE(w.GridVisible()) << "no product, no report";
        auto product = std::make_unique<COB1Tuotteet>();
        product->TuoteID = 31;
        product->Ryhmaindex = "AB";
        product->Tuotenumero = "RUUVI";
        product->Tuotenimi = "Ruuvi";
        w.StartDate = c.start;
        w.EndDate = c.end;
        w.ChooseProduct(std::move(product));
        EXPECT_EQ(w.ViewTuote->AsString(), "AB RUUVI Ruuvi");
        w.MenuTMuodosta->Click();
        ASSERT_TRUE(w.GridVisible());
        auto& t = *w.Module->KVLTable;
        size_t shown = 0;
        // Starts below zero so that the undated row, day 0, passes the order check as the first
        // one.
        int32_t lastDay = -1;
        for (t.First(); !t.Eof(); t.Next(), ++shown) {
            const int32_t list = t.FieldByName("LUKU1")->AsInteger();
            SCOPED_TRACE(list);
            const Expected& e = Find(list);
            ASSERT_EQ(e.list, list);
            EXPECT_EQ(t.FieldByName("LISTA")->AsInteger(), e.day);
            EXPECT_GE(e.day, lastDay) << "by day";
            lastDay = e.day;
            EXPECT_NEAR(t.FieldByName("SUMMA1")->AsFloat(), e.out, 1e-9);
            EXPECT_NEAR(t.FieldByName("SUMMA2")->AsFloat(), e.in, 1e-9);
            // Under the June period the first row, 601, must read 20, not 24: the hidden 903 (+3)
            // and 7004 (-7) still count.
            EXPECT_NEAR(t.FieldByName("SUMMA3")->AsFloat(), stock.at(list), 1e-9);
            // Hides the row counter of the same name inside the loop body only; the ++shown in the
            // loop header still counts rows.
            std::string shown = FormatFixed(stock.at(list), 2);
            shown.replace(shown.find('.'), 1, ",");
            EXPECT_EQ(t.FieldByName("SUMMA3")->DisplayText(), shown) << "two decimals after the sort";
            EXPECT_EQ(t.FieldByName("TEKSTI1")->AsString(), e.phase);
            EXPECT_EQ(t.FieldByName("NIMI")->AsString(), e.name);
        }
        EXPECT_EQ(shown, c.shown);
        if (c.start == 0) testsupport::SaveScreenshot(w, "TUIR3Tuotetilver.png");
    }
}

// Drives the module without its window. The arrival 901 has a lower list number than 7101 and
// 7103, so an order by number within the day would fail here.
TEST_F(OrderComparison, RowsOfOneDayKeepSalesBeforeArrivals) {
    TDR3Tuotetilver module(nullptr);
    module.Init("RAPT54", 1);
    module.BuildSales(31);
    module.BuildArrivals(31);
    module.BuildPurchases(31);
    module.Finish("");
    ASSERT_EQ(module.Built, 1);
    module.SetSortOrder(-1);
    std::vector<int32_t> june10;
    auto& t = *module.KVLTable;
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName("LISTA")->AsInteger() == Day(2024, 6, 10))
            june10.push_back(t.FieldByName("LUKU1")->AsInteger());
    EXPECT_EQ(june10, (std::vector<int32_t>{7101, 7103, 901}));
}

// An unknown product still counts as built: the result is an empty table and a projected stock of
// zero, not an error.
TEST_F(OrderComparison, AProductNotStoredStartsFromZero) {
    TDR3Tuotetilver module(nullptr);
    module.Init("RAPT54", 1);
    module.BuildSales(4711);
    module.BuildArrivals(4711);
    module.BuildPurchases(4711);
    module.Finish("");
    EXPECT_EQ(module.Built, 1);
    EXPECT_EQ(module.KVLTable->RecordCount(), 0);
    EXPECT_EQ(module.ProjectedStock, 0);
}

}  // namespace
}  // namespace tuir3tuotetilver_test
