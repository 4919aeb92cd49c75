// One saved order printed through the test driver as the invoice of each layout
// and as a cash invoice, read back from the PDFs: titles, amount captions, rows,
// totals on the last page, the reference, IBAN, BIC, due date and the barcode.
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "MyyntuloTestSupport.h"
#include "common/Dt3ibanbic.h"
#include "platform/report/ReportPreview.h"
#include "support/BarcodeDecoder.h"

namespace printingtest {
namespace {

using report_test::PdfPages;
using report_test::PdfWords;

// Stored without blanks; the invoice is expected to print it in groups of four, as FI21 1234 5600
// 0007 85.
constexpr const char* kLayoutsIban = "FI2112345600000785";
constexpr const char* kLayoutsBic = "NDEAFIHH";
// A day number, not a date text. MakeOrder puts the invoice day 14 days before it.
constexpr int32_t kLayoutsDueDay = 46030;

// True when the digits end in a valid 7-3-1 check digit.
bool ReferenceCheckIsValid(const std::string& digits) {
    // One digit leaves nothing to check, and an empty string has no back() to read.
    if (digits.size() < 2) return false;
    const int weights[] = {7, 3, 1};
    int sum = 0;
    // The weights run from the right, starting beside the check digit. For 123453: 5x7 + 4x3 + 3x1
    // + 2x7 + 1x3 = 67, and 10 - 7 gives the final 3.
    for (size_t i = 0; i + 1 < digits.size(); ++i)
        sum += (digits[digits.size() - 2 - i] - '0') * weights[i % 3];
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - sum % 10) % 10 == digits.back() - '0';
}

class InvoiceLayouts : public MyyntuloTest {
  protected:
    // The base SetUp must run first: it copies BankAccounts[0] into saved_ before the lines below
    // overwrite it. InvoiceBaseForm is not among the settings kept there, so this class keeps it
    // itself.
    void SetUp() override {
        MyyntuloTest::SetUp();
        keptBaseForm_ = InvoiceBaseForm;
        BankAccounts[0] = BankAccountSetting{};
        BankAccounts[0].BankName = "Nordea";
        BankAccounts[0].Bic = kLayoutsBic;
        BankAccounts[0].Iban = kLayoutsIban;
    }
    // The bank account needs no line here, because the base TearDown puts it back when it drops
    // saved_.
    void TearDown() override {
        InvoiceBaseForm = keptBaseForm_;
        MyyntuloTest::TearDown();
    }
    // Rows enough for two pages, 24 % and a zero rate, with totals.
    void MakeOrder(BC1Myyntila& order, int32_t list, int rows) {
        // Each row is 1 x 10.00 at 24 %, so the totals below follow from the row count alone.
        for (int i = 1; i <= rows; ++i)
            order.Rows.Add(ProductRow("P" + std::to_string(i), "Tuote " + std::to_string(i), 1, 10));
        // The rows must be in the order by now, since this call saves them. The amounts that
        // follow are set by hand and not calculated from the rows.
        SaveOrder(order, list);
        order.Valuutta = "EUR";
        order.Laskunumero = 4711;
        order.Laskupaiva = kLayoutsDueDay - 14;
        order.Nettopaiva = kLayoutsDueDay;
        // Rate keys are in tenths of a percent, so 240 is 24.0 %.
        order.VatRateKey[0] = 240;
        order.VatNet[0] = rows * 10.0;
        order.VatAmount[0] = rows * 2.4;
        order.Alvosuus = rows * 2.4;
        order.Tilausyht = rows * 12.4;
        // The reference is stored padded with zeros to ten digits, so a test can tell the stored
        // form from the printed 1 23453. The size argument keeps the text inside the fixed array.
        std::snprintf(order.PhaseRecord.Pankkiviite, sizeof order.PhaseRecord.Pankkiviite, "%s",
                      "0000123453");
    }
    int16_t keptBaseForm_ = 0;
};

// Runs the same 60-row order through every case. The order has to fill more than one page, or the
// checks on earlier pages would have nothing to look at.
TEST_F(InvoiceLayouts, EachLayoutAndTheCashInvoicePrintTitleAmountRowsAndTotalsOnTheLastPage) {
    struct Case {
        const char* name;
        int layout;  // -1: the cash invoice
        const char* title;
        const char* amountCaption;  // empty: not printed
    };
    // Layout 1 has no title to look for, and its empty caption means that MAKSETTAVA must be
    // absent.
    const Case cases[] = {
        {"pohja0", 0, "LASKU", "MAKSETTAVA"},
        {"pohja1", 1, "", ""},
        {"pohja2", 2, "LASKU", "MAKSETTAVA"},
        {"kateinen", -1, "KÄTEISKUITTI", "MAKSETTU"},
    };
    int32_t list = 800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BC1Myyntila order;
        MakeOrder(order, ++list, 60);
        if (c.layout < 0) order.PhaseRecord.Laskulaji = 1;
        // The cash invoice's -1 marks the case only; it is raised to 0 so that the setting stays a
        // valid layout.
        InvoiceBaseForm = int16_t(std::max(c.layout, 0));
        TUIQ3Myyntulo form;
        const std::string pdf = PdfPath(std::string(c.name) + ".pdf");
        // RunDocument calls this twice, first to count the pages and then with PageCount known, so
        // it must be repeatable on the same form.
        const Build build = [&](TUIQ3Myyntulo& f) {
            if (c.layout < 0)
                f.PrintCashInvoice();
            else
                f.PrintInvoice();
        };
        ASSERT_EQ(RunDocument(form, order, build, pdf), "");
        const std::vector<std::string> pages = PdfPages(pdf);
        // With a single page the loop over the earlier pages would check nothing and still pass.
        ASSERT_GE(pages.size(), 2u);
        // A row may fall on any page, so the rows are looked for in the joined text.
        std::string all;
        for (const std::string& p : pages) all += p;
        // Searching for an empty title would always succeed, so that case is skipped.
        if (*c.title) {
            EXPECT_NE(pages[0].find(c.title), std::string::npos) << pages[0];
        }
        // The blank after the number matters: without it "Tuote 1" would also be found in "Tuote
        // 10".
        for (int i = 1; i <= 60; ++i)
            EXPECT_NE(all.find("Tuote " + std::to_string(i) + " "), std::string::npos) << i;
        // Stops before the last page. Each earlier page must carry the continuation mark and must
        // not show the totals.
        for (size_t i = 0; i + 1 < pages.size(); ++i) {
            EXPECT_NE(pages[i].find("./.."), std::string::npos) << pages[i];
            EXPECT_EQ(pages[i].find("Yhteensä alv."), std::string::npos) << pages[i];
        }
        const std::string& last = pages.back();
        EXPECT_EQ(last.find("./.."), std::string::npos);
        EXPECT_NE(last.find("Yhteensä alv."), std::string::npos) << last;
        // 60 rows x 2.40 of VAT make 144.00, and 60 x 12.40 make the 744.00 checked next.
        EXPECT_NE(last.find("144.00"), std::string::npos) << last;
        EXPECT_NE(last.find("744.00"), std::string::npos) << last;
        if (*c.amountCaption)
            EXPECT_NE(last.find(c.amountCaption), std::string::npos) << last;
        else
            EXPECT_EQ(last.find("MAKSETTAVA"), std::string::npos) << last;
        EXPECT_EQ(form.Tuloste.Title(), c.layout < 0 ? "Quorv käteislasku" : "Quorv lasku");
    }
    // Covers all four cases together: the values 0, 1 and 2 are accepted without a message, unlike
    // the 7 in a later test.
    EXPECT_TRUE(Messages().empty());
}

