// The customer's and the salesperson's invoice windows driven offscreen: the
// criterion chosen through its lookup list, a build at once once a report is
// shown, and the customer billed through another party listed by its
// deliveries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SalesInvoiceFixture.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "forms/TPrintChoiceDialog.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Asiaklasku.h"
#include "reportframework/TDR3Myyjalasku.h"
#include "reports/windows/TUIR3Asiaklasku.h"
#include "reports/windows/TUIR3Myyjalasku.h"
#include "settings/CodeTableWindows.h"
#include "support/ShownGrid.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3asiaklasku_test {

using namespace salesinvoicefixture;

// Qt does not carry out deleteLater from a plain processEvents call outside a running event loop,
// so the deferred deletions are sent explicitly. The second pass handles what those deletions have
// posted in turn.
void RunPostedMessages() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The invoice numbers as the grid paints them.
std::vector<int32_t> ShownInvoices(TKVL3Rapoform& w) {
    // Reads the painted cells and not the table behind them, so the result also shows the order
    // and the rows the user sees. A cell that is not a number makes stoi throw and fails the test.
    std::vector<int32_t> shown;
    for (const std::string& cell : testsupport::ReadShownGrid(*w.GridForm->DBGrid).Cells("Laskuno"))
        shown.push_back(std::stoi(cell));
    return shown;
}

// Holds the company, the work directory and at most one window of each kind. A test creates its
// window itself and then drives it through PickCustomer or PickSeller.
class InvoiceListWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCustomers(company_);
        AddDocuments(MakeDocuments());
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        // WorkDir is a global, so its value is kept for TearDown. Exports land in the temporary
        // directory in the meantime.
        savedWorkDir_ = WorkDir;
        WorkDir = dir_.Path();
    }
    void TearDown() override {
        // The windows go first and their pending deletions are run while the work directory still
        // points to the test's own. Only then are the shared settings put back.
        customer_.reset();
        seller_.reset();
        RunPostedMessages();
        WorkDir = savedWorkDir_;
        // Stays null in a test that does not print.
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }
    // Goes the user's way: opens the list from the menu, finds the row by its sort key and accepts
    // it. Messages are run after each step, since the window takes the row and drops the list
    // through posted events.
    void PickCustomer(const Customer& c) {
        customer_->MenuVAsiakas->Click();
        auto* list = dynamic_cast<TUIL3Asiakas*>(customer_->CustomerLookup());
        // Fatal, because the list is used below. It ends only this helper, and the test itself
        // goes on.
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->LookupId, 37);
        list->SelectFound(SortKey(c));
        RunPostedMessages();
        list->MenuHyvaksy->Click();
        RunPostedMessages();
        EXPECT_EQ(customer_->CustomerLookup(), nullptr) << "the list goes once its row is taken";
    }
    void PickSeller(const std::string& code) {
        seller_->MenuVMyyja->Click();
        auto* list = dynamic_cast<TUIL4Henkkunta*>(seller_->StaffLookup());
        ASSERT_NE(list, nullptr);
        list->FindCode(code);
        // The accept message is sent straight to the window instead of through the list's own
        // menu. FindCode has to come first, so that the wanted person is the current row.
        ui::SendMessage(seller_.get(), ui::kMsgLookupAccepted, 41, 0);
        RunPostedMessages();
        EXPECT_EQ(seller_->StaffLookup(), nullptr);
    }

    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"invoice-lists"};
    ui::TForm owner_;
    // Held here although owner_ is passed at creation. TearDown resets both windows while owner_
    // still exists.
    std::unique_ptr<TUIR3Asiaklasku> customer_;
    std::unique_ptr<TUIR3Myyjalasku> seller_;
    // Not owned: the shared printer list holds the printer, and this pointer serves to find its
    // file and to remove it.
    report::FilePrinter* printer_ = nullptr;
    std::string savedWorkDir_;
};

