/*
 * Drives the dialog that splits a sale between cash, card and voucher, first through its keys and
 * fields and then against a simulated card terminal. A card payment runs from the dialog through
 * the driver to the simulator, while a journal row in the database follows the request from its
 * opening to the saved receipt. A row whose outcome is open or whose receipt is not yet saved
 * blocks further charging, and the tests check that no path charges twice or loses an approval.
 * The switches for rounding, terminal and voucher are globals, so they are set before a dialog is
 * built.
 */
#include <QFile>
#include <functional>

#include "TerminalTestSupport.h"
#include "TillSaleSupport.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "dbengine/components/TQDBSession.h"
#include "support/WindowDriving.h"
#include "till/terminal/TUIP3Kassmaksu.h"

namespace {

using namespace till_test;

class PaymentSplit : public TillCompany {};

TEST_F(PaymentSplit, TheSplitAsTheOperatorKeysIt) {
    // The settings and key strokes of one run and the amounts expected afterwards. closes is the
    // answer of the close request, which refuses when the parts do not settle the sale.
    struct Case {
        const char* what;
        double total;
        bool rounding, terminal, voucher, approved;
        std::function<void(TUIP3Kassmaksu&)> keys;
        double cash, received, change;
        bool closes;
    };
    using D = TUIP3Kassmaksu;
    const Case cases[] = {
        {"F9 rounds the cash part", 10.02, true, false, false, false,
         [](D& d) { testsupport::Press(d, Qt::Key_F9); }, 10.00, 10.00, 0, true},
        {"Shift+F9 all on the card: no rounding", 10.02, true, true, false, false,
         [](D& d) { testsupport::Press(d, Qt::Key_F9, Qt::ShiftModifier); }, 0, 0, 0, true},
        {"Insert as Shift+F9", 20, false, true, false, false,
         [](D& d) { testsupport::Press(d, Qt::Key_Insert); }, 0, 0, 0, true},
        {"voucher and card cover the total", 20, false, true, true, false,
         [](D& d) {
             // 8 on the voucher and 12 on the card make up the 20, so Recalculate leaves nothing
             // for cash.
             d.NumLounasseteli->SetAsFloat(8);
             d.NumPankkikortti->SetAsFloat(12);
             d.Recalculate();
         },
         0, 0, 0, true},
        {"change from cash received", 17.30, false, false, false, false,
         [](D& d) {
             // The click puts the whole 17.30 in cash; 20 received then gives 20 - 17.30 = 2.70
             // back.
             d.maksuKateinenClick();
             d.NumSaatu->SetAsFloat(20);
             d.ComputeChange();
         },
         17.30, 20, 2.70, true},
        {"cash received typed as the dialog opens", 40, false, false, false, false,
         [](D& d) {
             // Focus is settled here because the keys are sent straight to a field: the window has
             // to be active before focusWidget() can tell where the dialog opened.
             d.activateWindow();
             QApplication::setActiveWindow(&d);
             QApplication::processEvents();
             ASSERT_EQ(QApplication::focusWidget(), d.NumSaatu) << "the dialog opens on the cash received";
             QTest::keyClicks(d.NumSaatu, "50");
             // Tab leaves the field, and that alone has to work out the change of 50 - 40 = 10;
             // nothing here calls ComputeChange.
             QTest::keyClick(d.NumSaatu, Qt::Key_Tab);
         },
         40, 50, 10, true},
        {"too little cash received", 7.50, false, false, false, false,
         [](D& d) {
             // 5 - 7.50 gives a change of -2.50, and a negative change keeps the dialog open.
             d.maksuKateinenClick();
             d.NumSaatu->SetAsFloat(5);
             d.ComputeChange();
         },
         7.50, 5, -2.50, false},
        {"a rest the cash does not cover", 20, false, true, false, false,
         [](D& d) {
             // The card part is set after the cash and without Recalculate, so cash stays at 20
             // beside the card's 5 and the parts no longer match the total.
             d.maksuKateinenClick();
             d.NumPankkikortti->SetAsFloat(5);
         },
         20, 20, 0, false},
        {"the rest of a card part in cash", 20, false, true, false, false,
         [](D& d) {
             // Recalculate turns the card's 5 into a cash part of 15. Entering and leaving the
             // received field with nothing typed fills in the same 15, so no change is due.
             d.NumPankkikortti->SetAsFloat(5);
             d.Recalculate();
             d.NumSaatuEnter();
             d.NumSaatuExit();
         },
         15, 15, 0, true},
        {"cancel without an approval closes", 20, false, false, false, false,
         [](D& d) { d.ButtonPerClick(); }, 20, 0, 0, true},
        {"cancel after an approval does not close", 20, false, true, false, true,
         [](D& d) { d.ButtonPerClick(); }, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three switches are set in each round, so no case inherits a setting from the one
        // before.
        UseCentRounding = c.rounding;
        CardTerminalInUse = c.terminal;
        LunchVoucherPayment = c.voucher;
        CLK1Kassamyynti till(nullptr);
        till.Clear(true);
        // An approval from an earlier attempt is put in the sale before the dialog is built on it.
        // Cancelling must then be refused, or money already charged would be left without its
        // sale.
        if (c.approved) {
            till.CardPayment().TerminalPaid = true;
            till.CardPayment().MAKSUTYYPPI = 1;
            till.CardPayment().SUMMA = c.total;
        }
        TUIP3Kassmaksu split(nullptr, &till);
        split.SetTotal(c.total);
        // Without a terminal or voucher the whole total starts as cash, as the cancelled case
        // shows with its 20. Otherwise the parts start at zero and the keys fill them.
        if (!c.terminal && !c.voucher) split.Recalculate();
        // The window has to be visible before the keys run: Press reports a failure for a hidden
        // one.
        split.show();
        c.keys(split);
        // Read before the close request, which clears the flag. A cancelled dialog gets no OK, as
        // that would test another way out.
        const bool cancelled = split.Cancelled;
        if (!cancelled) split.ButtonOkClick();
        bool closes = true;
        // The handler answers through its argument: it starts as true and a refusal turns it
        // false.
        split.FormCloseQuery(closes);
        EXPECT_EQ(closes, c.closes);
        EXPECT_NEAR(split.Amount(split.NumKateinen), c.cash, 1e-9);
        EXPECT_NEAR(split.Amount(split.NumSaatu), c.received, 1e-9);
        EXPECT_NEAR(split.Amount(split.NumTakaisin), c.change, 1e-9);
        EXPECT_FALSE(split.TerminalOk || split.Cancelled) << "both flags clear after a close request";
    }
}

// The split on the terminal stand-in.
class SplitOnTerminal : public TillCompany {
  protected:
    // The base sets up the company first, since the product is stored in it. One hammer at 25.10
    // is the sale of all these tests, which is why the approvals are for 2510 cents.
    void SetUp() override {
        TillCompany::SetUp();
        AddProduct("HAMMER", 1, 25.10);
        CardTerminalInUse = true;
        CardTerminalPort = 1;
        // The driver opens the simulator's end of the line as if it were the terminal's port.
        CardTerminalDevice = sim_->SlavePath();
        // The factory hands the dialog the real driver with short limits, 300 ms for an
        // acknowledgement and 1500 ms of silence, so a terminal that stops answering does not hold
        // up the run.
        TUIP3Kassmaksu::SetDriverFactoryForTest([](ui::TForm* owner, DO3Kassamaksu& payment) {
            auto driver = std::make_unique<TUIM3MaksupaatePoint>(owner, payment);
            driver->SetAckLimit(std::chrono::milliseconds(300));
            driver->SetSilenceLimit(std::chrono::milliseconds(1500));
            return std::unique_ptr<TKVL3MaksupaateFrame>(std::move(driver));
        });
        till_.Clear(true);
        Ring(till_, "HAMMER", 1);
    }
    // The factory is set on the class and would outlive the test, giving later dialogs the
    // shortened limits.
    void TearDown() override { TUIP3Kassmaksu::SetDriverFactoryForTest(nullptr); }

    // The framed result message with which the simulated terminal approves the given amount, in
    // cents: 2510 stands for 25.10.
    static std::string Approval(long long cents) {
        ResultFields f;
        f.Cents = cents;
        f.ReceiptFlag = '0';
        return Frame(ResultText(f));
    }
    // Opens the split for the sale, puts it all on the card and presses OK; whether it closes.
    bool PayByCard() {
        TUIP3Kassmaksu split(nullptr, &till_);
        split.SetTotal(till_.Header().Myyntiyht);
        split.maksuPankkikorttiClick();
        split.ButtonOkClick();
        bool closes = true;
        split.FormCloseQuery(closes);
        // The card part goes back to the sale whether the dialog closed or not, so that a later
        // Save() has it in the header.
        till_.Header().Pankkikortti = split.Amount(split.NumPankkikortti);
        return closes;
    }
    // Counts the enquiry characters the simulator received. The driver opens a request with one,
    // so this is the number of times a charge was asked for.
    static int Requests(const Sim& sim) {
        const std::string got = sim.Received();
        return int(std::count(got.begin(), got.end(), ENQ));
    }
    std::vector<std::unique_ptr<DO3Maksupyynto>> Blocking() { return CDAO3Maksupyynto::BlockingRows(); }

    // Held by pointer so that a test can put a fresh terminal, with an empty record of received
    // bytes, in place of one that hung up.
    std::unique_ptr<Sim> sim_ = std::make_unique<Sim>();
    CLK1Kassamyynti till_{nullptr};
};

TEST_F(SplitOnTerminal, AnApprovedCardPartWhoseSaveFailsIsNeverChargedAgainAndIsStoredOnceAfterwards) {
    sim_->Script(AcceptedThen(Approval(2510)));
    ASSERT_TRUE(PayByCard());
    ASSERT_TRUE(till_.CardPayment().TerminalPaid);
    // The journal row's id is kept, since the same row is followed through the failed save to the
    // final one.
    const int32_t journal = till_.CardPayment().JournalId;
    ASSERT_NE(journal, 0);
    EXPECT_EQ(CDAO3Maksupyynto::Read(journal)->VAIHE, PyyntoVaihe::Approved);
    // After twelve masked places the last four digits remain; the next check makes sure the full
    // number did not reach the database.
    EXPECT_EQ(CDAO3Maksupyynto::Read(journal)->KORTTINO.substr(12), "1111");
    EXPECT_EQ(CDAO3Maksupyynto::Read(journal)->KORTTINO.find("411111111111"), std::string::npos);

    // A second workstation holds the receipt series: the save fails.
    testsupport::TempDir work("quorv-till-hold");
    // The holder waits on this pipe while it keeps the series row; closing the write end further
    // down is its signal to finish.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const std::string held = work.File("held");
    const pid_t holder =
        StartTillWorkstation("holdseries", company_.Directory(), 0, held, pipeFds[0], pipeFds[1]);
    close(pipeFds[0]);
    // The file appears when the other process has its hold. The loop has an upper bound, so a
    // holder that never gets there fails the next check instead of hanging the test.
    for (int i = 0; i < 500 && !QFile::exists(QString::fromStdString(held)); ++i) Spin(10);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(held)));
    // The engine gives up on the held row at once rather than after its usual waits.
    qdb::TQDBSession& session = *company_.Database().KVLSession;
    // The usual count is restored right after the failing save, because the later save goes
    // through the same session.
    const uint8_t retries = session.LockRetryCount();
    session.SetLockRetryCount(1);
    EXPECT_NE(till_.Save(), 0);
    session.SetLockRetryCount(retries);
    EXPECT_TRUE(till_.HasUnsavedApproval());
    // The charge is approved but has no receipt yet, so its row still blocks.
    EXPECT_EQ(Blocking().size(), 1u);

