// The payment entry of a sales invoice on a new company: finding the invoice by its
// reference or order number, dividing the amount in cents, the checks and questions
// of the store, the voucher numbers, the invoice picker and the window's picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PaymentTestSupport.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "platform/ui/WindowMessages.h"
#include "sales/ledger/TEPxMyynmaks.h"
#include "support/NewCompany.h"
#include "support/WindowDriving.h"

namespace paymententrytest {

using paymenttest::AddInvoice;
using paymenttest::Day;
using paymenttest::Invoice;
using paymenttest::PaymentsStandIn;

class PaymentEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        savedBasis_ = ReferenceNumberBasis;
        savedDelay_ = AllowedPaymentDelayDays;
        savedPenalty_ = PenaltyInterestPercent;
        ReferenceNumberBasis = 0;
        AllowedPaymentDelayDays = 0;
        PenaltyInterestPercent = 0;
        company_.Exec(
            "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
            "KASSAPROS, "
            "TILA, TAPAHTUMA) VALUES (901, 'K', '8 pv -2 %, 30 pv netto', 8, 30, 200, 0, 1)");
        owner_ = std::make_unique<PaymentsStandIn>();
    }
    void TearDown() override {
        form_.reset();
        owner_.reset();
        ReferenceNumberBasis = savedBasis_;
        AllowedPaymentDelayDays = savedDelay_;
        PenaltyInterestPercent = savedPenalty_;
        SetReceivablesPickerFactory({});
    }

    TEPxMyynmaks& NewForm(uint8_t isNew = 1) {
        form_.reset(ui::CreateForm<TEPxMyynmaks>(owner_.get(), isNew));
        owner_->Form = form_.get();
        return *form_;
    }

    int Messages(const std::string& part) const {
        int count = 0;
        for (const std::string& text : company_.MessageTexts())
            if (text.find(part) != std::string::npos) ++count;
        return count;
    }

    int32_t NextVoucher() { return company_.Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 9"); }

    // Types the amount paid and leaves the field, as the user does.
    static void Pay(TEPxMyynmaks& form, const std::string& amount) {
        testsupport::Type(form.NumMaksettu, amount);
        form.NumMaksettuAfterExit();
        form.NumMyynsaatAfterExit();
    }

    testsupport::NewCompany company_;
    std::unique_ptr<PaymentsStandIn> owner_;
    std::unique_ptr<TEPxMyynmaks> form_;

  private:
    int16_t savedBasis_ = 0, savedDelay_ = 0;
    double savedPenalty_ = 0;
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST(PaymentReference, IsPaddedOrCutOnTheLeftToTheLengthOfItsBasis) {
    struct Case {
        int basis;
        const char* typed;
        const char* looked;
    };
    const Case cases[] = {{0, "00000000000001234561", "1234561"},
                          {1, "00000000000001234561", "0000001234561"},
                          {0, "561", "0000561"},
                          {2, "12345678", "2345678"},
                          {3, "RF18539007547034", "0000RF18539007547034"},
                          {4, "123", "00000000000123"},
                          {5, "ab", "000000000000000000ab"},
                          {6, "0012", "0012"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(PaymentReferenceForBasis(c.typed, c.basis), c.looked);
    }
}

TEST(PaymentInterest, IsChargedOnlyForTheDaysBeyondTheAllowedDelay) {
    EXPECT_EQ(PaymentDaysLate(Day(2026, 3, 11), Day(2026, 3, 1)), 10);
    EXPECT_EQ(PaymentDaysLate(Day(2026, 2, 20), Day(2026, 3, 1)), 0);
    EXPECT_EQ(PaymentDaysLate(Day(2026, 3, 11), 0), 0);
    EXPECT_EQ(PaymentInterestCents(100000, 10, 40, 10), 822);  // 1000.00 x 10 % x 30 / 365
    EXPECT_EQ(PaymentInterestCents(100000, 10, 10, 10), 0);
    EXPECT_EQ(PaymentInterestCents(100000, 0, 40, 10), 0);
}

TEST_F(PaymentEntry, AReferenceOfEachBasisFindsItsInvoiceWhateverItsLengthAndCase) {
    const int lengths[] = {7, 13, 7, 20, 14, 20};
    for (int basis = 0; basis < 6; ++basis) {
        const std::string core =
            basis >= 3 ? "RF33" + std::to_string(100 + basis) : std::to_string(4500 + basis);
        const std::string stored = std::string(static_cast<size_t>(lengths[basis]) - core.size(), '0') + core;
        Invoice invoice;
        invoice.Lista = 300 + basis;
        invoice.Lasku = 7000 + basis;
        invoice.Amount = 100 + basis;
        invoice.Reference = stored;
        invoice.NetDue = Day(2026, 3, 1);
        AddInvoice(invoice);
        struct Variant {
            const char* what;
            std::string typed;
        };
        std::vector<Variant> variants = {
            {"shorter", core},
            {"bank file's leading zeros", std::string(20 - core.size(), '0') + core},
            {"other case", Lower(stored)}};
        // The field holds 20 characters, as long as the longest basis.
        if (stored.size() < 20) variants.push_back({"longer", "99" + stored});
        ReferenceNumberBasis = static_cast<int16_t>(basis);
        for (const Variant& v : variants) {
            SCOPED_TRACE(std::to_string(basis) + " " + v.what);
            TEPxMyynmaks& form = NewForm();
            form.EditPankkiviite->SetAsString(v.typed);
            ASSERT_EQ(form.FindByReference(), 0);
            EXPECT_EQ(form.InvoiceNumber(), +invoice.Lasku);
            EXPECT_EQ(form.EditAsiakasnimi->AsString(), "Virtanen Oy");
            EXPECT_DOUBLE_EQ(form.ViewLaskusumma->AsFloat(), invoice.Amount);
            EXPECT_EQ(static_cast<int32_t>(form.EditNettopaiva->AsDateTime()), invoice.NetDue);
            // Manual entry proposes the due date and the whole amount.
            EXPECT_EQ(static_cast<int32_t>(form.EditMaksupaiva->AsDateTime()), invoice.NetDue);
            EXPECT_DOUBLE_EQ(form.NumMaksettu->AsFloat(), invoice.Amount);
            EXPECT_EQ(form.Myyntilista(), +invoice.Lista);
            EXPECT_EQ(form.Caption(), "Laskun maksu : " + std::to_string(invoice.Lasku) + " Virtanen Oy");
        }
    }
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(PaymentEntry, AnUnknownReferenceIsReportedOnlyInManualEntry) {
    Invoice invoice;
    invoice.Lista = 10;
    invoice.Lasku = 1001;
    invoice.Amount = 50;
    invoice.Reference = "1234561";
    AddInvoice(invoice);
    for (int mode : {kPaymentManual, kPaymentBankFile, kPaymentPaytrail}) {
        SCOPED_TRACE(mode);
        company_.Messages().Reset();
        TEPxMyynmaks& form = NewForm();
        form.ImportMode = mode;
        // A quote in the reference is only ever a character to compare.
        form.EditPankkiviite->SetAsString("99' OR ''='");
        EXPECT_EQ(form.FindByReference(), 1);
        EXPECT_EQ(form.InvoiceNumber(), 0);
        EXPECT_EQ(Messages("Pankkiviitettä ei löydy"), mode == kPaymentManual ? 1 : 0);
        EXPECT_EQ(company_.MessageTexts().size(), mode == kPaymentManual ? 1u : 0u);
        form.EditPankkiviite->SetAsString("");
        EXPECT_EQ(form.FindByReference(), 1);
    }
}

TEST_F(PaymentEntry, APaytrailOrderNumberFindsItsOpenInvoiceAndKeepsTheFilesValues) {
    Invoice invoice;
    invoice.Lista = 44;
    invoice.Lasku = 2044;
    invoice.Amount = 100;
    invoice.OrderNumber = "Web-1187";
    invoice.NetDue = Day(2026, 4, 1);
    AddInvoice(invoice);
    TEPxMyynmaks& form = NewForm();
    LaskmaksRecord fromFile{};
    PackText(fromFile.Pankkiviite, sizeof fromFile.Pankkiviite, "  web-1187 ");
    fromFile.Maksettu = 97.5;
    fromFile.Maksupaiva = fromFile.Kirjauspaiva = Day(2026, 3, 7);
    form.ShowPayment(fromFile);
    form.ImportMode = kPaymentPaytrail;
    ASSERT_EQ(form.FindByOrderNumber(), 0);
    EXPECT_EQ(form.InvoiceNumber(), 2044);
    EXPECT_DOUBLE_EQ(form.NumMaksettu->AsFloat(), 97.5);
    EXPECT_EQ(static_cast<int32_t>(form.EditMaksupaiva->AsDateTime()), Day(2026, 3, 7));

    TEPxMyynmaks& other = NewForm();
    other.EditPankkiviite->SetAsString("Web-9999");
    EXPECT_EQ(other.FindByOrderNumber(), 1);
    other.EditPankkiviite->SetAsString("");
    EXPECT_EQ(other.FindByOrderNumber(), 1);
    EXPECT_TRUE(company_.MessageTexts().empty());
}

// The amount paid divided into receivable, cash discount and open part, with the
// questions each case asks and the user's answers.
TEST_F(PaymentEntry, TheAmountPaidIsDividedToTheCentWithTheQuestionsOfEachCase) {
    struct Case {
        const char* what;
        int mode;
        double amount;
        bool discountTerms;
        int32_t paidOn;
        const char* paid;
        std::vector<ui::Button> answers;
        const char* question;  // text of the one question asked; empty: none
        int64_t receivable, discount, open;
    };
    const int32_t due = Day(2026, 3, 31);
    const int32_t discountDue = Day(2026, 3, 10);
    const Case cases[] = {
        {"exact payment", kPaymentManual, 100, false, due, "100", {}, "", -10000, 0, 0},
        {"shortfall accepted as discount",
         kPaymentManual,
         100,
         false,
         due,
         "98",
         {ui::Button::Yes},
         "Asiakas suorittanut\n2,00\nliian vähän",
         -10000,
         200,
         0},
        {"shortfall left open",
         kPaymentManual,
         100,
         false,
         due,
         "98",
         {ui::Button::No},
         "liian vähän",
         -9800,
         0,
         200},
        {"discount on time", kPaymentManual, 100, true, discountDue, "98", {}, "", -10000, 200, 0},
        {"discount taken too late, refused",
         kPaymentManual,
         100,
         true,
         Day(2026, 3, 13),
         "98",
         {ui::Button::No},
         "Asiakas ottanut kassa-alennuksen\n3 pv liian myöhään",
         -9800,
         0,
         200},
        {"discount taken too late, accepted",
         kPaymentManual,
         100,
         true,
         Day(2026, 3, 13),
         "98",
         {ui::Button::Yes},
         "pv liian myöhään",
         -10000,
         200,
         0},
        {"too much discount, refused",
         kPaymentManual,
         100,
         true,
         discountDue,
         "95",
         {ui::Button::No},
         "Asiakas ottanut kassa-alennusta\n3,00 liikaa",
         -9700,
         200,
         300},
        {"too much discount, accepted",
         kPaymentManual,
         100,
         true,
         discountDue,
         "95",
         {ui::Button::Yes},
         "liikaa",
         -10000,
         500,
         0},
        {"Paytrail payment booked without questions",
         kPaymentPaytrail,
         100,
         false,
         due,
         "97,50",
         {},
         "",
         -10000,
         250,
         0},
        {"thirds of a cent stay in cents",
         kPaymentManual,
         100.10,
         false,
         due,
         "33,37",
         {ui::Button::No},
         "liian vähän",
         -3337,
         0,
         6673},
        {"bank file overpayment capped", kPaymentBankFile, 100, false, due, "120", {}, "", -10000, 0, 0},
    };
    int lista = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Invoice invoice;
        invoice.Lista = ++lista;
        invoice.Lasku = 5000 + lista;
        invoice.Amount = c.amount;
        invoice.Reference = std::to_string(1000000 + lista);
        invoice.NetDue = due;
        if (c.discountTerms) {
            invoice.DiscountDue = discountDue;
            invoice.Terms = "K";
        }
        AddInvoice(invoice);
        company_.Messages().Reset();
        TEPxMyynmaks& form = NewForm();
        form.ImportMode = c.mode;
        form.EditPankkiviite->SetAsString(invoice.Reference);
        ASSERT_EQ(form.FindByReference(), 0);
        form.EditMaksupaiva->SetAsDateTime(c.paidOn);
        form.EditMaksupaivaExit();
        for (ui::Button answer : c.answers) company_.Messages().Answer(answer);
        Pay(form, c.paid);
        const std::vector<std::string> texts = company_.MessageTexts();
        if (std::string(c.question).empty()) {
            EXPECT_TRUE(texts.empty()) << texts.front();
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find(c.question), std::string::npos) << texts[0];
        }
        const PaymentSplit split = form.Split();
        EXPECT_EQ(split.Receivable, c.receivable);
        EXPECT_EQ(split.Discount, c.discount);
        EXPECT_EQ(split.Open, c.open);
        // Whatever the case, the parts account for the invoice to the cent.
        EXPECT_EQ(-split.Receivable + split.Open, PaymentCents(c.amount));
        if (c.receivable != -split.Paid - c.discount) {
            EXPECT_NE(form.DifferenceCents(), 0) << "an overpayment is a posting difference";
        } else {
            EXPECT_EQ(form.DifferenceCents(), 0);
        }
    }
}

TEST_F(PaymentEntry, ALatePaymentChargesInterestForTheDaysBeyondTheAllowedDelay) {
    AllowedPaymentDelayDays = 10;
    PenaltyInterestPercent = 7;
    Invoice invoice;
    invoice.Lista = 61;
    invoice.Lasku = 6061;
    invoice.Amount = 1000;
    invoice.Reference = "6061000";
    invoice.NetDue = Day(2026, 3, 1);
    invoice.InterestRate = 10;
    AddInvoice(invoice);
    TEPxMyynmaks& form = NewForm();
    form.EditPankkiviite->SetAsString("6061000");
    ASSERT_EQ(form.FindByReference(), 0);
    form.EditKirjauspaiva->SetAsDateTime(Day(2026, 4, 20));
    form.EditMaksupaiva->SetAsDateTime(Day(2026, 4, 10));
    form.EditMaksupaivaExit();
    EXPECT_EQ(form.ViewKorkopaivia->AsInteger(), 40);
    // The order's own rate: 1000.00 x 10 % x 30 / 365.
    EXPECT_DOUBLE_EQ(form.ViewKorkosumma->AsFloat(), 8.22);
    EXPECT_EQ(static_cast<int32_t>(form.EditKirjauspaiva->AsDateTime()), Day(2026, 4, 20))
        << "a later booking date stays";
    form.EditKirjauspaiva->SetAsString("");
    form.EditMaksupaiva->SetAsDateTime(Day(2026, 3, 11));
    form.EditMaksupaivaExit();
    EXPECT_EQ(static_cast<int32_t>(form.EditKirjauspaiva->AsDateTime()), Day(2026, 3, 11));
    EXPECT_EQ(form.ViewKorkopaivia->AsInteger(), 10);
    EXPECT_DOUBLE_EQ(form.ViewKorkosumma->AsFloat(), 0) << "within the allowed delay";
}

class PaymentStore : public PaymentEntry {
  protected:
    void SetUp() override {
        PaymentEntry::SetUp();
        Invoice invoice;
        invoice.Lista = 71;
        invoice.Lasku = 7071;
        invoice.Amount = 100;
        invoice.Reference = "7071000";
        invoice.NetDue = Day(2026, 3, 1);
        AddInvoice(invoice);
    }
    TEPxMyynmaks& FoundForm() {
        TEPxMyynmaks& form = NewForm();
        form.EditPankkiviite->SetAsString("7071000");
        EXPECT_EQ(form.FindByReference(), 0);
        form.EditMaksupaivaExit();
        return form;
    }
};

TEST_F(PaymentStore, AStoredPaymentReachesThePaymentsWindowWithOneVoucherNumber) {
    const int32_t voucher = NextVoucher();
    TEPxMyynmaks& form = FoundForm();
    Pay(form, "100");
    owner_->FailStores = 1;
    EXPECT_FALSE(form.StorePayment());
    EXPECT_EQ(form.Tosite(), 0) << "a failed store gives its voucher back";
    EXPECT_EQ(NextVoucher(), voucher);
    EXPECT_TRUE(owner_->Rows().empty());
    EXPECT_TRUE(form.StorePayment()) << company_.MessageTexts().size();
    EXPECT_EQ(owner_->StoreRequests, 2);
    EXPECT_EQ(owner_->PendingChecks, 2);
    EXPECT_EQ(NextVoucher(), voucher + 1) << "the store that succeeds takes the number given back";
    EXPECT_EQ(form.Tosite(), 0) << "the next payment of this form takes a number of its own";
    const std::vector<LaskmaksRecord> rows = owner_->Rows();
    ASSERT_EQ(rows.size(), 1u);
    const LaskmaksRecord& row = rows[0];
    EXPECT_EQ(+row.Tosite, voucher);
    EXPECT_EQ(+row.Laskuno, 7071);
    EXPECT_EQ(UnpackText(row.Pankkiviite, sizeof row.Pankkiviite), "7071000");
    EXPECT_EQ(UnpackText(row.Asiakasnimi, sizeof row.Asiakasnimi), "Virtanen Oy");
    EXPECT_DOUBLE_EQ(+row.Maksettu, 100);
    EXPECT_DOUBLE_EQ(+row.Myyntisaatava, -100);
    EXPECT_DOUBLE_EQ(+row.Avoimena, 0);
    EXPECT_DOUBLE_EQ(+row.Erotus, 0);
    EXPECT_EQ(+row.Myyntilista, 71);
    EXPECT_EQ(+row.AsiakasID, 501);
    EXPECT_EQ(+row.Maksupaiva, Day(2026, 3, 1));
    EXPECT_EQ(+row.Kirjauspaiva, Day(2026, 3, 1));

    // A second payment of the same invoice is refused while the first is pending.
    company_.Messages().Reset();
    TEPxMyynmaks& second = FoundForm();
    Pay(second, "100");
    EXPECT_FALSE(second.StorePayment());
    EXPECT_EQ(Messages("Laskulla on jo vienti !!!"), 1);
    EXPECT_EQ(owner_->Rows().size(), 1u);
    EXPECT_EQ(second.Tosite(), 0);
}

TEST_F(PaymentStore, ANegativeOpenPartOrAPostingDifferenceStoresNothing) {
    struct Case {
        const char* what;
        double paid, receivable, discount;
        const char* error;
    };
    const Case cases[] = {
        {"receivable beyond the invoice", 120, -120, 0, "Avoimeksi jäävä summa ei voi olla negatiivinen !!!"},
        {"posting difference", 100, -90, 0, "Vientien erotus oltava nolla !!!"},
        {"difference of one cent", 100, -100, 0.01, "Vientien erotus oltava nolla !!!"}};
    const int32_t voucher = NextVoucher();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        company_.Messages().Reset();
        TEPxMyynmaks& form = NewForm();
        LaskmaksRecord edited{};
        edited.Laskuno = 7071;
        edited.Laskusumma = 100;
        edited.Maksettu = c.paid;
        edited.Myyntisaatava = c.receivable;
        edited.Kassaalen = c.discount;
        edited.Maksupaiva = edited.Kirjauspaiva = Day(2026, 3, 1);
        form.ShowPayment(edited);
        EXPECT_FALSE(form.StorePayment());
        ASSERT_EQ(company_.MessageTexts().size(), 1u);
        EXPECT_EQ(company_.MessageTexts()[0], c.error);
        EXPECT_EQ(owner_->StoreRequests, 0);
    }
    EXPECT_TRUE(owner_->Rows().empty());
    EXPECT_EQ(NextVoucher(), voucher);
}

