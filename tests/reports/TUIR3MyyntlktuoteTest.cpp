// The order stock windows driven offscreen: the phase dialog adds the orders
// in invoicing at the next build, the product window's row kinds switch the
// columns and the footer agrees with the rows, the print and the workbook;
// the salesperson's window builds nothing until a salesperson is chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TDR3MyyntlktilausFixture.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Henkkunta.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "forms/TPrintChoiceDialog.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Myyntlktilaus.h"
#include "reportframework/TUIP3TilkanLaj.h"
#include "reports/windows/TUIR3Asiaktilkan.h"
#include "reports/windows/TUIR3Myyjatilkan.h"
#include "reports/windows/TUIR3Myyntlktilaus.h"
#include "reports/windows/TUIR3Myyntlktuote.h"
#include "support/OpenpyxlRows.h"
#include "support/ReportWorkbook.h"
#include "support/ShownGrid.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3myyntlktuote_test {

using namespace orderstockfixture;

// Without a running event loop, processEvents leaves objects released by deleteLater alive, so
// their deletion is sent explicitly. The last pass handles whatever those deletions posted.
void RunPostedMessages() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The helpers read a report two ways: Lists takes the module's table, while ShownLists, Footer and
// Titles take the grid, so a test can catch the two disagreeing. Each test gets its own company,
// orders and directory.
class OrderStockWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCustomers(company_);
        AddStockOrders();
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        savedWorkDir_ = WorkDir;
        WorkDir = dir_.Path();
    }
    // Runs even after a failed ASSERT in the test body, so WorkDir and the printer registry are
    // restored for the next test. printer_ is null unless PrintToText was called.
    void TearDown() override {
        WorkDir = savedWorkDir_;
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }
    void January(TKVL3Rapoform& w) {
        w.StartDate = Jan(1);
        w.EndDate = Jan(31);
        w.UpdateTitle();
    }
    // Keeps the table's order, so comparing the result with a vector also checks the sorting;
    // tests that don't depend on it use a multiset. The cursor ends on the first row.
    static std::vector<int32_t> Lists(TDR3Raportti& report, const char* field = "LISTA") {
        std::vector<int32_t> lists;
        auto& t = *report.KVLTable;
        for (t.First(); !t.Eof(); t.Next()) lists.push_back(t.FieldByName(field)->AsInteger());
        t.First();
        return lists;
    }
    // The footer under the column of this title as the grid paints it.
    static std::string Footer(TKVL3Rapoform& w, const std::string& title) {
        return testsupport::ReadShownGrid(*w.GridForm->DBGrid).FooterOf(title);
    }
    // The list numbers as the order window's grid paints them.
    static std::vector<int32_t> ShownLists(TKVL3Rapoform& w) {
        std::vector<int32_t> lists;
        // A painted cell that doesn't start with a number makes stoi throw, which fails the test.
        for (const std::string& cell : testsupport::ReadShownGrid(*w.GridForm->DBGrid).Cells("Lista"))
            lists.push_back(std::stoi(cell));
        return lists;
    }
    static std::vector<std::string> Titles(TKVL3Rapoform& w) {
        std::vector<std::string> titles;
        for (int i = 0; i < w.GridForm->DBGrid->ColumnCount(); ++i)
            titles.push_back(w.GridForm->DBGrid->Column(i).Title);
        return titles;
    }
    std::string PrintToText(TKVL3Rapoform& w) {
        // One printer is added per test and reused by later calls. Printers owns it after the
        // move; the pointer and the index are how the fixture still reaches it.
        if (printer_ == nullptr) {
            auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
            printer_ = printer.get();
            printerIndex_ = report::Printers::Instance().Add(std::move(printer));
        }
        ui::ScriptedDialogRunner runner;
        // A local copy lets the lambda hold the index by value without capturing this.
        const int index = printerIndex_;
        runner.Then([index](ui::TForm& f) {
            auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
            dialog.SetPrinterIndex(index);
            dialog.ButtonOk->Click();
        });
        w.MenuTTulosta->Click();
        const std::string pdf = printer_->PathFor(w.Caption());
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(std::filesystem::exists(pdf)) << pdf;
        return report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    }

    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"order-stock"};
    ui::TForm owner_;
    report::FilePrinter* printer_ = nullptr;
    int printerIndex_ = -1;
    std::string savedWorkDir_;
};