    // Paying again sends no request: the approval is kept.
    EXPECT_TRUE(PayByCard());
    EXPECT_EQ(Requests(*sim_), 1);

    // The hold has to be gone before the next save; waiting for the process to end makes sure of
    // it.
    close(pipeFds[1]);
    EXPECT_EQ(WaitTillWorkstation(holder), 0);
    // Read before saving: the receipt is expected to get this number, which shows that the failed
    // save did not use one up.
    const int32_t number = Series(kTillReceiptSeries);
    ASSERT_EQ(till_.Save(), 0) << ::testing::PrintToString(company_.MessageTexts());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KASSAMAKSUEX"), 1);
    EXPECT_EQ(Count("SELECT KASSAMYYNID FROM KASSAMAKSUEX WHERE RIVI = 10"), number);
    EXPECT_EQ(CDAO3Maksupyynto::Read(journal)->VAIHE, PyyntoVaihe::Saved);
    EXPECT_TRUE(Blocking().empty());
}

TEST_F(SplitOnTerminal, AHangUpAfterTheAckLeavesAnUnknownRowThatBlocksUntilSettled) {
    // The terminal accepts the enquiry and the request, reports one status and hangs up. The
    // charge may or may not have gone through, so the row must be neither approved nor refused.
    sim_->Script({{Event::Enq, 0, std::string(1, ACK)},
                  {Event::Request, 0, std::string(1, ACK) + Frame(StatusText('0'))},
                  {Event::Now, 50, "", true}});
    EXPECT_FALSE(PayByCard());
    EXPECT_FALSE(till_.CardPayment().TerminalPaid);
    ASSERT_EQ(Blocking().size(), 1u);
    const int32_t unknown = Blocking()[0]->RecordId;
    EXPECT_EQ(Blocking()[0]->VAIHE, PyyntoVaihe::Unknown);
    EXPECT_EQ(Blocking()[0]->SENTIT, 2510);

    sim_ = std::make_unique<Sim>();
    // A new simulator has its own path, so the device setting has to follow it.
    CardTerminalDevice = sim_->SlavePath();
    sim_->Script(AcceptedThen(Approval(2510)));
    struct Settling {
        ui::Button answer;
        bool requestSent;
        PyyntoVaihe after;
    };
    // Peruuta: nothing sent; then "ei veloitettu": closed and the request goes.
    for (const Settling s : {Settling{ui::Button::Cancel, false, PyyntoVaihe::Unknown},
                             Settling{ui::Button::No, true, PyyntoVaihe::NotCharged}}) {
        company_.Messages().Answer(s.answer);
        // The count before the attempt is the index of the first message it shows, which is the
        // question about the open row.
        const size_t shown = company_.Messages().Messages().size();
        PayByCard();
        ASSERT_GT(company_.Messages().Messages().size(), shown);
        const std::string asked = company_.Messages().Messages()[shown].Text;
        EXPECT_NE(asked.find("tulos on tuntematon:\n25,10 EUR"), std::string::npos) << asked;
        // The count runs over both rounds: 0 after Cancel, and 1 after No has let the new request
        // out. The row must stay open after Cancel or the second round would have nothing to ask.
        EXPECT_EQ(Requests(*sim_) == 1, s.requestSent);
        EXPECT_EQ(CDAO3Maksupyynto::Read(unknown)->VAIHE, s.after);
    }
    EXPECT_TRUE(till_.CardPayment().TerminalPaid);
    ASSERT_EQ(till_.Save(), 0);
    EXPECT_TRUE(Blocking().empty());
}

