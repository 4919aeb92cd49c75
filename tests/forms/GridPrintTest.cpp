// Printing, previewing and exporting a grid: the PDF shows the title, the rows and the
// totals, the workbook reads back with the grid's cells, and the grid keeps its record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPrinterInfo>
#include <QTimer>
#include <map>
#include <memory>
#include <regex>

#include "common/Ckvl4struc.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/TKVL3Rapprn.h"
#include "forms/TPrintChoiceDialog.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/WindowDriver.h"
#include "platform/vcl/MemoryDataSet.h"
#include "platform/vcl/NumericFields.h"
#include "support/TempDir.h"
#include "support/WorkbookCells.h"

using namespace ui;

namespace grid_print_test {

using testsupport::ReadXlsxCells;

struct Product {
    int number;
    const char* name;
    double quantity;
    double price;
};
// The quantities add up to 149.5, and to 49.5 without the last product; the expected totals below
// are these sums, so a change here must be carried into them.
const std::vector<Product> kProducts = {
    {101, "Ruuvi", 12, 0.25},
    {102, "Mutteri", 30, 0.10},
    {103, "Aluslevy", 7.5, 0.05},
    {104, "Naula", 100, 0.02},
};

// A list window's grid over a few products: number, name, quantity, a hidden price.
class GridPrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The company name and VAT number are globals that the report prints. They are kept here
        // and put back in TearDown, so that later tests see their own values.
        savedCompany_ = CompanyName;
        savedVat_ = CompanyVatNumber;
        CompanyName = "Testiyhtiö Oy";
        CompanyVatNumber = "FI12345678";
        ds_.Define("NUMERO", vcl::ftInteger);
        ds_.Define("NIMI", vcl::ftString, 30);
        ds_.Define("MAARA", vcl::ftFloat);
        ds_.Define("HINTA", vcl::ftFloat);
        ds_.Open();
        for (const Product& p : kProducts) ds_.AppendRecord({p.number, p.name, p.quantity, p.price});
        source_.SetDataSet(&ds_);
        grid_ = new TDBGrid(&window_);
        grid_->AddColumn("NUMERO", "Numero", 60);
        grid_->AddColumn("NIMI", "Nimi", 160);
        // AddColumn returns the new column, so its format can be set on the spot. The format is
        // what turns 12 into "12,00" in the print.
        grid_->AddColumn("MAARA", "Määrä", 80).DisplayFormat = "0.00";
        // Hidden, but still the fourth column, so a request to total column 4 meets a column that
        // does not show.
        grid_->AddColumn("HINTA", "Hinta", 80).Visible = false;
        grid_->SetDataSource(&source_);
        grid_->LayoutChanged();
        window_.SetCaption("Tuotteet");
        // Leaves the cursor on a row that is neither first nor last, so output that walks through
        // the rows and forgets to return is noticed.
        ds_.SetRecNo(3);
    }
    void TearDown() override {
        CompanyName = savedCompany_;
        CompanyVatNumber = savedVat_;
    }
    // Adds a printer that writes PDFs into the test's directory.
    report::FilePrinter& AddFilePrinter() {
        auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
        // The plain pointer is taken before the printer moves into the registry, which owns it
        // from then on. The index is what the print dialog selects by.
        filePrinter_ = printer.get();
        printerIndex_ = report::Printers::Instance().Add(std::move(printer));
        return *filePrinter_;
    }
    ~GridPrintTest() override {
        // The registry outlives the test, so the printer is taken out before its directory
        // disappears. The pointer is null when the test added none.
        if (filePrinter_ != nullptr) report::Printers::Instance().Remove(*filePrinter_);
    }
    // Output moves through the grid's own data set. Afterwards the record, the live link to the
    // controls and the normal mouse cursor must all be back.
    void ExpectGridUnchanged() {
        EXPECT_EQ(ds_.RecNo(), 3);
        EXPECT_FALSE(ds_.ControlsDisabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    testsupport::TempDir dir_;
    // Members are destroyed in reverse order, so the window with its grid goes before the source,
    // and the source before the data set.
    testing_vcl::MemoryDataSet ds_;
    vcl::TDataSource source_;
    TForm window_;
    TDBGrid* grid_ = nullptr;
    report::FilePrinter* filePrinter_ = nullptr;
    int printerIndex_ = -1;

  private:
    std::string savedCompany_, savedVat_;
};

// The print dialog picks the file printer.
void ChooseFilePrinter(ScriptedDialogRunner& runner, int index, bool confirm) {
    // Index and choice are captured by value, because the script runs after this function has
    // returned.
    runner.Then([index, confirm](TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        EXPECT_EQ(dialog.Caption(), "Tulosta");
        dialog.SetPrinterIndex(index);
        (confirm ? dialog.ButtonOk : dialog.ButtonPer)->Click();
    });
}

TEST_F(GridPrintTest, PrintedWithTotalsThePdfShowsTitleRowsAndTotals) {
    REQUIRE_TOOL("pdftotext");
    AddFilePrinter();
    ScriptedDialogRunner runner;
    ChooseFilePrinter(runner, printerIndex_, true);
    TButton printButton(&window_, "Tulosta");
    // The tag of the sender picks the way of printing; this one goes through the print dialog that
    // the queued script answers.
    printButton.Tag = kPrintTagDialog;
    // Column 4 is hidden, 9 and -1 name no column at all.
    PrintSumReport(&window_, &printButton, *grid_, ds_, "Tuotteet varastossa", 3, 4, 9, -1, 0, 0,
                   "Varastoryhmä 1", 0, true);
    ExpectGridUnchanged();
    const auto pages = report_test::PdfPages(filePrinter_->PathFor("Tuotteet varastossa"));
    ASSERT_EQ(pages.size(), 1u);
    const std::string& text = pages[0];
    for (const char* expected : {"Testiyhtiö Oy", "Tuotteet varastossa", "Varastoryhmä 1", "VAT: FI12345678",
                                 "Numero", "Nimi", "Määrä", "Ruuvi", "Mutteri", "Aluslevy", "Naula", "12,00",
                                 "100,00", "Yhteensä", "149.50", "Sivu 1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The hidden column is neither printed nor summed.
    EXPECT_EQ(text.find("Hinta"), std::string::npos) << text;
    EXPECT_EQ(text.find("0,42"), std::string::npos) << text;
}

TEST_F(GridPrintTest, ExportedWorkbookReadsBackWithTheGridsCells) {
    // Callers name the file after the work directory with a backslash.
    const std::string name = dir_.Path() + "\\Tuotteet.xls";
    // The 3 asks for a total of the third column, the quantity; the zeros ask for none.
    ExportReportToExcel(&window_, nullptr, *grid_, ds_, "Tuotteet", 3, 0, 0, 0, 0, 0, "", name, false);
    ExpectGridUnchanged();
    // Workbooks are OOXML: "X.xls" is written as "X.xlsx".
    EXPECT_FALSE(std::filesystem::exists(dir_.File("Tuotteet.xls")));
    const auto cells = ReadXlsxCells(dir_.File("Tuotteet.xlsx"));
    // The title on the first row, the column titles under it.
    std::map<std::string, std::string> expected = {
        {"A1", "Tuotteet"}, {"A2", "Numero"}, {"B2", "Nimi"}, {"C2", "Määrä"}};
    for (size_t i = 0; i < kProducts.size(); ++i) {
        // Row 1 holds the title and row 2 the column titles, so product 0 is on row 3, product 3
        // on row 6 and the total on row 7.
        const std::string row = std::to_string(i + 3);
        expected["A" + row] = std::to_string(kProducts[i].number);
        expected["B" + row] = kProducts[i].name;
        // A stream writes 7.5 as "7.5" and 12 as "12", as the cells hold them; std::to_string
        // would give "7.500000".
        std::ostringstream quantity;
        quantity << kProducts[i].quantity;
        expected["C" + row] = quantity.str();
    }
    expected["A7"] = "Yhteensä";
    expected["C7"] = "149.5";
    // Compares the whole sheet, so a stray cell, such as one of the hidden price column, fails as
    // well.
    EXPECT_EQ(cells, expected);

    // Exporting again over the same name asks nothing and writes the file anew.
    RecordingPrompter prompter;
    // From here on this prompter receives the program's messages, so a question about overwriting
    // would appear in its list.
    ScopedPrompter scoped(prompter);
    // Drops the last product, whose quantity is 100, so the new total of 49.5 can only come from a
    // fresh export.
    ds_.Last();
    ds_.Delete();
    ds_.SetRecNo(3);
    ExportReportToExcel(&window_, nullptr, *grid_, ds_, "Tuotteet", 3, 0, 0, 0, 0, 0, "Varastoryhmä 1", name,
                        false);
    EXPECT_TRUE(prompter.Messages().empty());
    // A subtitle takes the second row, above the column titles.
    const auto again = ReadXlsxCells(dir_.File("Tuotteet.xlsx"));
    EXPECT_EQ(again.at("A1"), "Tuotteet");
    EXPECT_EQ(again.at("A2"), "Varastoryhmä 1");
    // The subtitle stands alone on its row. An empty B2 also shows that the column title of the
    // first export is gone.
    EXPECT_EQ(again.count("B2"), 0u);
    EXPECT_EQ(again.at("A3"), "Numero");
    // Still row 7: the subtitle pushed everything down by one and the deleted product took one row
    // away.
    EXPECT_EQ(again.at("A7"), "Yhteensä");
    EXPECT_EQ(again.at("C7"), "49.5");
}

TEST_F(GridPrintTest, TheSendersTagChoosesPreviewDialogOrDirectPrint) {
    AddFilePrinter();
    TMainMenu menu(&window_);
    TMenuItem* file = menu.Add("&Tiedosto");
    TMenuItem* preview = file->Add("&Esikatselu");
    preview->Tag = kPrintTagPreview;
    TMenuItem* print = file->Add("&Tulosta", QKeySequence(Qt::CTRL | Qt::Key_P));
    print->Tag = kPrintTagDialog;
    TToolBar bar(&window_);
    TToolButton* tool = bar.AddButton(1, "Tulosta");
    std::vector<int> tags;
    // TPrintSender finds the tag from the sender, whether it is a menu item or a tool button. The
    // button was given no tag and reads as 0.
    auto handler = [&](QObject* sender) { tags.push_back(TPrintSender(sender).Tag); };
    preview->OnClick = handler;
    print->OnClick = handler;
    tool->OnClick = handler;
    preview->Click();
    print->Click();
    tool->Click();
    EXPECT_EQ(tags, (std::vector<int>{2, 1, 0}));

    // Preview: the pages show in the preview window; closing it prints nothing.
    int previewPages = 0;
    // PrintGridReport does not return while the preview is open, so the timer does the work from
    // inside its event loop: it looks for a visible preview, notes the page count and closes it.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<report::ReportPreview*>(w); p && p->isVisible()) {
                previewPages = p->PageCount();
                std::filesystem::create_directories(QUORV_SCREENSHOT_DIR);
                p->grab().save(QUORV_SCREENSHOT_DIR "/grid-print-preview.png", "PNG");
                p->reject();
            }
    });
    closer.start();
    PrintGridReport(&window_, preview, *grid_, ds_, 1, "Tuotteet", "", 0);
    closer.stop();
    EXPECT_EQ(previewPages, 1);
    // The file printer would have left a file under the report's title, so its absence shows that
    // nothing was printed.
    EXPECT_FALSE(std::filesystem::exists(filePrinter_->PathFor("Tuotteet")));
    ExpectGridUnchanged();

    // The dialog cancelled: nothing printed, nothing said.
    ScriptedDialogRunner runner;
    // False presses ButtonPer. The same runner then takes a second script that confirms, and only
    // that one may produce the file.
    ChooseFilePrinter(runner, printerIndex_, false);
    PrintGridReport(&window_, print, *grid_, ds_, 1, "Tuotteet", "", 0);
    EXPECT_FALSE(std::filesystem::exists(filePrinter_->PathFor("Tuotteet")));
    ChooseFilePrinter(runner, printerIndex_, true);
    PrintGridReport(&window_, print, *grid_, ds_, 1, "Tuotteet", "", 0);
    EXPECT_TRUE(std::filesystem::exists(filePrinter_->PathFor("Tuotteet")));
    EXPECT_EQ(runner.PendingScripts(), 0u);
    ExpectGridUnchanged();
}

