// An invoice printed from the order editor through the print-choice dialog:
// the save numbers it and moves it to receivables, and the document leaves
// through the real output, as its named PDF file or as copies on the invoice
// printer with the later ones marked.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/WindowDriver.h"
#include "printing/CUIQ2Myyntulo.h"
#include "printing/MyyntuloTestSupport.h"
#include "printing/TUIP3Tulval.h"
#include "sales/OrderCustomerAndProduct.h"
#include "sales/OrderOutputSettings.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "support/WindowDriving.h"

namespace orderprintdispatchtest {
namespace {

// These tests drive a real order editor from the typed customer number to the printed invoice,
// then check the window's order, the receivables table and the output. Each one reads the number
// counters before the save, queues the answers to the dialog and the save question, and only then
// starts the print, because the modal dialog holds that call until it is answered. The fixture
// empties the global InvoicePrinter and later puts it back. A test that leaves it empty gets a
// PDF, and one that names a recording printer gets jobs to inspect.
class OrderPrintDispatch : public printingtest::MyyntuloTest {
  protected:
    // The base fixture comes first because company_ is used here. NewOrder depends on product_
    // being filled by the last step.
    void SetUp() override {
        MyyntuloTest::SetUp();
        // Held in an optional so that it starts after the base SetUp and ends before the base
        // TearDown.
        settings_.emplace();
        keptInvoicePrinter_ = InvoicePrinter;
        InvoicePrinter.clear();
        salestest::AddOrderCustomerAndProduct(company_, product_);
    }
    // Undoes SetUp before the base fixture goes. The recorder is removed because the printer list
    // is a shared instance that outlives the test.
    void TearDown() override {
        settings_.reset();
        InvoicePrinter = keptInvoicePrinter_;
        if (recorder_ != nullptr) report::Printers::Instance().Remove(*recorder_);
        MyyntuloTest::TearDown();
    }

    // Builds the order through the editor's own handlers: customer number, F2, then one product
    // row with a quantity of 2.
    std::unique_ptr<TEPxMyyntilaLA> NewOrder() {
        auto window = std::make_unique<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ui_test::ProcessEvents();
        testsupport::Type(window->EditToimasno, "1001");
        // Moving the focus makes the window see the customer number as finished, which typing
        // alone does not do, before F2 is handled.
        window->EditToimasiakas->setFocus();
        ui_test::ProcessEvents();
        window->MenuF2Click();
        window->AddProductRow(product_);
        window->NumMaara->SetAsFloat(2);
        // Setting the value from code moves no focus, so the exit handler is called directly.
        window->NumMaaraExit();
        // The tests read window->Order after the save, so the editor must not start an empty order
        // then.
        window->ClearAfterSave = 0;
        return window;
    }

    // The print-choice dialog, once shown, answered with the invoice button.
    static void ChooseInvoiceWhenAsked() {
        // A zero timer fires in the next event loop to run, which is the dialog's own. It must be
        // set before the print starts.
        QTimer::singleShot(0, [] {
            auto* dialog = dynamic_cast<TUIP3TulvalTi*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->BtnLasku->click();
        });
    }

    // The printer list takes ownership, while recorder_ keeps a plain pointer for reading jobs and
    // for the removal in TearDown. It holds one pointer, so a test can call this once.
    report::RecordingPrinter& Recorder(const std::string& name) {
        auto printer = std::make_unique<report::RecordingPrinter>(name);
        recorder_ = printer.get();
        report::Printers::Instance().Add(std::move(printer));
        return *recorder_;
    }

    COB1Tuotteet product_;
    std::optional<salestest::OrderOutputSettings> settings_;
    std::string keptInvoicePrinter_;
    report::RecordingPrinter* recorder_ = nullptr;
};

TEST_F(OrderPrintDispatch, AnElectronicInvoiceIsNumberedMovedToReceivablesAndWrittenAsItsPdf) {
    REQUIRE_TOOL("pdftotext");
    // Peeking leaves the counters alone, so the values are the list and invoice numbers the save
    // is expected to take.
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    const int32_t invoice = CDAO3Numesarj::PeekValue(2);
    auto window = NewOrder();
    ChooseInvoiceWhenAsked();
    company_.Messages().Answer(ui::Button::Yes);
    window->MenuTSahkoinen->Click();
    ui_test::ProcessEvents();

    EXPECT_EQ(window->LastSavedList, list);
    EXPECT_EQ(window->Order->Laskunumero, invoice);
    auto receivables = CDAO1Myyntila::OpenPhaseTable(200);
    ASSERT_TRUE(receivables);
    int inReceivables = 0;
    // The whole table is counted rather than searched for a first match, so a row moved twice
    // fails just like a missing one.
    for (receivables->KVLTable->First(); !receivables->KVLTable->Eof(); receivables->KVLTable->Next()) {
        MyynkeytRec rec{};
        if (CDAO1Myyntila::ReadPhaseRow(receivables->KVLTable, &rec) == 0 && rec.Lista == list)
            ++inReceivables;
    }
    EXPECT_EQ(inReceivables, 1);
    const std::string pdf = PdfPath("Lasku_" + std::to_string(invoice) + ".pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(report_test::PdfInfoField(pdf, "Title"), "Lasku " + std::to_string(invoice));
    const std::vector<std::string> pages = report_test::PdfPages(pdf);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages.front().find(std::to_string(invoice)), std::string::npos);
    EXPECT_NE(pages.front().find("Tuote Yksi"), std::string::npos);
    // Only the save question was asked.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Tulostetaan lasku ?"});
}

TEST_F(OrderPrintDispatch, F8ToThePrinterPrintsTheInvoicesCopiesWithTheLaterOnesMarked) {
    report::RecordingPrinter& printer = Recorder("Laskutulostin");
    // The invoice printer is chosen by name, so the recorder has to be in the printer list under
    // that name.
    InvoicePrinter = printer.Name();
    PrintLayouts[plInvoice].Copies = 2;
    const int32_t invoice = CDAO3Numesarj::PeekValue(2);
    auto window = NewOrder();
    ChooseInvoiceWhenAsked();
    company_.Messages().Answer(ui::Button::Yes);
    QTest::keyClick(window.get(), Qt::Key_F8);
    ui_test::ProcessEvents();

    EXPECT_EQ(window->Order->Laskunumero, invoice);
    // Two copies arrive as two jobs, which lets the second carry a text the first does not have.
    ASSERT_EQ(printer.Jobs().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        std::string text;
        for (const auto& page : printer.Jobs()[i].PageTexts)
            for (const std::string& item : page) text += item + "\n";
        EXPECT_NE(text.find("Tuote Yksi"), std::string::npos) << i;
        // Compares two truths: job 0 must lack the mark and job 1 must have it.
        EXPECT_EQ(text.find("KOPIO") != std::string::npos, i > 0) << i;
    }
    // No file: the printer took it.
    EXPECT_FALSE(std::filesystem::exists(PdfPath("Lasku_" + std::to_string(invoice) + ".pdf")));
}

}  // namespace
}  // namespace orderprintdispatchtest
