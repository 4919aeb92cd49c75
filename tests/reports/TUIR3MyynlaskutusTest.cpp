// The invoicing and sales report windows driven offscreen over the fixture
// company: period and group range through their dialogs, footers following the
// rows shown, the print read back with pdftotext, the workbook with openpyxl,
// and the wide sales CSV for the users of level 0 only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SalesInvoiceFixture.h"
#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "forms/TPrintChoiceDialog.h"
#include "parties/TUIP3Asiaryhm.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Myynlaskutus.h"
#include "reportframework/TDR3Myynmyynti.h"
#include "reportframework/TUIP3Aikavali.h"
#include "reports/windows/TUIR3Myynlaskutus.h"
#include "reports/windows/TUIR3Myynmyynti.h"
#include "support/OpenpyxlRows.h"
#include "support/ReportWorkbook.h"
#include "support/ShownGrid.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3myynlaskutus_test {

using namespace salesinvoicefixture;

size_t Occurrences(const std::string& text, const std::string& word) {
    size_t count = 0;
    // Moves on by one character after a hit, so overlapping hits count too, and a number inside a
    // longer one counts as well. The print test relies on this being strict: one hit means the
    // digits appear nowhere else.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

// Holds one company for two report windows, the invoicing report and the sales report; a test
// creates the one it needs. The helpers send real keys and read the grid as painted, so shortcuts
// and display formats are tested too.
class InvoicingReportWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCustomers(company_);
        // The documents are kept in the fixture because the sales report test later adds lines to
        // the same ones.
        documents_ = MakeDocuments();
        AddDocuments(documents_);
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        // WorkDir is shared by the whole program. It points at the test's directory during the
        // test, so the written files can be found there, and is restored in TearDown.
        savedWorkDir_ = WorkDir;
        WorkDir = dir_.Path();
    }
    void TearDown() override {
        invoicing_.reset();
        sales_.reset();
        WorkDir = savedWorkDir_;
        // The sales report test lowers the user to level 1 on the way; setting 0 here keeps that
        // from reaching the next test.
        CKVL3Istunto::Current().User().Level = 0;
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }

    void Activate(ui::TForm& w) {
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }
    // Sends the key to the focused widget, as a real key press would go. If nothing has focus, or
    // the focus is in another window, the key goes to the window itself.
    void Key(ui::TForm& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Activate(w);
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr || target->window() != &w) target = &w;
        QTest::keyClick(target, key, modifiers);
    }
    // Opens the group dialog with F5, while Shift+F5 opens the period dialog. An empty text leaves
    // that bound open.
    void ChooseGroups(ui::TForm& w, const std::string& from, const std::string& to) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& d = dynamic_cast<TUIP3Asiaryhm&>(form);
            EXPECT_EQ(d.Caption(), "Valitse asiakasryhmät");
            d.NumRyhmasta->setText(QString::fromStdString(from));
            d.NumRyhmaan->setText(QString::fromStdString(to));
            d.ButtonOk->Click();
        });
        Key(w, Qt::Key_F5);
        // Fails if F5 did not bring up a dialog, in which case the bounds were never entered.
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }
    // The numbers of the column as the grid paints them.
    static std::vector<int32_t> ShownInvoices(TKVL3Rapoform& w, const char* title = "Laskuno") {
        std::vector<int32_t> shown;
        // The cells must hold numbers: std::stoi throws on an empty or non-numeric text.
        for (const std::string& cell : testsupport::ReadShownGrid(*w.GridForm->DBGrid).Cells(title))
            shown.push_back(std::stoi(cell));
        return shown;
    }
    // The footer as the grid paints it under the sales, the margin and, given, the freight.
    static void ExpectFooter(TKVL3Rapoform& w, const std::string& sales, const std::string& margin,
                             const char* freight = nullptr) {
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*w.GridForm->DBGrid);
        EXPECT_EQ(shown.FooterOf("Laskusumma"), sales);
        EXPECT_EQ(shown.FooterOf("Katesumma"), margin);
        // The sales report is checked without a freight figure, so a null pointer skips that
        // column.
        if (freight != nullptr) {
            EXPECT_EQ(shown.FooterOf("Rahti"), freight);
        }
    }
    // Finds the files by listing the directory, because the tests know just the beginning of the
    // export's name.
    std::set<std::string> WrittenCsvFiles() const {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
            if (entry.path().extension() == ".csv") files.insert(entry.path().string());
        return files;
    }

    // Members are destroyed in reverse order, so the company and the directory outlive the owner
    // form and the windows.
    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"sales-reports"};
    std::vector<Document> documents_;
    ui::TForm owner_;
    std::unique_ptr<TUIR3Myynlaskutus> invoicing_;
    std::unique_ptr<TUIR3Myynmyynti> sales_;
    report::FilePrinter* printer_ = nullptr;
    std::string savedWorkDir_;
};

