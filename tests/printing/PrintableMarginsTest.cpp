// Every sales document and the purchase order, printed with the print forms'
// 10 mm margins and read back from the PDF: no word stands within the margins,
// and no caption or value of the layout is cut at the edge of its box.
#include <cstdio>

#include "MyyntuloTestSupport.h"
#include "data/CKVL3Oblist.h"
#include "paradox/COV1Ostotila.h"
#include "paradox/TDB1AOstorivi.h"
#include "platform/report/ReportFonts.h"
#include "printing/TUIQ3Ostotulo.h"

namespace printingtest {
namespace {

// These tests print every sales document and a purchase order to PDF with equal margins and gather
// the layout faults as a list that must be empty. MarginFaults looks at two forms of the same
// document: the words of the finished PDF for their place on the page, and the drawing operations
// of a fresh report pass for texts marked as clipped. The tests fill in an order, run the document
// to a file and hand both to it. The fixture sets the margins in the global print layouts before
// any form is built.
constexpr double kMargin = 10.0;  // mm, every side
constexpr double kPaperWidth = 210.0;
constexpr double kPaperLength = 297.0;
// pdftotext's boxes run a little past the glyphs.
constexpr double kBoxSlack = 0.3;

// Supplies the layouts, a bank account and a filled order, so that the documents have real texts
// in their boxes.
class PrintableMargins : public MyyntuloTest {
  protected:
    void SetUp() override {
        MyyntuloTest::SetUp();
        // InvoiceBaseForm is global and changed for each case, so the value found here goes back
        // in TearDown.
        keptBaseForm_ = InvoiceBaseForm;
        for (auto& layout : PrintLayouts) {
            // Only left, top and bottom are set here; MarginFaults holds the right side to the
            // same 10 mm.
            layout.LeftMargin = layout.TopMargin = layout.BottomMargin = kMargin;
            layout.Copies = 1;
        }
        BankAccounts[0] = BankAccountSetting{};
        BankAccounts[0].BankName = "Nordea";
        BankAccounts[0].AccountNumber = "123456-785";
        BankAccounts[0].Bic = "NDEAFIHH";
        BankAccounts[0].Iban = "FI2112345600000785";
    }
    void TearDown() override {
        InvoiceBaseForm = keptBaseForm_;
        MyyntuloTest::TearDown();
    }
    // The sums agree with the rows: 12 x 1234.50 + 4 x 7.50 = 14844, 24 percent of it is 3562.56,
    // and together they make 18406.56. The due date is 14 days after the invoice date, as the
    // payment term says. Values set after SaveOrder are in the object only.
    void MakeOrder(BC1Myyntila& order, int32_t list) {
        order.Rows.Add(ProductRow("P-100200", "Pitkänimisen tuotteen nimi", 12, 1234.5));
        order.Rows.Add(ProductRow("P2", "Terä", 4, 7.5));
        order.Rows.Add(CommentRow("Toimitetaan maanantaina"));
        SaveOrder(order, list);
        order.Valuutta = "EUR";
        order.Maksuehto = "14 pv netto";
        order.Laskunumero = 1234;
        order.Laskupaiva = 46016;
        order.Nettopaiva = 46030;
        order.VatRateKey[0] = 240;
        order.VatNet[0] = 14844;
        order.VatAmount[0] = 3562.56;
        order.Alvosuus = 3562.56;
        order.Tilausyht = 18406.56;
        std::snprintf(order.PhaseRecord.Pankkiviite, sizeof order.PhaseRecord.Pankkiviite, "%s", "12344");
    }
    int16_t keptBaseForm_ = 0;
};

// What is wrong with the document's words and texts: words in the margins, and
// texts cut by their boxes.
std::vector<std::string> MarginFaults(const std::string& pdf, const report::PreparedDocument& document) {
    // Faults are collected, not asserted one by one, so a failing run names every bad word and
    // text at once.
    std::vector<std::string> faults;
    for (const report_test::Word& w : report_test::PdfWords(pdf)) {
        const double left = w.xMin * report_test::kPointToMm, right = w.xMax * report_test::kPointToMm;
        const double top = w.yMin * report_test::kPointToMm, bottom = w.yMax * report_test::kPointToMm;
        // With the slack a word may reach from 9.7 to 200.3 mm across and from 9.7 to 287.3 mm
        // down.
        if (left < kMargin - kBoxSlack || right > kPaperWidth - kMargin + kBoxSlack ||
            top < kMargin - kBoxSlack || bottom > kPaperLength - kMargin + kBoxSlack) {
            char where[96];
            std::snprintf(where, sizeof where, " at %.1f-%.1f x %.1f-%.1f mm", left, right, top, bottom);
            faults.push_back("in the margin: " + w.Text + where);
        }
    }
    // The page position says nothing about a text cut inside its box, so the drawing operations
    // are searched for the clip mark.
    for (const report::PreparedPage& page : document.Pages)
        for (const report::DrawOp& op : page.Ops)
            if (const auto* text = std::get_if<report::TextOp>(&op); text && text->Clip)
                faults.push_back("cut: " + text->Text);
    return faults;
}

// One fault to a line, for the failure message.
std::string Joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
}

TEST_F(PrintableMargins, SalesDocumentsKeepTheirMarginsAndShowEveryCaptionWhole) {
    REQUIRE_TOOL("pdftotext");
    // The print method is held as a member pointer, so one loop can run every document.
    struct Case {
        const char* name;
        int invoiceLayout;  // for the invoice entries
        void (TUIQ3Myyntulo::*entry)();
        bool cash;
    };
    const Case cases[] = {
        {"lasku0", 0, &TUIQ3Myyntulo::PrintInvoice, false},
        {"lasku1", 1, &TUIQ3Myyntulo::PrintInvoice, false},
        {"lasku2", 2, &TUIQ3Myyntulo::PrintInvoice, false},
        {"kuitti", 0, &TUIQ3Myyntulo::PrintCashInvoice, true},
        {"lahete", 0, &TUIQ3Myyntulo::PrintDeliveryNote, false},
        {"tilausvahvistus", 0, &TUIQ3Myyntulo::PrintOrderConfirmation, false},
        {"tyomaarain", 0, &TUIQ3Myyntulo::PrintWorkOrder, false},
    };
    // Each case saves under its own list number, from 901 on, so no document picks up the rows of
    // another.
    int32_t list = 900;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BC1Myyntila order;
        MakeOrder(order, ++list);
        // Marks the order as a cash sale before the receipt is printed.
        if (c.cash) order.PhaseRecord.Laskulaji = 1;
        // Set before the form is built and run, so that the document takes this case's layout.
        InvoiceBaseForm = int16_t(c.invoiceLayout);
        TUIQ3Myyntulo form;
        const std::string pdf = PdfPath(std::string(c.name) + ".pdf");
        // An empty string means the document was produced.
        ASSERT_EQ(RunDocument(
                      form, order, [&](TUIQ3Myyntulo& f) { (f.*c.entry)(); }, pdf),
                  "");
        const std::vector<std::string> faults = MarginFaults(pdf, form.Tuloste.RunPass(false));
        EXPECT_TRUE(faults.empty()) << Joined(faults);
    }
}