TEST_F(OrderStockWindows, ByOrderTickingInvoicingAddsItsOrdersAtTheNextBuild) {
    std::unique_ptr<TUIR3Myyntlktilaus> window(ui::CreateForm<TUIR3Myyntlktilaus>(&owner_));
    auto& w = *window;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP47");
    w.Build();
    EXPECT_FALSE(w.GridVisible()) << "no period, no build";
    January(w);
    w.Build();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(ShownLists(w), (std::vector<int32_t>{7001, 7002, 7003}));
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 10);
    // 7001: 3 * 10 + 5 + 0.001 * 99 = 35.10 with margin 3 * 4 + 3 + 0.001 * 98 = 15.10; 7002: 2 * 12.5
    // + 20 = 45 with 2 * 6.5 + 5 = 18; 7003: 4 * 20 + 2 * 7 = 94 with 4 * 5 + 2 * 4 = 28.
    EXPECT_EQ(Footer(w, "Lista"), "Yhteensä");
    // 35.10 + 45 + 94 = 174.10, and the margins 15.10 + 18 + 28 = 61.10. Order 7004 is not in yet,
    // as its phase is unticked.
    EXPECT_EQ(Footer(w, "Tilaus yht."), "174,10");
    EXPECT_EQ(Footer(w, "Katesumma"), "61,10");
    testsupport::SaveScreenshot(w, "TUIR3Myyntlktilaus.png");

    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& d = dynamic_cast<TUIP3TilkanVal&>(form);
        EXPECT_EQ(d.Caption(), "Lajittelu");
        EXPECT_TRUE(d.CBLahelupa->Checked() && d.CBJalktoim->Checked() && d.CBLasklupa->Checked());
        EXPECT_FALSE(d.CBLaskutus->Checked()) << "invoicing is left out by default";
        d.CBLaskutus->SetChecked(true);
        d.ButtonOk->Click();
    });
    w.MenuVSislista->Click();
    // No pending script proves that the dialog opened; otherwise the checks inside the script
    // would be skipped unnoticed. The new rows are then expected without a Build call from the
    // test.
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(ShownLists(w), (std::vector<int32_t>{7001, 7002, 7003, 7004}));
    // 7004 adds 10 with the margin 4.
    EXPECT_EQ(Footer(w, "Tilaus yht."), "184,10");
    EXPECT_EQ(Footer(w, "Katesumma"), "65,10");

    // The delivery-date order and back.
    w.MenuLToimpaiva->Click();
    EXPECT_TRUE(w.MenuLToimpaiva->Checked());
    EXPECT_FALSE(w.MenuLLista->Checked());
    // Checks that changing the order loses no row; the order itself is not compared.
    EXPECT_EQ(Lists(*w.Module).size(), 4u);

    // The printed total is the footer's.
    REQUIRE_TOOL("pdftotext");
    const std::string text = PrintToText(w);
    EXPECT_EQ(Footer(w, "Tilaus yht."), "184,10");
    // The footer paints the total with a comma and the print with a point, so each is compared in
    // its own form.
    EXPECT_NE(text.find("184.10"), std::string::npos) << text;
    EXPECT_NE(text.find("7004"), std::string::npos) << text;
}

