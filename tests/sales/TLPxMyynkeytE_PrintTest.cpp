// Print runs from the phase lists on a new company: the documents of the
// selected orders, the moves they imply (delivery notes to invoicing
// permission, invoices to receivables), the documents that never move an
// order, the preview that asks nothing, the interest invoice that may only
// go out electronically, and the waybill and parcel labels that reach their
// printers once their dialogs are accepted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPrinterInfo>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "forms/ListCommands.h"
#include "forms/WrittenFilesNotice.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowDriver.h"
#include "printing/CUIQ2Myyntulo.h"
#include "printing/MyyntuloTestSupport.h"
#include "printing/TUIP3Kollitarra.h"
#include "printing/TUIP3Rahtikirja.h"
#include "printing/TUIQ3Kollitarr.h"
#include "printing/TUIQ3Rahtikirja.h"
#include "sales/OrderCustomerAndProduct.h"
#include "sales/OrderOutputSettings.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/lists/TLPxLaskutus.h"
#include "sales/lists/TLPxPhaseWindows.h"
#include "support/WindowDriving.h"

namespace printrunstest {
namespace {

// MarkInterestInvoice writes this value into Laskulaji, and both error 23 tests rest on the run
// refusing such an invoice in preview and on paper.
constexpr int kInterestInvoiceKind = 3;

// Gives each test a company with one customer and one product, and a file printer in place of the
// paper printers. The printer names are globals, so whatever SetUp overwrites, TearDown must put
// back, or later tests would print to a printer that is no longer registered.
class PrintRuns : public printingtest::MyyntuloTest {
  protected:
    // The base SetUp runs first because the later steps use company_. The printer names are copied
    // before they are overwritten, and in the order in which TearDown reads them back: invoice,
    // waybill, parcel label.
    void SetUp() override {
        MyyntuloTest::SetUp();
        settings_.emplace();
        keptPaperPrinters_ = {InvoicePrinter, WaybillPrinter, ParcelLabelPrinter};
        // Paper goes to PDF files named after the job.
        auto paper = std::make_unique<report::FilePrinter>(kPaperPrinter, PdfPath(""));
        // The raw pointer is taken before the move hands the printer over to the registry. The
        // registry owns it from then on; paper_ is only for PaperText and for naming the printer
        // to Remove in TearDown.
        paper_ = paper.get();
        report::Printers::Instance().Add(std::move(paper));
        InvoicePrinter = WaybillPrinter = ParcelLabelPrinter = kPaperPrinter;
        salestest::AddOrderCustomerAndProduct(company_, product_);
    }
    // The dialog runner is cleared before anything else is taken down, and the base TearDown comes
    // last, mirroring SetUp. The names go back after settings_ is destroyed, so they have the last
    // word on the three globals. paper_ must not be used after Remove.
    void TearDown() override {
        ui::SetDialogRunner(nullptr);
        settings_.reset();
        InvoicePrinter = keptPaperPrinters_[0];
        WaybillPrinter = keptPaperPrinters_[1];
        ParcelLabelPrinter = keptPaperPrinters_[2];
        report::Printers::Instance().Remove(*paper_);
        MyyntuloTest::TearDown();
    }

    // An order of customer 1001 saved into the phase; returns its list number.
    int32_t StoreOrder(int phase) {
        // The order is entered through the real editor window, so it carries what the editor
        // itself fills in. Customer 1001 and product_ must already exist, which SetUp sees to.
        auto window = std::make_unique<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0);
        window->show();
        ui_test::ProcessEvents();
        testsupport::Type(window->EditToimasno, "1001");
        // Moving the focus and pumping the events lets whatever the editor does on leaving the
        // number field finish before MenuF2Click runs.
        window->EditToimasiakas->setFocus();
        ui_test::ProcessEvents();
        window->MenuF2Click();
        window->AddProductRow(product_);
        window->NumMaara->SetAsFloat(2);
        // Setting the value in code moves no focus, so no exit event would follow; the handler is
        // called by hand.
        window->NumMaaraExit();
        window->BatchSave = 1;
        // A result of 0 means saved. EXPECT is used because gtest's ASSERT macros return without a
        // value and so cannot stand in a function that returns one.
        EXPECT_EQ(window->SaveOrder(0, phase), 0);
        return window->LastSavedList;
    }

