// The company's sales by month: twelve calendar months from a mid-month start
// in a leap year beside the twelve months before, over invoices in both
// invoiced phases (a credit note, dollars, an order in both phases, a phase
// row without its document, a document without an invoice number), with the
// percentages, footer totals, print and workbook; and the title-only windows.
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

#include "SalesInvoiceFixture.h"
#include "TDR3ToimtuoteFixture.h"
#include "platform/vcl/TFields.h"
#include "reports/framework/TDR3Myynvuosi.h"
#include "reports/windows/TUIR3Myynvuosi.h"
#include "support/WindowDriving.h"

namespace tuir3myynvuosi_test {
namespace {

using salesinvoicefixture::Document;

double Day(int y, int m, int d) {
    return vcl::EncodeDate(y, m, d);
}

// Documents around the edges of the period 1.3.2024-28.2.2025 and of the
// twelve months before it.
std::vector<Document> EdgeDocuments() {
    return {
        {4001, 8001, 210, 101, 101, 0, Day(2024, 2, 29), 1000, 240, 100, 0},  // leap day: earlier year
        {4002, 8002, 200, 102, 102, 1, Day(2024, 3, 1), 500, 120, 50, 0},     // first day
        {4003, 8003, 200, 101, 101, 0, Day(2023, 3, 1), 400, 96, 40, 0},      // earlier year's first day
        {4004, 8004, 210, 101, 101, 0, Day(2023, 2, 28), 300, 72, 30, 0},     // before both
        {4005, 0, 200, 101, 101, 0, Day(2024, 6, 5), 700, 168, 70, 0},        // no invoice number
        {4006, 8006, 200, 102, 102, 0, Day(2024, 6, 30), -200, -48, -60, 0},  // credit note, earlier none
        {4007, 8007, 210, 201, 201, 1, Day(2023, 7, 15), 800, 0, 80, 0},      // July only a year earlier
        {4008, 8008, 200, 101, 101, 0, Day(2025, 3, 1), 900, 216, 90, 0},     // after the period
    };
}

class CompanySalesByMonth : public supplier_reports_test::SupplierReports {
  protected:
    void SetUp() override {
        supplier_reports_test::SupplierReports::SetUp();
        salesinvoicefixture::AddCustomers(company_);
        documents_ = salesinvoicefixture::MakeDocuments();
        for (const Document& d : EdgeDocuments()) documents_.push_back(d);
        salesinvoicefixture::AddDocuments(documents_);
    }

    struct Month {
        double sales = 0, margin = 0, earlierSales = 0, earlierMargin = 0;
    };
    // What each month row must hold, straight from the documents.
    std::map<std::pair<int, int>, Month> Expected() const {
        std::map<std::pair<int, int>, Month> months;
        const double start = Day(2024, 3, 1), end = Day(2025, 2, 28);
        for (const Document& d : documents_) {
            if (d.invoice == 0 || (d.phase != 200 && d.phase != 210)) continue;
            int y = 0, m = 0, day = 0;
            vcl::DecodeDate(d.day, y, m, day);
            if (d.day >= start && d.day <= end) {
                months[{y, m}].sales += salesinvoicefixture::NetEuro(d);
                months[{y, m}].margin += d.margin;
            } else if (d.day >= start - 366 && d.day < start) {
                months[{y + 1, m}].earlierSales += salesinvoicefixture::NetEuro(d);
                months[{y + 1, m}].earlierMargin += d.margin;
            }
        }
        return months;
    }

