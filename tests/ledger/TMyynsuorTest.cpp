// The payments of one invoice on a new company: listed and totalled for the
// invoice only, found by the six digits of the voucher, and changed or
// deleted only by a user of the highest rights level with balanced postings.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL4Search.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMaksarki.h"
#include "paradox/TDB1AMyynsuor.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TestApplication.h"
#include "platform/vcl/TField.h"
#include "sales/ledger/TMyynsuor.h"
#include "sales/lists/TLPxMyynkeyt_Payments.h"
#include "sales/lists/TLPxMyynsaat.h"
#include "sales/lists/TLPxPhaseWindows.h"
#include "support/NewCompany.h"
#include "support/ShownGrid.h"
#include "support/WindowDriving.h"

namespace {

// Runs the waiting events, then delivers the deferred deletions by hand, because processEvents()
// does not deliver those itself. The last pass handles whatever the deletions posted. A test that
// expects a closed window to be gone needs the middle step.
void PaymentEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// One payment for the fixture to store. Tosite is the whole voucher number, whose last six digits
// are what the window shows and searches: 124000123 is voucher 123.
struct StoredPayment {
    int32_t Tosite;
    int32_t Invoice;
    double Paid;
    bool Euro;
};

// Each test starts with two payments of invoice 501, one in euros and one not, and one payment of
// invoice 502 that must stay out of the way. The user level belongs to the shared session, not to
// the fixture, so it is kept in level_ and put back afterwards.
class InvoicePayments : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        level_ = CKVL3Istunto::Current().User().Level;
        // Level 0 is the highest one; the rights test raises the number to 1 to lose the rights.
        CKVL3Istunto::Current().User().Level = 0;
        // Built without opening, since the table has to be created first. Stored() passes true
        // instead and reads at once.
        TDB1AMyynsuor table(nullptr, false);
        table.CreateTable();
        table.Open();
        const StoredPayment payments[] = {
            {124000123, 501, 30.00, true}, {124000124, 501, 20.00, false}, {123000123, 502, 99.00, true}};
        for (const StoredPayment& p : payments) {
            COB1Myynsuor payment;
            payment.Tosite = p.Tosite;
            payment.Laskuno = p.Invoice;
            payment.Maksupaiva = payment.Kirjauspaiva = 45300;
            payment.Maksettu = p.Paid;
            // The receivable is the paid sum with its sign turned, so the postings start balanced:
            // 30.00 - 30.00 = 0. The change test relies on this.
            payment.Myyntisaatava = -p.Paid;
            payment.Pankkitili = 1;
            payment.Euro = p.Euro ? 1 : 0;
            payment.AsiakasID = 1001;
            // A failed assertion here ends SetUp, and the test body is then not run on half the
            // data.
            ASSERT_EQ(table.AppendFromObject(&payment), 0);
        }
    }
    void TearDown() override { CKVL3Istunto::Current().User().Level = level_; }

    // Gives the caller a visible window already limited to the invoice. The record starts zeroed,
    // so copying one byte less than the size of the name leaves it terminated.
    std::unique_ptr<TMyynsuorBase> OpenInvoice(int32_t invoice) {
        std::unique_ptr<TMyynsuorBase> window(ui::CreateForm<TMyynsuorBase>(nullptr, nullptr));
        window->Open();
        MyynkeytRec rec{};
        rec.Lasku = invoice;
        std::strncpy(rec.Laskunimi, "Asiakas Oy", sizeof rec.Laskunimi - 1);
        window->ShowInvoice(rec);
        window->show();
        PaymentEvents();
        return window;
    }

    // Walks the window's own dataset, so it sees the rows that the window is limited to, in their
    // order. It moves the cursor and leaves it on the first row; a test that needs another row has
    // to go there afterwards.
    static std::vector<int32_t> Vouchers(TMyynsuorView& window) {
        std::vector<int32_t> vouchers;
        for (window.Dataset->First(); !window.Dataset->Eof(); window.Dataset->Next())
            vouchers.push_back(window.Dataset->FieldByName("Tosite")->AsInteger());
        window.Dataset->First();
        return vouchers;
    }

    struct Split {
        double Kassaalen, Myyntisaatava;
        int16_t Pankkitili, Euro;
    };
    // Reads through a table object of its own, so the values come from the stored record and not
    // from the window. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    static Split Stored(int32_t tosite) {
        TDB1AMyynsuor table(nullptr, true);
        COB1Myynsuor payment;
        EXPECT_TRUE(table.Locate("Tosite", tosite));
        EXPECT_EQ(table.ReadCurrent(&payment), 0);
        return {payment.Kassaalen, payment.Myyntisaatava, payment.Pankkitili, payment.Euro};
    }

    testsupport::NewCompany company_;
    int16_t level_ = 0;
};