    // The list's phase row; Lista 0 when the order is not in that phase.
    static MyynkeytRec PhaseRow(int phase, int32_t list) {
        // Opens the table anew on every call and scans it from the first row, so the answer
        // reflects what a print run has just written. A row that cannot be read is passed over
        // like one that does not match.
        auto frame = CDAO1Myyntila::OpenPhaseTable(phase);
        for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next()) {
            MyynkeytRec rec{};
            if (CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &rec) == 0 && rec.Lista == list) return rec;
        }
        // All fields are zero here, so Lahete, Lasku and Index of an absent order also read 0. A
        // check that one of them is not 0 therefore proves that the row exists too.
        return MyynkeytRec{};
    }

    // Changes a stored order in place, so it is called after StoreOrder and, in both tests, before
    // the list window opens. A failing ASSERT leaves only this function; the calling test goes on.
    static void MarkInterestInvoice(int phase, int32_t list) {
        TDB1AMyynkeyt frame(nullptr, true, SalesPhaseTable(phase));
        ASSERT_TRUE(frame.Locate("Lista", list));
        MyynkeytRec rec{};
        // The whole record is read first and only Laskulaji changed, so the write puts the other
        // fields back as they were.
        ASSERT_EQ(frame.ReadRec(&rec, 1), 0);
        rec.Laskulaji = kInterestInvoiceKind;
        ASSERT_EQ(frame.WriteRec(&rec, 1), 0);
    }

    // Opens a phase list and marks the given orders, as a user would before printing. LocateValue
    // makes the order the current row, and the mark is then set on that row, so the two calls
    // belong together. An empty vector gives a window with nothing marked.
    template <class List>
    std::unique_ptr<List> Open(const std::vector<int32_t>& selected) {
        std::unique_ptr<List> list(ui::CreateForm<List>(nullptr, nullptr));
        list->show();
        ui_test::ProcessEvents();
        for (int32_t order : selected) {
            EXPECT_TRUE(list->LocateValue("Lista", vcl::Variant(order)));
            list->GridForm->SelectedRows().SetCurrentRowSelected(true);
        }
        return list;
    }

    // Moves the list's current row to the order as a side effect. False means either unmarked or
    // no longer in the list, so the tests pair it with PhaseRow to tell the two apart.
    static bool Selected(TLPxMyynkeytE& list, int32_t order) {
        return list.LocateValue("Lista", vcl::Variant(order)) && list.CurrentSelected();
    }

    // The text of the PDF a paper job of that title left; empty when none.
    std::string PaperText(const std::string& title) const {
        const std::string pdf = paper_->PathFor(title);
        std::string text;
        if (!std::filesystem::exists(pdf)) return text;
        // Pages are joined without a separator, so a search or a count covers the whole job.
        for (const std::string& page : report_test::PdfPages(pdf)) text += page;
        return text;
    }

    // The file printer is registered under this name and the three printer globals are set to it;
    // the two must match for a job to end up in paper_.
    static constexpr const char* kPaperPrinter = "Paperitulostin";
    COB1Tuotteet product_;
    std::optional<salestest::OrderOutputSettings> settings_;
    // Index 0 is the invoice printer, 1 the waybill printer and 2 the parcel label printer.
    std::array<std::string, 3> keptPaperPrinters_;
    report::FilePrinter* paper_ = nullptr;
};