TEST_F(OrderStockWindows, ByProductTheRowKindSwitchesColumnsAndTheFooterPrintAndWorkbookAgree) {
    std::unique_ptr<TUIR3Myyntlktuote> window(ui::CreateForm<TUIR3Myyntlktuote>(&owner_));
    auto& w = *window;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP48");
    January(w);
    w.Build();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(Titles(w).size(), 14u);
    // The same position is read again after the row kind changes, when it must hold the average
    // price instead.
    EXPECT_EQ(Titles(w)[4], "Bruttohinta");
    EXPECT_EQ(Lists(*w.Module).size(), 4u) << "product rows one by one";
    EXPECT_EQ(Footer(w, "Ryhmä"), "Yhteensä");
    // Four product rows: 3 * 10 in 7001, 2 * 12.5 and 20 in 7002, 4 * 20 in 7003. Free rows are
    // not part of this kind.
    EXPECT_EQ(Footer(w, "Yhteensä"), "155,00");

    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& d = dynamic_cast<TUIP3TilkanLaj&>(form);
        EXPECT_EQ(d.RGTuote->ItemIndex(), 0);
        d.RGTuote->SetItemIndex(3);
        d.ButtonOk->Click();
    });
    w.MenuLajit->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    const std::vector<std::string> titles = Titles(w);
    EXPECT_EQ(titles.size(), 9u) << "the summed kinds hide the row columns";
    EXPECT_EQ(titles[4], "Keskihinta");
    EXPECT_EQ(Lists(*w.Module), (std::vector<int32_t>{0, 7, 8})) << "product number order, free rows first";
    // The 155 of the product rows plus the free rows, 5 in 7001 and 2 * 7 in 7003. The order
    // window shows 174,10 for the same orders because it also counts 0.001 * 99, rounded to 0.10.
    EXPECT_EQ(Footer(w, "Yhteensä"), "174,00");
    testsupport::SaveScreenshot(w, "TUIR3Myyntlktuote.png");

    REQUIRE_TOOL("pdftotext");
    const std::string text = PrintToText(w);
    for (const char* part : {"Tilauskanta tuotteittain", "P-7", "P-8", "Keskihinta", "174.00"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

    const std::string python = testsupport::OpenpyxlPython();
    w.MenuTSahkoinen->Click();
    // The workbook's name is fixed, while the print's path follows the caption. It lands in dir_
    // because SetUp pointed WorkDir there.
    const std::string book = dir_.File("Tilauskanta_tuotteittain.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> sheet =
        testsupport::OpenpyxlRows(python, book, dir_.Path(), testsupport::OpenpyxlNumbers::TwoDecimals);
    const std::vector<std::string> bookTitles = testsupport::SplitTitleLines(sheet, 2).Titles;
    ASSERT_EQ(bookTitles.size(), 2u);
    EXPECT_EQ(bookTitles[0], w.Caption());
    EXPECT_EQ(bookTitles[1], "Aikavälillä : 1.1.2025 - 31.1.2025");
    bool product = false, total = false;
    for (const std::string& row : sheet) {
        // Product 8 has quantity 1 in 7002 and 4 in 7003, at 20 each: 5.00 in all, average 20.00.
        // The flags gather over all rows, so the position of a match doesn't matter.
        product = product || row.find("P-8|Tuote 8|5.00|20.00") != std::string::npos;
        total = total || row.find("174.00") != std::string::npos;
    }
    EXPECT_TRUE(product && total) << ::testing::PrintToString(sheet);
}

TEST_F(OrderStockWindows, TheSalespersonsOrderStockNeedsASalesperson) {
    std::unique_ptr<TUIR3Myyjatilkan> window(ui::CreateForm<TUIR3Myyjatilkan>(&owner_));
    auto& w = *window;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP72");
    January(w);
    w.Build();
    EXPECT_FALSE(w.GridVisible()) << "no salesperson: no list of the orders without one";
    // The id and the shown name are set directly, with no lookup window, so the test has to call
    // Build itself.
    w.Salesperson->RecordId = kStaff[1].id;
    w.ViewNimi->SetAsString("Koski Anna");
    w.Build();
    ASSERT_TRUE(w.GridVisible());
    // Anna's orders 7002 and 7003: their product rows.
    std::multiset<int32_t> orders;
    // Repeats count here though order doesn't: 7002 comes twice for its two product rows, and 7003
    // once, its 2 * 7 being a free row.
    for (int32_t list : Lists(*w.Module, "LASKUNO")) orders.insert(list);
    EXPECT_EQ(orders, (std::multiset<int32_t>{7002, 7002, 7003}));
    EXPECT_EQ(w.FooterText("NIMI"), "Yhteensä");
    // 25 + 20 from 7002 and 80 from 7003.
    EXPECT_EQ(w.FooterText("SUMMA4"), "125,00");
    testsupport::SaveScreenshot(w, "TUIR3Myyjatilkan.png");
}

TEST_F(OrderStockWindows, TheCustomersOrderStockNeedsACustomerAndFindsOneBilledElsewhereByItsDeliveries) {
    // Billed to Aalto Oy, delivered to its Tampere office.
    AddStockOrder({7007, 10, 101, 0, Jan(12), {{9, 1, 40, 30}}, 105});
    std::unique_ptr<TUIR3Asiaktilkan> window(ui::CreateForm<TUIR3Asiaktilkan>(&owner_));
    auto& w = *window;
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP63");
    January(w);
    w.MenuTMuodosta->Click();
    EXPECT_FALSE(w.GridVisible()) << "no customer: no list of the orders without one";
    // Drives the real lookup window: open, find by sort key, accept. A failed ASSERT in here
    // returns from the lambda, not from the test.
    auto pick = [&](const Customer& c) {
        w.MenuVAsiakas->Click();
        auto* list = dynamic_cast<TUIL3Asiakas*>(w.CustomerLookup());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->LookupId, 37);
        list->SelectFound(SortKey(c));
        RunPostedMessages();
        list->MenuHyvaksy->Click();
        // Lets the events posted by accepting run before the lookup is expected to be gone; the
        // second pick then opens its own.
        RunPostedMessages();
        EXPECT_EQ(w.CustomerLookup(), nullptr);
    };
    pick(kCustomers[0]);
    EXPECT_EQ(w.ViewNimi->AsString(), "Aalto Oy Myynti");
    ASSERT_TRUE(w.GridVisible()) << "a chosen customer builds at once";
    std::multiset<int32_t> orders;
    // One product row each; the free rows of 7001 and 7003 don't appear.
    for (int32_t list : Lists(*w.Module, "LASKUNO")) orders.insert(list);
    EXPECT_EQ(orders, (std::multiset<int32_t>{7001, 7003, 7007})) << "the orders billed to it";
    // 3 * 10 from 7001, 4 * 20 from 7003 and 1 * 40 from 7007, shown as 150,00.
    EXPECT_EQ(w.FooterText("SUMMA4"), DotToComma(FormatFixed(30 + 80 + 40, 2)));
    testsupport::SaveScreenshot(w, "TUIR3Asiaktilkan.png");

    // The Tampere office gets 7007 through the delivery, though the same order was just listed for
    // the customer it is billed to. An order can therefore appear under two customers.
    pick(kCustomers[4]);
    EXPECT_EQ(Lists(*w.Module, "LASKUNO"), (std::vector<int32_t>{7007})) << "by the deliveries";
    REQUIRE_TOOL("pdftotext");
    const std::string text = PrintToText(w);
    for (const char* part : {"Asiakas : Aalto Oy Tampere Myynti", "P-9", "40.00"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

}  // namespace tuir3myyntlktuote_test
