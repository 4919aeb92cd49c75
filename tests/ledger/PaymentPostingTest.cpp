// The posting of the incoming payments batch: each payment settles or reduces its
// receivable, lowers the balance, leaves its interest and a posted payment row, all
// or nothing per payment; a second workstation holding a receivable stops the run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PaymentBatchFixture.h"
#include "forms/TKVL4Search.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/vcl/TField.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace paymentpostingtest {

using ledgertest::Day;

// Posting adds this to the pending voucher number: 11 becomes 124000011.
constexpr int32_t kVoucherOf2024 = 124000000;

// Works on a batch of three payments, each on its own invoice and customer, and compares the
// stored tables before and after PostPayments. Several tests make one payment fail through a hook
// of the window or a second process, check what that payment left behind, and run the posting
// again to see that nothing is booked twice.
class PaymentPosting : public ledgertest::PaymentBatchCase {
  protected:
    // Full 100.00 (to account 2), partial 25.00 on 80.00, and 50.00 paid late with 12.50 interest.
    void MakeBatch() {
        // The vouchers 11, 12 and 13 set the order of posting: the tests that stop at 7002 find
        // 7001 booked and 7003 not reached. The interest of 12.50 is kept apart from the 50.00
        // that settles the invoice.
        full_ = OpenInvoice(1, 501, 100.00);
        partial_ = OpenInvoice(2, 502, 80.00);
        late_ = OpenInvoice(3, 503, 50.00);
        LaskmaksRecord full = Pending(11, full_, 100.00, 100.00);
        full.Pankkitili = 1;
        StorePending(full);
        StorePending(Pending(12, partial_, 25.00, 25.00));
        StorePending(Pending(13, late_, 50.00, 50.00, 12.50));
    }

    void ExpectNothingPosted() {
        EXPECT_TRUE(Posted().empty());
        EXPECT_EQ(PendingRows().size(), 3u);
        EXPECT_EQ(Rows("MYYNSAAT").size(), 3u);
        EXPECT_TRUE(Rows("MAKSETUT").empty());
        EXPECT_NEAR(Balance(501), 100.00, 1e-9);
        EXPECT_NEAR(Balance(502), 80.00, 1e-9);
    }

    paymenttest::Invoice full_, partial_, late_;
};

