// The footer's texts and the company block read back from PDFs and from the
// items: the bank block with IBAN in groups of four, the company columns, the
// reminder and invoice texts and what they do to the line counter.
#include <array>

#include "MyyntuloTestSupport.h"

namespace printingtest {
namespace {

using report_test::PdfPages;

// The company and text settings these tests change, put back afterwards.
struct FooterSettingsKept {
    // Holds copies of the settings from the moment the object is made. It must therefore exist
    // before a test changes any of them, or the changed values would be the ones put back.
    std::array<BankAccountSetting, kBankAccountCount> banks;
    std::string name = CompanyName, id = CompanyBusinessId, vat = CompanyVatNumber, home = CompanyDomicile,
                mail = CompanyEmail, fax = CompanyTelefax, cashText = CashDayExtraText;
    std::array<std::string, kRemarkTextLines> remarks;
    std::array<std::string, kInvoiceTextLines> invoice;
    // The initialisers above and this one copy the single settings before the constructor body
    // runs; the body then copies the three arrays element by element.
    bool cashOn = CashDayExtraTextOnInvoice;
    FooterSettingsKept() {
        for (int i = 0; i < kBankAccountCount; ++i) banks[size_t(i)] = BankAccounts[i];
        for (int i = 0; i < kRemarkTextLines; ++i) remarks[size_t(i)] = RemarkText1[i];
        for (int i = 0; i < kInvoiceTextLines; ++i) invoice[size_t(i)] = InvoiceText[i];
    }
    // Writes every copy back. The fixture destroys the object in TearDown, which googletest also
    // runs after a failed ASSERT, so a test that stops early still leaves the settings as they
    // were.
    ~FooterSettingsKept() {
        for (int i = 0; i < kBankAccountCount; ++i) BankAccounts[i] = banks[size_t(i)];
        for (int i = 0; i < kRemarkTextLines; ++i) RemarkText1[i] = remarks[size_t(i)];
        for (int i = 0; i < kInvoiceTextLines; ++i) InvoiceText[i] = invoice[size_t(i)];
        CompanyName = name;
        CompanyBusinessId = id;
        CompanyVatNumber = vat;
        CompanyDomicile = home;
        CompanyEmail = mail;
        CompanyTelefax = fax;
        CashDayExtraText = cashText;
        CashDayExtraTextOnInvoice = cashOn;
    }
};

class FooterCompany : public MyyntuloTest {
  protected:
    // The order matters: the base class sets up first, then the settings are copied, and only then
    // are they overwritten. Copying later would make the test values below the ones that are
    // restored.
    void SetUp() override {
        MyyntuloTest::SetUp();
        kept_ = std::make_unique<FooterSettingsKept>();
        // Every account is cleared first, so that the line counts in the tests depend on the two
        // accounts filled in here and on nothing left over.
        for (auto& bank : BankAccounts) bank = BankAccountSetting{};
        BankAccounts[0].BankName = "Nordea ";
        BankAccounts[0].AccountNumber = "123456-785";
        BankAccounts[0].Bic = "NDEAFIHH";
        BankAccounts[0].Iban = "FI2112345600000785";
        BankAccounts[1].BankName = "OP";
        BankAccounts[1].Iban = "FI4950009420028730";  // no BIC: takes no part
        CompanyName = "Testiyhtiö Oy";
        CompanyBusinessId = "1234567-8";
        CompanyVatNumber = "FI12345678";
        CompanyDomicile = "Helsinki";
        CompanyEmail = "";
        CompanyTelefax = "09 765 4321";
    }
    // Undoes SetUp in reverse: the settings go back while the base fixture is still up.
    void TearDown() override {
        kept_.reset();
        MyyntuloTest::TearDown();
    }
    std::unique_ptr<FooterSettingsKept> kept_;
};

// Adds the company footer to the usual invoice and then sizes the band for it, because the height
// depends on how many bank lines the layout returned. With one account n is 1, so the band gets 1
// + 3 + 2 = 6 line heights plus 5; with none it gets 4 line heights plus 5.
void BuildInvoiceWithCompanyFooter(TUIQ3Myyntulo& form) {
    BuildInvoice(form);
    const int n = form.LayoutFooterCompany(false, true, 0, 1, 0);
    form.BandFooter->SetHeight((1 + 3 + (n > 0 ? n + 1 : 0)) * form.LineHeight + 5);
}

TEST_F(FooterCompany, TheCompanyBlockPrintsItsBankAccountsAndCompanyColumns) {
    BC1Myyntila order;
    order.Rows.Add(ProductRow("P1", "Tuote", 1, 10));
    SaveOrder(order, 701);
    TUIQ3Myyntulo form;
    const std::string pdf = PdfPath("yritys.pdf");
    ASSERT_EQ(RunDocument(form, order, BuildInvoiceWithCompanyFooter, pdf), "");
    const std::vector<std::string> pages = PdfPages(pdf);
    // An ASSERT, because the next line reads pages[0].
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    // The 18 characters of the IBAN print as four groups of four and a last group of two. Account
    // 0 supplies all the bank values in this list.
    for (const char* shown : {"Pankit :", "Nordea", "123456-785", "IBAN", "FI21 1234 5600 0007 85", "BIC",
                              "NDEAFIHH", "Testiyhtiö Oy", "Tehtaankatu 1", "00100 HELSINKI", "09 123 4567",
                              "09 765 4321", "Kotipaikka :", "Helsinki", "Y-tunnus :", "1234567-8"})
        EXPECT_NE(page.find(shown), std::string::npos) << shown << "\n" << page;
    EXPECT_EQ(page.find("FI49"), std::string::npos) << "an account without BIC takes no part";
    EXPECT_EQ(page.find("Email"), std::string::npos);
    // One account: one bank line, the company lines below it.
    EXPECT_EQ(form.LayoutBankBlock(1), 1);
    // Top grows downwards, so the smaller value is the line higher on the page.
    EXPECT_LT(form.Item("FYKeIBAN1").Top(), form.Item("FYKeYritys").Top());
    EXPECT_TRUE(form.Item("FOtViiva1").Enabled());
    EXPECT_TRUE(form.Item("FOtViiva2").Enabled());
}

// One form is laid out several times and nothing is printed. Each step builds on the state the
// previous one left: Laskutyyppi 1, for instance, is still set when the VAT number is checked.
TEST_F(FooterCompany, ForeignInvoicesPrePrintedPaperAndTheVatNumber) {
    BC1Myyntila order;
    TUIQ3Myyntulo form;
    // The form keeps only a pointer. The order is declared before the form, so it is destroyed
    // after it.
    form.Order = &order;
    form.BeginDocument(TUIQ3Myyntulo::kInvoice, 2, false);
    // Pre-printed paper carries the company data.
    EXPECT_EQ(form.LayoutFooterCompany(true, true, 0, 1, 0), 0);
    EXPECT_FALSE(form.Item("FYKeYritys").Enabled());
    // A foreign invoice keeps the bank lines but prints no names or account numbers.
    form.PhaseRow.Laskutyyppi = 1;
    // The account still counts as one line, since its IBAN and BIC remain, though its name and
    // account number are switched off.
    EXPECT_EQ(form.LayoutFooterCompany(false, true, 0, 1, 0), 1);
    EXPECT_FALSE(form.Item("FYKePankki1").Enabled());
    EXPECT_FALSE(form.Item("FYKeTili1").Enabled());
    EXPECT_TRUE(form.Item("FYKeIBAN1").Enabled());
    EXPECT_TRUE(form.Item("FYKeBIC1").Enabled());
    // Field 416 holding 2 prints the VAT number, in an RTF export joined to its caption.
    form.FooterField(416).Visible = 2;
    form.RtfExport = true;
    form.LayoutFooterCompany(false, false, 0, 1, 0);
    // The caption stays "Y-tunnus" while the value after it is the VAT number instead of
    // 1234567-8. The separate value item is off, so the number does not appear twice.
    EXPECT_EQ(form.Label("FOtsLytunnus").Caption(), "Y-tunnus : FI12345678");
    EXPECT_FALSE(form.Item("FYKeLytunnus").Enabled());
    // Layout 1 of the invoice draws no rules.
    form.Item("FOtViiva1").SetEnabled(false);
    form.Item("FOtViiva2").SetEnabled(false);
    form.LayoutFooterCompany(false, true, 1, 1, 0);
    EXPECT_FALSE(form.Item("FOtViiva1").Enabled());
    EXPECT_FALSE(form.Item("FOtViiva2").Enabled());
}

// Both layout methods take the line counter by reference and move it past what they placed, so
// whatever is laid out next starts below.
TEST_F(FooterCompany, ReminderAndInvoiceTextsAdvanceTheLineCounter) {
    BC1Myyntila order;
    TUIQ3Myyntulo form;
    form.Order = &order;
    form.BeginDocument(TUIQ3Myyntulo::kInvoice, 2, false);
    struct Case {
        int choice;
        std::array<std::string, 5> lines;
        int advance;
        bool small;
    };
    // With choice 0 the advance is the number of filled lines plus one: no text gives 1, and "Rivi
    // 1" and "Rivi 3" give 2 + 1 = 3, the blank between them not counting. Choice 2 leaves the
    // counter alone even though a text is set. The last two cases mark the font limit: 60
    // characters keep the normal font, 61 take the small one.
    const Case cases[] = {
        {2, {"Muistutus"}, 0, false},
        {0, {}, 1, false},
        {0, {"Rivi 1", "", "Rivi 3"}, 3, false},
        {0, {std::string(60, 'a')}, 2, false},
        {0, {std::string(61, 'a')}, 2, true},
    };
    for (const Case& c : cases) {
        // All five lines are written each time. Those a case leaves out are empty strings, which
        // remove the texts of the case before.
        for (int i = 0; i < 5; ++i) RemarkText1[i] = c.lines[size_t(i)];
        form.ReminderText = c.choice;
        // Starting at 3 instead of 0 shows that the method adds to the counter and does not set
        // it.
        int line = 3;
        form.LayoutReminderTexts(line, 0);
        EXPECT_EQ(line, 3 + c.advance) << c.choice << " " << c.lines[0];
        EXPECT_EQ(form.Label("FMuistutus1").Font().Size,
                  c.small ? form.SmallFont.Size : form.NormalFont.Size);
    }
    InvoiceText[0] = "Kiitos tilauksestanne";
    InvoiceText[1] = InvoiceText[2] = "";
    CashDayExtraTextOnInvoice = true;
    CashDayExtraText = "Kassapäivä %1";
    int line = 0;
    form.LayoutDocumentTexts(true, 2, line, 0);
    // No cash discount day has been set yet, so only the invoice text takes room. With the day set
    // below, the sentence adds two more lines and the counter ends at 4.
    EXPECT_EQ(line, 2);
    order.Kassapaiva = 46000;
    line = 0;
    form.LayoutDocumentTexts(true, 2, line, 0);
    EXPECT_EQ(line, 4);
    const report::TQRPrintable& sentence = form.Item("FOtstek1");
    // The right edge of the sentence meets the right edge of the band.
    EXPECT_NEAR(sentence.Left() + sentence.Width(), form.BandFooter->Width(), 0.01);
    line = 0;
    form.LayoutDocumentTexts(false, 2, line, 0);
    // With the first argument false the counter stays put, although the texts and the day are
    // still set.
    EXPECT_EQ(line, 0);
}

TEST_F(FooterCompany, ACashDiscountInvoiceAddsTheDiscountedVatAndTheFilledSentence) {
    // InvoiceBaseForm is not among the settings the fixture keeps, so the test holds the old value
    // itself and puts it back after printing.
    const int16_t keptBaseForm = InvoiceBaseForm;
    InvoiceBaseForm = 0;
    PrintLayouts[plInvoice].Options |= kPrintInvoiceText;
    InvoiceText[0] = "Kiitos tilauksestanne";
    CashDayExtraTextOnInvoice = true;
    // The template has no space before %2 and %3, because the amounts filled in bring their own
    // leading space.
    CashDayExtraText = "Kassa-alennus %1 mennessä:%2, josta alv%3.";
    BC1Myyntila order;
    order.Rows.Add(ProductRow("P1", "Tuote", 10, 10));
    order.Rows.Add(ProductRow("P2", "Kirja", 10, 5));
    SaveOrder(order, 710);
    order.Valuutta = "EUR";
    // Rate keys are tenths of a percent: 240 prints as 24.0% and 100 as 10.0%.
    order.VatRateKey[0] = 240;
    order.VatNet[0] = 100;
    order.VatAmount[0] = 24;
    order.VatRateKey[1] = 100;
    order.VatNet[1] = 50;
    order.VatAmount[1] = 5;
    // The totals agree with the rate rows: VAT 24 + 5 = 29, and the sum to pay 100 + 50 + 29 =
    // 179.
    order.Alvosuus = 29;
    order.Tilausyht = 179;
    order.Kassapaiva = 46010;
    order.Nettopaiva = 46030;
    order.PaymentTerm = std::make_unique<DO3Maksehto>();
    // Two percent off gives 179 * 0.98 = 175.42 to pay and 29 * 0.98 = 28.42 of VAT. By rate, the
    // discount is 0.48 and 0.10 on the VAT and 2.00 and 1.00 on the net amounts.
    order.PaymentTerm->KASSAPROS = 2;
    TUIQ3Myyntulo form;
    const std::string pdf = PdfPath("kassa-ale.pdf");
    ASSERT_EQ(RunDocument(
                  form, order, [](TUIQ3Myyntulo& f) { f.PrintInvoice(); }, pdf),
              "");
    InvoiceBaseForm = keptBaseForm;
    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::string page;
    // Runs of spaces shrink to one, so the expected lines need not know how wide the gaps between
    // columns are in the extracted text. The empty() test guards the call to back().
    for (char c : pages[0])
        if (c != ' ' || page.empty() || page.back() != ' ') page += c;
    for (const std::string& shown : std::vector<std::string>{
             std::string("Kiitos tilauksestanne"),
             "24.0% = 24.00 10.0% = 5.00 ( Kassa-alennus 24.0% = 0.48 10.0% = 0.10)",
             "24.0% = 100.00 10.0% = 50.00 ( Kassa-alennus 24.0% = 2.00 10.0% = 1.00)",
             "Kassa-alennus " + vcl::DateToStr(46010) + " mennessä: 175.42 EUR, josta alv 28.42 EUR."})
        EXPECT_NE(page.find(shown), std::string::npos) << shown << "\n" << page;
    // Printing leaves the full VAT of 29 in the order; the reduced 28.42 exists only in the
    // printed sentence.
    EXPECT_DOUBLE_EQ(24.0 + 5.0, order.Alvosuus);
}

}  // namespace
}  // namespace printingtest
