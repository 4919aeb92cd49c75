// The company's sales by month: twelve calendar months from a mid-month start
// in a leap year beside the twelve months before, over invoices in both
// invoiced phases (a credit note, dollars, an order in both phases, a phase
// row without its document, a document without an invoice number), with the
// percentages, footer totals, print and workbook; and the title-only windows.
#include <QApplication>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>

#include "SalesInvoiceFixture.h"
#include "TDR3ToimtuoteFixture.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/vcl/TFields.h"
#include "reportframework/TDR3Myynvuosi.h"
#include "reports/windows/TUIR3Asiakmyynti.h"
#include "reports/windows/TUIR3Myyjamyynti.h"
#include "reports/windows/TUIR3Myynvuosi.h"
#include "settings/CodeTableWindows.h"
#include "support/ReportWorkbook.h"
#include "support/WindowDriving.h"

namespace tuir3myynvuosi_test {
namespace {

using salesinvoicefixture::Document;

// Dates are plain day counts held in a double, so they can be compared and shifted by whole days,
// as Expected does with start - 366.
double Day(int y, int m, int d) {
    return vcl::EncodeDate(y, m, d);
}

// Documents around the edges of the period 1.3.2024-28.2.2025 and of the
// twelve months before it.
std::vector<Document> EdgeDocuments() {
    // In each entry the second number is the invoice number (0 for none), the third the phase, and
    // the two figures after the date that the checks use are the net sum and, two places on, the
    // margin. The days sit on or right beside a boundary, so a period that is wrong by one day
    // moves a whole round sum into or out of a month.
    return {
        {4001, 8001, 210, 101, 101, 0, Day(2024, 2, 29), 1000, 240, 100, 0},  // leap day: earlier year
        {4002, 8002, 200, 102, 102, 1, Day(2024, 3, 1), 500, 120, 50, 0},     // first day
        {4003, 8003, 200, 101, 101, 0, Day(2023, 3, 1), 400, 96, 40, 0},      // earlier year's first day
        {4004, 8004, 210, 101, 101, 0, Day(2023, 2, 28), 300, 72, 30, 0},     // before both
        {4005, 0, 200, 201, 201, 1, Day(2024, 6, 5), 700, 168, 70, 0},        // no invoice number
        {4006, 8006, 200, 102, 102, 0, Day(2024, 6, 30), -200, -48, -60, 0},  // credit note, earlier none
        {4007, 8007, 210, 201, 201, 1, Day(2023, 7, 15), 800, 0, 80, 0},      // July only a year earlier
        {4008, 8008, 200, 101, 101, 0, Day(2025, 3, 1), 900, 216, 90, 0},     // after the period
    };
}

// Fixture for the windows that list twelve months of sales. It stores one set of documents in the
// company and keeps the same set in memory. Expected sums that set into months without using the
// report, and CheckMonths compares the result with the table the module built. The windows differ
// only in which documents count, so each test passes its own predicate.
class CompanySalesByMonth : public supplier_reports_test::SupplierReports {
  protected:
    // The base SetUp has to run first, because AddCustomers works on its company_. The edge
    // documents join the fixture's common ones before AddDocuments, so the stored documents and
    // those Expected sums are the same.
    void SetUp() override {
        supplier_reports_test::SupplierReports::SetUp();
        salesinvoicefixture::AddCustomers(company_);
        documents_ = salesinvoicefixture::MakeDocuments();
        for (const Document& d : EdgeDocuments()) documents_.push_back(d);
        salesinvoicefixture::AddDocuments(documents_);
    }

