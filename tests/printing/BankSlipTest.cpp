// The bank transfer slip of invoice layout 2 read back with word boxes: the
// account rows, the receiver and the payer on their lines for one to four
// accounts, pre-printed paper, and the cash-discount rows.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "MyyntuloTestSupport.h"

namespace printingtest {
namespace {

using report_test::PdfWords;

// One line of the document is 25.4 / 6 mm, that is 12 points.
constexpr double kSlipLinePoints = 12.0;

// Lets the tests overwrite the global InvoiceBaseForm and BankAccounts: SetUp keeps copies after
// the base class has set up, and TearDown puts them back before the base class tears down.
class BankSlip : public MyyntuloTest {
  protected:
    void SetUp() override {
        MyyntuloTest::SetUp();
        keptBaseForm_ = InvoiceBaseForm;
        for (int i = 0; i < kBankAccountCount; ++i) keptBanks_[i] = BankAccounts[i];
        InvoiceBaseForm = 2;
    }
    void TearDown() override {
        InvoiceBaseForm = keptBaseForm_;
        for (int i = 0; i < kBankAccountCount; ++i) BankAccounts[i] = keptBanks_[i];
        MyyntuloTest::TearDown();
    }
    // Accounts of the given groups (1..4), each IBAN starting "FI" and the group twice.
    static void Accounts(std::initializer_list<int> groups) {
        // Clears all accounts first, so those of an earlier case do not stay on the next slip.
        for (auto& bank : BankAccounts) bank = BankAccountSetting{};
        for (int g : groups) {
            BankAccounts[g - 1].Bic = "BANKFIH" + std::to_string(g);
            // Group 3 gets "FI33", thirteen zeros and "3". The first four characters differ for
            // each group, and the test finds the account by them.
            BankAccounts[g - 1].Iban = "FI" + std::to_string(g * 11) + "0000000000000" + std::to_string(g);
        }
    }
    // The order is saved with its row first; the currency, invoice number, net date and total are
    // set afterwards, on the object that is printed.
    void MakeOrder(BC1Myyntila& order, int32_t list) {
        order.Rows.Add(ProductRow("P1", "Tuote", 1, 10));
        SaveOrder(order, list);
        order.Valuutta = "EUR";
        order.Laskunumero = 55;
        order.Nettopaiva = 46030;
        order.Tilausyht = 12.4;
    }
    int16_t keptBaseForm_ = 0;
    BankAccountSetting keptBanks_[kBankAccountCount];
};

// The lowest word of the page with the text.
const Word* LowestWord(const std::vector<Word>& words, const std::string& text) {
    // yMin grows down the page, so the largest one wins. Names such as the receiver's may also
    // stand higher up on the invoice, and the slip is at the bottom. The result points into words,
    // which must outlive it, and is null when the text is not found.
    const Word* found = nullptr;
    for (const Word& w : words)
        if (w.Text == text && (!found || w.yMin > found->yMin)) found = &w;
    return found;
}

TEST_F(BankSlip, AccountsReceiverAndPayerStandOnTheirLines) {
    struct Case {
        std::initializer_list<int> groups;
        std::vector<int> linesAboveReceiver;  // per account in group order
        int receiverToPayer;
    };
    const Case cases[] = {
        {{1}, {4}, 3},
        {{1, 2, 3}, {4, 3, 2}, 3},
        {{1, 2, 3, 4}, {5, 4, 3, 2}, 3},
        {{3}, {6}, 3},
    };
    int32_t list = 900;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups.size());
        Accounts(c.groups);
        BC1Myyntila order;
        // Each case takes a new list number, so it saves its own order and writes its own PDF.
        MakeOrder(order, ++list);
        TUIQ3Myyntulo form;
        const std::string pdf = PdfPath("tilisiirto" + std::to_string(list) + ".pdf");
        ASSERT_EQ(RunDocument(
                      form, order, [](TUIQ3Myyntulo& f) { f.PrintInvoice(); }, pdf),
                  "");
        const std::vector<Word> words = PdfWords(pdf);
        const Word* receiver = LowestWord(words, "Testiyhtiö");
        const Word* payer = LowestWord(words, "Asiakas");
        ASSERT_NE(receiver, nullptr);
        ASSERT_NE(payer, nullptr);
        // Distances are compared in document lines: 36 points between the two words make 3 lines.
        // The tolerance of 0.05 is 0.6 points.
        EXPECT_NEAR((payer->yMin - receiver->yMin) / kSlipLinePoints, c.receiverToPayer, 0.05);
        size_t i = 0;
        for (int g : c.groups) {
            // The match is on a whole word, so this expects the first four characters of the IBAN
            // to be printed apart from the rest.
            const Word* iban = LowestWord(words, "FI" + std::to_string(g * 11));
            const Word* bic = LowestWord(words, "BANKFIH" + std::to_string(g));
            ASSERT_NE(iban, nullptr) << g;
            ASSERT_NE(bic, nullptr) << g;
            // i moves along with the groups. With accounts 1, 2 and 3 the second IBAN must stand 3
            // lines, or 36 points, above the receiver.
            EXPECT_NEAR((receiver->yMin - iban->yMin) / kSlipLinePoints, c.linesAboveReceiver[i++], 0.05)
                << g;
            EXPECT_NEAR(bic->yMin, iban->yMin, 0.5) << g;
            EXPECT_GT(bic->xMin, iban->xMax);
        }
    }
}

TEST_F(BankSlip, PrePrintedPaperAndTheCashDiscountRows) {
    Accounts({1});
    BC1Myyntila order;
    MakeOrder(order, 950);
    order.Kassapaiva = 46020;
    // MakeOrder gives the order no cash discount, so its date and a payment term with a percentage
    // are added here.
    order.PaymentTerm = std::make_unique<DO3Maksehto>();
    order.PaymentTerm->KASSAPROS = 2;
    TUIQ3Myyntulo form;
    form.OpenRows(&order);
    form.PrintInvoice();
    form.AmountColumnX = 180;
    const double lh = form.LineHeight;
    form.FillBankSlip(10, 95, 0);
    // Reads an item's position as a line number, rounded to the nearest line so that small offsets
    // do not matter.
    const auto line = [&](const char* name) { return std::lround(form.Item(name).Top() / lh); };
    EXPECT_EQ(line("FYKeYritysK"), 20);
    EXPECT_EQ(line("FOtsKassaalenK"), 22);
    EXPECT_EQ(line("FOtsKassapaivaK"), 23);
    EXPECT_EQ(line("FOtsNettopaivaK"), 24);
    EXPECT_EQ(line("FTKeLaskuasiakasK"), 23);
    EXPECT_FALSE(form.Item("FTKeErapaivaK").Enabled());
    EXPECT_NEAR(form.BandFooter->Height(), 36 * lh + PrintLayouts[plInvoice].BottomPartSize, 0.01);

    // Pre-printed paper: no accounts, no receiver; the invoice number two lines over the payer.
    PrintLayouts[plInvoice].Options |= kPrintPreprinted;
    // Both items are switched off beforehand; the checks at the end show that filling the slip
    // again does not switch them back on.
    form.Item("FYKeIBAN1").SetEnabled(false);
    form.Item("FYKeYritysK").SetEnabled(false);
    form.FillBankSlip(10, 95, 0);
    EXPECT_EQ(line("FTKeLaskuasiakasK"), 23);
    EXPECT_EQ(line("FOtsLaskunoK"), 21);
    EXPECT_FALSE(form.Item("FYKeIBAN1").Enabled());
    EXPECT_FALSE(form.Item("FYKeYritysK").Enabled());
}

}  // namespace
}  // namespace printingtest
