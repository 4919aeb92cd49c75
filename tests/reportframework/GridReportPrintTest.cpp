// A report table printed through the grid print: a 12-column grid over 300 rows
// to PDF, a 25-column grid that turns the page and wraps, and the workbook
// export read back with openpyxl.
#include <gtest/gtest.h>

#include <QFont>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/TestCompanyDatabase.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/TKVL3Rapprn.h"
#include "forms/TPrintChoiceDialog.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Raportti.h"
#include "support/OpenpyxlRows.h"
#include "support/ReportWorkbook.h"
#include "support/TempDir.h"

namespace {

// Writes one generated row per index into a scratch report table, binds a grid to that table and
// checks what printing and exporting the grid produce. SetUp leaves the table filled and the grid
// without chosen columns, so a test calls Columns first and then prints, builds a layout or
// exports. Total positions passed to those calls are grid column numbers counted from 1. The
// expected totals are recomputed by ExpectedTotal from formulas repeated in the tests, so a
// formula changed in SetUp must change there too.
constexpr int kRows = 300;

struct GridColumn {
    const char* field;
    const char* title;
};

// The order is part of the tests: LASKUSUMMA stands fifth and SUMMA4 tenth, the two positions
// passed as totals. Moving a column means changing those positions and the expected workbook
// lines.
const std::vector<GridColumn> kTwelve = {
    {"LISTA", "Lista"},      {"RIVI", "Rivi"},        {"NIMI", "Nimi"},    {"LASKUNO", "Laskuno"},
    {"LASKUSUMMA", "Summa"}, {"VALUUTTA", "Val"},     {"SUMMA1", "Määrä"}, {"SUMMA2", "Hinta"},
    {"SUMMA3", "Netto"},     {"SUMMA4", "Rivisumma"}, {"LUKU1", "Luku"},   {"TEKSTI1", "Teksti"},
};

class GridReportPrint : public ::testing::Test {
  protected:
    void SetUp() override {
        // CompanyName is global. It is saved before the first assertion because TearDown restores
        // it even when SetUp stops early.
        savedCompany_ = CompanyName;
        CompanyName = "Raporttiyhtiö Oy";
        ASSERT_TRUE(company_.Create({}));
        company_.Open();
        table_ = std::make_unique<TDR3Raportti>(nullptr);
        table_->Init("RAP905", 1);
        table_->Reset();
        // The scope object lives until SetUp returns, so it covers the inserts, the move to the
        // first row and the binding of the grid.
        TDR3Raportti::BuildScope build(*table_);
        for (int i = 1; i <= kRows; ++i) {
            DO3Raportti row(i);
            row.RIVI = 1;
            // Padding to three digits keeps one name from being part of another: "Rivi1" would
            // also be found inside "Rivi10" and "Rivi100", and the count of one per row would
            // fail.
            row.NIMI = "Rivi" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
            row.LASKUNO = 5000 + i;
            // Odd rows end in half a cent, such as 3.015 for row 3, so adding rounded rows can
            // differ from rounding the plain sum, which is 45375.75.
            row.LASKUSUMMA = i * 1.005;
            row.VALUUTTA = "EUR";
            row.SUMMA1 = i % 7;
            row.SUMMA2 = 2.5;
            row.SUMMA3 = 0.004;
            // Negative amounts in exact halves give a total of -22575, which checks the sign and,
            // in the workbook, a whole-number total.
            row.SUMMA4 = -i * 0.5;
            row.LUKU1 = i % 3;
            row.TEKSTI1 = "T";
            ASSERT_EQ(table_->Insert(&row), 0);
        }
        table_->KVLTable->First();
        source_.SetDataSet(table_->KVLTable.get());
        grid_ = new ui::TDBGrid(&window_);
        grid_->setFont(QFont("Arial", 10));
        grid_->SetDataSource(&source_);
        window_.SetCaption("Raportti");
    }
    // The printer list is a shared instance that outlives the fixture, while the printer writes
    // into this fixture's folder, so it is taken off the list here. Tests that print no PDF leave
    // printer_ null.
    void TearDown() override {
        CompanyName = savedCompany_;
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }

    // Replaces the grid's columns, giving each the same starting width. The print may still widen
    // a column to fit its title.
    void Columns(const std::vector<GridColumn>& columns, int width) {
        grid_->ClearColumns();
        for (const GridColumn& c : columns) grid_->AddColumn(c.field, c.title, width);
        grid_->LayoutChanged();
    }

    // Prints through the print dialog onto a printer that writes PDFs.
    std::string PrintToPdf(const std::string& title, int total1, int total2) {
        // The list takes ownership of the printer, so the plain pointer is kept before the move
        // for PathFor and TearDown. There is room for one printer, so a test calls this once.
        auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
        printer_ = printer.get();
        const int index = report::Printers::Instance().Add(std::move(printer));
        ui::ScriptedDialogRunner runner;
        // The script runs when PrintSumReport opens its dialog, and the index picks the printer
        // just added. The cast to a reference throws if another kind of form appears.
        runner.Then([index](ui::TForm& f) {
            auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
            dialog.SetPrinterIndex(index);
            dialog.ButtonOk->Click();
        });
        ui::TButton button(&window_, "Tulosta");
        button.Tag = kPrintTagDialog;
        PrintSumReport(&window_, &button, *grid_, *table_->KVLTable, title, total1, total2, 0, 0, 0, 0,
                       "Kaikki asiakkaat", 0, false);
        return printer_->PathFor(title);
    }

    // Rounds each row to cents before adding it. The parameter is a plain function pointer, so the
    // lambdas passed in can't capture anything.
    double ExpectedTotal(double (*value)(int)) {
        double total = 0;
        for (int i = 1; i <= kRows; ++i) total += RoundTo(value(i), 2);
        return total;
    }

    // Members are destroyed in reverse order: the window goes first, then the data source, the
    // table and at last the database they read from.
    datatest::TestCompanyDatabase company_;
    std::unique_ptr<TDR3Raportti> table_;
    testsupport::TempDir dir_{"grid-report"};
    vcl::TDataSource source_;
    ui::TForm window_;
    ui::TDBGrid* grid_ = nullptr;
    report::FilePrinter* printer_ = nullptr;
    std::string savedCompany_;
};

std::string TwoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2lf", value);
    return text;
}

TEST_F(GridReportPrint, TwelveColumnsOverThreeHundredRowsPrintInPortraitWithTotals) {
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdfinfo");
    // Narrow enough that the twelve, "Rivisumma" widened to its title, fit a portrait page.
    Columns(kTwelve, 50);
    const std::string pdf = PrintToPdf("Myyntiraportti", 5, 10);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string size = report_test::PdfInfoField(pdf, "Page size");
    EXPECT_NE(size.find("A4"), std::string::npos) << size;
    // The size text begins like "595 x 842 pts", and the first two numbers are enough to tell
    // portrait from landscape.
    double width = 0, height = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf", &width, &height), 2) << size;
    EXPECT_LT(width, height) << "portrait";

    const auto pages = report_test::PdfPages(pdf);
    // With a single page, the checks that headings repeat and that the total waits for the last
    // page would prove nothing.
    ASSERT_GT(pages.size(), 1u);
    std::string all;
    for (const std::string& page : pages) {
        for (const char* expected :
             {"Raporttiyhtiö Oy", "Myyntiraportti", "Kaikki asiakkaat", "Sivu", "Rivisumma"})
            EXPECT_NE(page.find(expected), std::string::npos) << expected;
        all += page;
    }
    // An exact count over the joined pages finds both a row lost at a page break and a row printed
    // twice.
    for (int i = 1; i <= kRows; ++i) {
        const std::string name = "Rivi" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
        EXPECT_EQ(report_test::Count(all, name), 1u) << name;
    }
    // One occurrence in the whole text, found again on the last page, means that no earlier page
    // carries a total line.
    EXPECT_EQ(report_test::Count(all, "Yhteensä"), 1u);
    const std::string& last = pages.back();
    EXPECT_NE(last.find("Yhteensä"), std::string::npos);
    // Grid columns 5 and 10: each row rounded to cents before it is added.
    const std::string total5 = TwoDecimals(ExpectedTotal([](int i) { return i * 1.005; }));
    const std::string total10 = TwoDecimals(ExpectedTotal([](int i) { return -i * 0.5; }));
    EXPECT_NE(last.find(total5), std::string::npos) << total5 << "\n" << last;
    EXPECT_NE(last.find(total10), std::string::npos) << total10 << "\n" << last;
}