TEST_F(PaymentPosting, ABatchSettlesReducesAndChargesInterest) {
    MakeBatch();
    auto window = OpenWindow();
    window->UpdateTotals();
    // 100.00 + 25.00 + 50.00; the interest is not part of the total.
    EXPECT_NEAR(window->ViewYhteensa->AsFloat(), 175.00, 1e-9);
    testsupport::SaveScreenshot(*window, "TLPxMyynmaks.png");

    EXPECT_EQ(window->PostPayments(), 0);
    // The message after << is evaluated only when the check fails, so the list is not indexed
    // while it is empty.
    EXPECT_TRUE(company_.MessageTexts().empty()) << company_.MessageTexts()[0];

    std::map<int32_t, PostedRow> posted;
    // Keyed by invoice, so the checks do not depend on the row order.
    for (const PostedRow& row : Posted()) posted[row.Laskuno] = row;
    ASSERT_EQ(posted.size(), 3u);
    struct Case {
        int32_t invoice;
        int32_t voucher;
        int account;
        double receivable;
    };
    for (const Case& c :
         {Case{7001, kVoucherOf2024 + 11, 1, -100.00}, Case{7002, kVoucherOf2024 + 12, 0, -25.00},
          Case{7003, kVoucherOf2024 + 13, 0, -50.00}}) {
        const PostedRow& row = posted[c.invoice];
        EXPECT_EQ(row.Tosite, c.voucher) << c.invoice;
        // The account carries the euro bit: account 2 (code 1) is 257.
        EXPECT_EQ(row.Pankkitili, c.account + 0x100) << c.invoice;
        EXPECT_NEAR(row.Myyntisaatava, c.receivable, 1e-9) << c.invoice;
    }

    // Full: moved to the paid invoices with the booking date, header phase 210.
    const auto paid = Rows("MAKSETUT");
    ASSERT_EQ(paid.size(), 2u);
    // Lists 1 and 3 are both paid and their order in the table is open, so the row of list 1 is
    // picked by its number.
    EXPECT_EQ(+(paid[0].Lista == 1 ? paid[0].Tilapaiva : paid[1].Tilapaiva), Day(2024, 3, 20));
    EXPECT_EQ(HeaderPhase(1), 210);
    // Partial: 55.00 left open, the phase kept.
    const auto open = Rows("MYYNSAAT");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(+open[0].Lista, 2);
    EXPECT_NEAR(+open[0].Laskusumma, 55.00, 1e-9);
    EXPECT_EQ(HeaderPhase(2), 200);
    // Balances fall by the receivable parts.
    EXPECT_NEAR(Balance(501), 0.00, 1e-9);
    EXPECT_NEAR(Balance(502), 55.00, 1e-9);
    EXPECT_NEAR(Balance(503), 0.00, 1e-9);
    // Interest: the receivable for the late payment.
    const auto interest = Rows("KORKSAAT");
    ASSERT_EQ(interest.size(), 1u);
    EXPECT_EQ(+interest[0].Index, 503);
    EXPECT_EQ(+interest[0].Lasku, 7003);
    EXPECT_NEAR(+interest[0].Laskusumma, 12.50, 1e-9);
    // Interest counts from the day after the net due date: due on 1 March, so 2 March.
    EXPECT_EQ(+interest[0].Tilapaiva, Day(2024, 3, 1) + 1);
    // MyyjaID holds the payment day here, shifted by a fixed number of days.
    EXPECT_EQ(+interest[0].MyyjaID, Day(2024, 3, 20) + 693594);
    EXPECT_EQ(+interest[0].Toiminta, 130);
    EXPECT_NE(+interest[0].Lista, 0);
    EXPECT_TRUE(PendingRows().empty());
    EXPECT_NEAR(window->ViewYhteensa->AsFloat(), 0.0, 1e-9);
}

TEST_F(PaymentPosting, ADifferenceOnAnyRowPostsNothing) {
    struct Case {
        double difference;
        bool posts;
    };
    // A difference of one cent either way stops the posting, while 0.004 is less than half a cent
    // and passes. The posting case must come last: the refused cases expect no posted rows at all,
    // and rows posted earlier would stay in the table.
    const Case cases[] = {{0.01, false}, {-0.01, false}, {0.004, true}};
    auto window = OpenWindow();
    int32_t i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difference);
        ++i;
        // Case 1 uses lists 11 and 21 with customers 602 and 603, and the later cases count on
        // from there, so no case meets the invoices of another.
        const paymenttest::Invoice a = OpenInvoice(10 + i, 600 + 2 * i, 10.0);
        const paymenttest::Invoice b = OpenInvoice(20 + i, 601 + 2 * i, 20.0);
        StorePending(Pending(a.Lista, a, 10.0, 10.0));
        // The difference sits on the second payment. The first one must stay unposted too, so the
        // whole batch has to be checked before any of it is booked.
        StorePending(Pending(b.Lista, b, 20.0, 20.0, 0, c.difference));
        // The rows were stored through another table object, so the open window has to read them
        // again.
        window->TableForm->Refresh();
        company_.Messages().Reset();
        EXPECT_EQ(window->PostPayments() == 0, c.posts);
        if (c.posts) {
            EXPECT_TRUE(PendingRows().empty());
            EXPECT_EQ(Posted().size(), 2u);
        } else {
            ASSERT_EQ(company_.MessageTexts().size(), 1u);
            EXPECT_EQ(company_.MessageTexts()[0],
                      "Laskussa " + std::to_string(b.Lasku) + " on maksuerotusta");
            EXPECT_EQ(PendingRows().size(), 2u);
            EXPECT_TRUE(Posted().empty());
            EXPECT_NEAR(Balance(a.Customer), 10.0, 1e-9);
            // The refused batch is still pending and would block the next case, so it is removed
            // row by row.
            while (!window->TableForm->IsEmpty()) {
                window->TableForm->First();
                window->TableForm->Delete();
            }
        }
    }
}

