// A product's sales by month: invoiced rows of documents in both invoiced
// phases and the till's receipts (one at 23:59 on the period's last day, one
// a minute past midnight after it, one on the leap day of the year before)
// in twelve months from a mid-month start beside the twelve months before.
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "SalesInvoiceFixture.h"
#include "TDR3ToimtuoteFixture.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/vcl/TFields.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Tuotemyynti.h"
#include "reportframework/TDR3Tuoteryhmyy.h"
#include "reports/windows/TUIR3Tuotemyynti.h"
#include "support/WindowDriving.h"
#include "till/CRP1Kassamyynti.h"

namespace tuir3tuotemyynti_test {
namespace {

using salesinvoicefixture::Document;

double Day(int y, int m, int d) {
    return vcl::EncodeDate(y, m, d);
}

// Entries with the same receipt number become rows of one receipt. The whole part of moment is the
// day and the fraction the time, so Day(2024, 5, 10) + 0.5 is noon.
struct TillSale {
    int32_t receipt;
    double moment;
    int32_t product;
    double quantity;
};

// SetUp writes documents_ and till_ to the tables, and Expected() works out the sums from the same
// two lists. A sale added to a list therefore reaches both sides, while a row appended straight to
// a table reaches only the report.
class ProductSalesByMonth : public supplier_reports_test::SupplierReports {
  protected:
    void SetUp() override {
        supplier_reports_test::SupplierReports::SetUp();
        salesinvoicefixture::AddCustomers(company_);
        documents_ = salesinvoicefixture::MakeDocuments();
        // These five sit on the edges of the two periods. 29.2.2024 is the last day of the year
        // before, 1.3.2024 the first day of this one and 1.3.2023 the first day of the year
        // before. 28.2.2023 and 1.3.2025 lie one day outside and must count nowhere.
        documents_.push_back({4001, 8001, 210, 101, 101, 0, Day(2024, 2, 29), 1000, 240, 100, 0});
        documents_.push_back({4002, 8002, 200, 102, 102, 1, Day(2024, 3, 1), 500, 120, 50, 0});
        documents_.push_back({4003, 8003, 200, 101, 101, 0, Day(2023, 3, 1), 400, 96, 40, 0});
        documents_.push_back({4004, 8004, 210, 101, 101, 0, Day(2023, 2, 28), 300, 72, 30, 0});
        documents_.push_back({4008, 8008, 200, 101, 101, 0, Day(2025, 3, 1), 900, 216, 90, 0});
        salesinvoicefixture::AddDocuments(documents_);
        // Product 7 on every document, a credit row on one; product 8 once.
        TDB1AMyynrivi lines(nullptr, true);
        for (const Document& d : documents_) {
            COB1Myynrivi line;
            // Expected() repeats this rule of -2 for list 5010 and 1 for the others, so the two
            // must change together.
            FillLine(line, d, 7, d.lista == 5010 ? -2 : 1);
            ASSERT_EQ(lines.AppendFromObject(&line), 0);
        }
        COB1Myynrivi other;
        FillLine(other, documents_[0], 8, 5);
        other.Rivi = 2;
        ASSERT_EQ(lines.AppendFromObject(&other), 0);

        // 1439 / 1440 is about 0.9993, so the moment still has 28.2.2025 as its whole day.
        // Comparing it unrounded with the end date would drop the receipt.
        const double lastMinute = Day(2025, 2, 28) + (23 * 60 + 59) / 1440.0;
        till_ = {{1, lastMinute, 7, 2},
                 {2, Day(2025, 3, 1) + 1 / 1440.0, 7, 5},
                 {3, Day(2024, 2, 29) + 0.5, 7, 3},
                 {4, Day(2024, 5, 10) + 0.5, 7, 1},
                 {4, Day(2024, 5, 10) + 0.5, 8, 9},
                 {5, Day(2023, 6, 1) + 0.5, 7, -1}};
        TDB1AKassmyyn receipts(nullptr, true);
        TDB1AKassrivi rows(nullptr, true);
        int16_t position = 0;
        int32_t last = 0;
        for (const TillSale& s : till_) {
            // A receipt header is written when the number changes from the entry before, so the
            // entries of one receipt must stand next to each other in till_. Receipt 4 gets one
            // header and rows 1 and 2. Numbers start from 1, because last begins at 0.
            if (s.receipt != last) {
                COB1Kassmyyn receipt;
                receipt.Kasslist = s.receipt;
                receipt.Myyntihetki = s.moment;
                ASSERT_EQ(receipts.AppendFromObject(&receipt), 0);
                last = s.receipt;
                position = 0;
            }
            COB1Kassrivi row;
            FillTillRow(row, s, ++position);
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
    }

    // SetUp and Expected() both build the line here, so the expected sums come from the same field
    // values as the stored row.
    static void FillLine(COB1Myynrivi& line, const Document& d, int32_t product, double quantity) {
        line.Lista = d.lista;
        line.Rivi = 1;
        line.Paiva = int32_t(d.day);
        line.Tuoteindex = product;
        // The group test filters on Ryhma 'R1', which keeps product 8 out of its sums.
        line.Ryhma = product == 7 ? "R1" : "R2";
        line.Tuotenumero = "P-" + std::to_string(product);
        line.Tuotenimi = "Tuote " + std::to_string(product);
        line.Maara = quantity;
        line.Yksikko = "kpl";
        // The price varies with the document: 4001 % 7 is 4, which gives 54 times kMarkka, and
        // 4004 % 7 is 0, which gives 50 times. It stays above the purchase price of 30 times
        // kMarkka, so a line with a positive quantity has a positive margin.
        line.Hinta = (50 + d.lista % 7) * salesinvoicefixture::kMarkka;
        line.Ostohinta = 30 * salesinvoicefixture::kMarkka;
        line.Kerroin = 1;
    }
    static void FillTillRow(COB1Kassrivi& row, const TillSale& s, int16_t position) {
        row.Kasslist = s.receipt;
        row.Kassrivi = position;
        row.TuoteID = s.product;
        row.Tuotenumero = "P-" + std::to_string(s.product);
        row.Tuotenimi = "Tuote " + std::to_string(s.product);
        row.Maara = s.quantity;
        row.Hinta = 12.40;
        row.Alvpros = 24;
        row.Ostohinta = 6;
        row.Kerroin = 1;
    }

    // Quantity, sales, margin this year and the year before, per month row.
    using Sums = std::array<double, 6>;
    // Keys are the year and month of the report row, not of the sale. A month without sales has no
    // entry, so callers must treat a missing key as zeros.
    std::map<std::pair<int, int>, Sums> Expected() const {
        std::map<std::pair<int, int>, Sums> months;
        const double start = Day(2024, 3, 1), end = Day(2025, 2, 28);
        auto add = [&](double day, const DO3Raportti& r) {
            int y = 0, m = 0, d = 0;
            vcl::DecodeDate(day, y, m, d);
            const double whole = std::floor(day);
            if (whole >= start && whole <= end) {
                Sums& s = months[{y, m}];
                // DO3Raportti holds a single row's quantity, sales and margin in SUMMA1, SUMMA4
                // and SUMMA5, whereas the monthly report has them in SUMMA1 to SUMMA3, with the
                // year before in SUMMA4 to SUMMA6.
                s[0] += r.SUMMA1, s[1] += r.SUMMA4, s[2] += r.SUMMA5;
            } else if (whole >= Day(2023, 3, 1) && whole < start) {
                // A sale of the year before goes beside the same month a year later: 29.2.2024
                // lands in {2025, 2} and 1.6.2023 in {2024, 6}.
                Sums& s = months[{y + 1, m}];
                s[3] += r.SUMMA1, s[4] += r.SUMMA4, s[5] += r.SUMMA5;
            }
        };
        for (const Document& d : documents_) {
            if (d.phase != 200 && d.phase != 210) continue;
            COB1Myynrivi line;
            FillLine(line, d, 7, d.lista == 5010 ? -2 : 1);
            DO3Raportti r;
            r.FromSalesRow(line, 0);
            // The credit row lowers the sales too.
            if (line.Maara < 0) r.SUMMA4 = -std::fabs(r.SUMMA4);
            add(d.day, r);
        }
        for (const TillSale& s : till_) {
            if (s.product != 7) continue;
            COB1Kassrivi row;
            FillTillRow(row, s, 1);
            DO3Raportti r;
            r.FromCashSale(row);
            add(s.moment, r);
        }
        return months;
    }

    std::vector<Document> documents_;
    std::vector<TillSale> till_;
};

TEST_F(ProductSalesByMonth, InvoicedRowsAndTillSalesInTwelveMonthsBesideTheTwelveBefore) {
    std::unique_ptr<TUIR3Tuotemyynti> window(ui::CreateForm<TUIR3Tuotemyynti>(&owner_));
    auto& w = *window;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP50");
    w.StartDate = Day(2024, 3, 15);
    w.UpdateTitle();
    // UpdateTitle moves the start back to the first of its month and sets the end to the last day
    // of the twelfth month, so 15.3.2024 gives 1.3.2024 to 28.2.2025.
    EXPECT_EQ(w.StartDate, Day(2024, 3, 1));
    EXPECT_EQ(w.EndDate, Day(2025, 2, 28));
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible()) << "no product, no report";