TEST_F(InvoiceListWindows, ACustomerChosenAfterABuildIsBuiltAtOnceAndOneBilledElsewhereByItsDeliveries) {
    customer_.reset(ui::CreateForm<TUIR3Asiaklasku>(&owner_));
    auto& w = *customer_;
    EXPECT_EQ(w.Caption(), "Asiakkaan laskut : ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP62");
    // Clicked before a customer is chosen, which must neither show a grid nor, as the last line of
    // the test checks, bring up a message.
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible()) << "no customer, no build";

    PickCustomer(kCustomers[0]);
    EXPECT_EQ(w.ViewNimi->AsString(), "Aalto Oy Myynti");
    EXPECT_EQ(w.Caption(), "Asiakkaan laskut : Aalto Oy Myynti");
    EXPECT_FALSE(w.GridVisible()) << "a choice before the first build builds nothing";
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    // No period is set yet, so invoices from the whole data are listed. 9112 is among them as
    // billed to this customer, and it comes up again below for the party that got the delivery.
    EXPECT_EQ(ShownInvoices(w),
              (std::vector<int32_t>{9001, 9005, 9007, 9011, 9013, 9017, 9019, 9023, 9104, 9111, 9112}))
        << "every period, its own and the deliveries billed to it";
    // Aalto Oy's nets: 100 + 140 + 160 + 200 + 220 + 260 + 280 + 320 (9001..9023) + 0 (9104)
    // + 70 (9111) + 250 (9112) = 2000; margins 20 + 24 + 26 + 30 + 32 + 36 + 38 + 42 + 30 + 7
    // + 50 = 335, 335 * 100 / 2000 = 16.75 %.
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*w.GridForm->DBGrid);
    EXPECT_EQ(shown.FooterOf("Laskuno"), "Yhteensä");
    EXPECT_EQ(shown.FooterOf("Laskusumma"), "2000,00");
    EXPECT_EQ(shown.FooterOf("Katesumma"), "335,00");
    // The footer is worked out from the two sums, not as an average of the rows: 16.75 is shown
    // with one decimal as 16,8.
    EXPECT_EQ(shown.FooterOf("Kate %"), "16,8");
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 7);
    testsupport::SaveScreenshot(w, "TUIR3Asiaklasku.png");

    // No build is clicked after this choice. A report is already shown, so choosing a customer is
    // enough to rebuild it.
    PickCustomer(kCustomers[4]);
    EXPECT_EQ(w.Caption(), "Asiakkaan laskut : Aalto Oy Tampere Myynti");
    EXPECT_EQ(ShownInvoices(w), (std::vector<int32_t>{9112})) << "built at once";

    // A period narrows the list and rebuilds a shown report.
    w.StartDate = Jan(1);
    w.EndDate = Jan(31);
    // Back to the first customer, now with the January period: of the eleven invoices listed
    // before, four remain.
    PickCustomer(kCustomers[0]);
    EXPECT_EQ(ShownInvoices(w), (std::vector<int32_t>{9001, 9005, 9007, 9011}));
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(InvoiceListWindows, ASalespersonChosenBeforeABuildOnlyFillsTheNameAndThePrintHasNoTotalLine) {
    REQUIRE_TOOL("pdftotext");
    seller_.reset(ui::CreateForm<TUIR3Myyjalasku>(&owner_));
    auto& w = *seller_;
    EXPECT_EQ(w.Caption(), "Myyjän laskut ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP71");
    PickSeller("AK");
    EXPECT_EQ(w.ViewNimi->AsString(), "Koski Anna");
    EXPECT_FALSE(w.GridVisible());
    w.StartDate = Feb(1);
    w.EndDate = Feb(28);
    // The caption is refreshed by this call after the dates are set. The plain caption ends in a
    // space, so two spaces stand before the period.
    w.UpdateTitle();
    EXPECT_EQ(w.Caption(), "Myyjän laskut  ajalle 1.2.2025 - 28.2.2025");
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(ShownInvoices(w),
              (std::vector<int32_t>{9014, 9016, 9018, 9020, 9022, 9024, 9102, 9104, 9108, 9112}));
    // Koski's February margins: 33 + 35 + 37 + 39 + 41 + 43 (9014..9024) + 150 (9102) + 30 (9104)
    // + 40 (9108) + 50 (9112) = 498.
    EXPECT_EQ(testsupport::ReadShownGrid(*w.GridForm->DBGrid).FooterOf("Kate"), "498,00");
    testsupport::SaveScreenshot(w, "TUIR3Myyjalasku.png");

    // The February period stays in force when the salesperson changes, so the rebuilt list holds
    // only this person's February invoices.
    PickSeller("MV");
    EXPECT_EQ(w.ViewNimi->AsString(), "Virtanen Matti");
    EXPECT_EQ(ShownInvoices(w), (std::vector<int32_t>{9013, 9015, 9017, 9019, 9021, 9023, 9105}))
        << "built at once";

    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
    // Kept in the fixture before the printer is handed over, so TearDown can remove it even if an
    // assertion ends the test early.
    printer_ = printer.get();
    const int index = report::Printers::Instance().Add(std::move(printer));
    ui::ScriptedDialogRunner runner;
    // Queued before the print menu is clicked, because the dialog it answers opens during that
    // click.
    runner.Then([index](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    w.MenuTTulosta->Click();
    // The file is named after the caption, so the path is asked while the caption is still the one
    // that was printed.
    const std::string pdf = printer_->PathFor(w.Caption());
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    EXPECT_NE(text.find("Myyjä : Virtanen Matti"), std::string::npos) << text;
    EXPECT_NE(text.find("9105"), std::string::npos);
    // Virtanen's February nets: 220 + 240 + 260 + 280 + 300 + 320 (9013..9023) + 100 (9105) = 1720.
    EXPECT_EQ(testsupport::ReadShownGrid(*w.GridForm->DBGrid).FooterOf("Laskusumma"), "1720,00");
    // Looked for with a point here and with a comma below, so that neither way of writing the
    // decimals lets a total line slip through.
    EXPECT_EQ(text.find("1720.00"), std::string::npos) << "no total line:\n" << text;
    EXPECT_EQ(text.find("1720,00"), std::string::npos) << "no total line:\n" << text;

    // The export asks for no path. It goes to WorkDir, which SetUp pointed at the temporary
    // directory, under a name with an underscore for the space.
    w.MenuTSahkoinen->Click();
    EXPECT_TRUE(std::filesystem::exists(dir_.File("Myyjän_laskut.xlsx")));
}

}  // namespace tuir3asiaklasku_test