TEST_F(PaymentPosting, AFailedPaymentStaysWholeAndTheNextRunBooksItOnce) {
    MakeBatch();
    auto window = OpenWindow();
    // A hook result other than 0 makes the payment of that invoice fail just before it is
    // committed, when its changes have been made and must be taken back.
    window->BeforePaymentCommit = [](int32_t invoice) { return invoice == 7002 ? 1 : 0; };
    EXPECT_NE(window->PostPayments(), 0);
    ASSERT_FALSE(company_.MessageTexts().empty());
    EXPECT_NE(company_.MessageTexts().back().find("7002"), std::string::npos);
    // The failed one is untouched: pending, receivable whole, balance whole, no posted row.
    ASSERT_EQ(PendingRows().size(), 2u);
    EXPECT_EQ(Posted().size(), 1u);
    EXPECT_NEAR(Balance(502), 80.00, 1e-9);
    for (const MyynkeytRec& row : Rows("MYYNSAAT"))
        if (row.Lista == 2) {
            EXPECT_NEAR(+row.Laskusumma, 80.00, 1e-9);
        }

    window->BeforePaymentCommit = nullptr;
    company_.Messages().Reset();
    // With the hook removed, the second run takes the two payments left. 7001 is no longer pending
    // and cannot be booked again.
    EXPECT_EQ(window->PostPayments(), 0);
    EXPECT_TRUE(PendingRows().empty());
    EXPECT_EQ(Posted().size(), 3u);
    EXPECT_NEAR(Balance(502), 55.00, 1e-9);
    EXPECT_EQ(Rows("KORKSAAT").size(), 1u);
}

TEST_F(PaymentPosting, AFailedInterestWriteLeavesItsPaymentPendingAndTheNextRunBooksItOnce) {
    MakeBatch();
    auto window = OpenWindow();
    // Reads the number series that gives interest receivables their list numbers. It is called
    // before, between and after the runs, so the test can tell whether a number was used up.
    const auto nextInterestList = [this] {
        return company_.Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = 13");
    };
    const int32_t interestList = nextInterestList();
    // 7003 is the one payment with interest and the last of the batch, so the two before it are
    // booked.
    window->BeforeInterestWrite = [](int32_t invoice) { return invoice == 7003 ? 1 : 0; };
    EXPECT_NE(window->PostPayments(), 0);
    EXPECT_EQ(nextInterestList(), interestList) << "the failed posting gives its list number back";
    EXPECT_EQ(
        company_.MessageTexts(),
        std::vector<std::string>{"Laskun 7003 suoritusta ei kirjattu: korkosaatavaa ei voitu tallentaa"});
    // The late payment is untouched: still pending, its receivable open and whole,
    // its header in its phase, no posted row, no interest, the balance whole.
    const std::vector<LaskmaksRecord> pending = PendingRows();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(+pending[0].Laskuno, 7003);
    EXPECT_NEAR(+pending[0].Korkosumma, 12.50, 1e-9);
    for (const PostedRow& row : Posted()) EXPECT_NE(row.Laskuno, 7003);
    EXPECT_EQ(Posted().size(), 2u);
    EXPECT_TRUE(Rows("KORKSAAT").empty());
    // Found by list number and compared by sum, so the flag stays false both when the receivable
    // is gone and when it was reduced.
    bool open = false;
    for (const MyynkeytRec& row : Rows("MYYNSAAT"))
        if (row.Lista == 3) open = std::fabs(row.Laskusumma - 50.00) < 1e-9;
    EXPECT_TRUE(open);
    for (const MyynkeytRec& row : Rows("MAKSETUT")) EXPECT_NE(+row.Lista, 3);
    EXPECT_EQ(HeaderPhase(3), 200);
    EXPECT_NEAR(Balance(503), 50.00, 1e-9);

    window->BeforeInterestWrite = nullptr;
    company_.Messages().Reset();
    EXPECT_EQ(window->PostPayments(), 0);
    EXPECT_TRUE(company_.MessageTexts().empty()) << company_.MessageTexts()[0];
    EXPECT_TRUE(PendingRows().empty());
    std::map<int32_t, int> perInvoice;
    for (const PostedRow& row : Posted()) ++perInvoice[row.Laskuno];
    EXPECT_EQ(perInvoice, (std::map<int32_t, int>{{7001, 1}, {7002, 1}, {7003, 1}}));
    const auto interest = Rows("KORKSAAT");
    ASSERT_EQ(interest.size(), 1u);
    EXPECT_EQ(+interest[0].Lasku, 7003);
    EXPECT_NEAR(+interest[0].Laskusumma, 12.50, 1e-9);
    // The repeated posting gets the very number the failed one gave back, and the series moves on
    // by one, so no gap is left.
    EXPECT_EQ(+interest[0].Lista, interestList);
    EXPECT_EQ(nextInterestList(), interestList + 1);
    EXPECT_EQ(HeaderPhase(3), 210);
    EXPECT_NEAR(Balance(503), 0.00, 1e-9);
}

