// The receivables window: its views filter and total the open invoices, a
// reminder run raises each invoice's reminder count and prints each one's own
// text and fee, invoices go back to invoicing or are credited whole (once,
// whenever an earlier run broke off), a run stops at a row it cannot lock, and
// the payment form picks its invoice from the window in payment mode.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "OrderEditorFixture.h"
#include "app/MenuWindows.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Sidosdet.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "forms/ListCommands.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Database.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/vcl/SysUtils.h"
#include "printing/TUIP3Tulval.h"
#include "reportframework/DO3Raportti.h"
#include "reportframework/TDR3Myynpaino.h"
#include "reports/windows/TUIR3Myynpaino.h"
#include "sales/TUIP3TulvalSa.h"
#include "sales/ledger/TEPxMyynmaks.h"
#include "sales/lists/TLPxMyynsaat.h"
#include "support/OtherWorkstation.h"
#include "support/ShownGrid.h"
#include "support/WindowDriving.h"

namespace {

using DialogStep = std::function<void(QWidget* dialog)>;

// Answers the modal dialogs as they open, one step each, in order.
class ModalDialogs {
  public:
    // The timer keeps firing inside a modal dialog's own event loop, which is how a step can run
    // while the test is blocked in the call that opened the dialog.
    explicit ModalDialogs(std::vector<DialogStep> steps) : steps_(steps.begin(), steps.end()) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            // A closed dialog's successor may reuse its address.
            if (dialog == nullptr) last_ = nullptr;
            // A dialog gets one step however many ticks it stays open, since last_ remembers it.
            // With no steps left, a further dialog is not answered.
            if (dialog == nullptr || dialog == last_ || steps_.empty()) return;
            last_ = dialog;
            // The step leaves the queue, and last_ is set, before the step runs, so nothing it
            // does to the dialog can make it run twice.
            DialogStep step = steps_.front();
            steps_.pop_front();
            step(dialog);
        });
        timer_.start();
    }
    // Tests check for 0 after the call that opens the dialogs, which proves that as many dialogs
    // opened as there were steps.
    size_t Left() const { return steps_.size(); }

  private:
    std::deque<DialogStep> steps_;
    QTimer timer_;
    QWidget* last_ = nullptr;
};

// The customer number serves as both ID and shown number, and also forms the name, so 1001 gives
// "Asiakas 1001". Invoice numbers are 5000 + list, so list 2 is invoice 5002.
MyynkeytRec Receivable(int32_t list, int32_t customer, int32_t invoiceDay, int32_t dueDay, double sum) {
    MyynkeytRec rec{};
    // Index carries the due day; the view test expects the rows in due day order when the window
    // opens.
    rec.Index = dueDay;
    rec.Lasku = 5000 + list;
    rec.Lista = list;
    rec.LaskuasID = customer;
    rec.Laskuasnum = customer;
    rec.Laskupaiva = invoiceDay;
    rec.Tilapaiva = dueDay;
    rec.Laskusumma = sum;
    rec.Toiminta = 0x100;
    const std::string name = "Asiakas " + std::to_string(customer);
    std::strncpy(rec.Laskunimi, name.c_str(), sizeof rec.Laskunimi - 1);
    return rec;
}

int Store(MyynkeytRec rec) {
    return CDAO1Myyntila::AppendPhaseRow(200, &rec);
}