TEST_F(SplitOnTerminal, AnUnknownRowSettledAsChargedBecomesTheCardPartWithoutARequest) {
    // Makes the unsettled row directly: a request opened for the same amount as the sale, then
    // recorded with an unknown outcome and an empty payment.
    const int32_t row = CDAO3Maksupyynto::OpenRequest(25.10);
    ASSERT_EQ(CDAO3Maksupyynto::RecordOutcome(row, PaymentOutcome::Unknown, DO3Kassamaksu{}), 0);
    // The terminal stands ready to approve, so a request sent by mistake would succeed and show in
    // the count below.
    sim_->Script(AcceptedThen(Approval(2510)));
    company_.Messages().Answer(ui::Button::Yes);
    EXPECT_TRUE(PayByCard());
    EXPECT_EQ(Requests(*sim_), 0);
    EXPECT_TRUE(till_.CardPayment().TerminalPaid);
    EXPECT_NEAR(till_.Header().Pankkikortti, 25.10, 1e-9);
    // The row records who settled it: the login of the current session's user, or nothing when
    // there is no session.
    EXPECT_EQ(CDAO3Maksupyynto::Read(row)->KUITTAAJA,
              CKVL3Istunto::Exists() ? CKVL3Istunto::Current().User().LOGINTUNNUS : "");
    ASSERT_EQ(till_.Save(), 0);
    EXPECT_EQ(CDAO3Maksupyynto::Read(row)->VAIHE, PyyntoVaihe::Saved);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KASSAMAKSUEX WHERE RIVI = 10"), 1);
}

