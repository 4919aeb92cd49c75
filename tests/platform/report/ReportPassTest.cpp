/*
 * Checks the layout pass: which bands and items land on which page, where they stand, and in what
 * order the events run. Most tests build a report, call RunPass and look through the draw
 * operations of the resulting pages, while a few go on to a PDF, a page image or a recorded print
 * job. ListReport is the shared list with a header, rows and a footer. It needs two passes, since
 * its page caption shows the total: CountPages runs the first and stores the count, and the next
 * pass prints it. Lengths are in millimetres, and item positions count from the band's edge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/TableRowSource.h"
#include "support/TempDir.h"

using namespace report;

namespace {

// Keeps the order in which the pass drew the texts and leaves out shapes and pictures, so its size
// is the number of texts on the page.
std::vector<std::string> PageTexts(const PreparedPage& page) {
    std::vector<std::string> texts;
    for (const DrawOp& op : page.Ops)
        if (const auto* t = std::get_if<TextOp>(&op)) texts.push_back(t->Text);
    return texts;
}

// Matches the whole text of an item. A label that merely contains the text does not count.
bool PageHas(const PreparedPage& page, const std::string& text) {
    const auto texts = PageTexts(page);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Gives the first match, or null when there is none. The pointer leads into the page's own list,
// so the document has to outlive it.
const TextOp* FindText(const PreparedPage& page, const std::string& text) {
    for (const DrawOp& op : page.Ops)
        if (const auto* t = std::get_if<TextOp>(&op); t && t->Text == text) return t;
    return nullptr;
}

TableRowSource NumberedRows(const std::string& prefix, int count) {
    TableRowSource rows;
    rows.AddColumn("NIMI");
    rows.AddColumn("SUMMA", "0.00");
    for (int i = 1; i <= count; ++i) {
        std::string n = std::to_string(i);
        // Pads to three places: 7 becomes 007. The min keeps the unsigned subtraction from
        // wrapping round for numbers of four digits or more. The amount is 1.5 times the row
        // number, so row 100 has 150.
        rows.AddRow({prefix + std::string(3 - std::min<size_t>(3, n.size()), '0') + n, i * 1.5});
    }
    return rows;
}

// A list report: header with a title and the page caption, one line per row,
// a footer whose text the start-of-page event chooses.
struct ListReport {
    // Members are initialised in the order they are declared, so the report must stand before the
    // bands, and the bands before the items added to them. The references and the handler's
    // captured this tie all of it to one object, which must not be copied or moved.
    TQuickRep report{"Lista"};
    TableRowSource rows;
    TQRBand& header = report.AddBand(TQRBandType::rbPageHeader, "BandHeader");
    TQRBand& detail = report.AddBand(TQRBandType::rbDetail, "BandData");
    TQRBand& footer = report.AddBand(TQRBandType::rbPageFooter, "BandFooter");
    TQRLabel& title = header.Add<TQRLabel>("HOtLomake");
    TQRLabel& pageCaption = header.Add<TQRLabel>("HOtSivu");
    TQRDBText& name = detail.Add<TQRDBText>("RD1");
    TQRDBText& amount = detail.Add<TQRDBText>("RD2");
    TQRLabel& total = footer.Add<TQRLabel>("FTKeMaksu");
    // Stays 0 until CountPages has run. A pass before that shows "Sivu 1 / 0" and prints "./.." on
    // the last page too, because no page number equals 0. The band heights are fixed, so the
    // changed captions do not alter the count in the second pass.
    int pageCount = 0;

    explicit ListReport(int count) : rows(NumberedRows("Rivi", count)) {
        ui_test::EnsureApplication();
        report.SetTitle("Quorv lista");
        report.SetDataSet(&rows);
        header.SetHeight(30);
        detail.SetHeight(5);
        footer.SetHeight(20);
        title.SetCaption("Myyntilista");
        pageCaption.SetLeft(150);
        name.SetDataField("Nimi");  // names match regardless of case
        amount.SetDataField("SUMMA");
        amount.SetAutoSize(false);
        amount.SetAlignment(report::TAlignment::taRightJustify);
        amount.SetBounds(100, 0, 40, 5);
        // Runs as a page starts, before its header and footer are drawn, so both captions set here
        // belong to that same page.
        report.OnStartPage = [this](TQuickRep& r) {
            pageCaption.SetCaption("Sivu " + std::to_string(r.PageNumber()) + " / " +
                                   std::to_string(pageCount));
            total.SetCaption(r.PageNumber() == pageCount ? "Loppusumma" : "./..");
        };
    }

    // Counts the pages first, as the document drivers do, then builds again.
    void CountPages() { pageCount = report.Prepare(); }
};

}  // namespace

TEST(ReportPass, HundredRowsMakeThreePagesWithHeaderAndSwitchedFooter) {
    ListReport r(100);
    r.CountPages();
    ASSERT_EQ(r.pageCount, 3);
    const PreparedDocument doc = r.report.RunPass();
    ASSERT_EQ(doc.Pages.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        const PreparedPage& page = doc.Pages[static_cast<size_t>(p)];
        EXPECT_TRUE(PageHas(page, "Myyntilista")) << "page " << p + 1;
        EXPECT_TRUE(PageHas(page, "Sivu " + std::to_string(p + 1) + " / 3"));
        // The footer text depends on the stored count, so a wrong count from the first pass would
        // show here as a sum on the wrong page.
        EXPECT_TRUE(PageHas(page, p == 2 ? "Loppusumma" : "./.."));
    }
    // 227 mm of body per page at 5 mm a row: 45, 45 and 10 rows.
    EXPECT_TRUE(PageHas(doc.Pages[0], "Rivi045"));
    EXPECT_TRUE(PageHas(doc.Pages[1], "Rivi046"));
    EXPECT_TRUE(PageHas(doc.Pages[2], "Rivi100"));
    EXPECT_EQ(doc.DetailRows.size(), 100u);
}

TEST(ReportPass, PdfShowsEveryRowOnceAndThePageSizeAsSet) {
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdfinfo");
    struct Case {
        TPrinterOrientation orientation;
        bool landscape;
    };
    for (const Case c :
         {Case{TPrinterOrientation::poPortrait, false}, Case{TPrinterOrientation::poLandscape, true}}) {
        testsupport::TempDir dir;
        ListReport r(100);
        // Set before the pages are counted, since a lower page holds fewer rows. For the same
        // reason the checks below use the counted number and not a fixed 3.
        r.report.Page().Orientation = c.orientation;
        r.CountPages();
        const std::string pdf = dir.File("lista.pdf");
        r.report.ExportToPdf(pdf);

        const std::vector<std::string> pages = report_test::PdfPages(pdf);
        ASSERT_EQ(static_cast<int>(pages.size()), r.pageCount);
        std::string all;
        for (const auto& p : pages) all += p;
        // Searches the text of all pages joined together, so a row printed on two pages at a break
        // counts twice and fails.
        for (int i = 1; i <= 100; ++i) {
            std::string n = std::to_string(i);
            const std::string row = "Rivi" + std::string(3 - n.size(), '0') + n;
            EXPECT_EQ(report_test::Count(all, row), 1u) << row;
        }
        EXPECT_EQ(report_test::Count(all, "150,00"), 1u);  // the mask follows the program's settings
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(report_test::Count(pages[p], "Myyntilista"), 1u);
            EXPECT_EQ(report_test::Count(
                          pages[p], "Sivu " + std::to_string(p + 1) + " / " + std::to_string(r.pageCount)),
                      1u);
            const bool last = p + 1 == pages.size();
            EXPECT_EQ(report_test::Count(pages[p], "Loppusumma"), last ? 1u : 0u);
            EXPECT_EQ(report_test::Count(pages[p], "./.."), last ? 0u : 1u);
        }
        const std::string size = report_test::PdfInfoField(pdf, "Page size");
        double w = 0, h = 0;
        // The field begins with the width and height in points, and sscanf ignores what follows
        // the two numbers.
        ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf", &w, &h), 2) << size;
        // A4 is 210 by 297 mm. At 72 points to the inch, 210 mm is 595.28 and 297 mm is 841.89.
        // Landscape swaps the two.
        EXPECT_NEAR(c.landscape ? h : w, 595.28, 0.5);
        EXPECT_NEAR(c.landscape ? w : h, 841.89, 0.5);
        EXPECT_EQ(report_test::PdfInfoField(pdf, "Title"), "Quorv lista");
        EXPECT_EQ(report_test::PdfInfoField(pdf, "Author"), "Quorv");
    }
}

TEST(ReportPass, AutoSizedWidthIsKnownBeforeOutputAndMatchesThePdf) {
    REQUIRE_TOOL("pdftotext");
    ui_test::EnsureApplication();
    struct Case {
        TFont font;
        std::string caption;
    };
    const Case cases[] = {
        {TFont{"Arial", 10}, "Loppusumma:1234,56"},
        {TFont{"Arial", 14, true}, "YHTEENSÄ"},
        {TFont{"Times New Roman", 9, false, true}, "Kassa-alennus"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        TQuickRep report;
        TQRBand& header = report.AddBand(TQRBandType::rbPageHeader, "BandHeader");
        header.SetHeight(20);
        TQRLabel& label = header.Add<TQRLabel>("FTKeMaksu");
        label.SetAlignment(report::TAlignment::taRightJustify);
        label.SetFont(c.font);
        label.SetCaption(c.caption);
        // Known as soon as font and caption are set, before any pass. The placement two lines down
        // depends on that.
        const double width = label.Width();
        ASSERT_GT(width, 5.0);
        // The band is 190 mm wide and starts at the 10 mm margin, so a label that ends at its
        // right edge ends 200 mm from the paper's left edge, the value checked below.
        label.SetLeft(header.Width() - width);  // ends at the band's right edge
        const std::string pdf = dir.File("mitta.pdf");
        report.ExportToPdf(pdf);

        const auto words = report_test::PdfWords(pdf);
        // The captions contain no spaces, so pdftotext gives each as a single word whose box spans
        // the whole label.
        ASSERT_EQ(words.size(), 1u) << c.caption;
        const double pdfWidth = (words[0].xMax - words[0].xMin) * report_test::kPointToMm;
        EXPECT_NEAR(pdfWidth, width, 0.2) << c.caption;
        EXPECT_NEAR(words[0].xMax * report_test::kPointToMm, 200.0, 0.2) << c.caption;
    }
}

TEST(ReportPass, AutoSizeFollowsTextAndFontAtOnce) {
    ui_test::EnsureApplication();
    TQuickRep report;
    TQRBand& band = report.AddBand(TQRBandType::rbPageHeader, "B");
    TQRLabel& label = band.Add<TQRLabel>("RO1");
    // Ten equal digits have ten equal widths, so half the digits must measure half as wide.
    label.SetCaption("8888888888");
    const double ten = label.Width();
    const double lineHeight = label.Height();
    label.SetCaption("88888");
    EXPECT_NEAR(label.Width(), ten / 2, 0.01);
    label.SetFont(TFont{"Arial", 20});
    // Five digits at 20 points are as wide as ten at the starting size of 10. The line height
    // doubles along with the font.
    EXPECT_NEAR(label.Width(), ten, 0.02);
    EXPECT_NEAR(label.Height(), 2 * lineHeight, 0.05);
    // Without auto-size the set box holds.
    label.SetAutoSize(false);
    label.SetWidth(33);
    // The caption and font are unchanged, so a width still taken from the text would not come out
    // as exactly 33.
    EXPECT_DOUBLE_EQ(label.Width(), 33);
    // Auto-size with word wrap keeps the width and grows downwards.
    label.SetAutoSize(true);
    label.SetWordWrap(true);
    label.SetFont(TFont{"Arial", 10});
    label.SetCaption("sana sana sana sana sana sana sana sana sana sana sana sana");
    EXPECT_DOUBLE_EQ(label.Width(), 33);
    // The font is back to 10 points, so lineHeight is the right unit again. Twelve words do not
    // fit into three lines of 33 mm.
    EXPECT_GT(label.Height(), 3 * lineHeight);
}

TEST(ReportPass, AlignToBandPlacesByTheBandEdges) {
    ui_test::EnsureApplication();
    TQuickRep report;
    TQRBand& band = report.AddBand(TQRBandType::rbPageHeader, "BandHeader");
    TQRSysData& page = band.Add<TQRSysData>("SysSivu");
    page.SetData(TQRSysDataType::qrsPageNumber);
    page.SetText("Sivu ");
    // A left position that matches none of the three expected edges, so the test fails if
    // alignment to the band does not override it.
    page.SetLeft(50);
    page.SetAlignToBand(true);
    struct Case {
        report::TAlignment alignment;
        double edge;  // where the aligned edge (or the centre) stands, mm from the paper's left edge
    };
    // The paper is 210 mm wide with 10 mm margins, so the band runs from 10 to 200 and its centre
    // is at 105.
    for (const Case c :
         {Case{report::TAlignment::taRightJustify, 200}, Case{report::TAlignment::taLeftJustify, 10},
          Case{report::TAlignment::taCenter, 105}}) {
        page.SetAlignment(c.alignment);
        const PreparedDocument doc = report.RunPass();
        const TextOp* op = FindText(doc.Pages[0], "Sivu 1");
        ASSERT_TRUE(op);
        const double edge = c.alignment == report::TAlignment::taRightJustify ? op->Box.Right()
                            : c.alignment == report::TAlignment::taLeftJustify
                                ? op->Box.Left
                                : op->Box.Left + op->Box.Width / 2;
        EXPECT_NEAR(edge, c.edge, 1e-9);
    }
}

TEST(ReportPass, LabelSheetPutsTheTwentyFifthRecordOnPageTwo) {
    ui_test::EnsureApplication();
    TableRowSource rows = NumberedRows("Tarra", 30);
    TQuickRep report;
    report.SetDataSet(&rows);
    TQRPage& page = report.Page();
    page.PaperSize = TQRPaperSize::Custom;
    page.Width = 210;
    page.Length = 296;
    // By index these are the bottom, top, left and right margins. At zero the labels start at the
    // very edge of the paper.
    for (int i : {0, 2, 4, 5}) page.SetValue(i, 0);
    page.Columns = 3;
    page.ColumnSpace = 3;
    TQRBand& label = report.AddBand(TQRBandType::rbDetail, "BandTarra");
    // Eight labels of 37 mm fill the 296 mm page exactly. With three columns that makes 24 to a
    // page, and a rounding error in the sum must not push the eighth row off.
    label.SetHeight(296.0 / 8);
    label.Add<TQRDBText>("FldNimi").SetDataField("NIMI");
    // Three columns have two gaps of 3 mm between them: (210 - 6) / 3 = 68 mm for each.
    EXPECT_NEAR(label.Width(), (210 - 6) / 3.0, 1e-9);

    const PreparedDocument doc = report.RunPass();
    ASSERT_EQ(doc.Pages.size(), 2u);
    EXPECT_EQ(PageTexts(doc.Pages[0]).size(), 24u);
    EXPECT_TRUE(PageHas(doc.Pages[1], "Tarra025"));
    // Across first: the second label stands beside the first, the fourth under it.
    const TextOp* first = FindText(doc.Pages[0], "Tarra001");
    const TextOp* second = FindText(doc.Pages[0], "Tarra002");
    const TextOp* fourth = FindText(doc.Pages[0], "Tarra004");
    ASSERT_TRUE(first && second && fourth);
    // One column width plus one gap: the second label starts 71 mm to the right of the first.
    EXPECT_NEAR(second->Box.Left - first->Box.Left, 68 + 3, 1e-9);
    EXPECT_NEAR(fourth->Box.Top - first->Box.Top, 37, 1e-9);
    EXPECT_NEAR(fourth->Box.Left, first->Box.Left, 1e-9);
    const TextOp* next = FindText(doc.Pages[1], "Tarra025");
    // The new page starts at its top again and does not go on from where the last label of page
    // one stood.
    EXPECT_NEAR(next->Box.Top, 0, 1e-9);
}

TEST(ReportPass, DetailThatDoesNotFitMovesWholeToTheNextPage) {
    ui_test::EnsureApplication();
    struct Case {
        double bandHeight;
        int records;
        std::vector<int> perPage;
    };
    // Body: 100 mm page, 5 mm margins, 10 mm header and footer: 70 mm.
    const Case cases[] = {
        {30, 5, {2, 2, 1}},
        {35, 2, {2}},  // exactly fills the body
        {36, 3, {1, 1, 1}},
        {90, 2, {1, 1}},  // taller than the body: one per page, never an endless run
    };
    // Two bands of 30 mm fit into the 70 mm body and a third would need 90, so five records fall
    // 2, 2, 1. Two of 35 fill it exactly and must stay together, while two of 36 need 72 and are
    // split.
    for (const Case& c : cases) {
        TableRowSource rows = NumberedRows("R", c.records);
        TQuickRep report;
        report.SetDataSet(&rows);
        report.Page().PaperSize = TQRPaperSize::Custom;
        report.Page().Width = 100;
        report.Page().Length = 100;
        for (int i : {0, 2, 4, 5}) report.Page().SetValue(i, 5);
        report.AddBand(TQRBandType::rbPageHeader, "H").SetHeight(10);
        TQRBand& detail = report.AddBand(TQRBandType::rbDetail, "D");
        detail.SetHeight(c.bandHeight);
        // Each printed band draws one frame of its own height, so counting the shapes on a page
        // counts its records, and their boxes show where the bands stood.
        TQRShape& frame = detail.Add<TQRShape>("Box");
        frame.SetBounds(0, 0, 50, c.bandHeight);
        detail.Add<TQRDBText>("T").SetDataField("NIMI");
        report.AddBand(TQRBandType::rbPageFooter, "F").SetHeight(10);
        const PreparedDocument doc = report.RunPass();
        ASSERT_EQ(doc.Pages.size(), c.perPage.size()) << c.bandHeight;
        for (size_t p = 0; p < doc.Pages.size(); ++p) {
            std::vector<RectMm> frames;
            for (const DrawOp& op : doc.Pages[p].Ops)
                if (const auto* s = std::get_if<ShapeOp>(&op)) frames.push_back(s->Box);
            ASSERT_EQ(static_cast<int>(frames.size()), c.perPage[p]) << c.bandHeight << " page " << p + 1;
            // The 5 mm margin plus the 10 mm header.
            EXPECT_NEAR(frames[0].Top, 15, 1e-9);  // the first band of a page stands under the header
            // The 90 mm band cannot stay inside the body, so only its page count and its top are
            // checked.
            if (c.bandHeight > 70) continue;
            // The body ends at 85: 100 mm less the bottom margin of 5 and the footer of 10.
            for (const RectMm& f : frames) EXPECT_LE(f.Bottom(), 85 + 1e-9);
        }
    }
}

TEST(ReportPass, EventsRunInPassOrder) {
    ListReport r(50);
    std::vector<std::string> log;
    r.report.OnBeforePrint = [&](TQuickRep&) { log.push_back("before"); };
    r.report.OnAfterPrint = [&](TQuickRep&) { log.push_back("after"); };
    // Copied before the handler is replaced. The new one logs and then calls this copy, so the
    // page caption and footer text are still set.
    auto startPage = r.report.OnStartPage;
    r.report.OnStartPage = [&, startPage](TQuickRep& rep) {
        log.push_back("page" + std::to_string(rep.PageNumber()));
        startPage(rep);
    };
    // Runs for a record before its detail band prints, so the value written to the row here is the
    // one that appears on the page.
    r.report.OnCalcRecord = [&](TQuickRep& rep) {
        if (rep.RecordNumber() == 46) log.push_back("calc46");
        r.rows.SetValue("NIMI", "Laskettu" + std::to_string(rep.RecordNumber()));
    };
    int detailPrints = 0;
    r.detail.BeforePrint = [&](TQRBand&, bool& print) {
        ++detailPrints;
        // Setting print to false leaves the band out and takes no space. The handler itself still
        // runs for record 7, hence 50 calls but 49 rows.
        print = r.report.RecordNumber() != 7;  // one record is left out
    };
    r.footer.BeforePrint = [&](TQRBand&, bool&) {
        log.push_back("footer" + std::to_string(r.report.PageNumber()));
    };

    r.CountPages();
    EXPECT_EQ(r.pageCount, 2);
    EXPECT_EQ(detailPrints, 50);
    // Record 7 takes no room, so page one holds its 45 rows only after record 46. That is why
    // calc46 comes before the first footer and record 47 opens page two.
    EXPECT_EQ((std::vector<std::string>{"before", "page1", "calc46", "footer1", "page2", "footer2"}), log);
    // Emptied so that the count of "after" below covers just the second pass and the print.
    log.clear();
    const PreparedDocument doc = r.report.RunPass();
    EXPECT_TRUE(PageHas(doc.Pages[0], "Laskettu6"));
    EXPECT_FALSE(PageHas(doc.Pages[0], "Laskettu7"));
    EXPECT_TRUE(PageHas(doc.Pages[1], "Laskettu47"));
    EXPECT_EQ(doc.DetailRows.size(), 49u);
    // No printer was involved in either pass.
    EXPECT_EQ(std::count(log.begin(), log.end(), "after"), 0);

    report_test::RecorderFixture printer;
    const RecordingPrinter& recorder = *printer.recorder;
    // From here the output goes to the recorder, and Print is the call that brings OnAfterPrint.
    r.report.SetPrinterIndex(printer.index);
    r.report.SetCopies(2);
    r.report.Print();
    // Two copies are still one job with a copy count of 2, so the event runs once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "after"), 1);
    ASSERT_EQ(recorder.Jobs().size(), 1u);
    EXPECT_EQ(recorder.Jobs()[0].Title, "Quorv lista");
    EXPECT_EQ(recorder.Jobs()[0].Copies, 2);
    EXPECT_EQ(recorder.Jobs()[0].Pages, 2);
    // A report with nothing to print sends no job.
    TableRowSource none;
    none.AddColumn("NIMI");
    r.report.SetDataSet(&none);
    r.report.PrintIfEmpty = false;
    r.report.Print();
    // The earlier job is still the only one, and OnAfterPrint has not run again: with nothing sent
    // there is nothing to follow up.
    EXPECT_EQ(recorder.Jobs().size(), 1u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "after"), 1);
}

TEST(ReportPass, FirstHeaderLastFooterAndEmptyDataOptions) {
    ui_test::EnsureApplication();
    struct Case {
        int records;
        bool firstHeader, lastFooter, printIfEmpty;
        size_t pages;
        bool headerOnFirst, footerOnLast;
    };
    // 50 records make two pages. Without records the report is a single page with header, summary
    // and footer, or no page at all when PrintIfEmpty is off.
    const Case cases[] = {
        {50, true, true, true, 2, true, true},
        {50, false, false, true, 2, false, false},
        {0, true, true, true, 1, true, true},
        {0, true, true, false, 0, false, false},
    };
    for (const Case& c : cases) {
        ListReport r(c.records);
        r.report.FirstPageHeader = c.firstHeader;
        r.report.LastPageFooter = c.lastFooter;
        r.report.PrintIfEmpty = c.printIfEmpty;
        // Added before the pages are counted, as its 8 mm are part of the layout. It is expected
        // on the last page even where that page has no footer.
        TQRBand& summary = r.report.AddBand(TQRBandType::rbSummary, "BandTotal");
        summary.SetHeight(8);
        summary.Add<TQRLabel>("LblYhteensa").SetCaption("Yhteensä");
        r.CountPages();
        const PreparedDocument doc = r.report.RunPass();
        ASSERT_EQ(doc.Pages.size(), c.pages) << c.records;
        // With no pages there is no front or back to look at.
        if (c.pages == 0) continue;
        EXPECT_EQ(PageHas(doc.Pages.front(), "Myyntilista"), c.headerOnFirst);
        EXPECT_EQ(PageHas(doc.Pages.back(), "Loppusumma"), c.footerOnLast);
        EXPECT_TRUE(PageHas(doc.Pages.back(), "Yhteensä"));
        // Turning off FirstPageHeader affects the first page only, so the second still has its
        // header.
        if (doc.Pages.size() > 1) {
            EXPECT_TRUE(PageHas(doc.Pages[1], "Myyntilista"));
        }
    }
}

TEST(ReportPass, UnknownFieldIsAClearErrorAndPageValuesGoByIndex) {
    ListReport r(3);
    // The name is looked up when the pass reaches the data, not when it is set, so the error comes
    // from Prepare.
    r.name.SetDataField("PUUTTUU");
    try {
        r.report.Prepare();
        // Reached only if Prepare did not throw. FAIL leaves the test at once.
        FAIL() << "expected an error";
    } catch (const EReportError& e) {
        EXPECT_NE(std::string(e.what()).find("PUUTTUU"), std::string::npos);
    }
    // A failed pass leaves the report usable.
    r.name.SetDataField("NIMI");
    EXPECT_EQ(r.report.Prepare(), 1);

    TQRPage page;
    // Each index gets a value of its own, 100 to 106, so two swapped fields would show. The other
    // tests set margins through indices 0, 2, 4 and 5.
    for (int i = 0; i <= 6; ++i) page.SetValue(i, 100 + i);
    EXPECT_EQ(page.BottomMargin, 100);
    EXPECT_EQ(page.Length, 101);
    EXPECT_EQ(page.TopMargin, 102);
    EXPECT_EQ(page.Width, 103);
    EXPECT_EQ(page.LeftMargin, 104);
    EXPECT_EQ(page.RightMargin, 105);
    EXPECT_EQ(page.ColumnSpace, 106);
    // An index past the last one reads as 0 and raises no error.
    EXPECT_EQ(page.Value(7), 0);
}

TEST(ReportPass, PagesDrawShapesPicturesAndMemos) {
    ui_test::EnsureApplication();
    TQuickRep report;
    // A 100 mm page without margins, filled by one band, makes an item's position equal to its
    // place on the paper. The pixel checks below depend on that.
    report.Page().PaperSize = TQRPaperSize::Custom;
    report.Page().Width = 100;
    report.Page().Length = 100;
    for (int i : {0, 2, 4, 5}) report.Page().SetValue(i, 0);
    TQRBand& band = report.AddBand(TQRBandType::rbPageHeader, "B");
    band.SetHeight(100);
    QImage red(10, 10, QImage::Format_RGB32), blue(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    TQRImage& stretched = band.Add<TQRImage>("Stretched");
    stretched.SetBounds(10, 10, 20, 20);
    stretched.SetStretch(true);
    stretched.SetPicture(red);
    TQRImage& centred = band.Add<TQRImage>("Centred");
    centred.SetBounds(50, 10, 20, 20);
    // Centred but not stretched: the small picture sits round the middle of the box at (60, 20)
    // and leaves the corners of the box white.
    centred.SetCenter(true);
    centred.SetPicture(blue);
    TQRShape& line = band.Add<TQRShape>("Line");
    line.SetShape(TShapeType::qrsHorLine);
    line.SetPenWidth(2);
    line.SetBounds(10, 50, 80, 4);
    TQRShape& off = band.Add<TQRShape>("Off");
    off.SetBounds(0, 0, 100, 100);
    off.SetEnabled(false);
    TQRMemo& memo = band.Add<TQRMemo>("Memo");
    memo.SetTop(70);
    // Lines gives access to the memo's own list. The height has to follow a change made this way,
    // without a separate call to set the text.
    memo.Lines() = {"Ensimmäinen rivi", "Toinen"};
    const double oneLine = LineHeight(memo.Font());
    EXPECT_GT(memo.Height(), 2 * oneLine - 1e-9);
    TQRLabel& narrow = band.Add<TQRLabel>("Narrow");  // a fixed box cuts what does not fit
    narrow.SetAutoSize(false);
    narrow.SetBounds(10, 88, 10, 5);
    narrow.SetCaption("WWWWWWWWWWWWWWWWWWWW");

    const PreparedDocument doc = report.RunPass();
    ASSERT_EQ(doc.Pages.size(), 1u);
    EXPECT_TRUE(PageHas(doc.Pages[0], "Ensimmäinen rivi\nToinen"));
    const QImage page = RenderPageImage(doc, 0, 96);
    auto at = [&](double xMm, double yMm) {
        // Turns millimetres into pixels at 96 to the inch, cut down to a whole pixel: 20 mm is
        // 75.6 and reads pixel 75. The resolution must match the one given to RenderPageImage.
        return page.pixelColor(int(xMm * 96 / 25.4), int(yMm * 96 / 25.4));
    };
    EXPECT_EQ(at(20, 20), QColor(Qt::red));
    EXPECT_EQ(at(29, 29), QColor(Qt::red));  // stretched over the whole box
    EXPECT_EQ(at(60, 20), QColor(Qt::blue));
    EXPECT_EQ(at(51, 11), QColor(Qt::white));  // the unstretched picture keeps its size
    // The box runs from 50 to 54 mm, so a 2 mm pen about its middle inks 51 to 53. The point at 52
    // is dark and the one at 50.5 stays white.
    EXPECT_LT(at(50, 52).lightness(), 100);    // the line runs through the middle of its box
    EXPECT_EQ(at(50, 50.5), QColor(Qt::white));
    // The switched-off frame covers the whole page, so its outline would darken this corner if it
    // were drawn.
    EXPECT_EQ(at(0.2, 0.2), QColor(Qt::white));  // a switched-off frame does not print
    int inked = 0, outside = 0;
    // Scans the fixed box, which ends at x = 20, and the 20 mm to the right of it, in steps of
    // about one pixel. Ink on the left shows that the text was drawn at all, and none on the right
    // shows that it was cut at the edge.
    for (double x = 10.2; x < 40; x += 0.25) {
        for (double y = 88.5; y < 92; y += 0.25) {
            if (at(x, y).lightness() < 128) ++(x < 20 ? inked : outside);
        }
    }
    EXPECT_GT(inked, 10);
    EXPECT_EQ(outside, 0);
    // The fixed box asks for clipping, while the memo, which grows with its text, does not.
    EXPECT_TRUE(FindText(doc.Pages[0], "WWWWWWWWWWWWWWWWWWWW")->Clip);
    EXPECT_FALSE(FindText(doc.Pages[0], "Ensimmäinen rivi\nToinen")->Clip);
}