TEST_F(PaymentPosting, AFailedBalanceUpdateIsReportedAndTheRunGoesOn) {
    MakeBatch();
    auto window = OpenWindow();
    // Unlike the other hooks, a failure here does not undo the payment. The run returns 0 and
    // posts all three, one message tells of the balance, and customer 501 keeps the old 100.00.
    window->BeforeBalanceUpdate = [](int32_t invoice) { return invoice == 7001 ? 1 : 0; };
    EXPECT_EQ(window->PostPayments(), 0);
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_NE(company_.MessageTexts()[0].find("saldoa"), std::string::npos);
    EXPECT_EQ(Posted().size(), 3u);
    EXPECT_NEAR(Balance(501), 100.00, 1e-9);
    EXPECT_NEAR(Balance(502), 55.00, 1e-9);
}

// Another workstation holding the receivable's row of MYYNSAAT until told to go:
// this program run again with only the holder test below.
class ReceivableHolder {
  public:
    ReceivableHolder(const std::string& directory, int32_t invoice) {
        if (pipe(ready_) != 0 || pipe(release_) != 0) return;
        // Puts out what this program has printed so far ahead of anything the child prints.
        std::fflush(nullptr);
        child_ = fork();
        if (child_ == 0) {
            // The child learns its task from the environment, as the test program takes no
            // arguments of its own. Pipe descriptors stay open across execl, so passing their
            // numbers is enough.
            setenv("QUORV_LEDGER_DIR", directory.c_str(), 1);
            setenv("QUORV_LEDGER_INVOICE", std::to_string(invoice).c_str(), 1);
            setenv("QUORV_LEDGER_READY", std::to_string(ready_[1]).c_str(), 1);
            setenv("QUORV_LEDGER_RELEASE", std::to_string(release_[0]).c_str(), 1);
            // /proc/self/exe is the running program itself, and the filter limits the new process
            // to the one holder test.
            execl("/proc/self/exe", "ledger_tests", "--gtest_filter=LedgerSecondWorkstation.HoldReceivable",
                  nullptr);
            // Reached only when execl fails. _exit keeps the forked copy from going on with the
            // tests of its parent.
            _exit(127);
        }
        char byte = 0;
        // The read blocks until the child reports: 'L' means the row is held and 'N' that it is
        // not.
        holding_ = child_ > 0 && read(ready_[0], &byte, 1) == 1 && byte == 'L';
    }
    ~ReceivableHolder() {
        const char go = 'G';
        // This process still has its own read end of release_ open, so the write does not raise
        // SIGPIPE even if the child has ended already.
        if (write(release_[1], &go, 1) != 1) {
        }
        int status = 0;
        // Waiting for the child to end makes sure the row is free again before the test goes on to
        // its next posting.
        if (child_ > 0) waitpid(child_, &status, 0);
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
    }
    bool Holding() const { return holding_; }