    auto product = std::make_unique<COB1Tuotteet>();
    product->TuoteID = 7;
    product->Ryhmaindex = "R1";
    product->Tuotenumero = "P-7";
    product->Tuotenimi = "Tuote 7";
    w.ChooseProduct(std::move(product));
    EXPECT_EQ(w.ViewTuote->AsString(), "R1 P-7 Tuote 7");
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(w.Caption(), "Tuotteen myynti 12 kk alv 0 % alkaen päivästä ");

    // By whole days: the 23:59 receipt of the last day counts, the one a
    // minute after midnight does not, the leap day falls in the year before.
    const auto expected = Expected();
    auto& t = *w.Module->KVLTable;
    // year and month are counted alongside the table rows, so the loop also checks that the months
    // come in order and that a month without sales still has its row.
    int year = 2024, month = 3, rows = 0;
    Sums sums{};
    const char* fields[] = {"SUMMA1", "SUMMA2", "SUMMA3", "SUMMA4", "SUMMA5", "SUMMA6"};
    for (t.First(); !t.Eof(); t.Next(), ++rows) {
        SCOPED_TRACE(std::to_string(year) + "/" + std::to_string(month));
        if (rows >= 12) break;
        EXPECT_EQ(t.FieldByName("LISTA")->AsInteger(), year);
        EXPECT_EQ(t.FieldByName("RIVI")->AsInteger(), month);
        const auto at = expected.find({year, month});
        const Sums want = at == expected.end() ? Sums{} : at->second;
        for (int i = 0; i < 6; ++i) {
            const double got = t.FieldByName(fields[i])->AsFloat();
            EXPECT_NEAR(got, want[i], 0.005) << fields[i];
            sums[i] += want[i];
        }
        vcl::TField* margin = t.FieldByName("KATEPROS");
        vcl::TField* change = t.FieldByName("MUUTOSPROS");
        // Without sales there is nothing to divide by, and the field must be null rather than
        // zero. Half a cent serves as the limit for zero.
        if (std::fabs(want[1]) < 0.005) {
            EXPECT_TRUE(margin->IsNull());
        } else {
            // Dividing by the absolute value keeps the sign of the margin: sales of -10 with a
            // margin of -4 give -40 %, not 40 %.
            EXPECT_NEAR(margin->AsFloat(), want[2] * 100 / std::fabs(want[1]), 1e-6);
        }
        if (std::fabs(want[1]) < 0.005 || std::fabs(want[4]) < 0.005) {
            EXPECT_TRUE(change->IsNull());
        } else {
            // The absolute value in the divisor keeps a rise positive even from negative sales:
            // from -100 to 50 is 150 %.
            EXPECT_NEAR(change->AsFloat(), (want[1] - want[4]) * 100 / std::fabs(want[4]), 1e-6);
        }
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    EXPECT_EQ(rows, 12);
    // The footer is compared as text against the expected sums, not against the table's own rows,
    // with two decimals and a decimal comma.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.FooterText(fields[i]), DotToComma(FormatFixed(sums[i], 2))) << fields[i];
    testsupport::SaveScreenshot(w, "TUIR3Tuotemyynti.png");
}

TEST_F(ProductSalesByMonth, AGroupsMonthsAreItsProductsWithTheChangeOfMargin) {
    TDR3Tuoteryhmyy group(nullptr);
    group.Init("RAPT57", 1);
    group.Reset();
    // The twelve month rows are added before either Build, so months without sales are present
    // too. Build's last argument picks the side: 0 fills this year's sums and 1 those of the year
    // before.
    group.AddMonthRows(12, Day(2024, 3, 1));
    const std::string rows = "(Ryhma = 'R1') AND ";
    group.Build(rows + reportfilters::DayRangeFilter("Paiva", Day(2024, 3, 1), Day(2025, 2, 28)), 0);
    ASSERT_EQ(group.Built, 1);
    group.Build(rows + reportfilters::DayRangeFilter("Paiva", Day(2023, 3, 1), Day(2024, 2, 29)), 1);
    ASSERT_EQ(group.Built, 1);
    const auto expected = Expected();
    // Expected() counts the till as well, but till_ has no sale in March 2024 or March 2023, so
    // this month can be compared with a report built from invoiced rows alone. at() throws if the
    // month is missing.
    const Sums& march = expected.at({2024, 3});
    auto& t = *group.KVLTable;
    ASSERT_EQ(t.RecordCount(), 12);
    t.First();
    // March 2024 holds only invoiced rows: one this year, one a year earlier.
    EXPECT_NEAR(t.FieldByName("SUMMA3")->AsFloat(), march[2], 0.005);
    EXPECT_NEAR(t.FieldByName("SUMMA6")->AsFloat(), march[5], 0.005);
    ASSERT_FALSE(t.FieldByName("KATEMUUTOS")->IsNull());
    // The change is measured on margins, not sales. Document 4002 has a unit margin of 55 - 30 =
    // 25 and 4003 one of 56 - 30 = 26, both times kMarkka, so the change is about -3.85 %.
    EXPECT_NEAR(t.FieldByName("KATEMUUTOS")->AsFloat(), (march[2] - march[5]) * 100 / std::fabs(march[5]),
                1e-6);
    t.Next();
    EXPECT_TRUE(t.FieldByName("KATEMUUTOS")->IsNull()) << "no sales in April";
    EXPECT_TRUE(t.FieldByName("MUUTOSPROS")->IsNull());
    double margins = 0;
    for (t.First(); !t.Eof(); t.Next()) margins += t.FieldByName("SUMMA3")->AsFloat();
    EXPECT_NEAR(group.Total4, margins, 0.005);
}

}  // namespace
}  // namespace tuir3tuotemyynti_test
