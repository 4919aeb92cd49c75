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
#include "app/CKVL3Istunto.h"
#include "app/Ckvl3lib.h"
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
#include "reports/framework/TDR3Myynlaskutus.h"
#include "reports/framework/TDR3Myynmyynti.h"
#include "reports/framework/TUIP3Aikavali.h"
#include "reports/windows/TUIR3Myynlaskutus.h"
#include "reports/windows/TUIR3Myynmyynti.h"
#include "support/OpenpyxlRows.h"
#include "support/ReportWorkbook.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3myynlaskutus_test {

using namespace salesinvoicefixture;

size_t Occurrences(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

class InvoicingReportWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        AddCustomers(company_);
        documents_ = MakeDocuments();
        AddDocuments(documents_);
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        savedWorkDir_ = WorkDir;
        WorkDir = dir_.Path();
    }
    void TearDown() override {
        invoicing_.reset();
        sales_.reset();
        WorkDir = savedWorkDir_;
        CKVL3Istunto::Current().User().Level = 0;
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }

    void Activate(ui::TForm& w) {
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }
    void Key(ui::TForm& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Activate(w);
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr || target->window() != &w) target = &w;
        QTest::keyClick(target, key, modifiers);
    }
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
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }
    std::vector<int32_t> ShownInvoices(TDR3Raportti& report, const char* field = "LASKUNO") {
        std::vector<int32_t> shown;
        auto& t = *report.KVLTable;
        for (t.First(); !t.Eof(); t.Next()) shown.push_back(t.FieldByName(field)->AsInteger());
        t.First();
        return shown;
    }
    // The footer's totals against the rows shown.
    void ExpectFooterOfShownRows(TKVL3Rapoform& w, TDR3Raportti& report, bool freight) {
        double sales = 0, margin = 0, rahti = 0;
        for (const Row& row : Rows(report)) {
            sales += RoundTo(row.LASKUSUMMA, 2);
            margin += RoundTo(row.SUMMA1, 2);
            rahti += RoundTo(row.SUMMA3, 2);
        }
        EXPECT_EQ(w.FooterText("LASKUSUMMA"), FormatFixed(sales, 2));
        EXPECT_EQ(w.FooterText("SUMMA1"), FormatFixed(margin, 2));
        if (freight) {
            EXPECT_EQ(w.FooterText("SUMMA3"), FormatFixed(rahti, 2));
        }
    }
    std::set<std::string> WrittenCsvFiles() const {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
            if (entry.path().extension() == ".csv") files.insert(entry.path().string());
        return files;
    }

    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"sales-reports"};
    std::vector<Document> documents_;
    ui::TForm owner_;
    std::unique_ptr<TUIR3Myynlaskutus> invoicing_;
    std::unique_ptr<TUIR3Myynmyynti> sales_;
    report::FilePrinter* printer_ = nullptr;
    std::string savedWorkDir_;
};

const std::vector<int32_t> kJanuaryInvoices = {9001, 9002, 9003, 9004, 9005, 9006, 9007, 9008,
                                               9009, 9010, 9011, 9012, 9101, 9103, 9110};