// Another workstation: this program run again with only the
// holder test below, holding the invoice's row of MYYNSAAT until told to go.
class RowHolder {
  public:
    // Two pipes carry the handshake: the child reports on ready_ whether it holds the row, and
    // waits on release_ for the order to let go. If a pipe cannot be made, no child starts and
    // Holding() stays false.
    RowHolder(const std::string& directory, int32_t list) {
        if (pipe(ready_) != 0 || pipe(release_) != 0) return;
        // Flushed before the fork so that the child's copy of the stdio buffers holds no pending
        // output.
        std::fflush(nullptr);
        child_ = fork();
        if (child_ == 0) {
            // The pipe descriptors stay open across execl, so passing their numbers as text is
            // enough for the new program to use them.
            setenv("QUORV_RECEIVABLES_DIR", directory.c_str(), 1);
            setenv("QUORV_RECEIVABLES_LIST", std::to_string(list).c_str(), 1);
            setenv("QUORV_RECEIVABLES_READY", std::to_string(ready_[1]).c_str(), 1);
            setenv("QUORV_RECEIVABLES_RELEASE", std::to_string(release_[0]).c_str(), 1);
            // Executing the program anew gives the child its own memory and its own database
            // session, as a second workstation would have. The filter limits it to the one holder
            // test.
            execl("/proc/self/exe", "sales_tests", "--gtest_filter=ReceivablesSecondWorkstation.HoldRow",
                  nullptr);
            // Reached only when execl fails. _exit ends the child without running the exit
            // handlers it inherited from the test process.
            _exit(127);
        }
        char byte = 0;
        // The read blocks until the child has tried to lock the row, so the test cannot go on too
        // early. 'L' means held; any other answer leaves holding_ false. When fork failed, the
        // first condition prevents the read.
        holding_ = child_ > 0 && read(ready_[0], &byte, 1) == 1 && byte == 'L';
    }
    // Waiting for the child to end means that its hold on the row is over once the destructor
    // returns, so the checks after the holder's scope see the row free.
    ~RowHolder() {
        const char go = 'G';
        // The parent still has the read end of release_ open, so the write raises no SIGPIPE even
        // if the child has already ended. The result changes nothing here.
        if (write(release_[1], &go, 1) != 1) {
        }
        int status = 0;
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

// The tests follow an invoice between phases: 200 holds the open receivables, 40 the rows back in
// invoicing and 210 the paid ones.
class Receivables : public ordertest::OrderEditorCase {
  protected:
    // The events are processed after show() so that the window is laid out and its rows are loaded
    // into the view before a test looks at them.
    std::unique_ptr<TLPxMyynsaat> OpenWindow() {
        std::unique_ptr<TLPxMyynsaat> window(ui::CreateForm<TLPxMyynsaat>(nullptr, nullptr));
        window->show();
        ordertest::Events();
        return window;
    }

    // An invoice of P1 for the customer, saved into receivables.
    MyynkeytRec StoredInvoice(int32_t customer) {
        // The order has a quantity of 2, which the weight test relies on. TargetPhase 200 makes
        // the save place it straight among the receivables, and LastSavedList then tells which row
        // it became.
        auto window = NewOrder(customer, 2);
        window->ClearAfterSave = 0;
        window->TargetPhase = 200;
        PressF9(*window);
        MyynkeytRec phaseRow{};
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a record.
        EXPECT_TRUE(FindPhaseRow(200, window->LastSavedList, phaseRow));
        EXPECT_NE(+phaseRow.Lasku, 0);
        return phaseRow;
    }

    // Marks add up: calling this for two invoices leaves both selected, with the second as the
    // current row. A failed ASSERT leaves only this helper, not the calling test.
    static void Select(TLPxMyynsaat& window, int32_t list) {
        ASSERT_TRUE(window.LocateValue("Lista", vcl::Variant(list)));
        window.GridForm->SelectedRows().SetCurrentRowSelected(true);
    }

    // Reads the dataset in its present order and leaves the cursor at the end, so a caller that
    // needs a current row must locate it again afterwards.
    static std::vector<int32_t> ListedInvoices(TLPxMyynsaat& window) {
        std::vector<int32_t> lists;
        if (window.TableForm->IsEmpty()) return lists;
        for (window.TableForm->First(); !window.TableForm->Eof(); window.TableForm->Next())
            lists.push_back(window.TableForm->FieldByName("Lista")->AsInteger());
        return lists;
    }

    // The invoice numbers the grid's view shows, top down.
    static std::vector<std::string> ShownInvoices(TLPxMyynsaat& window) {
        std::vector<std::string> shown;
        // Column 0 is the invoice number. Reading through the grid's model reveals a view that was
        // not refreshed along with its dataset.
        for (int row = 0; row < window.GridForm->model()->rowCount(); ++row)
            shown.push_back(window.GridForm->CellText(row, 0));
        return shown;
    }

    // A customer that cannot be read gives -1, so a missing party does not pass for one with a
    // zero balance.
    static double Balance(int32_t customer) {
        auto party = CDAO3Sidosdet::ReadById(customer, false);
        return party ? party->SALDO : -1;
    }

    // The credit notes (invoice kind 2) among the paid invoices billed to the customer.
    static std::vector<MyynkeytRec> CreditNotesOf(int32_t customer) {
        std::vector<MyynkeytRec> notes;
        for (const MyynkeytRec& row : PhaseRowsOf(210))
            if (row.Laskulaji == 2 && row.LaskuasID == customer) notes.push_back(row);
        return notes;
    }

    // Gives the list from which a sales header was made, or 0 when the header is not found or not
    // readable. The key search must come first, since ReadCurrent reads the row it stopped at.
    static int32_t OriginOf(int32_t list) {
        TDB1AMyyntila headers(nullptr, true);
        COB1Myyntila header;
        return headers.FindKey(list) && headers.ReadCurrent(&header) == 0 ? header.MyyntilistaOrg : 0;
    }

    // The frame owns the table that the loop walks, so it has to live until the loop ends. A row
    // that fails to read is left out.
    static std::vector<MyynkeytRec> PhaseRowsOf(int phase) {
        std::vector<MyynkeytRec> rows;
        auto frame = CDAO1Myyntila::OpenPhaseTable(phase);
        for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next()) {
            MyynkeytRec rec{};
            if (CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &rec) == 0) rows.push_back(rec);
        }
        return rows;
    }
};