// Measures positions instead of text order, since amount and currency could overlap on paper and
// still read correctly. Layout 1 is left out because it prints no such caption.
TEST_F(InvoiceLayouts, TheAmountDueStandsBetweenItsCaptionAndItsCurrency) {
    for (int layout : {0, 2}) {
        SCOPED_TRACE(layout);
        BC1Myyntila order;
        MakeOrder(order, 840 + layout, 2);
        InvoiceBaseForm = int16_t(layout);
        TUIQ3Myyntulo form;
        const std::string pdf = PdfPath("maksettava" + std::to_string(layout) + ".pdf");
        ASSERT_EQ(RunDocument(
                      form, order, [](TUIQ3Myyntulo& f) { f.PrintInvoice(); }, pdf),
                  "");
        // The pointers taken below point into this vector, so it must stay unchanged until the end
        // of the pass.
        const std::vector<report_test::Word> words = PdfWords(pdf);
        const report_test::Word* caption = nullptr;
        for (const auto& w : words)
            if (w.Text == "MAKSETTAVA") caption = &w;
        // The lambda below reads caption, so a missing caption has to end the test here.
        ASSERT_NE(caption, nullptr);
        // Words count as one line when their yMax values differ by less than 3 points. The first
        // match is returned, or null when there is none.
        const auto onCaptionLine = [&](const std::string& text) -> const report_test::Word* {
            for (const auto& w : words)
                if (w.Text == text && std::abs(w.yMax - caption->yMax) < 3) return &w;
            return nullptr;
        };
        // Used only in failure messages: the words on the caption's line with their left edges.
        std::string line;
        for (const auto& w : words)
            if (std::abs(w.yMax - caption->yMax) < 3) line += w.Text + "@" + std::to_string(w.xMin) + " ";
        const report_test::Word* amount = onCaptionLine("24.80");
        const report_test::Word* currency = onCaptionLine("EUR");
        ASSERT_NE(amount, nullptr) << line;
        ASSERT_NE(currency, nullptr) << line;
        // At least a millimetre apart on both sides, and close to the currency.
        EXPECT_GT(amount->xMin - caption->xMax, 2.8);
        // The unit is the point, 72 to the inch: 2.8 is about one millimetre and the 20 below
        // about seven.
        EXPECT_GT(currency->xMin - amount->xMax, 2.8);
        EXPECT_LT(currency->xMin - amount->xMax, 20.0);
    }
}