TEST_F(InvoicingReportWindow, AMonthThenAGroupRangeNarrowTheRowsAndTheFooterFollows) {
    invoicing_.reset(ui::CreateForm<TUIR3Myynlaskutus>(&owner_));
    auto& w = *invoicing_;
    EXPECT_EQ(w.Caption(), "Laskutusraportti : ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP45");
    Key(w, Qt::Key_F2);
    EXPECT_FALSE(w.GridVisible()) << "no period, no build";

    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& d = dynamic_cast<TUIP3Aikavali&>(form);
        d.EditAlku->setText("010125");
        d.EditLoppu->setText("310125");
        d.ButtonOk->Click();
    });
    Key(w, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(w.Caption(), "Laskutusraportti :  1.1.2025 - 31.1.2025");
    EXPECT_FALSE(w.GridVisible());
    Key(w, Qt::Key_F2);
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(ShownInvoices(*w.Module), kJanuaryInvoices);
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 10);
    EXPECT_EQ(w.FooterText("LASKUNO"), "Yhteensä");
    ExpectFooterOfShownRows(w, *w.Module, true);
    EXPECT_TRUE(w.MenuTTulosta->Enabled());

    // Margin percents as the grid shows them: without freight, 0 for no sales.
    const std::vector<Row> rows = Rows(*w.Module);
    std::map<int32_t, std::string> percents;
    auto& t = *w.Module->KVLTable;
    for (t.First(); !t.Eof(); t.Next())
        percents[t.FieldByName("LASKUNO")->AsInteger()] = t.FieldByName("SUMMA2")->DisplayText();
    EXPECT_EQ(percents[9103], "25,0");
    EXPECT_EQ(percents[9101], "-20,0");
    EXPECT_EQ(percents[9001], "22,2");
    // The grid grew while the build held its controls: every row it shows is read.
    const std::vector<int32_t> shown = ShownInvoices(*w.Module);
    for (int r = 0; r < std::min<int>(int(shown.size()), w.GridForm->DBGrid->VisibleRowCount()); ++r)
        EXPECT_EQ(w.GridForm->DBGrid->CellText(r, 0), std::to_string(shown[size_t(r)])) << r;
    testsupport::SaveScreenshot(w, "TUIR3Myynlaskutus.png");

    ChooseGroups(w, "2", "300");
    EXPECT_EQ(w.Groups.NumRyhmasta->text(), "2");
    EXPECT_EQ(w.Groups.NumRyhmaan->text(), "300");
    EXPECT_EQ(ShownInvoices(*w.Module), (std::vector<int32_t>{9003, 9004, 9009, 9010, 9103}))
        << "the group 300 is compared by its whole code";
    ExpectFooterOfShownRows(w, *w.Module, true);

    ChooseGroups(w, "2", "2");
    EXPECT_EQ(ShownInvoices(*w.Module), (std::vector<int32_t>{9003, 9009, 9103}));
    ExpectFooterOfShownRows(w, *w.Module, true);

    ChooseGroups(w, "", "");
    EXPECT_EQ(w.Groups.NumRyhmasta->text(), "");
    EXPECT_EQ(ShownInvoices(*w.Module), kJanuaryInvoices);
    ExpectFooterOfShownRows(w, *w.Module, true);

    // A build keeps the range and applies it to the new rows.
    ChooseGroups(w, "300", "");
    w.EndDate = Feb(28);
    w.UpdateTitle();
    w.Build();
    EXPECT_EQ(ShownInvoices(*w.Module), (std::vector<int32_t>{9004, 9010, 9016, 9022, 9102}));
    ExpectFooterOfShownRows(w, *w.Module, true);
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(InvoicingReportWindow, ThePrintAndTheWorkbookCarryEveryInvoiceOnceAndTheTotals) {
    REQUIRE_TOOL("pdftotext");
    invoicing_.reset(ui::CreateForm<TUIR3Myynlaskutus>(&owner_));
    auto& w = *invoicing_;
    w.StartDate = Jan(1);
    w.EndDate = Jan(31);
    w.UpdateTitle();
    w.Build();
    ASSERT_EQ(ShownInvoices(*w.Module), kJanuaryInvoices);

    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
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
    EXPECT_NE(text.find(FormatFixed(w.Module->Total1, 2)), std::string::npos) << text;
    EXPECT_NE(text.find(FormatFixed(w.Module->Total2, 2)), std::string::npos) << text;

    w.MenuTSahkoinen->Click();
    const std::string book = dir_.File("Laskutusraportti.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::string python = testsupport::OpenpyxlPython();
    const std::vector<std::string> sheet =
        testsupport::OpenpyxlRows(python, book, dir_.Path(), testsupport::OpenpyxlNumbers::TwoDecimals);
    EXPECT_EQ(testsupport::SplitTitleLines(sheet, 2).Titles,
              (std::vector<std::string>{w.Caption(), "Aikavälillä : 1.1.2025 - 31.1.2025"}));
    // Each report row stands as one sheet row: invoice number, date, salesperson,
    // customer, name, sales, margin.
    for (const Row& row : Rows(*w.Module)) {
        const std::string start = std::to_string(row.LASKUNO) + ".00|";
        int found = 0;
        for (const std::string& line : sheet)
            if (line.rfind(start, 0) == 0) {
                ++found;
                EXPECT_NE(line.find("|" + row.NIMI + "|"), std::string::npos) << line;
                EXPECT_NE(line.find("|" + FormatFixed(row.LASKUSUMMA, 2) + "|"), std::string::npos) << line;
                EXPECT_NE(line.find("|" + FormatFixed(row.SUMMA1, 2) + "|"), std::string::npos) << line;
            }
        EXPECT_EQ(found, 1) << row.LASKUNO;
    }
}

TEST_F(InvoicingReportWindow, TheSalesReportListsEveryPhaseButProcessedAndWritesTheWideCsvForLevelZeroOnly) {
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
    const std::vector<int32_t> listed = ShownInvoices(*w.Module, "LISTA");
    EXPECT_EQ(listed.size(), 32u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 5106), 0) << "processed";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 5107), 1) << "still being invoiced";
    for (const Row& row : Rows(*w.Module)) EXPECT_EQ(row.VALUUTTA, "EUR") << row.LISTA;
    EXPECT_EQ(w.FooterText("LISTA"), "Yhteensä");
    ExpectFooterOfShownRows(w, *w.Module, false);
    testsupport::SaveScreenshot(w, "TUIR3Myynmyynti.png");

    CKVL3Istunto::Current().User().Level = 1;
    w.MenuTLaaja->Click();
    EXPECT_EQ(company_.MessageTexts(), (std::vector<std::string>{"Ei käyttöoikeuksia."}));
    EXPECT_TRUE(WrittenCsvFiles().empty());

    CKVL3Istunto::Current().User().Level = 0;
    ChooseGroups(w, "2", "300");
    const std::vector<int32_t> shown = ShownInvoices(*w.Module, "LISTA");
    w.MenuTLaaja->Click();
    const std::set<std::string> files = WrittenCsvFiles();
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
        ASSERT_GT(cells.size(), 23u) << line;
        const int32_t list = std::stoi(cells[23]);
        if (blocks.empty() || blocks.back() != list) blocks.push_back(list);
    }
    EXPECT_EQ(blocks, shown) << "one block per listed document, in the report's order and filter";
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_FALSE(w.Module->KVLTable->ControlsDisabled());
}

}  // namespace tuir3myynlaskutus_test
