// The money part of an invoice read back from PDFs: the totals and VAT lines on
// the last page only, the continuation mark before it, and the breakdowns.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "MyyntuloTestSupport.h"

namespace printingtest {
namespace {

using report_test::PdfPages;

// The footer an invoice entry lays out: totals, then the amount-due line.
void BuildInvoiceWithTotals(TUIQ3Myyntulo& form, double footerHeight) {
    BuildInvoice(form);
    int f = 1;
    form.LayoutTotals(f, 0);
    f += 2;
    const double top = f * form.LineHeight;
    form.Label("FOtsMaksu").SetTop(top);
    form.Label("FOtsValMaksu1").SetTop(top);
    form.Label("FOtsValMaksu1").SetCaption(form.Order->Valuutta);
    form.PlaceItem("FTKeMaksu1", 448, 0, top);
    form.PlaceItem("FOtsMaksu", 447, form.BandFooter->Width() - 60, top);
    form.BandFooter->SetHeight(footerHeight);
}

// The page with every run of blanks made one blank.
std::string Squeezed(const std::string& page) {
    std::string out;
    for (char c : page)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

// Sums the "= amount" entries of a breakdown text up to its cash-discount part.
double SumOfBreakdown(const std::string& text) {
    double sum = 0;
    const std::string plain = text.substr(0, text.find(" ("));
    for (size_t at = plain.find("= "); at != std::string::npos; at = plain.find("= ", at + 2))
        sum += std::stod(plain.substr(at + 2));
    return sum;
}

class InvoiceTotals : public MyyntuloTest {
  protected:
    // Two rates: 24 % on 100.00 and 14 % on 50.00, delivery costs 12.50.
    void FillTotals(BC1Myyntila& order) {
        order.Valuutta = "EUR";
        order.Toimkulut = 12.5;
        order.Alvpros = 24;
        order.VatRateKey[0] = 240;
        order.VatNet[0] = 112.5;
        order.VatAmount[0] = 27.0;
        order.VatRateKey[1] = 140;
        order.VatNet[1] = 50.0;
        order.VatAmount[1] = 7.0;
        order.VatSlotCount = 2;
        order.Alvosuus = 34.0;
        order.Tilausyht = 196.5;
    }
};

TEST_F(InvoiceTotals, TotalsAndVatLinesPrintOnTheLastPageOnlyAndEarlierPagesCarryTheMark) {
    BC1Myyntila order;
    for (int i = 1; i <= 3; ++i) order.Rows.Add(ProductRow("P" + std::to_string(i), "Tuote", 1, 10));
    SaveOrder(order, 601);
    FillTotals(order);
    TUIQ3Myyntulo form;
    const std::string pdf = PdfPath("sivutettu.pdf");
    ASSERT_EQ(RunDocument(
                  form, order, [](TUIQ3Myyntulo& f) { BuildInvoiceWithTotals(f, 112.7); }, pdf),
              "");
    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i + 1 < pages.size(); ++i) {
        EXPECT_NE(pages[i].find("./.."), std::string::npos) << pages[i];
        for (const char* hidden : {"Yhteensä alv.", "Yhteensä ei alv.", "Alverittely", "Toim.kulu", "196.50"})
            EXPECT_EQ(pages[i].find(hidden), std::string::npos) << hidden << "\n" << pages[i];
    }
    const std::string last = Squeezed(pages.back());
    EXPECT_EQ(last.find("./.."), std::string::npos);
    for (const char* shown : {"Yhteensä alv.", "Yhteensä ei alv.", "34.00", "162.50", "196.50",
                              "24.0% = 27.00 14.0% = 7.00", "24.0% = 112.50 14.0% = 50.00"})
        EXPECT_NE(last.find(shown), std::string::npos) << shown << "\n" << last;
    // Delivery costs: padded amount, a blank, the VAT caption and the rate.
    EXPECT_NE(last.find("12.50 Sis. alv % 24.0"), std::string::npos) << last;
    EXPECT_DOUBLE_EQ(SumOfBreakdown(form.VatBreakdownText()), order.Alvosuus);
}

TEST_F(InvoiceTotals, BreakdownsFollowTheSlotsAndTheCashDiscount) {
    BC1Myyntila order;
    FillTotals(order);
    order.VatRateKey[2] = 100;
    order.VatNet[2] = 33.33;
    order.VatAmount[2] = 3.33;
    order.VatRateKey[3] = 0;  // empty slot
    order.Kassapaiva = 46000;
    order.PaymentTerm = std::make_unique<DO3Maksehto>();
    order.PaymentTerm->KASSAPROS = 2;
    TUIQ3Myyntulo form;
    form.Order = &order;
    form.BeginDocument(TUIQ3Myyntulo::kInvoice, 2, false);
    EXPECT_EQ(form.VatBreakdownText(),
              "24.0% = 27.00  14.0% = 7.00  10.0% = 3.33 ( Kassa-alennus 24.0% = 0.54  14.0% = 0.14  10.0% = "
              "0.07)");
    EXPECT_EQ(
        form.NetBreakdownText(),
        "24.0% = 112.50  14.0% = 50.00  10.0% = 33.33 ( Kassa-alennus 24.0% = 2.25  14.0% = 1.00  10.0% = "
        "0.67)");
    // A first slot without VAT is left out; others are kept even at zero.
    order.Kassapaiva = 0;
    order.VatAmount[0] = 0;
    order.VatAmount[1] = 0;
    EXPECT_EQ(form.VatBreakdownText(), "14.0% = 0.00  10.0% = 3.33");
}

// Totalled as the editor totals them: the printed breakdowns add up to the
// printed totals whatever the rows and the slots round to.
TEST_F(InvoiceTotals, PrintedBreakdownsAddUpToThePrintedTotals) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> rows;  // quantity, price at 25.5 % VAT included
        bool centRounding;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        // 159.3625 + 40.6375 per row: 318.725 of net and 81.275 of VAT.
        {"VAT included",
         {{10, 20}, {4, 50}},
         false,
         {"25.5% = 318.72", "25.5% = 81.28", "Yhteensä ei alv. 318.72", "Yhteensä alv. 81.28", "400.00"},
         {"318.73"}},
        // 3 x 4.19 = 12.57: 10.0159 + 2.5541; 12.55 in cash, the 0.02 among the charges.
        {"cash rounding",
         {{3, 4.19}},
         true,
         {"25.5% = 10.02", "25.5% = 2.55", "Yhteensä ei alv. 10.02", "Yhteensä alv. 2.55", "12.55"},
         {"10.00"}},
    };
    int32_t list = 610;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCentRounding = c.centRounding;
        BC1Myyntila order;
        for (const auto& [quantity, price] : c.rows) {
            BC1Myynrivi* row = ProductRow("P", "Tuote", quantity, price);
            row->Maksalvpros = row->Sisalvpros = 255;
            order.Rows.Add(row);
        }
        SaveOrder(order, ++list);
        order.Valuutta = "EUR";
        order.Alvpros = 25.5;
        order.Laskutuskurssi = 1;
        order.CalcTotals(200);
        TUIQ3Myyntulo form;
        const std::string pdf = PdfPath("erittely" + std::to_string(list) + ".pdf");
        ASSERT_EQ(RunDocument(
                      form, order, [](TUIQ3Myyntulo& f) { BuildInvoiceWithTotals(f, 60); }, pdf),
                  "");
        const std::vector<std::string> pages = PdfPages(pdf);
        ASSERT_EQ(pages.size(), 1u);
        const std::string page = Squeezed(pages[0]);
        for (const char* shown : c.shown)
            EXPECT_NE(page.find(shown), std::string::npos) << shown << "\n" << page;
        for (const char* hidden : c.hidden) EXPECT_EQ(page.find(hidden), std::string::npos) << hidden;
    }
    UseCentRounding = false;
}

TEST_F(InvoiceTotals, AZeroVatInvoiceShowsOnlyTheAmountAndAReminderAddsItsFee) {
    BC1Myyntila order;
    order.Rows.Add(ProductRow("P1", "Tuote", 1, 10, kZeroVatCode));
    SaveOrder(order, 602);
    order.Valuutta = "EUR";
    order.Tilausyht = 10;
    order.Perintalisa = 5;
    TUIQ3Myyntulo form;
    form.Reminder = true;
    const std::string pdf = PdfPath("veroton.pdf");
    ASSERT_EQ(RunDocument(
                  form, order, [](TUIQ3Myyntulo& f) { BuildInvoiceWithTotals(f, 60); }, pdf),
              "");
    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].find("Yhteensä alv."), std::string::npos);
    EXPECT_EQ(pages[0].find("Alverittely"), std::string::npos);
    EXPECT_NE(pages[0].find("Huomautusmaksu"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("15.00"), std::string::npos) << pages[0];
}

}  // namespace
}  // namespace printingtest
