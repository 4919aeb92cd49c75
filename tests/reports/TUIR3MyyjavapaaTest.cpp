// The free-form staff list window driven offscreen: the deleted record left out,
// the commission with one decimal and as a sort key, the identity code offered to
// users of level 0 only, and the list printed and exported.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FreeFormReportWindowTestData.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "dbengine/components/TQDBQuery.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "forms/TPrintChoiceDialog.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Myyjavapaa.h"
#include "reports/windows/TUIR3Myyjavapaa.h"
#include "support/ReportWorkbook.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3myyjavapaa_test {

using Rows = std::vector<std::vector<std::string>>;

// Tests run in the order Open, Choose, then the window's own Build. Shown and Offered then read
// the results straight from the window's query and its list of offered columns.
class FreeFormStaffWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        freeformtestdata::AddCustomerRegistry(company_);
        // Set before any window is created and inside this test's own directory, so window state
        // can't carry over from one test to another.
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        // The session's user outlives the fixture, so the level is kept here and put back in
        // TearDown after Open has changed it.
        savedLevel_ = CKVL3Istunto::Current().User().Level;
    }
    void TearDown() override {
        // The window goes first, while the company, the directory and the registered printer still
        // exist.
        window_.reset();
        CKVL3Istunto::Current().User().Level = savedLevel_;
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }
    // The level is set before the window is created, because the offered columns depend on it. A
    // second call replaces the window: the new one is built first, then reset deletes the old one.
    void Open(int16_t level) {
        CKVL3Istunto::Current().User().Level = level;
        window_.reset(ui::CreateForm<TUIR3Myyjavapaa>(&owner_));
        window_->show();
        window_->activateWindow();
        // Makes the window active without relying on a window manager. The pending show and
        // activation events then run before a key is sent.
        QApplication::setActiveWindow(window_.get());
        QApplication::processEvents();
    }
    // Takes column titles as the chooser shows them, not field names. The script is queued before
    // the key press, since the dialog is answered while the key is still being handled.
    void Choose(const std::vector<std::string>& titles, bool ok = true) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) { freeformtestdata::ChooseColumns(form, titles, ok); });
        QTest::keyClick(window_.get(), Qt::Key_F5, Qt::ShiftModifier);
        // A script left over would mean that the key never opened the dialog.
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }
    // The fixture's staff (codes MA, LB, XP) as shown in these fields.
    Rows Shown(const std::vector<std::string>& fields) {
        // Rows keep the query's order, so comparing the result checks the sorting as well as the
        // contents.
        Rows rows;
        auto& q = *window_->TableForm->KVLQuery;
        for (q.First(); !q.Eof(); q.Next()) {
            const std::string code = q.FieldByName("TUNNUS")->AsString();
            // XP passes this filter too, so that record would turn up as an extra row if the query
            // returned it.
            if (code != "MA" && code != "LB" && code != "XP") continue;
            std::vector<std::string> row;
            for (const std::string& field : fields) row.push_back(q.FieldByName(field)->DisplayText());
            rows.push_back(row);
        }
        // The loop ends past the last row, so the cursor is put back on the first.
        q.First();
        return rows;
    }
    bool Offered(const std::string& name) const {
        return std::any_of(window_->Available.begin(), window_->Available.end(),
                           [&](const auto& record) { return record->FieldName == name; });
    }

    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"free-form-staff"};
    ui::TForm owner_;
    std::unique_ptr<TUIR3Myyjavapaa> window_;
    // Borrowed: the printer registry owns the object after Add. It stays null in tests that don't
    // print.
    report::FilePrinter* printer_ = nullptr;
    int16_t savedLevel_ = 0;
};

TEST_F(FreeFormStaffWindow, ListsLiveStaffSortedByTheFirstColumnWithTheCommissionToOneDecimal) {
    Open(0);
    auto& w = *window_;
    EXPECT_EQ(w.Caption(), "Myyjä vapaamuotoinen");
    EXPECT_EQ(w.WindowId, 74);
    EXPECT_EQ(w.MenuVKentat->Caption(), "&Kentat");
    // One more than a user of level 2 gets; the difference is SOTU.
    EXPECT_EQ(w.Available.size(), 11u);
    Choose({"Sukunimi", "Prov.pros."});
    w.Build();
    ASSERT_TRUE(w.GridVisible());
    // Surname order puts Aalto first, and Berg's zero commission still shows its decimal.
    const Rows expected = {{"Aalto", "12.5"}, {"Berg", "0.0"}};
    Rows shown = Shown({"SUKUNIMI", "CALC_PROVISIOPROS"});
    // The decimal separator may be a comma or a point, so the commission cell is brought to the
    // point before comparing.
    for (auto& row : shown) std::replace(row[1].begin(), row[1].end(), ',', '.');
    EXPECT_EQ(shown, expected);
    // The statement names its columns.
    EXPECT_EQ(w.TableForm->KVLQuery->SQL().find('*'), std::string::npos);
    testsupport::SaveScreenshot(w, "TUIR3Myyjavapaa.png");
}