  private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
    bool holding_ = false;
};

TEST_F(PaymentPosting, AReceivableHeldElsewhereStopsThePostingAndTheNextRunBooksEachOnce) {
    MakeBatch();
    auto window = OpenWindow();
    {
        // The holder goes at the end of this block, and with it the hold on the row; the second
        // posting must stay outside the block.
        ReceivableHolder holder(company_.Directory(), 7002);
        ASSERT_TRUE(holder.Holding());
        EXPECT_NE(window->PostPayments(), 0);
        ASSERT_FALSE(company_.MessageTexts().empty());
        EXPECT_NE(company_.MessageTexts().back().find("7002"), std::string::npos);
        EXPECT_NEAR(Balance(502), 80.00, 1e-9);
    }
    EXPECT_FALSE(PendingRows().empty());
    company_.Messages().Reset();
    EXPECT_EQ(window->PostPayments(), 0);
    EXPECT_TRUE(company_.MessageTexts().empty());
    EXPECT_TRUE(PendingRows().empty());
    std::map<int32_t, int> perInvoice;
    for (const PostedRow& row : Posted()) ++perInvoice[row.Laskuno];
    // A count per invoice shows both a payment left out and one booked twice, whichever of them
    // the first run got through.
    EXPECT_EQ(perInvoice, (std::map<int32_t, int>{{7001, 1}, {7002, 1}, {7003, 1}}));
    EXPECT_NEAR(Balance(501), 0.00, 1e-9);
    EXPECT_NEAR(Balance(502), 55.00, 1e-9);
    EXPECT_EQ(Rows("KORKSAAT").size(), 1u);
}

// Does nothing in an ordinary run. Started by ReceivableHolder, it opens the same company as a
// second user, takes the invoice's row and keeps it until told to let go.
TEST(LedgerSecondWorkstation, HoldReceivable) {
    const char* directory = std::getenv("QUORV_LEDGER_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation test";
    const int32_t invoice = std::atoi(std::getenv("QUORV_LEDGER_INVOICE"));
    const int ready = std::atoi(std::getenv("QUORV_LEDGER_READY"));
    const int release = std::atoi(std::getenv("QUORV_LEDGER_RELEASE"));
    testsupport::TempDir work("quorv-ledger-work");
    // A configuration file and work folder of its own keep the two processes apart, while the
    // alias below leads both to the same company data.
    legacydb::TLegacyConfig::Instance().SetFileName(work.File("legacydb.cfg"));
    legacydb::TLegacyConfig::Instance().AddStandardAlias("QuorvLedgerElsewhere", directory, "PARADOX");
    SalesAlias = StockAlias = CustomerAlias = "QuorvLedgerElsewhere";
    SalesDataDir = StockDataDir = CustomerDataDir = directory;
    WorkDir = work.Path();
    ui::RecordingPrompter messages;
    ui::ScopedPrompter prompter(messages);
    // The answer is 'N' until the row has been both found and read with the argument that takes
    // hold of it; the reads in the fixture pass 0 there.
    char answer = 'N';
    try {
        TKVL1Database module;
        TDB1AMyynkeyt frame(&module, true, "MYYNSAAT");
        MyynkeytRec rec{};
        if (frame.Locate("Lasku", invoice) && frame.ReadRec(&rec, 1) == 0) answer = 'L';
        if (write(ready, &answer, 1) == 1 && answer == 'L') {
            // The read blocks while module and frame are still in scope, and this is what keeps
            // the row held. Moving it out of the try block would release the row too early.
            char go = 0;
            if (read(release, &go, 1) != 1) {
            }
        }
    } catch (const std::exception&) {
        // An error must be reported as well, since the parent is waiting for a byte.
        if (write(ready, &answer, 1) != 1) {
        }
    }
    // _exit does not flush stdio, so this is done by hand. Leaving this way keeps the test
    // framework of the child from going on to its closing steps.
    std::fflush(nullptr);
    _exit(0);
}

}  // namespace paymentpostingtest