TEST_F(SplitOnTerminal, ARefusalStoresNothingAndLeavesNoBlockingRow) {
    sim_->Script(AcceptedThen(Frame(StatusText('0', "1005"))));
    EXPECT_FALSE(PayByCard());
    EXPECT_FALSE(till_.CardPayment().TerminalPaid);
    EXPECT_TRUE(Blocking().empty());
    // The refused request keeps its row in the journal as a record; it just does not block.
    EXPECT_EQ(Count("SELECT VAIHE FROM MAKSUPYYNTO"), int(PyyntoVaihe::Refused));
}

TEST_F(SplitOnTerminal, ARequestLeftSentByAnEndedProgramBlocksLikeAnUnknownOne) {
    // Opening the request and going no further leaves the state of a program that ended before any
    // answer came.
    const int32_t row = CDAO3Maksupyynto::OpenRequest(3);
    ASSERT_NE(row, 0);
    // The row is on disk before the request: another session of the database sees it.
    EXPECT_EQ(Count("SELECT SENTIT FROM MAKSUPYYNTO WHERE VAIHE = 1"), 300);
    SetTillWorkstation("KASSA2");
    EXPECT_TRUE(Blocking().empty()) << "only its own workstation is blocked";
    // The name is switched back because the rest of the test needs the workstation that owns the
    // row.
    SetTillWorkstation("KASSA1");
    ASSERT_EQ(Blocking().size(), 1u);
    company_.Messages().Answer(ui::Button::Cancel);
    // With an empty script the simulator answers nothing; Cancel has to stop the payment before it
    // gets that far.
    sim_->Script({});
    EXPECT_FALSE(PayByCard());
    EXPECT_EQ(Requests(*sim_), 0);
}

}  // namespace