TEST_F(PaymentStore, AnOpenPartNotLeftOpenBecomesDiscountAndRefusedInterestIsDropped) {
    AllowedPaymentDelayDays = 0;
    PenaltyInterestPercent = 10;
    TEPxMyynmaks& form = FoundForm();
    form.EditMaksupaiva->SetAsDateTime(Day(2026, 3, 31));
    form.EditMaksupaivaExit();
    ASSERT_GT(form.ViewKorkosumma->AsFloat(), 0);
    company_.Messages().Answer(ui::Button::No);  // the shortfall is no discount
    Pay(form, "60");
    EXPECT_EQ(form.Split().Open, 4000);
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::No);  // question 17: not left open
    company_.Messages().Answer(ui::Button::No);  // question 18: no interest invoice
    ASSERT_TRUE(form.StorePayment());
    const std::vector<std::string> texts = company_.MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Lasku jää avoimeksi summalle\n40,00\nJää avoikmeksi ?");
    EXPECT_NE(texts[1].find("Muodostetaanko korkolasku summalle"), std::string::npos);
    const std::vector<LaskmaksRecord> rows = owner_->Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(+rows[0].Myyntisaatava, -100);
    EXPECT_DOUBLE_EQ(+rows[0].Kassaalen, 40);
    EXPECT_DOUBLE_EQ(+rows[0].Avoimena, 0);
    EXPECT_DOUBLE_EQ(+rows[0].Korkosumma, 0);
}