TEST_F(Receivables, ViewsFilterTheOpenInvoicesAndTotalThem) {
    // A fixed day number keeps the dates of the rows the same on each run. Due days are then
    // 46005, 45998 and 46020 for lists 1, 2 and 3, and the sums make 123.75.
    const int32_t day = 46000;
    ASSERT_EQ(Store(Receivable(1, 1001, day - 30, day + 5, 100.00)), 0);
    ASSERT_EQ(Store(Receivable(2, 1002, day - 10, day - 2, 20.50)), 0);
    ASSERT_EQ(Store(Receivable(3, 1001, day, day + 20, 3.25)), 0);
    auto window = OpenWindow();
    testsupport::SaveScreenshot(*window, "TLPxMyynsaat.png");
    // The rows are on screen, not only in the dataset, under titles that fit.
    EXPECT_GE(window->GridForm->viewport()->height(), 3 * window->GridForm->DefaultRowHeight());
    EXPECT_EQ(ShownInvoices(*window), (std::vector<std::string>{"5002", "5001", "5003"}));
    {
        // Every column of the rows as painted; "+/-" is the due date's distance from today.
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*window->GridForm);
        EXPECT_EQ(shown.Titles, (std::vector<std::string>{"Lasku", "Laskupäivä", "Eräpäivä", "Asiakasno",
                                                          "Laskunimi", "Laskusumma", "+/-"}));
        const int32_t today = int32_t(vcl::Date());
        // Builds a row as the grid helper returns it, with a bar after each cell. Only the last
        // cell depends on today: a due day of 45998 seen on day 45990 would show 8.
        const auto row = [&](const char* invoice, int32_t invoiced, int32_t due, const char* customer,
                             const char* sum) {
            return std::string(invoice) + "|" + vcl::DateToStr(invoiced) + "|" + vcl::DateToStr(due) + "|" +
                   customer + "|Asiakas " + customer + "|" + sum + "|" + std::to_string(due - today) + "|";
        };
        EXPECT_EQ(shown.RowTexts(),
                  (std::vector<std::string>{row("5002", day - 10, day - 2, "1002", "20,50"),
                                            row("5001", day - 30, day + 5, "1001", "100,00"),
                                            row("5003", day, day + 20, "1001", "3,25")}));
    }
    const QFontMetrics titleMetrics(window->GridForm->horizontalHeader()->font());
    // The title is measured in the header's own font, and the column must be strictly wider than
    // it.
    for (int column = 0; column < window->GridForm->ColumnCount(); ++column) {
        const std::string title = window->GridForm->Column(column).Title;
        EXPECT_GT(window->GridForm->columnWidth(column),
                  titleMetrics.horizontalAdvance(QString::fromStdString(title)))
            << title;
    }
    const std::string d = "Myyntisaatavat";
    struct Case {
        const char* name;
        std::function<void(TLPxMyynsaat&)> view;
        std::vector<int32_t> lists;
        double total;
        std::string caption;
    };
    // Both ends of a range count. Due days 46000 to 46010 take only list 1 (46005), while up to
    // 46005 takes lists 1 and 2, for 100.00 + 20.50 = 120.50. A start of 0 means no lower limit
    // and leaves its place in the caption blank, hence the two spaces. Invoiced up to 45990 takes
    // list 1 (45970) and list 2 (45990 itself).
    const Case cases[] = {
        {"all", [](TLPxMyynsaat& w) { w.MenuNKaikkiClick(nullptr); }, {1, 2, 3}, 123.75, d},
        {"due order",
         [](TLPxMyynsaat& w) { w.MenuNEraanClick(nullptr); },
         {2, 1, 3},
         123.75,
         d + " erääntymisjärjestyksessä"},
        {"due range",
         [&](TLPxMyynsaat& w) { w.ShowDueBetween(day, day + 10); },
         {1},
         100.00,
         d + " aikavälillä " + vcl::DateToStr(day) + " - " + vcl::DateToStr(day + 10)},
        {"due up to",
         [&](TLPxMyynsaat& w) { w.ShowDueBetween(0, day + 5); },
         {1, 2},
         120.50,
         d + " aikavälillä  - " + vcl::DateToStr(day + 5)},
        {"customer",
         [](TLPxMyynsaat& w) {
             // The view before this one hides list 3, which falls due on 46020, so all invoices
             // are shown again before it is located. The customer is then taken from the current
             // row.
             w.MenuNKaikkiClick(nullptr);
             ASSERT_TRUE(w.LocateValue("Lista", vcl::Variant(3)));
             w.MenuNAsmyynsaatClick(nullptr);
         },
         {1, 3},
         103.25,
         d + " : Asiakas 1001"},
        {"invoiced up to",
         [&](TLPxMyynsaat& w) { w.ShowInvoicedUpTo(day - 10); },
         {1, 2},
         120.50,
         d + " per " + vcl::DateToStr(day - 10)},
    };
    // The views run in turn on one window, so each must replace the previous filter and not narrow
    // it: after the customer view has shown lists 1 and 3, the next one must bring back list 2.
    for (const Case& c : cases) {
        c.view(*window);
        std::vector<int32_t> lists = ListedInvoices(*window);
        // Row order is checked only for the due order view. The others are sorted first, so they
        // test which rows are shown, not their order.
        if (std::string(c.name) != "due order") std::sort(lists.begin(), lists.end());
        EXPECT_EQ(lists, c.lists) << c.name;
        std::vector<std::string> shown = ShownInvoices(*window);
        std::vector<std::string> expected;
        for (int32_t list : c.lists) expected.push_back(std::to_string(5000 + list));
        if (std::string(c.name) != "due order") std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected) << c.name;
        // The total must follow the filter too, not stay at the sum of all open invoices.
        EXPECT_NEAR(window->ViewMyynsaat->AsFloat(), c.total, 1e-9) << c.name;
        EXPECT_EQ(window->windowTitle().toStdString(), c.caption) << c.name;
    }
}

// The two reminder text settings, emptied for a test and put back after it.
class RemarkTexts {
  public:
    // The texts are global settings, so whatever was set before would otherwise show up in the
    // printed reminders. Restoring them in the destructor also covers a test that returns early on
    // a failed ASSERT.
    RemarkTexts() {
        for (int i = 0; i < kRemarkTextLines; ++i) {
            kept_[0][i] = std::exchange(RemarkText1[i], "");
            kept_[1][i] = std::exchange(RemarkText2[i], "");
        }
    }
    ~RemarkTexts() {
        for (int i = 0; i < kRemarkTextLines; ++i) RemarkText1[i] = kept_[0][i], RemarkText2[i] = kept_[1][i];
    }

  private:
    std::string kept_[2][kRemarkTextLines];
};