TEST_F(GridPrintTest, AnEmptyGridExportsItsTitlesAndZeroTotals) {
    while (!ds_.IsEmpty()) ds_.Delete();
    const std::string name = dir_.File("Tyhja.xlsx");
    // Totals the number and the quantity. The first column then holds its own 0, where "Yhteensä"
    // stands in the other exports.
    ExportReportToExcel(&window_, nullptr, *grid_, ds_, "Tuotteet", 1, 3, 0, 0, 0, 0, "", name, false);
    // ExpectGridUnchanged does not fit here, since the emptied data set has no record 3 to return
    // to.
    EXPECT_FALSE(ds_.ControlsDisabled());
    const std::map<std::string, std::string> expected = {{"A1", "Tuotteet"}, {"A2", "Numero"}, {"B2", "Nimi"},
                                                         {"C2", "Määrä"},    {"A3", "0"},      {"C3", "0"}};
    EXPECT_EQ(ReadXlsxCells(name), expected);
}

TEST_F(GridPrintTest, AFailedOutputLeavesTheGridUsable) {
    // No such directory: the workbook cannot be written.
    EXPECT_THROW(ExportReportToExcel(&window_, nullptr, *grid_, ds_, "Tuotteet", 0, 0, 0, 0, 0, 0, "",
                                     dir_.File("puuttuu/Tuotteet.xls"), false),
                 report::EReportError);
    // The clean-up must happen on the way out of an exception too, not only after a finished
    // export.
    ExpectGridUnchanged();
    // Runs only where no default printer is set; elsewhere a direct print would go to a real
    // printer.
    if (QPrinterInfo::defaultPrinterName().isEmpty()) {
        // A direct print with no printer to go to.
        EXPECT_THROW(PrintGridReport(&window_, nullptr, *grid_, ds_, 1, "Tuotteet", "", 0),
                     report::EReportError);
        ExpectGridUnchanged();
    }
}