TEST_F(InvoicePayments, ListsAndTotalsOnlyTheInvoicesPayments) {
    auto window = OpenInvoice(501);
    EXPECT_EQ(window->Caption(), "Myyntisuoritukset");
    EXPECT_EQ(window->ViewLaskuno->AsString(), "501");
    EXPECT_EQ(window->ViewAsiakas->AsString(), "Asiakas Oy");
    EXPECT_EQ(Vouchers(*window), (std::vector<int32_t>{124000123, 124000124}));
    // 30.00 + 20.00: the sum takes both payments as they are, whatever their currency flag, and
    // leaves out the 99.00 of invoice 502.
    EXPECT_DOUBLE_EQ(window->PaidTotal(), 50.00);
    window->Dataset->First();
    EXPECT_EQ(window->Dataset->FieldByName("Tositeno")->AsInteger(), 123);
    EXPECT_EQ(window->Dataset->FieldByName("Valuutta")->AsString(), "EUR");
    window->Dataset->Next();
    EXPECT_EQ(window->Dataset->FieldByName("Valuutta")->AsString(), "FIM");
    {
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*window->GridForm->DBGrid);
        EXPECT_EQ(shown.Titles, (std::vector<std::string>{"Tositeno", "Laskuno", "Kirjauspäivä", "Maksettu",
                                                          "Val.", "Tilino"}));
        // The voucher's last three digits, the booking day 45300 and no bank account set up.
        EXPECT_EQ(shown.RowTexts(), (std::vector<std::string>{"123|501|09.01.2024|30,00|EUR||",
                                                              "124|501|09.01.2024|20,00|FIM||"}));
    }
    testsupport::SaveScreenshot(*window, "TMyynsuorBase.png");

    // The same window is given another invoice without being reopened; both the rows and the total
    // must follow.
    MyynkeytRec other{};
    other.Lasku = 502;
    window->ShowInvoice(other);
    EXPECT_EQ(Vouchers(*window), std::vector<int32_t>{123000123});
    EXPECT_DOUBLE_EQ(window->PaidTotal(), 99.00);
}

TEST_F(InvoicePayments, VoucherSearchMatchesTheSixDigits) {
    auto window = OpenInvoice(501);
    const struct {
        std::string entry;
        int32_t expected;
        bool found;
    } cases[] = {{"124", 124000124, true}, {"000123", 124000123, true}, {"999", 124000123, false}};
    for (const auto& c : cases) {
        // Starting from the first row makes the failed search checkable: the cursor must still be
        // on 124000123.
        window->Dataset->First();
        company_.Messages().Reset();
        // The script answers the search dialog while SearchByNumber() is running, so it has to be
        // set up before that call.
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& search = dynamic_cast<TKVL4Search&>(form);
            EXPECT_EQ(search.Caption(), "Haetaan tosite");
            search.EditHaku->SetAsString(c.entry);
            search.OKBtn->click();
        });
        window->SearchByNumber();
        EXPECT_EQ(window->Dataset->FieldByName("Tosite")->AsInteger(), c.expected) << c.entry;
        // A message is expected just when nothing was found.
        EXPECT_EQ(company_.MessageTexts().empty(), c.found) << c.entry;
    }
}

