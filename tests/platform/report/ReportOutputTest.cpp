/*
 * Runs one sample document through the RTF, workbook, preview and printer outputs and reads the
 * results back. Document builds the report and its rows, and the tests then export, preview or
 * print it and compare files or recorded jobs with numbers that follow from its layout. The
 * printer list, its default printer, the PDF folder and the written-file notice are shared by the
 * whole process, so tests that change them have to undo it before they end. Preview blocks while
 * the window is open, so its callback is queued before the call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/report/PreviewTestSupport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/report/RtfTestReader.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/TableRowSource.h"
#include "support/TempDir.h"
#include "support/WorkbookCells.h"

using namespace report;

namespace {

using report_test::ReadRtf;
using report_test::RtfContent;
using report_test::WhenPreviewShows;
using testsupport::ReadXlsxCells;

// A three-page document: a header with a title, a picture and a right-aligned
// label, a line per row with a name and an amount, a footer.
struct Document {
    // The report is handed the address of rows, so the two have to live together. The tests build
    // a Document in place and don't copy it.
    TQuickRep report{"Tuloste"};
    TableRowSource rows;
    explicit Document(int count) {
        ui_test::EnsureApplication();
        rows.AddColumn("NIMI");
        rows.AddColumn("SUMMA", "0.00");
        // Adding 1000 and dropping the first digit pads the number to three places: 7 becomes
        // 1007, then Rivi007. This holds up to 999 rows. The amount is half the row number, so row
        // 100 has 50.
        for (int i = 1; i <= count; ++i) rows.AddRow({"Rivi" + std::to_string(1000 + i).substr(1), i * 0.5});
        report.SetTitle("Quorv lasku");
        report.SetDataSet(&rows);
        TQRBand& header = report.AddBand(TQRBandType::rbPageHeader, "BandHeader");
        header.SetHeight(30);
        TQRLabel& title = header.Add<TQRLabel>("HOtLomake");
        // Braces delimit groups in RTF and the letters are outside ASCII, so this caption comes
        // back whole only if the writer escapes both.
        title.SetCaption("LÄHETE ÅÖ {1}");
        title.SetFont(TFont{"Arial", 14, true});
        TQRLabel& right = header.Add<TQRLabel>("HOtSivu");
        // With auto-size on, the width would follow the caption. The fixed 90 mm box is what the
        // frame check in the RTF test relies on.
        right.SetAutoSize(false);
        right.SetAlignment(report::TAlignment::taRightJustify);
        right.SetBounds(100, 10, 90, 5);
        right.SetCaption("Sivu");
        QImage logo(20, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        TQRImage& image = header.Add<TQRImage>("ImageLogo");
        image.SetBounds(170, 0, 8.5, 8.5);
        image.SetStretch(true);
        image.SetPicture(logo);
        TQRShape& line = header.Add<TQRShape>("HOtViiva1");
        line.SetShape(TShapeType::qrsHorLine);
        line.SetBounds(0, 25, 190, 1);
        TQRBand& detail = report.AddBand(TQRBandType::rbDetail, "BandData");
        detail.SetHeight(5);
        detail.Add<TQRDBText>("RD1").SetDataField("NIMI");
        TQRDBText& amount = detail.Add<TQRDBText>("RD2");
        amount.SetDataField("SUMMA");
        amount.SetAutoSize(false);
        amount.SetBounds(150, 0, 40, 5);
        amount.SetAlignment(report::TAlignment::taRightJustify);
        report.AddBand(TQRBandType::rbPageFooter, "BandFooter").SetHeight(20);
    }
};

}  // namespace

TEST(ReportOutput, RtfHasOneSectionPerPageWithPositionedTextsAndPictures) {
    testsupport::TempDir dir;
    Document d(100);
    const std::string path = dir.File("lasku.rtf");
    d.report.ExportToRtf(path);
    const RtfContent rtf = ReadRtf(testsupport::ReadAll(path));
    ASSERT_TRUE(rtf.Balanced);
    EXPECT_EQ(rtf.Fonts, std::vector<std::string>{"Arial"});
    ASSERT_EQ(rtf.Sections.size(), 3u);
    // One logo for each of the three page headers.
    EXPECT_EQ(rtf.Pictures, 3);
    std::map<std::string, int> seen;
    for (const auto& section : rtf.Sections) {
        EXPECT_EQ(std::count(section.begin(), section.end(), "LÄHETE ÅÖ {1}"), 1);
        for (const auto& text : section) ++seen[text];
    }
    // Exactly one of each: a row lost or repeated at a page break would show here.
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(seen["Rivi" + std::to_string(1000 + i).substr(1)], 1) << i;
    EXPECT_EQ(seen["50,00"], 1);
    // The right-aligned label: a frame at 10 mm + 100 mm from the left edge, 90 mm wide.
    bool found = false;
    // Positions are in twips, 1440 to the inch. 110 mm gives 6236, the 90 mm width gives 5102, and
    // 1134 is 20 mm down: the 10 mm margin plus the label's top of 10. The amounts are
    // right-aligned as well, so \qr alone would not single out this label.
    for (size_t i = 0; i < rtf.Frames.size(); ++i) {
        if (rtf.Frames[i].find("\\qr") == std::string::npos) continue;
        if (rtf.Frames[i].find("\\phpg\\posx6236\\pvpg\\posy1134\\absw5102") != std::string::npos)
            found = true;
    }
    EXPECT_TRUE(found);
    // The first frame is the title, the first item added to the header and the bold one.
    EXPECT_NE(rtf.Frames[0].find("\\b"), std::string::npos);
}

TEST(ReportOutput, WorkbookHasOneRowPerDetailWithItsItemsAsColumns) {
    testsupport::TempDir dir;
    Document d(100);
    const std::string path = dir.File("lista.xlsx");
    d.report.ExportToXlsx(path);
    const auto cells = ReadXlsxCells(path);
    // 100 rows of two items. The header's texts are absent because that band is not marked as a
    // sheet row.
    EXPECT_EQ(cells.size(), 200u);
    EXPECT_EQ(cells.at("A1"), "Rivi001");
    EXPECT_EQ(cells.at("B1"), "0.5");  // numbers stay numbers
    EXPECT_EQ(cells.at("A100"), "Rivi100");
    EXPECT_EQ(cells.at("B100"), "50");
    EXPECT_EQ(cells.count("C1"), 0u);
}

TEST(ReportOutput, WorkbookPutsSheetRowBandsAroundTheDetailRows) {
    testsupport::TempDir dir;
    Document d(100);
    TQRBand& titles = d.report.AddBand(TQRBandType::rbPageHeader, "BandOtsikot");
    titles.SetHeight(6);
    titles.SetSheetRow(true);
    // The amount title is added before the name title but stands further right. It must still land
    // in column B, which shows that columns go by position and not by the order of adding.
    TQRLabel& amount = titles.Add<TQRLabel>("LSumma");
    amount.SetCaption("Summa");
    amount.SetLeft(120);
    TQRLabel& name = titles.Add<TQRLabel>("LNimi");
    name.SetCaption("Nimi");
    TQRBand& summary = d.report.AddBand(TQRBandType::rbSummary, "BandSumma");
    summary.SetHeight(6);
    summary.SetSheetRow(true);
    summary.Add<TQRLabel>("LYhteensa").SetCaption("Yhteensä");
    const std::string path = dir.File("lista.xlsx");
    d.report.ExportToXlsx(path);
    // With a single page the check that the titles come once would prove nothing.
    ASSERT_GT(d.report.PageCount(), 1);
    const auto cells = ReadXlsxCells(path);
    // 200 detail cells, two titles and one summary text. The titles take row 1, so the details
    // fill rows 2 to 101 and the summary lands on row 102.
    EXPECT_EQ(cells.size(), 203u);  // the titles once, not once a page
    EXPECT_EQ(cells.at("A1"), "Nimi");
    EXPECT_EQ(cells.at("B1"), "Summa");
    EXPECT_EQ(cells.at("A2"), "Rivi001");
    EXPECT_EQ(cells.at("B101"), "50");
    EXPECT_EQ(cells.at("A102"), "Yhteensä");
}

TEST(ReportOutput, OutputsThatCannotBeWrittenRaiseFinnishErrors) {
    testsupport::TempDir dir;
    Document d(3);
    // The folder puuttuu is not created, so opening a file in it fails for each of the three
    // formats.
    const std::string missing = dir.File("puuttuu/x");
    EXPECT_THROW(d.report.ExportToPdf(missing + ".pdf"), EReportError);
    EXPECT_THROW(d.report.ExportToRtf(missing + ".rtf"), EReportError);
    EXPECT_THROW(d.report.ExportToXlsx(missing + ".xlsx"), EReportError);
    // An index past the end of the list must raise an error and not fall back to another printer.
    d.report.SetPrinterIndex(Printers::Instance().Count() + 5);
    EXPECT_THROW(d.report.Print(), EReportError);
}

TEST(ReportOutput, PreviewPrintsOnlyWhenTulostaIsPressed) {
    report_test::RecorderFixture printer;
    Document d(100);
    d.report.SetPrinterIndex(printer.index);
    int afterPrint = 0;
    d.report.OnAfterPrint = [&](TQuickRep&) { ++afterPrint; };

    int pages = 0, shownAfterNext = -1;
    // Has to be set up before Preview is called: the timer fires inside the preview's own event
    // loop. The locals captured by reference are still alive then, because Preview returns only
    // after the window has closed.
    WhenPreviewShows([&](ReportPreview& preview) {
        pages = preview.PageCount();
        // Pages count from zero. The preview opens on page 0, so one step on gives 1.
        preview.ShowPage(preview.CurrentPage() + 1);
        shownAfterNext = preview.CurrentPage();
        preview.SetZoom(100);
        preview.PrintButton()->click();
    });
    EXPECT_TRUE(d.report.Preview());
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(shownAfterNext, 1);
    ASSERT_EQ(printer.recorder->Jobs().size(), 1u);
    EXPECT_EQ(printer.recorder->Jobs()[0].Title, "Quorv lasku");
    EXPECT_EQ(afterPrint, 1);

    // Closing without printing returns false, adds no job and does not run OnAfterPrint, so both
    // counts stay at one.
    WhenPreviewShows([](ReportPreview& preview) { preview.reject(); });
    EXPECT_FALSE(d.report.Preview());
    EXPECT_EQ(printer.recorder->Jobs().size(), 1u);
    EXPECT_EQ(afterPrint, 1);
}

TEST(ReportOutput, PrintersByExactNameAndTheFilePrinter) {
    REQUIRE_TOOL("pdftotext");
    testsupport::TempDir dir;
    Printers& printers = Printers::Instance();
    auto owned = std::make_unique<FilePrinter>("Sähköinen PDF", dir.Path());
    // Taken before the pointer is moved into the list. Moving a unique_ptr does not move the
    // printer itself, so the reference stays good until the printer is removed.
    FilePrinter& file = *owned;
    const int index = printers.Add(std::move(owned));
    EXPECT_EQ(printers.IndexOf("Sähköinen PDF"), index);
    // The lookup is case-sensitive, unlike the one for field names.
    EXPECT_EQ(printers.IndexOf("sähköinen pdf"), -1);
    EXPECT_EQ(printers.IndexOf("Ei ole"), -1);
    EXPECT_EQ(printers.Names().at(static_cast<size_t>(index)), "Sähköinen PDF");

    Document d(3);
    d.report.SetPrinterIndex(index);
    d.report.SetTitle("Order_1234");
    d.report.Print();
    const std::string pdf = dir.File("Order_1234.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(report_test::Run("pdftotext " + report_test::Quote(pdf) + " -").find("Rivi003"),
              std::string::npos);

    // A title never leads the file out of its directory.
    EXPECT_EQ(file.PathFor("../../etc/x"), dir.File(".._.._etc_x.pdf"));
    // Two dots alone get a leading underscore, then .pdf: "_" + ".." + ".pdf". Slashes and the
    // line break each become an underscore.
    EXPECT_EQ(file.PathFor(".."), dir.File("_...pdf"));
    EXPECT_EQ(file.PathFor("a\nb"), dir.File("a_b.pdf"));
    // The list outlives this test and the temporary folder, so a printer that writes into that
    // folder has to go.
    printers.Remove(file);
}

// The PDF file printer stands in every printer list, writes into the folder it
// is pointed at without overwriting an earlier file, tells each path, and is
// the default printer of a machine that has no system printer.
TEST(ReportOutput, ThePdfFilePrinterIsListedWritesNewFilesAndTellsWhere) {
    REQUIRE_TOOL("pdftotext");
    testsupport::TempDir dir;
    Printers& printers = Printers::Instance();
    const int index = printers.IndexOf(kPdfPrinterName);
    ASSERT_GE(index, 0);
    EXPECT_EQ(std::string(kPdfPrinterName), "PDF-tiedosto");
    std::vector<std::string> told;
    SetWrittenFileNotice([&](const std::string& path) { told.push_back(path); });
    std::string folder;
    // The folder is asked for at print time, so assigning to the variable later is enough to
    // redirect the next print.
    printers.SetPdfDirectory([&] { return folder; });

    Document d(3);
    d.report.SetPrinterIndex(index);
    d.report.SetTitle("Lasku 12");
    // No folder, and a folder that is not there: a Finnish error and no file.
    for (const std::string& missing : {std::string(), dir.File("ei-ole")}) {
        folder = missing;
        try {
            d.report.Print();
            // Records the failure without leaving the test, so the second folder is tried and the
            // callbacks are still reset at the end.
            ADD_FAILURE() << "printed into " << missing;
        } catch (const EReportError& e) {
            EXPECT_NE(std::string(e.what()).find("kansio"), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(told.empty());
    folder = dir.Path();
    d.report.Print();
    d.report.Print();
    // The second print has the same title and gets " (2)" before the extension, leaving the first
    // file as it was.
    EXPECT_EQ(told, (std::vector<std::string>{dir.File("Lasku 12.pdf"), dir.File("Lasku 12 (2).pdf")}));
    for (const std::string& pdf : told)
        EXPECT_NE(report_test::Run("pdftotext " + report_test::Quote(pdf) + " -").find("Rivi003"),
                  std::string::npos);

    // A machine without a system printer prints on the PDF printer by default.
    if (QPrinterInfo::defaultPrinterName().isEmpty()) {
        d.report.SetPrinterIndex(-1);
        d.report.SetTitle("Oletus");
        EXPECT_NO_THROW(d.report.Print());
        EXPECT_EQ(told.back(), dir.File("Oletus.pdf"));
    }
    // It cannot be taken off the list.
    printers.Remove(printers.PdfPrinter());
    EXPECT_EQ(printers.IndexOf(kPdfPrinterName), index);
    // Both callbacks hold references to locals of this test, so they are cleared before those go
    // out of scope.
    SetWrittenFileNotice(nullptr);
    printers.SetPdfDirectory(nullptr);
}

TEST(ReportOutput, APrinterOfTheListCanStandInForTheDefaultPrinter) {
    Printers& printers = Printers::Instance();
    // The name of the default printer, empty when the system has none.
    auto defaultName = [&printers]() -> std::string {
        // Index -1 stands for the default printer, and At throws when there is none. The empty
        // name lets the later checks run on machines with and without a system printer.
        try {
            return printers.At(-1).Name();
        } catch (const EReportError&) {
            return "";
        }
    };
    report_test::RecorderFixture printer;
    Document d(3);
    // The report's own index stays -1 throughout, so the job reaches the recorder only through the
    // changed default.
    ASSERT_EQ(d.report.PrinterIndex(), -1) << "a report prints on the default printer";
    printers.SetDefault(printer.recorder);
    d.report.Print();
    ASSERT_EQ(printer.recorder->Jobs().size(), 1u);
    EXPECT_EQ(printer.recorder->Jobs()[0].Title, "Quorv lasku");

    // Never added to the list, which is what makes SetDefault refuse it.
    RecordingPrinter stray("Luettelon ulkopuolinen");
    EXPECT_THROW(printers.SetDefault(&stray), EReportError);
    // Compares addresses, so another printer of the same name would not pass.
    EXPECT_EQ(&printers.At(-1), printer.recorder) << "a refused default changes nothing";

    printers.SetDefault(nullptr);
    EXPECT_NE(defaultName(), "Testitulostin") << "the system's default is back";

    // A default that is removed leaves no printer behind it.
    auto owned = std::make_unique<RecordingPrinter>("Poistuva oletus");
    // Serves to name the printer to SetDefault and Remove once the list owns it, and is not used
    // after the removal.
    const RecordingPrinter& leaving = *owned;
    printers.Add(std::move(owned));
    printers.SetDefault(&leaving);
    EXPECT_EQ(defaultName(), "Poistuva oletus");
    printers.Remove(leaving);
    EXPECT_NE(defaultName(), "Poistuva oletus");
}