TEST_F(PrintRuns, DeliveryNotesMoveTheSelectedOrdersToInvoicingPermissionWithTheirNumbers) {
    REQUIRE_TOOL("pdftotext");
    const int32_t first = StoreOrder(10);
    const int32_t second = StoreOrder(10);
    auto list = Open<TLPxLahelupa>({first, second});
    testsupport::SaveScreenshot(*list, "PrintRunsDeliveryWindow.png");
    // The answer is queued beforehand because the question comes up inside PrintSelected, which
    // does not return until the run is over. One answer covers both orders: the message list below
    // holds a single question.
    company_.Messages().Answer(ui::Button::Yes);
    ASSERT_EQ(list->PrintSelected(kMyyntuloDeliveryNote, kMyyntuloElectronic), 0);
    ASSERT_EQ(Messages(), std::vector<std::string>{"Tulostetaan lähete ?"});
    std::vector<int32_t> notes;
    for (int32_t order : {first, second}) {
        EXPECT_EQ(PhaseRow(10, order).Lista, 0);
        const MyynkeytRec moved = PhaseRow(30, order);
        // The unary plus makes a plain copy of the value, so the gtest macro does not bind a
        // reference to the record's field.
        ASSERT_EQ(+moved.Lista, order);
        ASSERT_NE(+moved.Lahete, 0);
        notes.push_back(+moved.Lahete);
        // The file is named after the number stored in the moved row: with Lahete 12 it is
        // "Lähete_12.pdf".
        const std::string pdf = PdfPath("Lähete_" + std::to_string(moved.Lahete) + ".pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
        const std::vector<std::string> pages = report_test::PdfPages(pdf);
        ASSERT_FALSE(pages.empty());
        EXPECT_NE(pages.front().find("Tuote Yksi"), std::string::npos);
    }
    // If both orders had got the same number, the checks in the loop would have passed twice on
    // one and the same file.
    EXPECT_NE(notes[0], notes[1]);
    EXPECT_TRUE(list->GridForm->SelectedRows().Items().empty());
}

TEST_F(PrintRuns, ElectronicInvoicesLeaveOneFilePerOrderAndTheOrdersInReceivables) {
    REQUIRE_TOOL("pdftotext");
    const int32_t first = StoreOrder(40);
    const int32_t second = StoreOrder(40);
    auto list = Open<TLPxLaskutus>({first, second});
    company_.Messages().Answer(ui::Button::Yes);
    ASSERT_EQ(list->PrintSelected(kMyyntuloInvoice, kMyyntuloElectronic), 0);
    for (int32_t order : {first, second}) {
        EXPECT_EQ(PhaseRow(40, order).Lista, 0);
        const MyynkeytRec moved = PhaseRow(200, order);
        ASSERT_EQ(+moved.Lista, order);
        ASSERT_NE(+moved.Index, 0);
        // Unlike the delivery note, the electronic invoice takes its file name from Index, which
        // is why Index is checked against 0 first.
        const std::string pdf = PdfPath("Lasku_" + std::to_string(moved.Index) + ".pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
        EXPECT_FALSE(report_test::PdfPages(pdf).empty());
    }
    // PdfPath("x") serves only to find the folder. Each comparison adds 1 or 0, so the sum is the
    // number of PDF files there, and an extra copy or a paper print beside the two invoices would
    // make it 3 or more.
    size_t files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(PdfPath("x")).parent_path()))
        files += entry.path().extension() == ".pdf";
    EXPECT_EQ(files, 2u);
}