TEST_F(InvoicePayments, OnlyTheTopLevelChangesOrDeletesAPayment) {
    auto window = OpenInvoice(501);
    CKVL3Istunto::Current().User().Level = 1;
    // No step is scripted, so an empty list of shown dialogs proves that the refusal came before
    // the edit window opened.
    ui::ScriptedDialogRunner none;
    company_.Messages().Reset();
    window->AddOrModify(0);
    window->MenuMPoistaClick(nullptr);
    EXPECT_TRUE(none.Shown().empty());
    EXPECT_EQ(company_.MessageTexts(),
              (std::vector<std::string>{"Ei käyttöoikeuksia.", "Ei käyttöoikeuksia."}));
    EXPECT_EQ(Vouchers(*window).size(), 2u);

    CKVL3Istunto::Current().User().Level = 0;
    company_.Messages().Reset();
    // The answer must be ready before the click, because the deletion asks for confirmation.
    company_.Messages().Answer(ui::Button::Yes);
    window->Dataset->First();
    window->MenuMPoistaClick(nullptr);
    EXPECT_EQ(Vouchers(*window), std::vector<int32_t>{124000124});
}

// A deleted payment is neither pending nor posted: its bank archive id goes with it,
// so the bank file may bring the payment again; the other payments keep theirs.
TEST_F(InvoicePayments, DeletingAPaymentForgetsItsArchiveIdOnly) {
    {
        // The archive works on the table of the payments object, which therefore has to be
        // declared first and outlive it. The block closes both before the window opens.
        TDB1AMyynsuor posted(nullptr, true);
        TDB1AMaksarki archive(*posted.KVLTable);
        archive.Add("240220ARK0000123", 124000123);
        archive.Add("240220ARK0000124", 124000124);
    }
    auto window = OpenInvoice(501);
    company_.Messages().Answer(ui::Button::Yes);
    window->Dataset->First();
    window->MenuMPoistaClick(nullptr);
    ASSERT_EQ(Vouchers(*window), std::vector<int32_t>{124000124});
    // Opened anew after the deletion, so the archive is read as it was stored.
    TDB1AMyynsuor posted(nullptr, true);
    TDB1AMaksarki archive(*posted.KVLTable);
    EXPECT_FALSE(archive.Known("240220ARK0000123"));
    EXPECT_TRUE(archive.Known("240220ARK0000124"));
}

TEST_F(InvoicePayments, AChangeIsSavedOnlyWithBalancedPostings) {
    auto window = OpenInvoice(501);
    company_.Messages().Reset();
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& edit = dynamic_cast<TMyynsuorEdit&>(form);
        EXPECT_EQ(edit.Caption(), "Laskun maksu : 501");
        EXPECT_DOUBLE_EQ(edit.ShowDifference(), 0);
        // A cash discount without its receivable share does not balance.
        edit.NumKassalen->SetAsFloat(2.00);
        EXPECT_DOUBLE_EQ(edit.ShowDifference(), 2.00);
        edit.BtnTalt->click();
        EXPECT_TRUE(edit.isVisible());
        // 30.00 + 2.00 - 32.00 = 0, so the second click is accepted.
        edit.NumMyynsaat->SetAsFloat(-32.00);
        EXPECT_DOUBLE_EQ(edit.ShowDifference(), 0);
        edit.RGPankkitili->SetItemIndex(4);
        edit.BtnTalt->click();
    });
    window->Dataset->First();
    window->AddOrModify(0);
    PaymentEvents();
    // One dialog in all: the refused click kept the same window and did not open another.
    EXPECT_EQ(runner.Shown().size(), 1u);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Vientien erotus oltava nolla !!!"});
    const Split saved = Stored(124000123);
    EXPECT_DOUBLE_EQ(saved.Kassaalen, 2.00);
    EXPECT_DOUBLE_EQ(saved.Myyntisaatava, -32.00);
    EXPECT_EQ(saved.Pankkitili, 4);
    // Not touched in the dialog, so it must come through the save unchanged.
    EXPECT_EQ(saved.Euro, 1);
}