TEST_F(Receivables, AReminderRunRaisesEachCountWithItsOwnTextAndFee) {
    REQUIRE_TOOL("pdftotext");
    const std::string keptDocumentDir = DocumentDir;
    // Documents go to the test company's own directory, where the test can find them by name. The
    // setting is global and is put back at the end.
    DocumentDir = company_.Directory();
    // Must come before the two texts are set, because its constructor empties all lines.
    const RemarkTexts keptTexts;
    RemarkText1[0] = "Ensimmäinen huomautus";
    RemarkText2[0] = "Toinen huomautus";
    const MyynkeytRec first = StoredInvoice(1001);
    const MyynkeytRec second = StoredInvoice(1002);
    auto window = OpenWindow();
    Select(*window, first.Lista);
    Select(*window, second.Lista);
    struct Seen {
        int textChoice = -1;
        bool feeTicked = false;
    };
    std::vector<Seen> seen;
    // Builds the step for one reminder dialog. The choices are captured by value because the step
    // runs long after this call has returned; seen is shared by reference and outlives both
    // dialogs.
    auto reminder = [&seen](int textChoice, bool fee, double amount = 0) {
        return [&seen, textChoice, fee, amount](QWidget* widget) {
            auto* dialog = dynamic_cast<TUIP3Huomlask*>(widget);
            ASSERT_NE(dialog, nullptr);
            // The dialog's state is recorded before the step changes it, so seen holds what the
            // user would find on opening it.
            seen.push_back({dialog->RGMuistutus->ItemIndex(), dialog->CBHuommaksu->Checked()});
            dialog->RGMuistutus->SetItemIndex(textChoice);
            dialog->CBHuommaksu->SetChecked(fee);
            if (fee) dialog->NumMaksu->SetAsFloat(amount);
            dialog->ButtonOk->click();
        };
    };
    {
        // One dialog opens per marked invoice. Choice 2 without a fee goes to the first invoice,
        // and choice 1, the second text, with 6.50 to the second.
        ModalDialogs dialogs({reminder(2, false), reminder(1, true, 6.5)});
        EXPECT_EQ(window->PrintSelected(17, 2, true), 0);
        EXPECT_EQ(dialogs.Left(), 0u);
    }
    ASSERT_EQ(seen.size(), 2u);
    // Both dialogs must open with the first text and the fee ticked. The second one thus does not
    // inherit choice 2 and the unticked fee given to the first.
    for (const Seen& s : seen) {
        EXPECT_EQ(s.textChoice, 0);
        EXPECT_TRUE(s.feeTicked);
    }
    EXPECT_TRUE(window->GridForm->SelectedRows().Items().empty());
    // The count is compared with the stored invoice's own, so the test does not depend on the
    // value it started from.
    for (const MyynkeytRec& invoice : {first, second}) {
        MyynkeytRec row{};
        ASSERT_TRUE(FindPhaseRow(200, invoice.Lista, row));
        EXPECT_EQ(+row.Huomautuksia, invoice.Huomautuksia + 1) << +invoice.Lista;
    }
    // Each reminder carries the text and fee chosen for it: none on the first,
    // the second text and 6.50 on the second.
    struct Printed {
        const MyynkeytRec& invoice;
        std::vector<std::string> shows, hides;
    };
    const Printed printed[] = {
        {first, {}, {"Ensimmäinen huomautus", "Toinen huomautus", "Huomautusmaksu"}},
        {second, {"Toinen huomautus", "Huomautusmaksu", "6.50"}, {"Ensimmäinen huomautus"}},
    };
    for (const Printed& p : printed) {
        // The file name carries the invoice number, so the two reminders of one run do not
        // overwrite each other.
        const std::string pdf = DocumentDir + "/Muistutuslasku_" + std::to_string(p.invoice.Lasku) + ".pdf";
        ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
        std::string text;
        // The pages are joined because the check is about the document and not about the page a
        // text falls on.
        for (const std::string& page : report_test::PdfPages(pdf)) text += page;
        for (const std::string& shown : p.shows)
            EXPECT_NE(text.find(shown), std::string::npos) << pdf << shown;
        for (const std::string& hidden : p.hides)
            EXPECT_EQ(text.find(hidden), std::string::npos) << pdf << hidden;
    }

    // A cancelled dialog ends the run with nothing changed and the row still selected.
    Select(*window, first.Lista);
    {
        ModalDialogs dialogs({[](QWidget* widget) {
            auto* dialog = dynamic_cast<TUIP3Huomlask*>(widget);
            ASSERT_NE(dialog, nullptr);
            dialog->ButtonPer->click();
        }});
        EXPECT_NE(window->PrintSelected(17, 2, true), 0);
    }
    MyynkeytRec row{};
    ASSERT_TRUE(FindPhaseRow(200, first.Lista, row));
    // The count stays at the one raised by the first run, so the cancelled run added nothing.
    EXPECT_EQ(+row.Huomautuksia, first.Huomautuksia + 1);
    EXPECT_EQ(window->GridForm->SelectedRows().Items().size(), 1u);
    DocumentDir = keptDocumentDir;
}

// Closes the modal preview as the user would, trying first to close the
// window behind it.
class PreviewCloser {
  public:
    // The timer runs inside the preview's event loop, while PrintSelected is still on the stack.
    // That is the moment when closing the window would pull it away from under the running print.
    explicit PreviewCloser(TLPxMyynsaat& window) {
        QObject::connect(&timer_, &QTimer::timeout, [this, &window] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            ++previews;
            busy = window.Busy;
            // Close() stands first so that it is tried on each preview; a single success is then
            // remembered in windowClosed.
            windowClosed = window.Close() || windowClosed;
            // Rejecting the dialog ends its modal loop and lets the print run continue.
            dialog->reject();
        });
        timer_.start(20);
    }
    int previews = 0;
    int busy = 0;
    bool windowClosed = false;

  private:
    QTimer timer_;
};

// With no invoice marked, reprints and reminders say so and ask nothing.
TEST_F(Receivables, ReprintsAndRemindersWithNoMarkedInvoiceSaySo) {
    // An invoice is stored so that the list has a row, and the message can only come from the
    // missing mark.
    StoredInvoice(1001);
    auto window = OpenWindow();
    struct Case {
        int32_t kind, mode;
        bool reminder;
    };
    for (const Case& c : {Case{2, 0, false}, Case{1, 1, false}, Case{2, 2, false}, Case{17, 2, true}}) {
        SCOPED_TRACE(c.kind);
        company_.Messages().Reset();
        EXPECT_NE(window->PrintSelected(c.kind, c.mode, c.reminder), 0);
        EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{kNoRowsMarkedText});
    }
}