// A machine with no system printer prints on the PDF printer into the
// document folder, and the run names every file it wrote in one message, on
// paper and electronically alike.
TEST_F(PrintRuns, WithoutASystemPrinterTheRunWritesPdfFilesAndNamesThemInOneMessage) {
    REQUIRE_TOOL("pdftotext");
    // The skip comes before the notice is installed, so a skipped test leaves no global hook
    // behind.
    if (!QPrinterInfo::defaultPrinterName().isEmpty()) GTEST_SKIP() << "this machine has a system printer";
    forms::InstallWrittenFileNotice();
    // A failed ASSERT returns from the test at once; the destructor still runs then and clears the
    // two global hooks.
    struct Restore {
        ~Restore() {
            report::SetWrittenFileNotice(nullptr);
            report::Printers::Instance().SetPdfDirectory(nullptr);
        }
    } restore;
    // SetUp pointed invoices at the file printer; without this line the jobs would go there and
    // the fallback would not be tried.
    InvoicePrinter.clear();
    // The expected list has exactly one file per order, so the layout must ask for one copy.
    PrintLayouts[plInvoice].Copies = 1;
    const int32_t first = StoreOrder(40);
    const int32_t second = StoreOrder(40);
    auto list = Open<TLPxLaskutus>({first, second});
    company_.Messages().Answer(ui::Button::Yes);
    ASSERT_EQ(list->PrintSelected(kMyyntuloInvoice, kMyyntuloPrint), 0);
    // Both jobs have the same title, so the second file gets " (2)" instead of replacing the
    // first.
    const std::vector<std::string> files = {PdfPath("Quorv lasku.pdf"), PdfPath("Quorv lasku (2).pdf")};
    ASSERT_EQ(Messages(), (std::vector<std::string>{"Tulostetaan lasku ?", forms::WrittenFilesText(files)}));
    for (const std::string& pdf : files) EXPECT_FALSE(report_test::PdfPages(pdf).empty()) << pdf;
    EXPECT_NE(forms::WrittenFilesText(files).find(files[1]), std::string::npos);

    // "Tulosta sähköinen" names its files too.
    const int32_t third = StoreOrder(40);
    auto again = Open<TLPxLaskutus>({third});
    company_.Messages().Answer(ui::Button::Yes);
    ASSERT_EQ(again->PrintSelected(kMyyntuloInvoice, kMyyntuloElectronic), 0);
    const MyynkeytRec moved = PhaseRow(200, third);
    const std::string electronic = PdfPath("Lasku_" + std::to_string(moved.Index) + ".pdf");
    ASSERT_TRUE(std::filesystem::exists(electronic));
    // The messages of the first run are still in the list, so only the last one is compared.
    const std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Tuloste tallennettiin tiedostoon\n" + electronic);
}

// With no order marked, printing and "Tulosta sähköinen" say so and ask nothing.
TEST_F(PrintRuns, APrintRunWithNoMarkedOrderSaysSoAndAsksNothing) {
    const int32_t order = StoreOrder(40);
    auto list = Open<TLPxLaskutus>({});
    // The order is the current row but has no mark, which shows that the run does not take the
    // current row in place of a marked one.
    ASSERT_TRUE(list->LocateValue("Lista", vcl::Variant(order)));
    for (int mode : {kMyyntuloPrint, kMyyntuloPreview, kMyyntuloElectronic}) {
        SCOPED_TRACE(mode);
        const size_t before = Messages().size();
        EXPECT_EQ(list->PrintSelected(kMyyntuloInvoice, mode), 1);
        // Exactly one new message leaves no room for a confirmation question beside the notice.
        ASSERT_EQ(Messages().size(), before + 1);
        EXPECT_EQ(Messages().back(), kNoRowsMarkedText);
    }
    EXPECT_EQ(+PhaseRow(40, order).Lista, order);
}

TEST_F(PrintRuns, PreviewAsksNothingButMovesTheOrder) {
    const int32_t order = StoreOrder(10);
    auto list = Open<TLPxLahelupa>({order});
    // The preview is modal: close it as the user would.
    QTimer closer;
    // PrintSelected blocks while the preview is open, so the timer must be running before the
    // call; it fires from the dialog's own event loop. It repeats every 20 ms, and a tick that
    // finds no modal dialog does nothing.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    closer.start(20);
    ASSERT_EQ(list->PrintSelected(kMyyntuloDeliveryNote, kMyyntuloPreview), 0);
    closer.stop();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PhaseRow(10, order).Lista, 0);
    // An absent row would give 0, so this also proves that the order arrived in phase 30.
    EXPECT_NE(PhaseRow(30, order).Lahete, 0);
}

