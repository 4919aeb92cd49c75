// A product's purchase history by arrival date (received rows, rows of orders
// awaiting invoice, invoiced or in no phase; not of orders waiting, back-ordered
// or processed) and by purchase invoice date in a period.
#include <memory>
#include <string>
#include <vector>

#include "TDR3TuoteryhtuoFixture.h"
#include "platform/vcl/TFields.h"
#include "reportframework/TDR3Tuoteostohis.h"
#include "reports/windows/TUIR3Tuoteostohis.h"
#include "support/WindowDriving.h"

namespace tuir3tuoteostohis_test {
namespace {

using namespace product_reports_test;

// The defaulted comparison is exact for the doubles too, so the expected quantities and prices
// must match to the last bit. An invoiceDay of 0 stands for a row without an invoice date.
struct HistoryRow {
    int32_t list;
    int32_t invoiceDay;
    double quantity;
    double price;
    std::string supplier;
    bool operator==(const HistoryRow&) const = default;
};

// GoogleTest prints a failed comparison of rows through this operator. It has to stay in the
// namespace of HistoryRow to be found.
std::ostream& operator<<(std::ostream& out, const HistoryRow& r) {
    return out << r.list << " " << r.invoiceDay << " " << r.quantity << " " << r.price << " '" << r.supplier
               << "'";
}

class PurchaseHistory : public ProductReports {
  protected:
    void Open(int basis, double start, double end) {
        // The old window is destroyed first. With the second reset alone, the new window would be
        // created while the old one still existed.
        window_.reset();
        window_.reset(ui::CreateForm<TUIR3Tuoteostohis>(&owner_));
        auto product = std::make_unique<COB1Tuotteet>();
        product->TuoteID = 31;
        product->Ryhmaindex = "AB";
        product->Tuotenumero = "RUUVI";
        product->Tuotenimi = "Ruuvi";
        window_->StartDate = start;
        window_->EndDate = end;
        window_->ChooseProduct(std::move(product));
        // The dates, the product and the date basis are all set before the click that builds the
        // report.
        window_->RGHaku->SetItemIndex(basis);
        window_->MenuTMuodosta->Click();
    }
    // Rows are collected in table order, so comparing the vectors checks the sorting as well as
    // the content.
    std::vector<HistoryRow> Rows() {
        std::vector<HistoryRow> rows;
        auto& t = *window_->Module->KVLTable;
        DO3Raportti o;
        for (t.First(); !t.Eof(); t.Next()) {
            EXPECT_EQ(window_->Module->ReadInto(&o), 0);
            rows.push_back({o.LISTA, o.LASKUPAIVA, o.SUMMA1, o.SUMMA2, o.NIMI});
        }
        return rows;
    }
    std::unique_ptr<TUIR3Tuoteostohis> window_;
};

TEST_F(PurchaseHistory, BothDateBasesListTheExpectedRows) {
    struct Case {
        const char* name;
        int basis;
        double start, end;
        std::vector<HistoryRow> rows;  // in the report's order
        double total;
    };
    // Start and end of 0 mean no period. Rows 501 and 502 have invoice dates in March but no
    // arrival date, so only the invoice basis lists them in March. Rows 701, 703 and 801 have no
    // invoice date and stay out of that basis even without a period.
    const std::vector<Case> cases = {
        {"arrival date, no period",
         0,
         0,
         0,
         // By delivery day: the undated rows first in key order, then 25.3. and 5.3.
         {{501, Day(2024, 3, 10), 2, 10, ""},
          {502, Day(2024, 3, 20), 3, 12, ""},
          {504, Day(2024, 5, 2), 1, -25, ""},
          {505, Day(2024, 4, 1), 1, 10, ""},
          {703, 0, 2, 11, ""},
          {801, 0, 2, 9.46, "Kirja Ab"},
          {701, 0, 1, 10, ""}},
         12.001},
        {"arrival date in March",
         0,
         double(Day(2024, 3, 1)),
         double(Day(2024, 3, 31)),
         {{801, 0, 2, 9.46, "Kirja Ab"}, {701, 0, 1, 10, ""}},
         3},
        {"invoice date, March and April",
         1,
         double(Day(2024, 3, 1)),
         double(Day(2024, 4, 30)),
         {{501, Day(2024, 3, 10), 2, 10, ""},
          {502, Day(2024, 3, 20), 3, 12, ""},
          {505, Day(2024, 4, 1), 1, 10, ""}},
         6},
        {"invoice date, no period",
         1,
         0,
         0,
         {{501, Day(2024, 3, 10), 2, 10, ""},
          {502, Day(2024, 3, 20), 3, 12, ""},
          {505, Day(2024, 4, 1), 1, 10, ""},
          {504, Day(2024, 5, 2), 1, -25, ""}},
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.basis, c.start, c.end);
        ASSERT_TRUE(window_->GridVisible());
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_NEAR(window_->Module->Total2, c.total, 1e-9);
        // The footer rounds what Total2 holds in full: 12.001 is shown as 12,00.
        EXPECT_EQ(window_->FooterText("SUMMA1"), DotToComma(FormatFixed(c.total, 2)));
    }
    testsupport::SaveScreenshot(*window_, "TUIR3Tuoteostohis.png");
}

TEST_F(PurchaseHistory, AReceivedRowShowsUnitDiscountAndVat) {
    // The same day as start and end must still find the row that arrived on it, so both ends of
    // the period are inclusive.
    Open(0, Day(2024, 3, 5), Day(2024, 3, 5));
    auto& t = *window_->Module->KVLTable;
    ASSERT_EQ(t.RecordCount(), 1);
    DO3Raportti o;
    ASSERT_EQ(window_->Module->ReadInto(&o), 0);
    EXPECT_EQ(o.PAIVA1, Day(2024, 3, 5));
    EXPECT_EQ(o.TEKSTI1, "kpl");
    EXPECT_EQ(o.TEKSTI2, "5");
    EXPECT_NEAR(o.SUMMA3, 24, 1e-9);
}

}  // namespace
}  // namespace tuir3tuoteostohis_test