// Two rows keep the invoice on one page, so everything looked for must be on pages[0].
TEST_F(InvoiceLayouts, TheInvoiceCarriesTheGroupedReferenceIbanBicAndDueDate) {
    for (int layout : {0, 1, 2}) {
        SCOPED_TRACE(layout);
        BC1Myyntila order;
        MakeOrder(order, 820 + layout, 2);
        InvoiceBaseForm = int16_t(layout);
        TUIQ3Myyntulo form;
        const std::string pdf = PdfPath("viite" + std::to_string(layout) + ".pdf");
        ASSERT_EQ(RunDocument(
                      form, order, [](TUIQ3Myyntulo& f) { f.PrintInvoice(); }, pdf),
                  "");
        const std::vector<std::string> pages = PdfPages(pdf);
        ASSERT_EQ(pages.size(), 1u);
        const std::string& page = pages[0];
        // Groups of five from the right, no leading zeros, a valid check digit.
        const size_t at = page.find("1 23453");
        ASSERT_NE(at, std::string::npos) << page;
        EXPECT_EQ(page.find("0000123453"), std::string::npos);
        // Checks the expected number itself, not the page, so that the test does not ask for a
        // reference that its own rule refuses.
        EXPECT_TRUE(ReferenceCheckIsValid("123453"));
        EXPECT_NE(page.find("FI21 1234 5600 0007 85"), std::string::npos) << page;
        EXPECT_NE(page.find(kLayoutsBic), std::string::npos) << page;
        EXPECT_NE(page.find(vcl::DateToStr(kLayoutsDueDay)), std::string::npos) << page;
    }
}

// Needs no order or PDF: ReferenceGrouped works from the reference written into PhaseRow.
TEST_F(InvoiceLayouts, ValidReferencesAreGroupedInFivesFromTheRightOthersNotPrinted) {
    TUIQ3Myyntulo form;
    // Stored reference, then expected print. 00012345672 loses its zeros and splits from the right
    // into 123 and 45672. 13 has a correct check digit (1x7 gives 3) and fails on length alone,
    // while 1234 needs 4 and not the 5 of 12345.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"000", ""},
        {"12344", "12344"},
        {"00012345672", "123 45672"},
        {"12345678907", "1 23456 78907"},
        // What the banks refuse is not printed: too few digits, a wrong check digit.
        {"13", ""},
        {"0000013", ""},
        {"12345", ""},
    };
    for (const auto& [reference, grouped] : cases) {
        // An empty reference still writes the terminator, so nothing of the previous case remains.
        std::snprintf(form.PhaseRow.Pankkiviite, sizeof form.PhaseRow.Pankkiviite, "%s", reference);
        EXPECT_EQ(form.ReferenceGrouped(), grouped) << reference;
    }
}