TEST_F(Receivables, ReprintsRefuseAnInterestInvoiceOutsideTheInvoiceLayoutAndHoldTheWindowMeanwhile) {
    REQUIRE_TOOL("pdftotext");
    const std::string keptDocumentDir = DocumentDir;
    DocumentDir = company_.Directory();
    const MyynkeytRec plain = StoredInvoice(1001);
    const MyynkeytRec interest = StoredInvoice(1002);
    {
        // The second invoice is turned into an interest invoice (kind 3) directly in the phase
        // table. The row is read with 1, which holds it for the write, and the block closes the
        // table before the window opens.
        TDB1AMyynkeyt frame(nullptr, true, SalesPhaseTable(200));
        ASSERT_TRUE(frame.Locate("Lista", interest.Lista));
        MyynkeytRec rec{};
        ASSERT_EQ(frame.ReadRec(&rec, 1), 0);
        rec.Laskulaji = 3;
        ASSERT_EQ(frame.WriteRec(&rec, 1), 0);
    }
    auto window = OpenWindow();
    Select(*window, plain.Lista);
    Select(*window, interest.Lista);
    company_.Messages().Reset();
    {
        PreviewCloser closer(*window);
        // The plain invoice comes first and gets its preview; the interest invoice is then
        // refused, which makes the run return non-zero. One preview in all shows that the refused
        // row was not printed.
        EXPECT_NE(window->PrintSelected(1, 1, false), 0);
        EXPECT_EQ(closer.previews, 1);
        EXPECT_EQ(closer.busy, 1);
        EXPECT_FALSE(closer.windowClosed);
    }
    EXPECT_TRUE(window->isVisible());
    // Busy was 1 during the preview and must be back to 0 even though the run ended in a refusal,
    // or the window could not be closed afterwards.
    EXPECT_EQ(window->Busy, 0);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Toiminta ei ole mahdollinen !!!"});
    // The printed invoice has lost its mark while the refused one keeps it, so the user can go on
    // with just that row.
    ASSERT_EQ(window->GridForm->SelectedRows().Items().size(), 1u);
    ASSERT_TRUE(window->LocateValue("Lista", vcl::Variant(interest.Lista)));
    EXPECT_TRUE(window->GridForm->SelectedRows().CurrentRowSelected());

    // As an invoice it goes out.
    company_.Messages().Reset();
    // The answer must be queued before the call, since the question is asked and answered inside
    // PrintSelected.
    company_.Messages().Answer(ui::Button::Yes);
    EXPECT_EQ(window->PrintSelected(2, 2, false), 0);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Tulostetaan lasku ?"});
    const std::string pdf = DocumentDir + "/Lasku_" + std::to_string(interest.Lasku) + ".pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    EXPECT_FALSE(report_test::PdfPages(pdf).empty());
    EXPECT_TRUE(window->GridForm->SelectedRows().Items().empty());
    DocumentDir = keptDocumentDir;
}

TEST_F(Receivables, TheReminderCommandAsksForPaperOrElectronicFirst) {
    REQUIRE_TOOL("pdftotext");
    const std::string keptDocumentDir = DocumentDir;
    DocumentDir = company_.Directory();
    const MyynkeytRec invoice = StoredInvoice(1001);
    auto window = OpenWindow();
    Select(*window, invoice.Lista);
    const std::string pdf = DocumentDir + "/Muistutuslasku_" + std::to_string(invoice.Lasku) + ".pdf";
    // Builds the step for the dialog that asks how to print. It either picks electronic or
    // cancels, and the title check makes sure that this is the dialog that came first.
    auto choose = [](bool electronic) {
        return [electronic](QWidget* widget) {
            auto* dialog = dynamic_cast<TUIP3TulvalSa*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle().toStdString(), "Valitse tulostus");
            if (electronic)
                dialog->BtnSahko->click();
            else
                dialog->ButtonPer->click();
        };
    };
    // Cancelled: no reminder dialog, nothing out, nothing counted.
    {
        // Only one step is given, because cancelling here must end the command before the reminder
        // dialog opens.
        ModalDialogs dialogs({choose(false)});
        window->MenuTMaksmuisClick(nullptr);
        EXPECT_EQ(dialogs.Left(), 0u);
    }
    MyynkeytRec row{};
    ASSERT_TRUE(FindPhaseRow(200, invoice.Lista, row));
    EXPECT_EQ(+row.Huomautuksia, +invoice.Huomautuksia);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(window->GridForm->SelectedRows().Items().size(), 1u);

    // Electronic: the reminder with its fee in a file.
    {
        // The steps stand in the order in which the dialogs must open: first the way of printing,
        // then the reminder with its fee.
        ModalDialogs dialogs({choose(true), [](QWidget* widget) {
                                  auto* dialog = dynamic_cast<TUIP3Huomlask*>(widget);
                                  ASSERT_NE(dialog, nullptr);
                                  dialog->CBHuommaksu->SetChecked(true);
                                  dialog->NumMaksu->SetAsFloat(7.5);
                                  dialog->ButtonOk->click();
                              }});
        window->MenuTMaksmuisClick(nullptr);
        EXPECT_EQ(dialogs.Left(), 0u);
    }
    ASSERT_TRUE(FindPhaseRow(200, invoice.Lista, row));
    EXPECT_EQ(+row.Huomautuksia, invoice.Huomautuksia + 1);
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::vector<std::string> pages = report_test::PdfPages(pdf);
    ASSERT_FALSE(pages.empty());
    // The fee is in the totals and, with its VAT share, in the breakdowns.
    for (const char* text : {"Huomautusmaksu", "7.50", "Myyntierittely : 24.0% = 106.05",
                             "Alverittely : 24.0% = 25.45", "131.50"})
        EXPECT_NE(pages.front().find(text), std::string::npos) << text;
    EXPECT_TRUE(window->GridForm->SelectedRows().Items().empty());
    DocumentDir = keptDocumentDir;
}