    std::vector<Document> documents_;
};

TEST_F(CompanySalesByMonth, TwelveMonthsFromTheStartMonthBesideTheTwelveBeforeWithTotalsAndOutputs) {
    REQUIRE_TOOL("pdftotext");
    std::unique_ptr<TUIR3Myynvuosi> window(ui::CreateForm<TUIR3Myynvuosi>(&owner_));
    auto& w = *window;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP43");
    w.Build();
    EXPECT_FALSE(w.GridVisible()) << "no start date, no report";

    w.StartDate = Day(2024, 3, 15);
    w.UpdateTitle();
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    ASSERT_EQ(w.Module->Built, 1);
    EXPECT_EQ(w.StartDate, Day(2024, 3, 1));
    EXPECT_EQ(w.EndDate, Day(2025, 2, 28));
    EXPECT_EQ(w.Caption(), "Myynti 12 kk alv 0%  alkaen " + vcl::DateToStr(Day(2024, 3, 1)));

    const auto expected = Expected();
    auto& t = *w.Module->KVLTable;
    int year = 2024, month = 3, rows = 0;
    double sums[4] = {};
    for (t.First(); !t.Eof(); t.Next(), ++rows) {
        SCOPED_TRACE(std::to_string(year) + "/" + std::to_string(month));
        ASSERT_LT(rows, 12);
        EXPECT_EQ(t.FieldByName("LISTA")->AsInteger(), year);
        EXPECT_EQ(t.FieldByName("RIVI")->AsInteger(), month);
        EXPECT_EQ(t.FieldByName("VALUUTTA")->AsString(), "EUR");
        const auto at = expected.find({year, month});
        const Month m = at == expected.end() ? Month{} : at->second;
        const double got[4] = {t.FieldByName("LASKUSUMMA")->AsFloat(), t.FieldByName("SUMMA1")->AsFloat(),
                               t.FieldByName("SUMMA4")->AsFloat(), t.FieldByName("SUMMA5")->AsFloat()};
        const double want[4] = {m.sales, m.margin, m.earlierSales, m.earlierMargin};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i], want[i], 0.005) << i;
            sums[i] += got[i];
        }
        vcl::TField* margin = t.FieldByName("KATEPROS");
        vcl::TField* change = t.FieldByName("MUUTOS");
        if (std::fabs(m.sales) < 0.005) {
            EXPECT_TRUE(margin->IsNull());
        } else {
            EXPECT_NEAR(margin->AsFloat(), m.margin * 100 / std::fabs(m.sales), 1e-6);
        }
        if (std::fabs(m.sales) < 0.005 || std::fabs(m.earlierSales) < 0.005) {
            EXPECT_TRUE(change->IsNull());
        } else {
            EXPECT_NEAR(change->AsFloat(), (m.sales - m.earlierSales) * 100 / std::fabs(m.earlierSales),
                        1e-6);
        }
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    EXPECT_EQ(rows, 12);
    t.First();
    // The edges: the leap day counts a year earlier in February 2025, the
    // first day only this year; the credit note lowers June.
    EXPECT_NEAR(expected.at({2025, 2}).earlierSales, 1000, 1e-9);
    EXPECT_NEAR(expected.at({2024, 3}).sales, 500, 1e-9);
    EXPECT_NEAR(expected.at({2024, 3}).earlierSales, 400, 1e-9);
    EXPECT_NEAR(expected.at({2024, 6}).sales, -200, 1e-9);
    EXPECT_NEAR(expected.at({2024, 7}).earlierSales, 800, 1e-9);

    const char* totals[] = {"LASKUSUMMA", "SUMMA1", "SUMMA4", "SUMMA5"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.FooterText(totals[i]), FormatFixed(sums[i], 2)) << totals[i];
    testsupport::SaveScreenshot(w, "TUIR3Myynvuosi.png");

    const std::string text = PrintToText(w, *w.MenuTTulosta, w.Caption());
    for (const char* part : {"Myynti 12 kk alv 0%", "Myynti Eur", "Ed vuoden kate %", "-200,00"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    w.MenuTSahkoinen->Click();
    const std::string book = dir_.File("Vuosimyynti.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> sheet = WorkbookRows(book);
    bool header = false, june = false;
    for (const std::string& row : sheet) {
        header = header || row.find("Vuosi|Kk|Myynti Eur|Kate Eur") != std::string::npos;
        june = june || row.find("|-200.00|-60.00|") != std::string::npos;
    }
    EXPECT_TRUE(header) << ::testing::PrintToString(sheet);
    EXPECT_TRUE(june) << ::testing::PrintToString(sheet);
}

TEST_F(CompanySalesByMonth, QuarterAndPerOrderWindowsShowTheirTitleOnly) {
    std::unique_ptr<TUIR3Myynnelj> quarters(ui::CreateForm<TUIR3Myynnelj>(&owner_));
    std::unique_ptr<TUIR3Myyntilkoht> orders(ui::CreateForm<TUIR3Myyntilkoht>(&owner_));
    EXPECT_EQ(quarters->Caption(), "Myynti vuosi neljänneksittäin ");
    EXPECT_EQ(orders->Caption(), "Tilauskohtainen ");
    EXPECT_EQ(quarters->TableForm->KVLTable->TableName(), "RAP44");
    quarters->MenuTMuodosta->Click();
    orders->MenuTMuodosta->Click();
    EXPECT_FALSE(quarters->GridVisible());
    EXPECT_FALSE(orders->GridVisible());
    EXPECT_FALSE(quarters->MenuTTulosta->Enabled());
}

}  // namespace
}  // namespace tuir3myynvuosi_test