// The report's margins hold on every page, and narrow columns still show their
// titles whole.
TEST_F(GridReportPrint, NoWordStandsInTheMarginsAndNarrowColumnsShowTheirTitlesWhole) {
    REQUIRE_TOOL("pdftotext");
    Columns(kTwelve, 30);
    const std::string pdf = PrintToPdf("Kapea raportti", 5, 10);
    // Offending words are gathered into one string, so a failure lists them all with their
    // positions in millimetres.
    std::string faults;
    const double k = report_test::kPointToMm;
    // 210 and 297 are the A4 portrait sides in millimetres. The 0.3 mm allowance applies at each
    // edge.
    for (const report_test::Word& w : report_test::PdfWords(pdf))
        if (w.xMin * k < ReportLeftMargin - 0.3 || w.xMax * k > 210 - ReportRightMargin + 0.3 ||
            w.yMin * k < ReportTopMargin - 0.3 || w.yMax * k > 297 - ReportBottomMargin + 0.3)
            faults += w.Text + " at " + std::to_string(w.xMin * k) + "," + std::to_string(w.yMin * k) + "\n";
    EXPECT_EQ(faults, "");

    // The same report is printed again to a recording printer, whose job lists the texts that were
    // cut; the word positions in the PDF do not tell that.
    report_test::RecorderFixture recorder;
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(recorder.index);
        dialog.ButtonOk->Click();
    });
    ui::TButton button(&window_, "Tulosta");
    button.Tag = kPrintTagDialog;
    PrintSumReport(&window_, &button, *grid_, *table_->KVLTable, "Kapea raportti", 5, 10, 0, 0, 0, 0,
                   "Kaikki asiakkaat", 0, false);
    ASSERT_EQ(recorder.recorder->Jobs().size(), 1u);
    std::string cut;
    // Cut row data is accepted in columns this narrow. A cut column title or a cut "Yhteensä"
    // counts as a fault.
    for (const std::string& text : recorder.recorder->Jobs()[0].CutTexts) {
        bool caption = text == "Yhteensä";
        for (const GridColumn& c : kTwelve) caption = caption || text == c.title;
        if (caption) cut += text + " ";
    }
    EXPECT_EQ(cut, "");
}