TEST_F(Receivables, TheOrderWeightEntryOpensTheWeightOfTheCurrentRowsOrder) {
    const MyynkeytRec invoice = StoredInvoice(1001);
    // A second invoice is there so that the command has to follow the current row and cannot
    // succeed with the only order in the list.
    StoredInvoice(1002);
    auto window = OpenWindow();
    ASSERT_TRUE(window->MenuNMyynpaino->Visible());
    ASSERT_TRUE(window->LocateValue("Lista", vcl::Variant(invoice.Lista)));
    // The weight window closes when it loses the activation: read it at once.
    window->MenuNMyynpaino->Click();
    TUIR3Myynpaino* weights = nullptr;
    // The weight window is a direct child of the receivables window, so it can be found by its
    // type among the children.
    for (QObject* child : window->children())
        if (weights == nullptr) weights = dynamic_cast<TUIR3Myynpaino*>(child);
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(weights->Caption(), "Paino myyntitilaukselle : " + std::to_string(invoice.Lista) + " " +
                                      UnpackText(invoice.Toimnimi, sizeof invoice.Toimnimi));
    std::vector<double> quantities;
    vcl::TDataSet& rows = *weights->Module->KVLTable;
    // The module holds the rows behind the weight window, with the quantity in SUMMA1. The order
    // has one row with a quantity of 2.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        DO3Raportti row;
        ASSERT_EQ(weights->Module->ReadInto(&row), 0);
        quantities.push_back(row.SUMMA1);
    }
    EXPECT_EQ(quantities, std::vector<double>{2});
}

TEST_F(Receivables, BackToInvoicingMarksTheRowAndLowersTheBalance) {
    const MyynkeytRec invoice = StoredInvoice(1001);
    const MyynkeytRec other = StoredInvoice(1002);
    const double before = Balance(1001);
    const double otherBefore = Balance(1002);
    auto window = OpenWindow();
    Select(*window, invoice.Lista);
    EXPECT_EQ(window->ReturnToInvoicing(), 0);
    EXPECT_EQ(PhaseRows(200, invoice.Lista), 0);
    MyynkeytRec returned{};
    ASSERT_TRUE(FindPhaseRow(40, invoice.Lista, returned));
    // Bit 0x20 marks a row that came back from receivables, as opposed to one that has yet to be
    // invoiced for the first time.
    EXPECT_NE(returned.Toiminta & 0x20, 0);
    EXPECT_NEAR(Balance(1001), before - invoice.Laskusumma, 1e-9);

    // A failed balance update is reported; the move stands.
    window->BeforeBalanceUpdate = [](int32_t) { return 1; };
    Select(*window, other.Lista);
    company_.Messages().Reset();
    EXPECT_EQ(window->ReturnToInvoicing(), 0);
    EXPECT_EQ(PhaseRows(40, other.Lista), 1);
    EXPECT_NEAR(Balance(1002), otherBefore, 1e-9);
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_NE(company_.MessageTexts()[0].find("saldoa ei voitu"), std::string::npos);
}