TEST_F(PrintableMargins, ThePurchaseOrderKeepsItsMarginsAndShowsEveryCaptionWhole) {
    REQUIRE_TOOL("pdftotext");
    COB1Ostokeyt phase;
    // This number ties the phase record, the header and the row together; OpenRows is given the
    // same one.
    phase.Lista = 9301;
    COV1Ostotila header;
    header.Ostolista = phase.Lista;
    header.Tilausnumero = "PO-9301";
    header.Toimittajanimi = "Toimittaja Oy";
    header.Toimittajakatuos = "Varastokatu 3";
    header.Toimittajapostios = "40100 JYVÄSKYLÄ";
    header.Toimitusnimi = "Testiyhtiö Oy";
    header.Valuutta = "EUR";
    header.Mkehtoteksti = "30 pv netto";
    header.Tilausyht = 14880;
    PrintLayouts[plPurchaseOrder].Options = kPrintPurchaseBankAccount;
    CKVL3Oblist rows;
    TDB1AOstorivi stored(&company_.LegacyModule(), true);
    auto* row = new COB1Ostorivi;
    row->Ostolista = phase.Lista;
    row->Ostorivi = 1;
    row->Ryhma = "R1";
    row->Tuotenumero = "T-100200";
    row->Tuotenimi = "Ostotuote 1";
    row->Maara = 12;
    row->Yksikko = "kpl";
    row->Hinta = 1000;
    row->Hyvalvpros = 24;
    // Totals are worked out before the row is stored. 12 x 1000 plus 24 percent is 14880, the sum
    // in the header.
    row->CalcTotals();
    ASSERT_EQ(stored.AppendFromObject(row), 0);
    rows.Add(row);

    TUIQ3Ostotulo form;
    form.SetPhaseRecord(&phase);
    form.SetOrderHeader(&header);
    form.OpenRows(phase.Lista, &rows);
    // Built twice: Prepare after the first build yields the page count, and the second build can
    // then use it.
    form.BuildDocument();
    form.PageCount = form.Tuloste.Prepare();
    form.BuildDocument();
    const std::string pdf = PdfPath("ostotilaus.pdf");
    form.Tuloste.ExportToPdf(pdf);
    // Shows that the rows' heading really was printed, since an empty page would have no faults
    // either.
    ASSERT_NE(report_test::PdfPages(pdf).at(0).find("Ryhmä"), std::string::npos);
    const std::vector<std::string> faults = MarginFaults(pdf, form.Tuloste.RunPass(false));
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

}  // namespace
}  // namespace printingtest