TEST_F(GridReportPrint, TwentyFiveColumnsTurnThePageWrapAndPrintFifteen) {
    std::vector<GridColumn> wide = kTwelve;
    const std::vector<GridColumn> more = {
        {"KERROIN", "Kerroin"}, {"ALVOSUUS", "Alv"}, {"SUMMA5", "Kate"},         {"SUMMA6", "Kate-%"},
        {"LUKU2", "Luku2"},     {"LUKU3", "Luku3"},  {"TEKSTI2", "T2"},          {"TEKSTI3", "T3"},
        {"TEKSTI4", "T4"},      {"PAIVA1", "Pvm"},   {"LASKUPAIVA", "Laskupvm"}, {"LASKUTUSKURSSI", "Kurssi"},
        {"NIMI", "Nimi2"}};
    // After the twelve come Kerroin, Alv and Kate as columns 13 to 15, so "Kate-%" is the first
    // one past the limit.
    wide.insert(wide.end(), more.begin(), more.end());
    ASSERT_EQ(wide.size(), 25u);
    Columns(wide, 90);

    SRAPTULAsetus settings;
    settings.Title = "Leveä raportti";
    // The layout is built without printing, which lets the column positions and line numbers be
    // read directly.
    TKVL3Rapprn layout(&window_, *table_->KVLTable, *grid_, settings);
    EXPECT_EQ(layout.Columns().size(), 15u);
    EXPECT_EQ(layout.QuickRep().Page().Orientation, report::TPrinterOrientation::poLandscape);
    EXPECT_EQ(layout.Lines(), 2);
    const auto& page = layout.QuickRep().Page();
    const double usable = page.PaperWidth() - page.LeftMargin - page.RightMargin;
    // The 1e-9 absorbs floating-point error for a column that ends exactly at the right margin.
    for (const auto& c : layout.Columns()) EXPECT_LE(c.Left + c.Width, usable + 1e-9) << c.Title;
    EXPECT_EQ(layout.Columns().front().Line, 0);
    EXPECT_EQ(layout.Columns().back().Line, 1);
    EXPECT_EQ(layout.Columns().back().Title, "Kate");

    // The single-line export keeps every printed column on one portrait line.
    settings.ExportMode = 1;
    TKVL3Rapprn oneLine(&window_, *table_->KVLTable, *grid_, settings);
    EXPECT_EQ(oneLine.Lines(), 1);
    EXPECT_EQ(oneLine.QuickRep().Page().Orientation, report::TPrinterOrientation::poPortrait);

    REQUIRE_TOOL("pdfinfo");
    const std::string pdf = PrintToPdf("Leveä raportti", 5, 0);
    double width = 0, height = 0;
    const std::string size = report_test::PdfInfoField(pdf, "Page size");
    ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf", &width, &height), 2) << size;
    EXPECT_GT(width, height) << "landscape";
    // The search below uses the full "Kate-%", because "Kate" alone is the title of the printed
    // fifteenth column.
    const std::string text = report_test::Run("pdftotext " + report_test::Quote(pdf) + " -");
    EXPECT_NE(text.find("Alv"), std::string::npos);
    EXPECT_EQ(text.find("Kate-%"), std::string::npos) << "the 16th column is not printed";
}

TEST_F(GridReportPrint, ExportedWorkbookReadsBackWithTitlesRowsAndTotalsOnOneLine) {
    const std::string python = testsupport::OpenpyxlPython();
    Columns(kTwelve, 55);
    // The name is given with a backslash and .xls, yet the workbook is expected in the same folder
    // as .xlsx.
    ExportReportToExcel(&window_, nullptr, *grid_, *table_->KVLTable, "Myyntiraportti", 5, 10, 0, 0, 0, 0,
                        "Kaikki asiakkaat", dir_.Path() + "\\Myyntiraportti.xls", false);
    const std::string path = dir_.File("Myyntiraportti.xlsx");
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::vector<std::string> rows =
        testsupport::OpenpyxlRows(python, path, dir_.Path(), testsupport::OpenpyxlNumbers::FloatsTwoDecimals);
    std::string out;
    for (const std::string& row : rows) out += row + "\n";
    const testsupport::ReportWorkbookRows sheet = testsupport::SplitTitleLines(rows, 2);
    EXPECT_EQ(sheet.Titles, (std::vector<std::string>{"Myyntiraportti", "Kaikki asiakkaat"}));
    const std::vector<std::string>& lines = sheet.Grid;
    // 302 lines: the column titles, 300 rows and the total line. Row i therefore stands at index
    // i.
    ASSERT_EQ(lines.size(), size_t(kRows + 2)) << out.substr(0, 400);
    EXPECT_EQ(lines.front(), "Lista|Rivi|Nimi|Laskuno|Summa|Val|Määrä|Hinta|Netto|Rivisumma|Luku|Teksti");
    EXPECT_EQ(lines[1].substr(0, 11), "1|1|Rivi001");
    EXPECT_EQ(lines[kRows].substr(0, 13), "300|1|Rivi300");
    // A whole number reads back as an integer.
    auto cell = [](double v) { return v == std::floor(v) ? std::to_string(int64_t(v)) : TwoDecimals(v); };
    const std::string total5 = cell(ExpectedTotal([](int i) { return i * 1.005; }));
    const std::string total10 = cell(ExpectedTotal([](int i) { return -i * 0.5; }));
    // Eleven bars separate twelve cells: the label is in the first, the totals in the fifth and
    // tenth, and the rest are empty.
    EXPECT_EQ(lines.back(), "Yhteensä||||" + total5 + "|||||" + total10 + "||");
}

}  // namespace