TEST_F(Receivables, ACreditedInvoiceIsCreditedOnceWhereverAnEarlierRunBrokeOff) {
    // The cases use different customers, so that the credit notes and the balance of one do not
    // mix with those of the other.
    struct Case {
        const char* stop;
        int32_t customer;
        // The earlier run, broken off at its point; its window is gone afterwards.
        std::function<void(const MyynkeytRec&)> brokenRun;
        size_t creditNotesLeft;
    };
    const Case cases[] = {
        {"after the mark", 1001,
         [](const MyynkeytRec& invoice) {
             // Marked, and the process died before the credit note was saved.
             TDB1AMyynkeyt frame(nullptr, true, SalesPhaseTable(200));
             ASSERT_TRUE(frame.Locate("Lista", invoice.Lista));
             MyynkeytRec rec{};
             ASSERT_EQ(frame.ReadRec(&rec, 1), 0);
             // The flag is added to the bits already set. The cast is needed because the OR is
             // computed as int.
             rec.Toiminta = int16_t(rec.Toiminta | TLPxMyynsaat::kCreditNoteMade);
             ASSERT_EQ(frame.WriteRec(&rec, 1), 0);
         },
         0},
        {"after the save", 1002,
         [this](const MyynkeytRec& invoice) {
             // The credit note saved, and the move of the invoice never committed.
             auto window = OpenWindow();
             // A non-zero result from this hook stops the move after the credit note has been
             // saved, so the invoice stays in phase 200 with its note already in phase 210.
             window->BeforeMoveCommit = [](int32_t) { return 1; };
             Select(*window, invoice.Lista);
             // Crediting asks two questions, so two answers are queued before the run.
             company_.Messages().Answer(ui::Button::Yes);
             company_.Messages().Answer(ui::Button::Yes);
             EXPECT_NE(window->CreditSelected(), 0);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        const MyynkeytRec invoice = StoredInvoice(c.customer);
        // Taken before the broken run, so the final check covers both runs together: however the
        // work was split, the balance may fall by one invoice sum only.
        const double before = Balance(c.customer);
        company_.Messages().Reset();
        c.brokenRun(invoice);
        EXPECT_EQ(CreditNotesOf(c.customer).size(), c.creditNotesLeft);
        MyynkeytRec marked{};
        ASSERT_TRUE(FindPhaseRow(200, invoice.Lista, marked));
        // The mark is set in both cases although the credit note exists only in the second. The
        // next run therefore cannot trust the mark alone and has to find out whether the note was
        // saved.
        EXPECT_NE(marked.Toiminta & TLPxMyynsaat::kCreditNoteMade, 0);

        // The next run makes the credit note when it is missing, and moves the invoice.
        auto window = OpenWindow();
        Select(*window, invoice.Lista);
        company_.Messages().Reset();
        company_.Messages().Answer(ui::Button::Yes);
        company_.Messages().Answer(ui::Button::Yes);
        EXPECT_EQ(window->CreditSelected(), 0);
        EXPECT_EQ(PhaseRows(200, invoice.Lista), 0);
        MyynkeytRec credited{};
        ASSERT_TRUE(FindPhaseRow(210, invoice.Lista, credited));
        // The credited invoice becomes kind 4 in phase 210, its due day is set to its invoice day,
        // and the mark is cleared since the work is complete.
        EXPECT_EQ(+credited.Laskulaji, 4);
        EXPECT_EQ(+credited.Tilapaiva, +credited.Laskupaiva);
        EXPECT_EQ(credited.Toiminta & TLPxMyynsaat::kCreditNoteMade, 0);
        const std::vector<MyynkeytRec> notes = CreditNotesOf(c.customer);
        // Exactly one note may exist after both runs. It has the opposite sum, a number of its own
        // and a header that points back to the invoice's list.
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NEAR(+notes[0].Laskusumma, -invoice.Laskusumma, 1e-9);
        EXPECT_NE(+notes[0].Lasku, +invoice.Lasku);
        EXPECT_EQ(OriginOf(notes[0].Lista), +invoice.Lista);
        EXPECT_NEAR(Balance(c.customer), before - invoice.Laskusumma, 1e-9);
    }
}

TEST_F(Receivables, AFailedBalanceUpdateAfterACreditIsReportedAndTheCreditStands) {
    const MyynkeytRec invoice = StoredInvoice(1001);
    const double before = Balance(1001);
    auto window = OpenWindow();
    // The update fails only after the credit has gone through, so the result is still 0, the
    // invoice is in phase 210 and its note exists, while the balance keeps its old value.
    window->BeforeBalanceUpdate = [](int32_t) { return 1; };
    Select(*window, invoice.Lista);
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    company_.Messages().Answer(ui::Button::Yes);
    EXPECT_EQ(window->CreditSelected(), 0);
    const std::vector<std::string> texts = company_.MessageTexts();
    // The questions of the run are among the messages as well, so only those about the balance are
    // counted.
    EXPECT_EQ(
        std::count_if(texts.begin(), texts.end(),
                      [](const std::string& t) { return t.find("saldoa ei voitu") != std::string::npos; }),
        1)
        << ::testing::PrintToString(texts);
    EXPECT_EQ(PhaseRows(200, invoice.Lista), 0);
    MyynkeytRec credited{};
    ASSERT_TRUE(FindPhaseRow(210, invoice.Lista, credited));
    EXPECT_EQ(+credited.Laskulaji, 4);
    EXPECT_EQ(CreditNotesOf(1001).size(), 1u);
    EXPECT_NEAR(Balance(1001), before, 1e-9);
}

TEST_F(Receivables, AnsweringNoToTheCreditChangesNothing) {
    const MyynkeytRec invoice = StoredInvoice(1001);
    auto window = OpenWindow();
    Select(*window, invoice.Lista);
    company_.Messages().Reset();
    // One answer is enough, because No to the first question must end the run without the second.
    company_.Messages().Answer(ui::Button::No);
    EXPECT_NE(window->CreditSelected(), 0);
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_TRUE(PhaseRowsOf(210).empty());
    MyynkeytRec row{};
    ASSERT_TRUE(FindPhaseRow(200, invoice.Lista, row));
    // Unchanged flags show that the credit mark is not set until the user has agreed.
    EXPECT_EQ(+row.Toiminta, +invoice.Toiminta);
    EXPECT_EQ(window->GridForm->SelectedRows().Items().size(), 1u);
}

TEST_F(Receivables, HiddenCommandsCheckTheRightsLevelBeforeTheirQuestion) {
    const MyynkeytRec invoice = StoredInvoice(1001);
    auto window = OpenWindow();
    DO3Kayttaja& user = CKVL3Istunto::Current().User();
    const int16_t level = user.Level;
    user.Level = 1;
    for (int key : {Qt::Key_F2, Qt::Key_F5, Qt::Key_F9}) {
        company_.Messages().Reset();
        // The handler takes the key by reference and may change it, so it gets a copy and the
        // loop's own value remains for the failure text.
        int pressed = key;
        window->FormKeyDown(pressed, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Ei käyttöoikeuksia."}) << key;
    }
    EXPECT_EQ(PhaseRows(200, invoice.Lista), 1);

    // With the rights the move to paid asks and moves; the balance stays.
    user.Level = 0;
    const double before = Balance(1001);
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    ASSERT_TRUE(window->LocateValue("Lista", vcl::Variant(invoice.Lista)));
    window->MenuPSiirmaksClick(nullptr);
    EXPECT_EQ(PhaseRows(200, invoice.Lista), 0);
    EXPECT_EQ(PhaseRows(210, invoice.Lista), 1);
    // Moving the row to paid this way records no payment, so what the customer owes must stay the
    // same.
    EXPECT_NEAR(Balance(1001), before, 1e-9);
    user.Level = level;
}

TEST_F(Receivables, RecalculatingAnInvoiceDoesNotRaiseTheBalanceAgain) {
    const MyynkeytRec invoice = StoredInvoice(1001);
    // Saving the invoice has already raised the balance. If recalculation booked it again, the
    // balance would end at this value plus the invoice sum.
    const double before = Balance(1001);
    auto window = OpenWindow();
    DO3Kayttaja& user = CKVL3Istunto::Current().User();
    const int16_t level = user.Level;
    user.Level = 0;
    ASSERT_TRUE(window->LocateValue("Lista", vcl::Variant(invoice.Lista)));
    company_.Messages().Reset();
    company_.Messages().Answer(ui::Button::Yes);
    window->MenuPLaskeuudestaanClick(nullptr);
    user.Level = level;
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_EQ(PhaseRows(200, invoice.Lista), 1);
    EXPECT_NEAR(Balance(1001), before, 1e-9);
}

TEST_F(Receivables, ARowHeldByAnotherWorkstationEndsTheRunWithTheHolderNamed) {
    const MyynkeytRec held = StoredInvoice(1001);
    const MyynkeytRec free = StoredInvoice(1002);
    auto window = OpenWindow();
    // The held invoice is marked first so that the run meets it before the free one. The free row
    // staying in place then shows that the run stopped and did not skip ahead.
    Select(*window, held.Lista);
    Select(*window, free.Lista);
    {
        // The other process holds the row only inside this block; the destructor releases it and
        // waits, so the checks below run with no lock left.
        RowHolder holder(company_.Directory(), held.Lista);
        ASSERT_TRUE(holder.Holding());
        company_.Messages().Reset();
        EXPECT_NE(window->ReturnToInvoicing(), 0);
        ASSERT_FALSE(company_.MessageTexts().empty());
        EXPECT_NE(company_.MessageTexts()[0].find("Käyttäjä"), std::string::npos)
            << company_.MessageTexts()[0];
    }
    // Nothing moved: the run ended at the held row, the selection kept.
    EXPECT_EQ(PhaseRows(200, held.Lista), 1);
    EXPECT_EQ(PhaseRows(200, free.Lista), 1);
    // Both marks remain, so the same run can be repeated once the other workstation lets go.
    EXPECT_EQ(window->GridForm->SelectedRows().Items().size(), 2u);
}

// The receivables window the payment form opened; null when it has none.
TLPxMyynsaat* ReceivablesOf(QWidget& form) {
    for (QObject* child : form.children())
        if (auto* window = dynamic_cast<TLPxMyynsaat*>(child)) return window;
    return nullptr;
}

TEST_F(Receivables, ThePaymentFormPicksItsInvoiceFromWindow20InPaymentMode) {
    RegisterMenuWindows();
    // This invoice is there only so that the form has to take over the row picked and not just the
    // first one.
    StoredInvoice(1001);
    const MyynkeytRec picked = StoredInvoice(1002);
    std::unique_ptr<TEPxMyynmaks> form(ui::CreateForm<TEPxMyynmaks>(nullptr, 1));
    // Each flag starts at the opposite of what is expected, so a value that was not recorded
    // because the step ended early fails the checks below.
    struct Seen {
        bool shown = false, multiSelect = true, selectMenu = true, acceptMenu = false;
        int32_t lookupId = 0;
        std::string caption;
        bool freed = false;
    } seen;
    // The user of the modal form: the button, a row of the window, "Hyväksy".
    const auto pick = [&] {
        form->SBMyynsaat->click();
        ordertest::Events();
        TLPxMyynsaat* receivables = ReceivablesOf(*form);
        ASSERT_NE(receivables, nullptr);
        seen.shown = receivables->isVisible();
        seen.multiSelect = receivables->GridForm->MultiSelect();
        seen.selectMenu = receivables->MenuValitse->Visible();
        seen.acceptMenu = receivables->MenuHyvaksy->Visible();
        seen.lookupId = receivables->LookupId;
        seen.caption = receivables->windowTitle().toStdString();
        testsupport::SaveScreenshot(*receivables, "TLPxMyynsaatPaymentMode.png");
        ASSERT_TRUE(receivables->LocateValue("Lista", vcl::Variant(picked.Lista)));
        receivables->MenuHyvaksy->Click();
        ordertest::Events();
        // The earlier pointer may no longer be used once the choice is accepted, so the form's
        // children are searched again.
        seen.freed = ReceivablesOf(*form) == nullptr;
    };
    {
        ModalDialogs dialogs({[&](QWidget* widget) {
            EXPECT_EQ(widget, form.get());
            pick();
            // The answer is queued before the form is told to close, in case closing asks about
            // the unsaved payment.
            company_.Messages().Answer(ui::Button::No);
            form->SetModalResult(ui::mrCancel);
        }});
        form->ShowModal();
        EXPECT_EQ(dialogs.Left(), 0u);
    }
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, "Myyntisaatavat");
    EXPECT_FALSE(seen.multiSelect);
    EXPECT_FALSE(seen.selectMenu);
    EXPECT_TRUE(seen.acceptMenu);
    EXPECT_EQ(seen.lookupId, TLPxMyynsaat::kWindowId);
    EXPECT_TRUE(seen.freed);
    // The form object outlives its modal loop, so the fields filled from the picked invoice can
    // still be read here.
    EXPECT_EQ(form->InvoiceNumber(), +picked.Lasku);
    EXPECT_EQ(form->EditAsiakasnimi->AsString(), "Asiakas 1002");
    EXPECT_NEAR(form->ViewLaskusumma->AsFloat(), +picked.Laskusumma, 1e-9);
    EXPECT_EQ(form->EditPankkiviite->AsString(), UnpackText(picked.Pankkiviite, sizeof picked.Pankkiviite));
    EXPECT_EQ(form->Myyntilista(), +picked.Lista);
}

// The other half of RowHolder. In a normal run the directory variable is not set and the test
// skips itself; RowHolder sets all four variables together, so the others are not checked.
TEST(ReceivablesSecondWorkstation, HoldRow) {
    const char* directory = std::getenv("QUORV_RECEIVABLES_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation test";
    const int32_t list = std::atoi(std::getenv("QUORV_RECEIVABLES_LIST"));
    const int ready = std::atoi(std::getenv("QUORV_RECEIVABLES_READY"));
    const int release = std::atoi(std::getenv("QUORV_RECEIVABLES_RELEASE"));
    testsupport::OtherWorkstation workstation(directory, "QuorvReceivablesElsewhere",
                                              "quorv-receivables-work");
    // Stays 'N' unless the row was both found and read with the hold, so failing to get it is
    // reported as such.
    char answer = 'N';
    try {
        TKVL1Database module;
        TDB1AMyynkeyt frame(&module, true, "MYYNSAAT");
        MyynkeytRec rec{};
        // Locate must come first, since ReadRec works on the row found. Reading with 1 is what
        // holds the row against other workstations.
        if (frame.Locate("Lista", list) && frame.ReadRec(&rec, 1) == 0) answer = 'L';
        // While this process waits in the read below, module and frame stay alive and the row
        // stays held. With 'N' there is nothing to hold, so it does not wait.
        if (write(ready, &answer, 1) == 1 && answer == 'L') {
            char go = 0;
            if (read(release, &go, 1) != 1) {
            }
        }
    } catch (const std::exception&) {
        // An answer is sent here too, since the parent is blocked in its read until a byte
        // arrives.
        if (write(ready, &answer, 1) != 1) {
        }
    }
    // _exit flushes nothing, so the output is written out first. Ending here keeps the child from
    // running the rest of the test program's shutdown.
    std::fflush(nullptr);
    _exit(0);
}

}  // namespace