TEST_F(PrintRuns, ConfirmationsWorkOrdersAndParcelLabelsNeverMoveAnOrder) {
    struct Case {
        int kind;
        const char* question;
    };
    for (const Case& c :
         {Case{kMyyntuloConfirmation, "Tulostetaan tilausvahvistus ?"},
          Case{kMyyntuloWorkOrder, "Tulostetaan työmääräin ?"}, Case{7, "Tulostetaan kollitarrat ?"}}) {
        SCOPED_TRACE(c.question);
        const int32_t order = StoreOrder(10);
        auto list = Open<TLPxLahelupa>({order});
        ui::ScriptedDialogRunner dialogs;
        // The parcel-label dialog closed without OK: nothing printed.
        dialogs.Then([](ui::TForm&) {});
        company_.Messages().Answer(ui::Button::Yes);
        // Messages pile up over the passes of the loop. With one message already there, before is
        // 1 and index 1 is this pass's question; the ASSERT_GT keeps that index in range.
        const size_t before = Messages().size();
        ASSERT_EQ(list->PrintSelected(c.kind, kMyyntuloElectronic), 0);
        ASSERT_GT(Messages().size(), before);
        EXPECT_EQ(Messages()[before], c.question);
        const MyynkeytRec stays = PhaseRow(10, order);
        EXPECT_EQ(+stays.Lista, order);
        EXPECT_EQ(+stays.Lahete, 0);
        EXPECT_EQ(PhaseRow(30, order).Lista, 0);
        // The order is still in phase 10, as checked above, so false here means that its mark was
        // cleared and not that the row is gone.
        EXPECT_FALSE(Selected(*list, order));
    }
}

TEST_F(PrintRuns, AnInterestInvoiceNotSentElectronicallyStopsTheRunThereWithError23) {
    const int32_t plain = StoreOrder(40);
    const int32_t interest = StoreOrder(40);
    MarkInterestInvoice(40, interest);
    // The plain order is marked first and the run reaches it first, so the test can tell an order
    // handled before the stop from the one that caused it.
    auto list = Open<TLPxLaskutus>({plain, interest});
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    closer.start(20);
    EXPECT_NE(list->PrintSelected(kMyyntuloInvoice, kMyyntuloPreview), 0);
    closer.stop();
    // A preview asks no question, so the error is the only message; on paper the question comes
    // before it.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Toiminta ei ole mahdollinen !!!"});
    // The order before it was previewed and moved.
    EXPECT_EQ(PhaseRow(200, plain).Lista, plain);
    EXPECT_EQ(PhaseRow(200, interest).Lista, 0);
    EXPECT_EQ(PhaseRow(40, interest).Lista, interest);
    // An order that has been handled loses its mark; the one at which the run stopped keeps it.
    EXPECT_TRUE(Selected(*list, interest));
    EXPECT_FALSE(list->HasOpenEditor());
}

TEST_F(PrintRuns, AnInterestInvoicePrintedOnPaperStopsTheRunThereWithError23) {
    REQUIRE_TOOL("pdftotext");
    PrintLayouts[plInvoice].Copies = 1;
    const int32_t plain = StoreOrder(40);
    const int32_t interest = StoreOrder(40);
    MarkInterestInvoice(40, interest);
    auto list = Open<TLPxLaskutus>({plain, interest});
    company_.Messages().Answer(ui::Button::Yes);
    EXPECT_NE(list->PrintSelected(kMyyntuloInvoice, kMyyntuloPrint), 0);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Tulostetaan lasku ?", "Toiminta ei ole mahdollinen !!!"}));
    // The order before it went out on paper and moved.
    const MyynkeytRec moved = PhaseRow(200, plain);
    ASSERT_EQ(+moved.Lista, plain);
    // The paper run also stored an invoice number in the moved row.
    EXPECT_NE(+moved.Lasku, 0);
    EXPECT_NE(PaperText("Quorv lasku").find("Tuote Yksi"), std::string::npos);
    EXPECT_EQ(PhaseRow(200, interest).Lista, 0);
    EXPECT_EQ(PhaseRow(40, interest).Lista, interest);
    EXPECT_TRUE(Selected(*list, interest));
    EXPECT_FALSE(list->HasOpenEditor());
}

