// The free-form customer list window driven offscreen: the chooser before and
// after a build, the salesperson lookup and its clearing, the inactive tick, a
// statement the engine refuses, and the list printed and exported.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FreeFormReportWindowTestData.h"
#include "data/DO3Henkkunta.h"
#include "dbengine/components/TQDBQuery.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "forms/TPrintChoiceDialog.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/WindowMessages.h"
#include "reportframework/TDR3Asiakvapaa.h"
#include "reports/windows/TUIR3Asiakvapaa.h"
#include "settings/CodeTableWindows.h"
#include "support/ReportWorkbook.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3asiakvapaa_test {

// Drives the window that lists customers with columns the user picks. Choose opens the column
// chooser with Shift+F5 and answers it by script; Numbers and ColumnTitles then read back the
// query's rows and the grid's columns. The picked columns stay in the window between calls, so
// later steps of a test build on earlier ones. The customers are added before the window is
// created, and TearDown deletes the window before it takes a printer off the shared list.
class FreeFormCustomerWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        freeformtestdata::AddCustomerRegistry(company_);
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        window_.reset(ui::CreateForm<TUIR3Asiakvapaa>(&owner_));
    }
    void TearDown() override {
        window_.reset();
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }

    // The customer numbers of the fixture (500 to 599) in the grid's order.
    std::vector<std::string> Numbers() {
        std::vector<std::string> numbers;
        auto& q = *window_->TableForm->KVLQuery;
        for (q.First(); !q.Eof(); q.Next()) {
            const std::string number = q.FieldByName("ASIAKASNO")->AsString();
            // Other customers of the company are passed over, so the expected lists name just the
            // fixture's own. A customer that fills several rows is repeated.
            if (number.size() == 3 && number[0] == '5') numbers.push_back(number);
        }
        q.First();
        return numbers;
    }
    std::vector<std::string> ColumnTitles() const {
        std::vector<std::string> titles;
        for (int i = 0; i < window_->GridForm->DBGrid->ColumnCount(); ++i)
            titles.push_back(window_->GridForm->DBGrid->Column(i).Title);
        return titles;
    }
    // Makes the window active before keys are sent to it, as Qt matches window shortcuts only in
    // the active window.
    void Activate() {
        window_->show();
        window_->activateWindow();
        QApplication::setActiveWindow(window_.get());
        QApplication::processEvents();
    }
    // Moves the given titles in the chooser and closes it, by Peruuta when ok is false. An empty
    // list moves nothing and just gives the answer.
    void Choose(const std::vector<std::string>& titles, bool ok = true) {
        Activate();
        ui::ScriptedDialogRunner runner;
        // Queued before the key press that opens the dialog; the lambda's references hold because
        // it runs within this call.
        runner.Then([&](ui::TForm& form) { freeformtestdata::ChooseColumns(form, titles, ok); });
        QTest::keyClick(window_.get(), Qt::Key_F5, Qt::ShiftModifier);
        // Proves that the dialog came up; a key press without effect would otherwise go unnoticed.
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }

    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"free-form-customers"};
    ui::TForm owner_;
    std::unique_ptr<TUIR3Asiakvapaa> window_;
    report::FilePrinter* printer_ = nullptr;
};

TEST_F(FreeFormCustomerWindow, ChooserBeforeABuildOnlyChoosesAndAfterItOKRebuildsButPeruutaDoesNot) {
    auto& w = *window_;
    EXPECT_EQ(w.Caption(), "Asiakas vapaamuotoinen");
    EXPECT_EQ(w.WindowId, 68);
    EXPECT_EQ(w.Available.size(), 39u);
    EXPECT_TRUE(w.Chosen.empty());
    EXPECT_EQ(w.MenuVKentat->Caption(), "&Kentät");
    EXPECT_EQ(w.MenuVEiakt->Caption(), "Myös ei aktiiviset asiakkaat");
    EXPECT_FALSE(w.MenuVEiakt->Checked());

    // No column: the build hides the grid and leaves the query alone.
    w.TBCustom1->click();
    EXPECT_FALSE(w.GridVisible());
    EXPECT_FALSE(w.QueryOpen());
    EXPECT_FALSE(w.MenuTTulosta->Enabled());

    Choose({"Asiakasnimi", "Yhteyshenkilö"});
    EXPECT_EQ(w.Chosen.size(), 2u);
    EXPECT_FALSE(w.QueryOpen()) << "choosing before the first build does not build";

    w.TBCustom1->click();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(ColumnTitles(), (std::vector<std::string>{"Asiakasnimi", "Yhteyshenkilö"}));
    // The order is by name, which puts 502 before 501. 501 appears twice with the contact person
    // column and once without it, as the next test shows.
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"502", "501", "501"}));
    EXPECT_TRUE(w.MenuTTulosta->Enabled());
    EXPECT_TRUE(w.MenuTSahkoinen->Enabled());

    // "Peruuta" keeps the move but does not rebuild.
    Choose({"Myyjä"}, false);
    EXPECT_EQ(w.Chosen.size(), 3u);
    EXPECT_EQ(ColumnTitles().size(), 2u);
    // "OK" rebuilds a built list at once.
    Choose({});
    // Nothing was moved this time: Myyjä comes from the cancelled chooser, which had left it among
    // the chosen columns.
    EXPECT_EQ(ColumnTitles(), (std::vector<std::string>{"Asiakasnimi", "Yhteyshenkilö", "Myyjä"}));
    testsupport::SaveScreenshot(w, "TUIR3Asiakvapaa.png");
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(FreeFormCustomerWindow, SalespersonLookupClearingAndTheInactiveTickRebuild) {
    auto& w = *window_;
    Choose({"As.nro", "Myyjä"});
    w.Build();
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"501", "502"}));

    Activate();
    QTest::keyClick(&w, Qt::Key_F5);
    auto* staff = dynamic_cast<TUIL4Henkkunta*>(w.MyyjaLookup.List());
    ASSERT_NE(staff, nullptr);
    staff->FindCode("MA");
    // The accept message is sent by hand after FindCode has placed the staff list on MA; the
    // window then takes over the person and rebuilds at once.
    ui::SendMessage(&w, ui::kMsgLookupAccepted, 41, 0);
    EXPECT_EQ(w.ViewNimi->AsString(), "Aalto Matti");
    EXPECT_EQ(w.Myyja->RecordId, 9001);
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"501"}));

    w.MenuVEiaktClick();
    EXPECT_TRUE(w.MenuVEiakt->Checked());
    // 503 is inactive and has the same salesperson as 501, so the tick adds it while 502 stays
    // out.
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"501", "503"}));

    w.MenuVTyhjenna->Click();
    EXPECT_EQ(w.ViewNimi->AsString(), "");
    EXPECT_EQ(w.Myyja->RecordId, 0);
    // Clearing drops the salesperson but not the tick: 503 is still listed.
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"501", "502", "503"}));
}