    // The zero defaults matter: a month that gets only earlier sales still reads as zero sales,
    // and CheckMonths uses an empty Month for a month without documents.
    struct Month {
        double sales = 0, margin = 0, earlierSales = 0, earlierMargin = 0;
    };
    // What each month row must hold, straight from the documents that count.
    std::map<std::pair<int, int>, Month> Expected(const std::function<bool(const Document&)>& counts) const {
        // The key is the year and month of the report row, not of the document. Writing through
        // operator[] creates the row at its first sum, so a month with documents in only one of
        // the two years is present as well.
        std::map<std::pair<int, int>, Month> months;
        // Both ends belong to the period. The twelve months before it hold 366 days because
        // 29.2.2024 falls in them: 1.3.2024 less 366 days is 1.3.2023, so document 4003 counts and
        // 4004 of 28.2.2023 does not. Another start date would need its own number of days.
        const double start = Day(2024, 3, 1), end = Day(2025, 2, 28);
        for (const Document& d : documents_) {
            // Documents outside the two invoiced phases never count, whatever the predicate says;
            // the predicate adds the rule of the window under test.
            if ((d.phase != 200 && d.phase != 210) || !counts(d)) continue;
            int y = 0, m = 0, day = 0;
            vcl::DecodeDate(d.day, y, m, day);
            if (d.day >= start && d.day <= end) {
                // The sale goes through NetEuro because some documents are in another currency,
                // while the margin is added as it stands.
                months[{y, m}].sales += salesinvoicefixture::NetEuro(d);
                months[{y, m}].margin += d.margin;
            } else if (d.day >= start - 366 && d.day < start) {
                // An earlier document is filed under the same month one year later, so that it
                // lands on the row it is compared with: 15.7.2023 goes to July 2024 and 29.2.2024
                // to February 2025.
                months[{y + 1, m}].earlierSales += salesinvoicefixture::NetEuro(d);
                months[{y + 1, m}].earlierMargin += d.margin;
            }
        }
        return months;
    }

    // Twelve rows from March 2024 as expected; the sums of the expected columns.
    std::array<double, 4> CheckMonths(TDR3Raportti& module,
                                      const std::map<std::pair<int, int>, Month>& expected);

    // Accepting a lookup ends with the lookup window being deleted later. Qt's processEvents does
    // not by itself carry out such deletions when called outside an event loop, so they are sent
    // explicitly; the last pass handles what the deletions post in turn.
    static void RunPostedMessages() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // The documents as stored in the company, and the only source of the expected figures.
    std::vector<Document> documents_;
};

// Walks the module's table and a calendar side by side from March 2024, so a missing, repeated or
// misplaced month shows up as a wrong year or month. The sums returned are those of the expected
// figures, not of the table, which lets the callers test the footers independently of the rows.
std::array<double, 4> CompanySalesByMonth::CheckMonths(TDR3Raportti& module,
                                                       const std::map<std::pair<int, int>, Month>& expected) {
    auto& t = *module.KVLTable;
    int year = 2024, month = 3, rows = 0;
    std::array<double, 4> sums{};
    for (t.First(); !t.Eof(); t.Next(), ++rows) {
        SCOPED_TRACE(std::to_string(year) + "/" + std::to_string(month));
        if (rows >= 12) break;
        EXPECT_EQ(t.FieldByName("LISTA")->AsInteger(), year);
        EXPECT_EQ(t.FieldByName("RIVI")->AsInteger(), month);
        EXPECT_EQ(t.FieldByName("VALUUTTA")->AsString(), "EUR");
        const auto at = expected.find({year, month});
        // A month without documents must still have its row, with zeros in all four sums.
        const Month m = at == expected.end() ? Month{} : at->second;
        // Both arrays run in the order sales, margin, earlier sales, earlier margin. The returned
        // sums keep that order, and the callers pick footer columns by the same index.
        const double got[4] = {t.FieldByName("LASKUSUMMA")->AsFloat(), t.FieldByName("SUMMA1")->AsFloat(),
                               t.FieldByName("SUMMA4")->AsFloat(), t.FieldByName("SUMMA5")->AsFloat()};
        const double want[4] = {m.sales, m.margin, m.earlierSales, m.earlierMargin};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i], want[i], 0.005) << i;
            sums[i] += want[i];
        }
        vcl::TField* margin = t.FieldByName("KATEPROS");
        vcl::TField* change = t.FieldByName("MUUTOS");
        // Without sales there is nothing to divide by, so the margin percentage must be null
        // rather than zero. Sums under half a cent count as no sales.
        if (std::fabs(m.sales) < 0.005) {
            EXPECT_TRUE(margin->IsNull());
        } else {
            // The divisor is the absolute sale, so the sign of the percentage follows the margin.
            // June has sales of -200 and a margin of -60, which gives -60 * 100 / 200 = -30;
            // dividing by -200 would turn the loss into +30.
            EXPECT_NEAR(margin->AsFloat(), m.margin * 100 / std::fabs(m.sales), 1e-6);
        }
        // The change needs sales in both years. June has none a year earlier and July none in the
        // period, so both rows must show null here.
        if (std::fabs(m.sales) < 0.005 || std::fabs(m.earlierSales) < 0.005) {
            EXPECT_TRUE(change->IsNull());
        } else {
            // The change is measured against the earlier year. March has 500 against 400, so (500
            // - 400) * 100 / 400 = 25. The absolute divisor keeps a rise positive even when the
            // earlier sum is negative.
            EXPECT_NEAR(change->AsFloat(), (m.sales - m.earlierSales) * 100 / std::fabs(m.earlierSales),
                        1e-6);
        }
        // December 2024 is followed by January 2025, so the twelfth row is February 2025.
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    EXPECT_EQ(rows, 12);
    t.First();
    return sums;
}