// Commission 0.0 comes before 12.5, so Berg precedes Aalto. By surname the order would be the
// reverse, which shows that the first column really decides it.
TEST_F(FreeFormStaffWindow, TheCalculatedCommissionFirstSortsByTheStoredCommission) {
    Open(0);
    auto& w = *window_;
    Choose({"Prov.pros.", "Sukunimi"});
    w.Build();
    // On failure the first program message is printed; the empty check keeps front() from being
    // called on an empty list.
    ASSERT_TRUE(w.GridVisible()) << (company_.MessageTexts().empty() ? "" : company_.MessageTexts().front());
    EXPECT_EQ(Shown({"SUKUNIMI"}), (Rows{{"Berg"}, {"Aalto"}}));
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(FreeFormStaffWindow, TheIdentityCodeIsOfferedAndReadForLevelZeroOnly) {
    Open(0);
    EXPECT_TRUE(Offered("SOTU"));
    Choose({"Tunnus", "Sotu"});
    window_->Build();
    EXPECT_EQ(Shown({"TUNNUS", "SOTU"}), (Rows{{"LB", "020280-456B"}, {"MA", "010170-123A"}}));

    Open(2);
    // The eleven columns of level 0 less SOTU.
    EXPECT_EQ(window_->Available.size(), 10u);
    EXPECT_FALSE(Offered("SOTU"));
    Choose({"Tunnus"});
    window_->Build();
    // The query still has a SOTU field at this level, so reading it works, but it is blank in both
    // rows.
    EXPECT_EQ(Shown({"TUNNUS", "SOTU"}), (Rows{{"LB", ""}, {"MA", ""}}));
    // Even a forged column of the code only sorts; the statement never reads it.
    window_->Chosen.push_back(std::make_unique<gridKentta>("", "SOTU", "Sotu", 90, 0));
    window_->Build();
    EXPECT_EQ(Shown({"SOTU"}), (Rows{{""}, {""}}));
}

TEST_F(FreeFormStaffWindow, OKAfterABuildRebuildsAlsoWithEveryColumnRemoved) {
    Open(0);
    auto& w = *window_;
    Choose({"Tunnus"});
    w.Build();
    ASSERT_TRUE(w.GridVisible());
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& chooser = dynamic_cast<TUIP3Vapaarap&>(form);
        chooser.BtnPoistaKaikki->Click();
        chooser.ButtonOk->Click();
    });
    // Nothing calls Build after this click, so the change in the grid comes from the dialog's OK
    // alone.
    w.MenuVKentat->Click();
    EXPECT_FALSE(w.GridVisible());
    // The query stays open from the build before, so the outputs stay on.
    EXPECT_TRUE(w.MenuTTulosta->Enabled());
}

TEST_F(FreeFormStaffWindow, PrintAndWorkbookShowTheChosenColumnsOnly) {
    REQUIRE_TOOL("pdftotext");
    Open(0);
    auto& w = *window_;
    Choose({"Sukunimi", "Etunimet"});
    w.Build();
    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
    // The raw pointer is taken before the move below, which leaves the unique_ptr empty.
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
    for (const char* expected : {"Sukunimi", "Etunimet", "Aalto", "Matti", "Berg", "Liisa"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The user has level 0 here and could read the identity code, but that column was not chosen,
    // so it must not reach the print.
    for (const char* absent : {"Poistettu", "010170-123A"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;

    w.MenuTSahkoinen->Click();
    // The workbook goes under WorkDir, which this fixture doesn't redirect, while the PDF goes to
    // the test's own directory.
    const std::string book = WorkDir + "/Myyjavapaamuotoinen.xlsx";
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> rows = freeformtestdata::WorkbookRows(book, dir_.Path());
    const testsupport::ReportWorkbookRows sheet = testsupport::SplitTitleLines(rows, 1);
    EXPECT_EQ(sheet.Titles, std::vector<std::string>{w.Caption()});
    ASSERT_FALSE(sheet.Grid.empty());
    EXPECT_EQ(sheet.Grid.front(), "Sukunimi|Etunimet");
    EXPECT_NE(std::find(sheet.Grid.begin(), sheet.Grid.end(), "Aalto|Matti"), sheet.Grid.end());
    EXPECT_NE(std::find(sheet.Grid.begin(), sheet.Grid.end(), "Berg|Liisa"), sheet.Grid.end());
}

}  // namespace tuir3myyjavapaa_test