namespace paymentpostingtest {

// Runs once the next modal window is up.
void WhenModal(std::function<void(QWidget*)> step) {
    // Must be called before the statement that opens the window, since that call returns only when
    // the window is closed. The timer fires inside the window's own event loop and looks for a
    // modal window every 5 ms. If none comes up, it keeps looking and would catch a later one.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) return;
        // Stopped before the step runs, because the step may process events and the timer would
        // then start it a second time. deleteLater is used since the timer is still sending its
        // signal here.
        timer->stop();
        timer->deleteLater();
        step(dialog);
    });
    timer->start();
}

TEST_F(PaymentPosting, AChangedPaymentIsWrittenBackOverItsRow) {
    MakeBatch();
    auto window = OpenWindow();
    // OpenRow works on the current row, so the window is placed on the partial payment first.
    ASSERT_TRUE(window->LocateValue("Tosite", vcl::Variant(12)));
    bool shown = false;
    // The lambda uses local variables by reference, which works because OpenRow does not return
    // before it has run. A failed ASSERT leaves only the lambda; shown then stays false and fails
    // the test below.
    WhenModal([&](QWidget*) {
        TEPxMyynmaks* form = window->PaymentForm();
        ASSERT_NE(form, nullptr);
        shown = form->InvoiceNumber() == 7002;
        form->RGPankkitili->SetItemIndex(4);
        form->ResetPayment(0);
        form->BtnTaltClick(form->BtnTalt);
    });
    window->OpenRow(0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(window->PaymentForm(), nullptr);
    const std::vector<LaskmaksRecord> rows = PendingRows();
    // Still three rows: the changed payment replaced its own row and was not added as a fourth.
    ASSERT_EQ(rows.size(), 3u);
    for (const LaskmaksRecord& row : rows) {
        // Only voucher 12 takes the new account 4; 11 keeps its 1 and 13 its 0.
        EXPECT_EQ(+row.Pankkitili, row.Tosite == 12 ? 4 : row.Tosite == 11 ? 1 : 0) << +row.Tosite;
        if (row.Tosite == 12) {
            EXPECT_NEAR(+row.Avoimena, 55.00, 1e-9);
        }
    }
    // The window is still on the changed row and shows the name belonging to account 4.
    EXPECT_EQ(window->TableForm->FieldByName("Tilino")->AsString(), "Kassa");
}

TEST_F(PaymentPosting, TheSearchFindsAnInvoiceNumber) {
    MakeBatch();
    auto window = OpenWindow();
    struct Case {
        std::string typed;
        int32_t voucher;
        size_t messages;
    };
    // The order of the cases matters: 7999 does not exist, so the window gives a message and stays
    // on voucher 11, where the search for 7001 left it.
    for (const Case& c : {Case{"7003", 13, 0}, Case{"7001", 11, 0}, Case{"7999", 11, 1}}) {
        SCOPED_TRACE(c.typed);
        company_.Messages().Reset();
        WhenModal([&](QWidget* dialog) {
            // The cast also checks that the window that came up is the search and not a message.
            auto* search = dynamic_cast<TKVL4Search*>(dialog);
            ASSERT_NE(search, nullptr);
            search->EditHaku->SetAsString(c.typed);
            search->OKBtn->click();
        });
        window->SearchByNumber();
        EXPECT_EQ(window->TableForm->FieldByName("Tosite")->AsInteger(), c.voucher);
        EXPECT_EQ(company_.MessageTexts().size(), c.messages);
    }
}

}  // namespace paymentpostingtest
