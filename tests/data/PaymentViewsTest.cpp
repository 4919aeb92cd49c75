// The purchase-payment views: the account and currency they show, their
// display formats, the total paid, and the window told of each move.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "OfferTableTestSupport.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/TDV3Ostolama.h"
#include "data/TDV3Ostosuor.h"
#include "platform/ui/TForm.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/DateTimeFields.h"
#include "platform/vcl/NumericFields.h"

namespace datatest {
namespace paymentviews {

// A window that counts the messages no handler of its own took.
class PaymentWindow : public ui::TForm {
  public:
    std::vector<unsigned> Received;

  protected:
    // Notes the message number and does not pass the message on to the base class.
    void DefaultHandler(ui::TMessage& message) override { Received.push_back(message.Msg); }
};

// BankAccounts is shared by the whole program, so the fixture puts a known number in entry 0 and
// restores the old one afterwards. Without that, later tests would see this account.
class PaymentViews : public OfferPaymentTables {
  protected:
    void SetUp() override {
        OfferPaymentTables::SetUp();
        savedIban_ = BankAccounts[0].Iban;
        BankAccounts[0].Iban = "FI2112345600000785";
    }
    void TearDown() override { BankAccounts[0].Iban = savedIban_; }

    // The amount is written with two decimals, so 0.004 reaches the column as 0.00. The rows
    // differ in invoice number, account and amount; the payment date is the same for all.
    void AddProposal(int32_t invoice, int16_t account, double paid) {
        company_.Exec("INSERT INTO OSTOLAMA (OMALASKUNO, TOSITE, PANKKITILI, MAKSETTU, MAKSUPAIVA) VALUES (" +
                      std::to_string(invoice) + ", 1, " + std::to_string(account) + ", " +
                      FormatFixed(paid, 2) + ", '2026-12-18')");
    }

  private:
    std::string savedIban_;
};

// Account 0 shows the number from BankAccounts, 4 the cash text, 5 and 6 the same text for other
// accounts, and 9 nothing.
TEST_F(PaymentViews, TheProposalsShowTheirAccountsFormatsAndTotal) {
    struct Case {
        int32_t invoice;
        int16_t account;
        double paid;
        std::string accountName;
    };
    const Case cases[] = {{1, 0, 100.10, "FI2112345600000785"},
                          {2, 4, 200.20, "Kassa"},
                          {3, 5, 300.30, "Muu kirjaustili"},
                          {4, 6, 0.004, "Muu kirjaustili"},
                          {5, 9, 1, ""}};
    for (const Case& c : cases) AddProposal(c.invoice, c.account, c.paid);
    TDV3Ostolama view(nullptr, &Database());
    view.OpenIfClosed();
    view.SetIndexName("UNQ_OSTOLAMA");
    auto* table = view.KVLTable.get();
    int shown = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.invoice);
        // The account name belongs to the current row, so the view has to stand on the invoice
        // before the field is read.
        ASSERT_TRUE(view.LocateInt("OMALASKUNO", c.invoice));
        EXPECT_EQ(table->FieldByName(kCalcPankkitili)->AsString(), c.accountName);
        ++shown;
    }
    EXPECT_EQ(shown, 5) << "the view has no filter of its own";
    // The cast is unchecked and relies on the column being a float field; the date column below
    // relies on its type in the same way.
    EXPECT_EQ(static_cast<vcl::TFloatField*>(table->FieldByName("MAKSETTU"))->DisplayFormat,
              DecimalFormat(2));
    EXPECT_EQ(static_cast<vcl::TFloatField*>(table->FieldByName("EROTUS"))->DisplayFormat, DecimalFormat(2));
    EXPECT_EQ(static_cast<vcl::TDateTimeField*>(table->FieldByName("NETTOPAIVA"))->DisplayFormat,
              DateDisplayFormat());
    view.SumMaksettu();
    // 100.10 + 200.20 + 300.30 + 0.00 + 1.00 = 601.60.
    EXPECT_DOUBLE_EQ(view.Total(), 601.60) << "each amount to cents";

    view.SetFilter("(PANKKITILI = 4)");
    // Summing again starts from zero; adding to the earlier total would give 801.80.
    view.SumMaksettu();
    EXPECT_DOUBLE_EQ(view.Total(), 200.20) << "only the rows shown";
}

// The currency follows bit 0 of LISATIETO: 0 and 2 have it clear and show EUR, 1 has it set and
// shows FIM. Account 7 has no name, so its text begins with the slash.
TEST_F(PaymentViews, ThePaymentsShowTheirAccountAndCurrency) {
    company_.Exec("INSERT INTO OSTOSUOR (KPKAUSI, TOSITE, PANKKITILI, LISATIETO) VALUES (2026, 1, 0, 0)");
    company_.Exec("INSERT INTO OSTOSUOR (KPKAUSI, TOSITE, PANKKITILI, LISATIETO) VALUES (2026, 2, 4, 1)");
    company_.Exec("INSERT INTO OSTOSUOR (KPKAUSI, TOSITE, PANKKITILI, LISATIETO) VALUES (2026, 3, 7, 2)");
    TDV3Ostosuor view(&Database());
    view.OpenIfClosed();
    auto* table = view.KVLTable.get();
    std::vector<std::string> shown;
    for (table->First(); !table->Eof(); table->Next())
        shown.push_back(table->FieldByName(kCalcPankkitili)->AsString() + "/" +
                        table->FieldByName(kCalcValuutta)->AsString());
    EXPECT_EQ(shown, (std::vector<std::string>{"FI2112345600000785/EUR", "Kassa/FIM", "/EUR"}));
    // Three characters hold either currency code, EUR or FIM.
    EXPECT_EQ(table->FieldByName(kCalcValuutta)->DisplayWidth(), 3);
    EXPECT_EQ(static_cast<vcl::TDateTimeField*>(table->FieldByName("MAKSUPAIVA"))->DisplayFormat,
              DateDisplayFormat());
}

// The messages are seen once Qt has processed its events, so every check is preceded by
// processEvents.
TEST_F(PaymentViews, EachMoveTellsTheWindowUnlessItsControlsAreDisabled) {
    AddProposal(1, 0, 10);
    AddProposal(2, 0, 20);
    // Qt allows one application object per process, so one is made just when none exists. It is
    // declared outside the inner block so that it outlives the window and the view.
    std::unique_ptr<QApplication> application;
    if (!QCoreApplication::instance()) {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, hence
        // static storage.
        static int argc = 1;
        static char name[] = "data_tests";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    {
        PaymentWindow window;
        TDV3Ostolama view(&window, &Database());
        view.OpenIfClosed();
        // Opening the view may post messages too. They are delivered and thrown away here, so what
        // follows counts the single Next.
        QCoreApplication::processEvents();
        window.Received.clear();
        view.KVLTable->Next();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.Received, std::vector<unsigned>{ui::kMsgRecordChanged});
        EXPECT_EQ(ui::kMsgRecordChanged, 32874u);

        window.Received.clear();
        view.KVLTable->DisableControls();
        // This really moves, from the second row to the first, yet nothing is sent, and
        // EnableControls does not make up for it later.
        view.KVLTable->First();
        view.KVLTable->EnableControls();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.Received.empty());

        TDV3Ostolama alone(nullptr, &Database());
        alone.OpenIfClosed();
        alone.KVLTable->Next();  // no window: nothing to tell
    }
}

}  // namespace paymentviews
}  // namespace datatest