TEST_F(GridPrintTest, WideColumnsTurnThePageExceptForExport) {
    // Four visible columns of 260 make 1040 together, too wide for an upright page.
    grid_->ClearColumns();
    for (const char* field : {"NUMERO", "NIMI", "MAARA", "HINTA"}) grid_->AddColumn(field, field, 260);
    grid_->LayoutChanged();
    SRAPTULAsetus settings;
    struct Case {
        int exportMode;
        bool landscape;
        bool shrunk;
    };
    // For printing (0) the page turns and the columns are shrunk to fit. For export (1) the page
    // stays upright and the last column may run past its edge, since a sheet has no paper width to
    // keep.
    for (const Case c : {Case{0, true, true}, Case{1, false, false}}) {
        settings.ExportMode = c.exportMode;
        TKVL3Rapprn report(&window_, ds_, *grid_, settings);
        const auto& page = report.QuickRep().Page();
        EXPECT_EQ(page.Orientation == report::TPrinterOrientation::poLandscape, c.landscape);
        const auto& last = report.Columns().back();
        // The room between the margins; the small tolerance in the check below absorbs rounding in
        // the sums.
        const double printable = page.PaperWidth() - page.LeftMargin - page.RightMargin;
        EXPECT_EQ(last.Left + last.Width <= printable + 1e-9, c.shrunk) << c.exportMode;
    }
    // An empty extra header adds no line; a data font size of 0 keeps the settings' size.
    settings.ExportMode = 0;
    TKVL3Rapprn plain(&window_, ds_, *grid_, settings);
    EXPECT_EQ(plain.QuickRep().Bands()[0]->FindItem("lisaOts1"), nullptr);
}

TEST_F(GridPrintTest, DataRowHeightFollowsLinesPerRow) {
    SRAPTULAsetus settings;
    settings.DataFontSize = 10;  // 13 pixels + 4 a line
    for (int lines : {1, 2}) {
        settings.LinesPerRow = lines;
        TKVL3Rapprn report(&window_, ds_, *grid_, settings);
        // Picks the detail band by its place among the bands, so a band added before it would
        // shift this index.
        const report::TQRBand& detail = *report.QuickRep().Bands()[2];
        // One line gives 17 pixels and two give 34, converted to millimetres as the band keeps
        // them.
        EXPECT_NEAR(detail.Height(), report::PixelsToMm(17 * lines), 1e-9);
    }
}

}  // namespace grid_print_test