TEST_F(InvoicePayments, PaymentDateMovesAnEarlierBookingDate) {
    const struct {
        // The later of the two days wins: a booking day before the payment day moves up to it, a
        // later one stays. A booked value of 0 means that the field is left empty, and it then
        // takes the payment day.
        int32_t paid, booked, expected;
    } cases[] = {{45310, 45300, 45310}, {45300, 45310, 45310}, {45300, 0, 45300}};
    for (const auto& c : cases) {
        auto edit = std::unique_ptr<TMyynsuorEdit>(ui::CreateForm<TMyynsuorEdit>(nullptr, uint8_t(0)));
        edit->EditMaksupaiva->SetAsDateTime(c.paid);
        if (c.booked != 0) edit->EditKirjauspaiva->SetAsDateTime(c.booked);
        // Called directly, as no focus moves between fields that are not shown.
        edit->EditMaksupaivaExit();
        EXPECT_EQ(int32_t(edit->EditKirjauspaiva->AsDateTime()), c.expected) << c.paid << " " << c.booked;
    }
}

// "&Maksusuoritukset" of the paid and the receivables window opens the
// payments of the invoice under the cursor, and the second time the same window.
TEST_F(InvoicePayments, ThePhaseListsShowThePaymentsOfTheirCurrentInvoice) {
    // Both phase tables get both invoices, so each list can move between 502 and 501.
    for (int phase : {kPhasePaid, kPhaseReceivable}) {
        auto table = CDAO1Myyntila::OpenPhaseTable(phase);
        int32_t list = 9000;
        for (int32_t invoice : {501, 502}) {
            MyynkeytRec rec{};
            rec.Index = rec.LaskuasID = 1001;
            rec.Lista = ++list;
            rec.Lasku = invoice;
            rec.Laskupaiva = rec.Tilapaiva = 45300;
            std::strncpy(rec.Laskunimi, "Asiakas Oy", sizeof rec.Laskunimi - 1);
            ASSERT_EQ(table->WriteRec(&rec, 0), 0) << phase;
        }
    }
    std::unique_ptr<TLPxMyynkeyt> paid(ui::CreateForm<TLPxMaksetut>(nullptr, nullptr));
    std::unique_ptr<TLPxMyynkeyt> receivables(ui::CreateForm<TLPxMyynsaat>(nullptr, nullptr));
    for (TLPxMyynkeyt* list : {paid.get(), receivables.get()}) {
        list->show();
        PaymentEvents();
        ui::TMenuItem* command = list->MenuForm.Find("&Maksusuoritukset");
        ASSERT_NE(command, nullptr) << list->Caption();
        // The command takes the invoice from the list's cursor, so the cursor is placed before
        // each click.
        ASSERT_TRUE(list->LocateValue("Lasku", vcl::Variant(502)));
        command->Click();
        TMyynsuorBase* window = InvoicePaymentsWindow(*list);
        ASSERT_NE(window, nullptr) << list->Caption();
        EXPECT_EQ(window->ViewLaskuno->AsString(), "502");
        EXPECT_EQ(Vouchers(*window), std::vector<int32_t>{123000123});
        ASSERT_TRUE(list->LocateValue("Lasku", vcl::Variant(501)));
        command->Click();
        // The same pointer shows that the open window was reused and only its invoice changed.
        EXPECT_EQ(InvoicePaymentsWindow(*list), window);
        EXPECT_EQ(Vouchers(*window), (std::vector<int32_t>{124000123, 124000124}));
        window->Close();
        // The closed window is deleted by a deferred event; the list must have dropped its pointer
        // once that has run.
        PaymentEvents();
        EXPECT_EQ(InvoicePaymentsWindow(*list), nullptr);
    }
}

}  // namespace