// A label sheet of two by two labels of 90 x 60 mm, the settings put back afterwards.
class LabelSheet {
  public:
    // The old values are already saved when this body runs, because the member initialisers below
    // are carried out before it. Two across and two down give four labels on a sheet.
    LabelSheet() {
        ParcelLabelLeftMargin = ParcelLabelRightMargin = ParcelLabelTopMargin = ParcelLabelBottomMargin = 5;
        ParcelLabelTopEdge = ParcelLabelLeftEdge = 3;
        ParcelLabelsAcross = ParcelLabelsDown = 2;
        ParcelLabelWidth = 90;
        ParcelLabelHeight = 60;
    }
    // The indexes follow the order of the margins_ initialiser: 0 to 3 are left, right, top and
    // bottom margin, 4 the top edge and 5 the left edge. A change to one list must be made in the
    // other.
    ~LabelSheet() {
        ParcelLabelLeftMargin = margins_[0], ParcelLabelRightMargin = margins_[1];
        ParcelLabelTopMargin = margins_[2], ParcelLabelBottomMargin = margins_[3];
        ParcelLabelTopEdge = margins_[4], ParcelLabelLeftEdge = margins_[5];
        ParcelLabelsAcross = across_, ParcelLabelsDown = down_;
        ParcelLabelWidth = width_, ParcelLabelHeight = height_;
    }

  private:
    double margins_[6] = {ParcelLabelLeftMargin,   ParcelLabelRightMargin, ParcelLabelTopMargin,
                          ParcelLabelBottomMargin, ParcelLabelTopEdge,     ParcelLabelLeftEdge};
    int16_t across_ = ParcelLabelsAcross, down_ = ParcelLabelsDown;
    double width_ = ParcelLabelWidth, height_ = ParcelLabelHeight;
};

TEST_F(PrintRuns, AWaybillAndParcelLabelsAcceptedInTheirDialogsReachThePrinterAndMoveNothing) {
    REQUIRE_TOOL("pdftotext");
    PrintLayouts[plWaybill].Copies = 1;
    // The object needs a name: an unnamed temporary would put the old settings back at the end of
    // this statement, before anything is printed.
    const LabelSheet sheet;
    struct Case {
        int kind;
        const char* question;
        // Plays the user's part when the run opens its dialog.
        std::function<void(ui::TForm&)> accept;
        const char* title;
        std::vector<std::string> shows;
        size_t recipients;  // one on the waybill, one on each label
    };
    const Case cases[] = {
        {6,
         "Tulostetaan rahtikirja?",
         [](ui::TForm& form) {
             // The cast to a reference throws std::bad_cast if some other dialog opens, so a wrong
             // form cannot pass unnoticed.
             auto& dialog = dynamic_cast<TUIP3Rahtikirja&>(form);
             dialog.ButtonOk->click();
         },
         kWaybillTitle,
         {"Vastaanottaja", "Rahdinmaksaja"},
         1},
        {7,
         "Tulostetaan kollitarrat ?",
         [](ui::TForm& form) {
             auto& dialog = dynamic_cast<TUIP3Kollitarra&>(form);
             // These values make the run print two labels, hence the two recipients expected
             // below.
             dialog.NumKolleja->SetAsFloat(2);
             dialog.NumTarroja->SetAsFloat(2);
             dialog.NumEnsitarra->SetAsFloat(1);
             dialog.ButtonOk->click();
         },
         kParcelLabelTitle,
         {"Vastaanottaja :", "Kolliluku"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const int32_t order = StoreOrder(10);
        auto list = Open<TLPxLahelupa>({order});
        ui::ScriptedDialogRunner dialogs;
        dialogs.Then(c.accept);
        // Clearing the messages of the previous pass lets the whole list be compared with this one
        // question. The answer is queued after the reset so that it belongs to this pass.
        company_.Messages().Reset();
        company_.Messages().Answer(ui::Button::Yes);
        ASSERT_EQ(list->PrintSelected(c.kind, kMyyntuloPrint), 0);
        // No script left over means that the dialog really opened and was accepted.
        EXPECT_EQ(dialogs.PendingScripts(), 0u);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.question});
        const std::string printed = PaperText(c.title);
        ASSERT_FALSE(printed.empty()) << c.title;
        for (const std::string& text : c.shows) EXPECT_NE(printed.find(text), std::string::npos) << text;
        EXPECT_EQ(report_test::Count(printed, "Asiakas Alfa"), c.recipients);
        // This check gives the next one its meaning, since a missing row would also show Lahete 0.
        EXPECT_EQ(PhaseRow(10, order).Lista, order);
        EXPECT_EQ(PhaseRow(10, order).Lahete, 0);
        EXPECT_FALSE(Selected(*list, order));
    }
}

}  // namespace
}  // namespace printrunstest