TEST_F(CompanySalesByMonth, TwelveMonthsFromTheStartMonthBesideTheTwelveBeforeWithTotalsAndOutputs) {
    REQUIRE_TOOL("pdftotext");
    std::unique_ptr<TUIR3Myynvuosi> window(ui::CreateForm<TUIR3Myynvuosi>(&owner_));
    auto& w = *window;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP43");
    w.Build();
    EXPECT_FALSE(w.GridVisible()) << "no start date, no report";

    // The date is put in the middle of a month on purpose: the build must move it back to the
    // first and set the end to the last day of the twelfth month, here 28.2.2025.
    w.StartDate = Day(2024, 3, 15);
    w.UpdateTitle();
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    ASSERT_EQ(w.Module->Built, 1);
    EXPECT_EQ(w.StartDate, Day(2024, 3, 1));
    EXPECT_EQ(w.EndDate, Day(2025, 2, 28));
    // The title must carry the date as the build adjusted it, not the 15th that was typed.
    EXPECT_EQ(w.Caption(), "Myynti 12 kk alv 0%  alkaen " + vcl::DateToStr(Day(2024, 3, 1)));

    // The company's months leave out documents without an invoice number. Document 4005 would
    // otherwise add 700 to June and turn its -200 into 500.
    const auto expected = Expected([](const Document& d) { return d.invoice != 0; });
    const std::array<double, 4> sums = CheckMonths(*w.Module, expected);
    // The edges: the leap day counts a year earlier in February 2025, the
    // first day only this year; the credit note lowers June.
    EXPECT_NEAR(expected.at({2025, 2}).earlierSales, 1000, 1e-9);
    EXPECT_NEAR(expected.at({2024, 3}).sales, 500, 1e-9);
    EXPECT_NEAR(expected.at({2024, 3}).earlierSales, 400, 1e-9);
    EXPECT_NEAR(expected.at({2024, 6}).sales, -200, 1e-9);
    EXPECT_NEAR(expected.at({2024, 7}).earlierSales, 800, 1e-9);

    // Same order as the sums from CheckMonths. The footers are written with a decimal comma, so
    // the formatted sums have their point replaced before they are compared.
    const char* totals[] = {"LASKUSUMMA", "SUMMA1", "SUMMA4", "SUMMA5"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.FooterText(totals[i]), DotToComma(FormatFixed(sums[i], 2))) << totals[i];
    testsupport::SaveScreenshot(w, "TUIR3Myynvuosi.png");

    const std::string text = PrintToText(w, *w.MenuTTulosta, w.Caption());
    // The value -200,00 is June's credit note; it shows that a negative sum reaches the print with
    // its sign.
    for (const char* part : {"Myynti 12 kk alv 0%", "Myynti Eur", "Ed vuoden kate %", "-200,00"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    w.MenuTSahkoinen->Click();
    const std::string book = dir_.File("Vuosimyynti.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> sheet = WorkbookRows(book);
    // No subtitle: the title alone above the column titles.
    const testsupport::ReportWorkbookRows split = testsupport::SplitTitleLines(sheet, 1);
    EXPECT_EQ(split.Titles, std::vector<std::string>{w.Caption()});
    ASSERT_FALSE(split.Grid.empty());
    EXPECT_EQ(split.Grid.front().rfind("Vuosi|Kk|Myynti Eur|Kate Eur", 0), 0u) << split.Grid.front();
    bool header = false, june = false;
    for (const std::string& row : sheet) {
        header = header || row.find("Vuosi|Kk|Myynti Eur|Kate Eur") != std::string::npos;
        // The workbook writes decimals with a point, unlike the print and the footers. Sales and
        // margin are sought as neighbours, so the match can only be a row that holds both of
        // June's figures.
        june = june || row.find("|-200.00|-60.00|") != std::string::npos;
    }
    EXPECT_TRUE(header) << ::testing::PrintToString(sheet);
    EXPECT_TRUE(june) << ::testing::PrintToString(sheet);
}

TEST_F(CompanySalesByMonth, ASalespersonsAndACustomersMonthsCountEveryDocumentOfTheirParty) {
    std::unique_ptr<TUIR3Myyjamyynti> seller(ui::CreateForm<TUIR3Myyjamyynti>(&owner_));
    auto& s = *seller;
    EXPECT_EQ(s.Module->KVLTable->TableName(), "RAP69");
    s.StartDate = Day(2024, 3, 15);
    s.UpdateTitle();
    // The start date is set but no salesperson is chosen, and that alone must keep the report from
    // being built.
    s.MenuTMuodosta->Click();
    EXPECT_FALSE(s.GridVisible()) << "no salesperson, no report";
    s.MenuVMyyja->Click();
    auto* staff = dynamic_cast<TUIL4Henkkunta*>(s.StaffLookup());
    ASSERT_NE(staff, nullptr);
    staff->FindCode("MV");
    // The acceptance message is sent to the window directly instead of through a command of the
    // staff list. The window then takes the person the list stands on.
    ui::SendMessage(&s, ui::kMsgLookupAccepted, 41, 0);
    // The lookup has to be gone before StaffLookup can be expected to return null.
    RunPostedMessages();
    EXPECT_EQ(s.StaffLookup(), nullptr);
    EXPECT_EQ(s.ViewNimi->AsString(), "Virtanen Matti");
    s.MenuTMuodosta->Click();
    ASSERT_TRUE(s.GridVisible());
    // There is no test of the invoice number here: a salesperson's month counts a document without
    // one, which the company's month leaves out.
    const auto bySeller = Expected([](const Document& d) { return d.seller == 0; });
    EXPECT_NEAR(bySeller.at({2024, 6}).sales, -200, 1e-9);
    const std::array<double, 4> sellerSums = CheckMonths(*s.Module, bySeller);
    EXPECT_EQ(s.FooterText("LASKUSUMMA"), DotToComma(FormatFixed(sellerSums[0], 2)));
    EXPECT_EQ(s.FooterText("SUMMA5"), DotToComma(FormatFixed(sellerSums[3], 2)));
    testsupport::SaveScreenshot(s, "TUIR3Myyjamyynti.png");

    std::unique_ptr<TUIR3Asiakmyynti> customer(ui::CreateForm<TUIR3Asiakmyynti>(&owner_));
    auto& c = *customer;
    EXPECT_EQ(c.Module->KVLTable->TableName(), "RAP60");
    c.StartDate = Day(2024, 3, 15);
    c.UpdateTitle();
    c.MenuVAsiakas->Click();
    auto* list = dynamic_cast<TUIL3Asiakas*>(c.CustomerLookup());
    ASSERT_NE(list, nullptr);
    list->SelectFound(salesinvoicefixture::SortKey(salesinvoicefixture::kCustomers[1]));  // Berg Ab
    RunPostedMessages();
    // The customer is accepted through the list's own command, so this covers the whole path from
    // the list to the window, where the salesperson was accepted by message alone.
    list->MenuHyvaksy->Click();
    RunPostedMessages();
    EXPECT_EQ(c.CustomerLookup(), nullptr);
    EXPECT_EQ(c.ViewNimi->AsString(), "Berg Ab Myynti");
    EXPECT_FALSE(c.GridVisible()) << "a choice before the first build builds nothing";
    c.MenuTMuodosta->Click();
    ASSERT_TRUE(c.GridVisible());
    // As with the salesperson, only the party decides. March holds document 4002 for 500, and the
    // June credit note 4006 belongs to this customer too.
    const auto byCustomer = Expected([](const Document& d) { return d.customer == 102; });
    EXPECT_NEAR(byCustomer.at({2024, 3}).sales, 500, 1e-9);
    const std::array<double, 4> customerSums = CheckMonths(*c.Module, byCustomer);
    // The salesperson's window was checked for its first and last footer sums; these two are the
    // ones in between.
    EXPECT_EQ(c.FooterText("SUMMA1"), DotToComma(FormatFixed(customerSums[1], 2)));
    EXPECT_EQ(c.FooterText("SUMMA4"), DotToComma(FormatFixed(customerSums[2], 2)));
    testsupport::SaveScreenshot(c, "TUIR3Asiakmyynti.png");
}

// These two windows have a title and a menu, but their build command leaves the grid hidden. The
// print command of the quarter window must then stay disabled.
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