TEST_F(InvoiceLayouts, ALayoutValueOutsideTheThreePrintsLayoutZeroAndSaysSoOnce) {
    BC1Myyntila order;
    MakeOrder(order, 830, 2);
    // Any value but 0, 1 and 2 would do; the message must repeat it.
    InvoiceBaseForm = 7;
    TUIQ3Myyntulo form;
    const std::string pdf = PdfPath("tuntematon.pdf");
    ASSERT_EQ(RunDocument(
                  form, order, [](TUIQ3Myyntulo& f) { f.PrintInvoice(); }, pdf),
              "");
    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("LASKU"), std::string::npos);
    // Rules out layout 1, which does not print this caption.
    EXPECT_NE(pages[0].find("MAKSETTAVA"), std::string::npos);
    const std::vector<std::string> messages = Messages();
    // The document is built twice in RunDocument, yet the message may appear only once.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Laskun pohjan valinta 7"), std::string::npos) << messages[0];
}

TEST_F(InvoiceLayouts, TheLayoutZeroBankBarcodeDecodesToTheBankBarcodeOfTheInvoice) {
    ASSERT_TRUE(testsupport::HaveZbar())
        << "zbarimg is not installed (scripts/install-deps installs zbar-tools)";
    REQUIRE_TOOL("pdftoppm");
    // Adds one bit to the options that SetUp cleared; TearDown restores the whole setting.
    PrintLayouts[plInvoice].Options |= kPrintInvoiceBarcode;
    struct Case {
        const char* name;
        int16_t salesType;
        const char* iban;
        bool decoded;
    };
    // The last case differs from the valid IBAN only in its final digit, which breaks the IBAN
    // checksum.
    const Case cases[] = {
        {"kotimaa", 0, kLayoutsIban, true},
        {"vienti", 1, kLayoutsIban, false},
        {"rikki", 0, "FI2112345600000786", false},
    };
    int32_t list = 840;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BankAccounts[0].Iban = c.iban;
        BC1Myyntila order;
        MakeOrder(order, ++list, 2);
        // The billing customer is created while the order is saved, so this line has to follow
        // MakeOrder.
        order.BillingCustomer->MYYNTYYPPI = c.salesType;
        InvoiceBaseForm = 0;
        TUIQ3Myyntulo form;
        const std::string pdf = PdfPath(std::string(c.name) + ".pdf");
        ASSERT_EQ(RunDocument(
                      form, order, [](TUIQ3Myyntulo& f) { f.PrintInvoice(); }, pdf),
                  "");
        // The invoice prints whatever happens to the barcode.
        const std::vector<std::string> pages = PdfPages(pdf);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NE(pages[0].find("MAKSETTAVA"), std::string::npos);
        // A path without extension, because pdftoppm adds .png itself.
        const std::string png = PdfPath(c.name);
        report_test::Run("pdftoppm -r 300 -png -singlefile " + report_test::Quote(pdf) + " " +
                         report_test::Quote(png));
        const QImage image(QString::fromStdString(png + ".png"));
        // An unreadable image would decode to nothing and let the two cases without a barcode
        // pass.
        ASSERT_FALSE(image.isNull());
        const std::string decoded = testsupport::DecodeBarcodes(image, documents_);
        // The expected code is built from the ungrouped IBAN, the zero-padded reference and 2 x
        // 12.40 = 24.80.
        if (c.decoded)
            EXPECT_EQ(decoded, "CODE-128:" + BankBarcode(kLayoutsIban, kLayoutsDueDay, "0000123453", 24.8));
        else
            EXPECT_EQ(decoded.find("CODE-128"), std::string::npos) << decoded;
    }
}