// Given in the order the grid has to show them, as the tests compare whole lists.
const std::vector<int32_t> kJanuaryInvoices = {9001, 9002, 9003, 9004, 9005, 9006, 9007, 9008,
                                               9009, 9010, 9011, 9012, 9101, 9103, 9110};
// January's nets: 100 + 110 + ... + 210 (9001..9012) = 1860, - 500 (9101) + 1100 (9103) + 50 (9110)
// = 2510; margins 20 + ... + 31 = 306, - 100 + 250 + 5 = 461; freight without VAT 12.40 / 1.24
// on 9001, 9005 and 9009 and 124 / 1.24 on 9103 = 130.
const char* const kJanuarySales = "2510,00";
const char* const kJanuaryMargin = "461,00";
const char* const kJanuaryFreight = "130,00";

// One window is taken through a period, several group ranges and a second build. Each step starts
// from the state the one before left.
TEST_F(InvoicingReportWindow, AMonthThenAGroupRangeNarrowTheRowsAndTheFooterFollows) {
    invoicing_.reset(ui::CreateForm<TUIR3Myynlaskutus>(&owner_));
    auto& w = *invoicing_;
    EXPECT_EQ(w.Caption(), "Laskutusraportti : ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP45");
    // F2 builds the report, but no period has been chosen yet.
    Key(w, Qt::Key_F2);
    EXPECT_FALSE(w.GridVisible()) << "no period, no build";

    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& d = dynamic_cast<TUIP3Aikavali&>(form);
        // The dates are typed as day, month and two-digit year without separators.
        d.EditAlku->setText("010125");
        d.EditLoppu->setText("310125");
        d.ButtonOk->Click();
    });
    Key(w, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(w.Caption(), "Laskutusraportti :  1.1.2025 - 31.1.2025");
    // Accepting a period changes the title but doesn't build; that takes F2.
    EXPECT_FALSE(w.GridVisible());
    Key(w, Qt::Key_F2);
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(ShownInvoices(w), kJanuaryInvoices);
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 10);
    EXPECT_EQ(w.FooterText("LASKUNO"), "Yhteensä");
    ExpectFooter(w, kJanuarySales, kJanuaryMargin, kJanuaryFreight);
    EXPECT_TRUE(w.MenuTTulosta->Enabled());

    // Margin percents as the grid shows them: without freight, 0 for no sales.
    std::map<int32_t, std::string> percents;
    // Collected by invoice number, so the checks don't depend on where a row stands.
    const testsupport::ShownGrid painted = testsupport::ReadShownGrid(*w.GridForm->DBGrid);
    for (size_t r = 0; r < painted.Rows.size(); ++r)
        percents[std::stoi(painted.Rows[r][painted.Column("Laskuno")])] =
            painted.Rows[r][painted.Column("Kate %")];
    // 9103 has a margin of 250 on 1100 - 100 of freight, which is 25,0; 9001 has 20 on 100 - 10,
    // which is 22,2. 9101 has -100 on -500 and shows -20,0, so the sign of the loss is kept.
    EXPECT_EQ(percents[9103], "25,0");
    EXPECT_EQ(percents[9101], "-20,0");
    EXPECT_EQ(percents[9001], "22,2");
    // The grid grew while the build held its controls: every row it shows is read.
    const std::vector<int32_t> shown = ShownInvoices(w);
    // Stops at the smaller of the two counts, since the grid paints no more rows than fit and may
    // have room for more than there are.
    for (int r = 0; r < std::min<int>(int(shown.size()), w.GridForm->DBGrid->VisibleRowCount()); ++r)
        EXPECT_EQ(w.GridForm->DBGrid->CellText(r, 0), std::to_string(shown[size_t(r)])) << r;
    testsupport::SaveScreenshot(w, "TUIR3Myynlaskutus.png");

    // Narrowing needs no new build: the rows and the footer change as soon as the dialog is
    // accepted.
    ChooseGroups(w, "2", "300");
    EXPECT_EQ(w.Groups.NumRyhmasta->text(), "2");
    EXPECT_EQ(w.Groups.NumRyhmaan->text(), "300");
    EXPECT_EQ(ShownInvoices(w), (std::vector<int32_t>{9003, 9004, 9009, 9010, 9103}))
        << "the group 300 is compared by its whole code";
    // 120 + 130 + 180 + 190 + 1100 (9003, 9004, 9009, 9010, 9103); margins 22 + 23 + 28 + 29 + 250;
    // freight 12.40 / 1.24 (9009) + 124 / 1.24 (9103).
    ExpectFooter(w, "1720,00", "352,00", "110,00");

    // Equal bounds select a single group, and group 300 drops out.
    ChooseGroups(w, "2", "2");
    EXPECT_EQ(ShownInvoices(w), (std::vector<int32_t>{9003, 9009, 9103}));
    // 120 + 180 + 1100; margins 22 + 28 + 250; freight 10 + 100.
    ExpectFooter(w, "1400,00", "300,00", "110,00");

    // Two empty bounds bring back the January rows and totals.
    ChooseGroups(w, "", "");
    EXPECT_EQ(w.Groups.NumRyhmasta->text(), "");
    EXPECT_EQ(ShownInvoices(w), kJanuaryInvoices);
    ExpectFooter(w, kJanuarySales, kJanuaryMargin, kJanuaryFreight);

    // A build keeps the range and applies it to the new rows.
    ChooseGroups(w, "300", "");
    // The start stays at 1 January, so the new build covers both months, and the lower bound of
    // 300 still holds.
    w.EndDate = Feb(28);
    w.UpdateTitle();
    w.Build();
    EXPECT_EQ(ShownInvoices(w), (std::vector<int32_t>{9004, 9010, 9016, 9022, 9102}));
    // 130 + 190 + 250 + 310 (9004, 9010, 9016, 9022) + the dollars' 1240 * 5.5 / 5.94573 = 1147.04
    // less their VAT 240 * 5.5 / 5.94573 = 222.01 (9102) = 1805.03; margins 23 + 29 + 35 + 41 + 150;
    // freight 124 / 1.24 * 5.5 / 5.94573 = 92.50.
    ExpectFooter(w, "1805,03", "278,00", "92,50");
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(InvoicingReportWindow, ThePrintAndTheWorkbookCarryEveryInvoiceOnceAndTheTotals) {
    REQUIRE_TOOL("pdftotext");
    invoicing_.reset(ui::CreateForm<TUIR3Myynlaskutus>(&owner_));
    auto& w = *invoicing_;
    // Sets the period directly; the dialog is covered by the test above.
    w.StartDate = Jan(1);
    w.EndDate = Jan(31);
    w.UpdateTitle();
    w.Build();
    ASSERT_EQ(ShownInvoices(w), kJanuaryInvoices);

    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
    // The raw pointer is kept before the move, as the registry then owns the printer.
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
    EXPECT_NE(text.find("Laskutusraportti"), std::string::npos);
    EXPECT_NE(text.find("Aikavälillä : 1.1.2025 - 31.1.2025"), std::string::npos) << text;
    for (int32_t invoice : kJanuaryInvoices)
        EXPECT_EQ(Occurrences(text, std::to_string(invoice)), 1u) << invoice << "\n" << text;
    // The print writes its totals with the point.
    EXPECT_NE(text.find("2510.00"), std::string::npos) << text;
    EXPECT_NE(text.find("461.00"), std::string::npos) << text;

    w.MenuTSahkoinen->Click();
    const std::string book = dir_.File("Laskutusraportti.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::string python = testsupport::OpenpyxlPython();
    // Numbers are read with two decimals, so an invoice number comes back as, for example,
    // 9001.00.
    const std::vector<std::string> sheet =
        testsupport::OpenpyxlRows(python, book, dir_.Path(), testsupport::OpenpyxlNumbers::TwoDecimals);
    EXPECT_EQ(testsupport::SplitTitleLines(sheet, 2).Titles,
              (std::vector<std::string>{w.Caption(), "Aikavälillä : 1.1.2025 - 31.1.2025"}));
    // Each report row stands as one sheet row: invoice number, date, salesperson,
    // customer, name, sales, margin.
    for (const Row& row : Rows(*w.Module)) {
        // The bar ends the first cell, so the search matches that whole cell and not the beginning
        // of a longer one.
        const std::string start = std::to_string(row.LASKUNO) + ".00|";
        int found = 0;
        for (const std::string& line : sheet)
            if (line.rfind(start, 0) == 0) {
                ++found;
                EXPECT_NE(line.find("|" + row.NIMI + "|"), std::string::npos) << line;
                // Bars on both sides make the whole cell match: 120.00 can't be found inside
                // 1120.00.
                EXPECT_NE(line.find("|" + FormatFixed(row.LASKUSUMMA, 2) + "|"), std::string::npos) << line;
                EXPECT_NE(line.find("|" + FormatFixed(row.SUMMA1, 2) + "|"), std::string::npos) << line;
            }
        // Catches a missing invoice as well as one written twice.
        EXPECT_EQ(found, 1) << row.LASKUNO;
    }
}

TEST_F(InvoicingReportWindow, TheSalesReportListsEveryPhaseButProcessedAndWritesTheWideCsvForLevelZeroOnly) {
    // Gives the documents their lines before the build, as the wide CSV read at the end of the
    // test lists them line by line.
    AddOneLineEach(documents_);
    sales_.reset(ui::CreateForm<TUIR3Myynmyynti>(&owner_));
    auto& w = *sales_;
    EXPECT_EQ(w.Caption(), "Myyntiraportti : ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP46");
    w.StartDate = Jan(1);
    w.EndDate = Feb(28);
    w.UpdateTitle();
    w.Build();
    ASSERT_TRUE(w.GridVisible());
    // The documents are followed by list number here, not by invoice number.
    const std::vector<int32_t> listed = ShownInvoices(w, "Lista");
    // 23 documents for the invoices 9002 to 9024 and nine from the 5101 to 5112 range.
    EXPECT_EQ(listed.size(), 32u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 5106), 0) << "processed";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 5107), 1) << "still being invoiced";
    EXPECT_EQ(testsupport::ReadShownGrid(*w.GridForm->DBGrid).Cells("Val."),
              std::vector<std::string>(32, "EUR"));
    EXPECT_EQ(w.FooterText("LISTA"), "Yhteensä");
    // Ordered from 1.1. to 28.2. (invoiced two days later): 9002..9024 with nets 110 + ... + 330
    // = 5060 and margins 21 + ... + 43 = 736; 5101 -500, 5102 925.03 (as above), 5103 1100, 5104 0,
    // 5105 100, 5107 400, 5108 200, 5110 50, 5112 250 = 2525.03 with margins -100 + 150 + 250 + 30
    // + 10 + 80 + 40 + 5 + 50 = 515.
    ExpectFooter(w, "7585,03", "1251,00");
    testsupport::SaveScreenshot(w, "TUIR3Myynmyynti.png");

    // The level is changed with the window already open, so the right has to be checked at the
    // moment of the click.
    CKVL3Istunto::Current().User().Level = 1;
    w.MenuTLaaja->Click();
    EXPECT_EQ(company_.MessageTexts(), (std::vector<std::string>{"Ei käyttöoikeuksia."}));
    EXPECT_TRUE(WrittenCsvFiles().empty());

    CKVL3Istunto::Current().User().Level = 0;
    // The export is expected to follow this range, so the list shown is read first and compared
    // with the file afterwards.
    ChooseGroups(w, "2", "300");
    const std::vector<int32_t> shown = ShownInvoices(w, "Lista");
    w.MenuTLaaja->Click();
    const std::set<std::string> files = WrittenCsvFiles();
    // Also guards the use of files.begin() below, which needs at least one file.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::filesystem::path(*files.begin()).filename().string().rfind("Myynti_Laaja_Csv_", 0), 0u);
    std::ifstream in(*files.begin(), std::ios::binary);
    std::string line;
    std::getline(in, line);  // the header line
    std::vector<int32_t> blocks;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, ';');) cells.push_back(cell);
        // Makes sure that the list number at index 23 exists before it is read.
        ASSERT_GT(cells.size(), 23u) << line;
        const int32_t list = std::stoi(cells[23]);
        // Folds successive lines with the same list number into one entry: 5103, 5103, 5105
        // becomes 5103, 5105. A document split into two places would appear twice and fail the
        // comparison.
        if (blocks.empty() || blocks.back() != list) blocks.push_back(list);
    }
    EXPECT_EQ(blocks, shown) << "one block per listed document, in the report's order and filter";
    // The one message is still the refusal at level 1; the successful export added none.
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    // With its controls left disabled, the table would no longer update the grid after the export.
    EXPECT_FALSE(w.Module->KVLTable->ControlsDisabled());
}

}  // namespace tuir3myynlaskutus_test