TEST_F(PaymentStore, LeavingAnUnchangedAmountPaidKeepsTheUsersOwnDivision) {
    TEPxMyynmaks& form = FoundForm();
    Pay(form, "100");
    testsupport::Type(form.NumMyynsaat, "-60");
    testsupport::Type(form.NumMuusumma, "-40");
    form.NumMyynsaatAfterExit();
    form.NumMaksettuAfterExit();
    EXPECT_EQ(form.Split().Receivable, -6000);
    EXPECT_EQ(form.DifferenceCents(), 0);
    company_.Messages().Answer(ui::Button::No);
    Pay(form, "90");
    EXPECT_EQ(form.Split().Receivable, -9000) << "a new amount is divided again";
}

TEST_F(PaymentStore, APendingPaymentShownAndReadBackKeepsEveryFieldAndItsVoucher) {
    const int32_t voucher = NextVoucher();
    LaskmaksRecord pending{};
    pending.Tosite = 4711;
    PackText(pending.Pankkiviite, sizeof pending.Pankkiviite, "7071000");
    pending.Laskuno = 7071;
    PackText(pending.Asiakasnimi, sizeof pending.Asiakasnimi, "Virtanen Oy");
    pending.Laskusumma = 100;
    pending.Kassapaiva = Day(2026, 2, 20);
    pending.Nettopaiva = Day(2026, 3, 1);
    pending.Maksupaiva = Day(2026, 3, 4);
    pending.Kirjauspaiva = Day(2026, 3, 5);
    pending.Maksettu = 90.55;
    pending.Korkopaivia = 3;
    pending.Korkosumma = 0.12;
    pending.Pankkitili = 5;
    pending.Muudebettili = 1910;
    pending.Myyntisaatava = -100;
    pending.Kassaalen = 1.45;
    pending.Korko = -0.5;
    pending.Kurssiero = 0.25;
    pending.Perintakulut = 8.75;
    pending.Muukredittili = 3700;
    pending.Muukreditsumma = -0.5;
    pending.AsiakasID = 501;
    pending.Nettopaivia = 14;
    pending.Kassapaivia = 7;
    pending.Kassapros = 200;
    pending.Myyntilista = 71;
    pending.Maksumuistutuksia = 2;
    TEPxMyynmaks& form = NewForm(0);
    form.ShowPayment(pending);
    form.ResetPayment(0);
    form.ClearModified();
    EXPECT_EQ(form.RGPankkitili->ItemIndex(), 5);
    EXPECT_EQ(form.Caption(), "Laskun maksu : 7071 Virtanen Oy");
    EXPECT_FALSE(form.IsModified());
    LaskmaksRecord read{};
    ASSERT_EQ(form.ReadPayment(read), 0);
    EXPECT_EQ(+read.Tosite, 4711) << "a payment keeps its voucher";
    EXPECT_EQ(NextVoucher(), voucher);
    EXPECT_EQ(UnpackText(read.Pankkiviite, sizeof read.Pankkiviite), "7071000");
    EXPECT_EQ(UnpackText(read.Asiakasnimi, sizeof read.Asiakasnimi), "Virtanen Oy");
    // Packed members: copied out by value, never reached through a member pointer.
    const auto numbers = [](const LaskmaksRecord& r) {
        return std::vector<int32_t>{r.Laskuno,      r.Kassapaiva,   r.Nettopaiva,       r.Maksupaiva,
                                    r.Kirjauspaiva, r.Muudebettili, r.Muukredittili,    r.AsiakasID,
                                    r.Myyntilista,  r.Korkopaivia,  r.Pankkitili,       r.Nettopaivia,
                                    r.Kassapaivia,  r.Kassapros,    r.Maksumuistutuksia};
    };
    EXPECT_EQ(numbers(read), numbers(pending));
    const auto amounts = [](const LaskmaksRecord& r) {
        return std::vector<double>{r.Laskusumma, r.Maksettu,  r.Korkosumma,   r.Myyntisaatava, r.Kassaalen,
                                   r.Korko,      r.Kurssiero, r.Perintakulut, r.Muukreditsumma};
    };
    const std::vector<double> readAmounts = amounts(read), pendingAmounts = amounts(pending);
    for (size_t i = 0; i < pendingAmounts.size(); ++i)
        EXPECT_DOUBLE_EQ(readAmounts[i], pendingAmounts[i]) << i;
    EXPECT_DOUBLE_EQ(+read.Erotus, 0);
    EXPECT_DOUBLE_EQ(+read.Avoimena, 0);

    // "Taltioi" stores the changed payment without the pending check and closes the form.
    form.Show();
    company_.Messages().Answer(ui::Button::Yes);  // the interest stays
    QTest::mouseClick(form.BtnTalt, Qt::LeftButton);
    EXPECT_EQ(owner_->PendingChecks, 0);
    EXPECT_EQ(owner_->StoreRequests, 1);
    ASSERT_EQ(owner_->Rows().size(), 1u);
    EXPECT_EQ(+owner_->Rows()[0].Tosite, 4711);
    EXPECT_DOUBLE_EQ(+owner_->Rows()[0].Korkosumma, 0.12);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_EQ(company_.MessageTexts()[0], "Muodostetaanko korkolasku summalle\n0,12\nHyväksytäänkö ?");
}