TEST_F(FreeFormCustomerWindow, AStatementTheEngineRefusesShowsItsMessageAndHidesTheGrid) {
    auto& w = *window_;
    Choose({"Asiakasnimi", "Myyntipiirinimi"});
    // Dropped after the column is chosen and before the build, so that the statement names a table
    // that no longer exists.
    company_.Exec("DROP TABLE MYYNPIIRI");
    w.Build();
    EXPECT_FALSE(w.GridVisible());
    EXPECT_FALSE(w.MenuTTulosta->Enabled());
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_FALSE(company_.MessageTexts().front().empty());
    // A null cursor means that the failed build has left no wait cursor behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Print and export do nothing while the query is closed.
    w.MenuTSahkoinenClick(nullptr);
    EXPECT_FALSE(std::filesystem::exists(WorkDir + "/Asiakasvapaamuotoinen.xlsx"));
}

TEST_F(FreeFormCustomerWindow, PrintShowsTheChosenTitlesAndRowsAndTheWorkbookHoldsOnlyTheChosenColumns) {
    REQUIRE_TOOL("pdftotext");
    auto& w = *window_;
    Choose({"As.nro", "Asiakasnimi", "Postiosoite"});
    // A title edited in the chooser is the printed one.
    w.Chosen[2]->Title = "Kaupunki";
    // The build comes after the title change. Index 2 is Postiosoite, the third column picked, and
    // its new title has to reach both the PDF and the workbook header.
    w.Build();
    ASSERT_TRUE(w.GridVisible());

    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
    // The printer list takes ownership below; this pointer gives the path and lets TearDown remove
    // the printer.
    printer_ = printer.get();
    const int index = report::Printers::Instance().Add(std::move(printer));
    ui::ScriptedDialogRunner runner;
    runner.Then([index](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    w.MenuTTulosta->Click();
    const std::string pdf = printer_->PathFor(w.Caption());
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    for (const char* expected : {"Asiakas vapaamuotoinen", "As.nro", "Asiakasnimi", "Kaupunki", "Bertta Oy",
                                 "20100 Turku", "Yritys A"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Celsius Ky"), std::string::npos) << "inactive customers are not listed";

    w.MenuTSahkoinen->Click();
    const std::string book = WorkDir + "/Asiakasvapaamuotoinen.xlsx";
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> rows = freeformtestdata::WorkbookRows(book, dir_.Path());
    const testsupport::ReportWorkbookRows sheet = testsupport::SplitTitleLines(rows, 1);
    EXPECT_EQ(sheet.Titles, std::vector<std::string>{w.Caption()});
    ASSERT_FALSE(sheet.Grid.empty());
    EXPECT_EQ(sheet.Grid.front(), "As.nro|Asiakasnimi|Kaupunki");
    // Whole lines are compared, so an extra or missing column would make the search fail.
    EXPECT_NE(std::find(sheet.Grid.begin(), sheet.Grid.end(), "502|Bertta Oy|20100 Turku"), sheet.Grid.end());
    EXPECT_NE(std::find(sheet.Grid.begin(), sheet.Grid.end(), "501|Yritys A|00100 Helsinki"),
              sheet.Grid.end());
}

}  // namespace tuir3asiakvapaa_test