// The dispatcher's copies: the first without the copy mark, the others with it.
TEST_F(InvoiceLayouts, PaperCopiesAfterTheFirstCarryTheCopyMarkAndAnEInvoiceCustomersBothMarks) {
    for (bool eInvoice : {false, true}) {
        SCOPED_TRACE(eInvoice);
        report_test::RecorderFixture printer;
        BC1Myyntila order;
        MakeOrder(order, eInvoice ? 861 : 860, 2);
        InvoiceBaseForm = 0;
        TUIQ3Myyntulo form;
        // The same sequence as in RunDocument, but the result goes to a recording printer and not
        // to a PDF.
        form.OpenRows(&order);
        form.PrintInvoice();
        form.PageCount = form.Tuloste.Prepare();
        form.PrintInvoice();
        form.Tuloste.SetPrinterIndex(printer.index);
        // Both marks are switched off after the second build and before the first job, which is
        // the unmarked original.
        form.Item("HOtKopio").SetEnabled(false);
        form.Item("HOtVerkkolasku").SetEnabled(false);
        form.Tuloste.SetCopies(1);
        form.Tuloste.Print();
        // Switches the copy mark on for the next job, and the e-invoice mark only when the
        // argument is true.
        form.SetOptionalBands(eInvoice);
        form.Tuloste.SetCopies(2);
        form.Tuloste.Print();
        const auto& jobs = printer.recorder->Jobs();
        ASSERT_EQ(jobs.size(), 2u);
        EXPECT_EQ(jobs[0].Copies + jobs[1].Copies, 3);
        // Compares whole printed texts, so a longer text that merely contains the word does not
        // count.
        const auto has = [](const report::RecordingPrinter::Job& job, const std::string& text) {
            for (const auto& page : job.PageTexts)
                for (const std::string& t : page)
                    if (t == text) return true;
            return false;
        };
        EXPECT_FALSE(has(jobs[0], "KOPIO"));
        EXPECT_FALSE(has(jobs[0], "Verkkolasku"));
        EXPECT_TRUE(has(jobs[1], "KOPIO"));
        EXPECT_EQ(has(jobs[1], "Verkkolasku"), eInvoice);
        EXPECT_TRUE(has(jobs[1], "MAKSETTAVA"));
    }
}

// The dispatcher's preview step: the remaining copies follow only a preview
// that the user printed from.
TEST_F(InvoiceLayouts, APreviewClosedWithoutPrintingPrintsNothingAndOnePrintedFromGetsTheRemainingCopies) {
    for (bool printFromPreview : {false, true}) {
        SCOPED_TRACE(printFromPreview);
        report_test::RecorderFixture printer;
        BC1Myyntila order;
        MakeOrder(order, printFromPreview ? 871 : 870, 2);
        InvoiceBaseForm = 0;
        TUIQ3Myyntulo form;
        form.OpenRows(&order);
        form.PrintInvoice();
        form.PageCount = form.Tuloste.Prepare();
        form.PrintInvoice();
        form.Tuloste.SetPrinterIndex(printer.index);
        form.Tuloste.SetCopies(1);
        int shown = 0;
        QTimer answer;
        answer.setInterval(10);
        // Preview() does not return until the window is closed, so the answer has to come from a
        // timer that fires while it waits.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = dynamic_cast<report::ReportPreview*>(w); p && p->isVisible()) {
                    // Counts the ticks that find a visible preview. Exactly one is expected, so
                    // either answer must also close the window.
                    ++shown;
                    if (printFromPreview)
                        p->PrintButton()->click();
                    else
                        p->reject();
                }
        });
        answer.start();
        const bool printed = form.Tuloste.Preview();
        answer.stop();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(printed, printFromPreview);
        EXPECT_EQ(form.Printed, printFromPreview);
        if (form.Printed) {
            form.SetOptionalBands(false);
            // Three copies are wanted and one was printed from the preview.
            form.Tuloste.SetCopies(3 - 1);
            form.Tuloste.Print();
        }
        const auto& jobs = printer.recorder->Jobs();
        ASSERT_EQ(jobs.size(), printFromPreview ? 2u : 0u);
        // Without printing there are no jobs, and jobs[0] must not be read.
        if (printFromPreview) {
            EXPECT_EQ(jobs[0].Copies + jobs[1].Copies, 3);
        }
    }
}

}  // namespace
}  // namespace printingtest