// The receivables window in payment mode, as a stand-in until the real one lands.
class ReceivablesStandIn : public TEPxMyynmaksPicker {
  public:
    explicit ReceivablesStandIn(ui::TForm* owner) : window_(new ui::TForm(owner)) {
        window_->SetCaption("Myyntisaatavat");
    }
    ~ReceivablesStandIn() override { ++freed; }
    ui::TForm* Window() override { return window_.get(); }
    void SetPaymentMode() override { paymentMode = true; }
    int ReadSelectedInvoice(MyynkeytRec& invoice) override {
        TDB1AMyynsaat receivables(DataModule(), true);
        if (!receivables.Locate("Lista", 71)) return 1;
        return receivables.ReadRec(&invoice, 2);
    }
    static inline bool paymentMode = false;
    static inline int made = 0;
    static inline int freed = 0;

  private:
    std::unique_ptr<ui::TForm> window_;
};

TEST_F(PaymentStore, ThePickedInvoiceFillsTheFormAndThePickerIsFreed) {
    SetReceivablesPickerFactory([](ui::TForm* owner, TKVL1Database*) {
        ++ReceivablesStandIn::made;
        return std::make_unique<ReceivablesStandIn>(owner);
    });
    TEPxMyynmaks& form = NewForm();
    form.SBMyynsaat->click();
    form.SBMyynsaat->click();
    EXPECT_EQ(ReceivablesStandIn::made, 1) << "one picker at a time";
    EXPECT_TRUE(ReceivablesStandIn::paymentMode);
    ui::SendMessage(&form, ui::kMsgLookupAccepted, 19, 0);
    EXPECT_EQ(form.InvoiceNumber(), 0) << "another lookup's id changes nothing";
    ui::SendMessage(&form, ui::kMsgLookupAccepted, kReceivablesLookupId, 0);
    EXPECT_EQ(form.InvoiceNumber(), 7071);
    EXPECT_EQ(form.EditPankkiviite->AsString(), "7071000");
    EXPECT_EQ(ReceivablesStandIn::freed, 1);
}

TEST_F(PaymentStore, TheFormsPictureIsSaved) {
    BankAccounts[0].Iban = "FI2112345600000785";
    BankAccounts[0].BankName = "Nordea";
    TEPxMyynmaks& form = FoundForm();
    company_.Messages().Answer(ui::Button::No);
    Pay(form, "80");
    form.Show();
    QApplication::processEvents();
    const std::string path = testsupport::SaveScreenshot(form, "TEPxMyynmaks.png");
    EXPECT_TRUE(std::filesystem::exists(path));
    BankAccounts[0] = BankAccountSetting{};
}

}  // namespace paymententrytest
