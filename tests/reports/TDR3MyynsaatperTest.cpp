// The receivables at a cut-off day over a new company: invoices open and paid
// now, payments booked before, on and after the day in euro and in markka,
// credit notes after the day for an invoice with and without a row of its own
// and for another customer's invoice, and a header without an invoice number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FreeFormReportWindowTestData.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Myynsaatper.h"
#include "reports/windows/TUIR3Myynsaatper.h"
#include "support/NewCompany.h"
#include "support/ReportWorkbook.h"
#include "support/ScreenshotCompare.h"
#include "support/ShownGrid.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tdr3myynsaatper_test {

// Whole day number in December 2026 with no time part, so Day(10) + 0.75 is 18:00 on the tenth and
// int32_t(Day(n)) loses nothing.
double Day(int day) {
    return vcl::EncodeDate(2026, 12, day);
}

// One sales invoice or credit note as SetUp spreads it over the tables. The list number ties its
// header, phase row, comment and payments together; the invoice number is what a credit note's
// comment refers to.
struct Invoice {
    int32_t list, number;
    int day;
    int32_t customer;
    const char* name;
    double amount;  // of the phase row
    int16_t kind;
    bool paid;            // in MAKSETUT, else in MYYNSAAT
    const char* comment;  // first comment line, or null
};

// Amounts are what the phase row holds now, not at the cut-off day. Invoice 8001 stands at 40, but
// at day 10 it was 40 + 60 paid on day 12 + 10 credited on day 15 = 110. List 710 has number 0 and
// is expected to stay out of the report although it is open and dated before the day.
const std::vector<Invoice> kReceivables = {
    {701, 8001, 5, 1, "Berg", 40, 0, false, nullptr},
    {702, 8002, 10, 2, "Aalto", 50, 0, false, nullptr},  // dated on the day
    {703, 8003, 11, 2, "Aalto", 70, 0, false, nullptr},  // the day after
    {704, 8004, 1, 3, "Cedar", 80, 0, true, nullptr},
    {705, 8005, 2, 2, "Aalto", 130, 0, true, nullptr},
    {706, 8006, 3, 4, "Dover", 25, 0, true, nullptr},
    {707, 8007, 14, 4, "Dover", -25, 2, true, "Hyvitys laskuun 8006 / 03.12.2026"},
    {708, 8008, 15, 1, "Berg", -10, 2, true, "Hyvitys laskuun 8001 / 05.12.2026"},
    {709, 8009, 15, 9, "Muu", -5, 2, true, "Hyvitys laskuun 8002 / 10.12.2026"},  // another customer's
    {710, 0, 4, 5, "Ei numeroa", 40, 0, false, nullptr},
};

// A payment booked against a list. The receivable is negative because a payment lowers what the
// customer owes; with euro false the amount is in markka.
struct Paid {
    int32_t list;
    int day;
    double receivable;
    bool euro;
};

// Only payments booked after day 10 are to be added back. List 705 tests both sides of the limit:
// the 30 booked on day 10 stays paid, while the markka payment of day 12 returns as 100 euro.
const std::vector<Paid> kLaterPayments = {
    {701, 12, -60, true},       // open now: 40 + 60
    {704, 15, -80, true},       // paid now
    {705, 10, -30, true},       // on the day itself: not added back
    {705, 12, -594.57, false},  // markka
    {703, 12, -70, true},       // its invoice is after the day
};

class ReceivablesAtADay : public ::testing::Test {
  protected:
    // Runs before each test on a company of its own, so the tests can't see each other's rows. The
    // ASSERT macros stop at the first failed append, and googletest then skips the test body
    // instead of running it on half the data.
    void SetUp() override {
        TDB1AMyyntila headers(nullptr, true);
        TDB1AMyynsaat open(nullptr, true);
        TDB1AMyynmaks paid(nullptr, true);
        TDB1AMyynkomm comments(nullptr, true);
        for (const Invoice& i : kReceivables) {
            COB1Myyntila header;
            header.Myyntilista = i.list;
            header.Laskunumero = i.number;
            header.Laskupaiva = int32_t(Day(i.day));
            header.Laskuasnum = i.customer;
            header.Laskunimi = i.name;
            // Markka per euro. The payment of 594.57 gives 594.57 / 5.94573 = 99.9995, so the
            // expected 100.00 within 1e-9 holds only when the converted amount is rounded to
            // cents.
            header.Laskutuskurssi = 5.94573;
            ASSERT_EQ(headers.AppendFromObject(&header), 0);
            COB1Myynkeyt phase;
            phase.Index = i.list;
            phase.Lista = i.list;
            phase.Lasku = i.number;
            phase.Laskupaiva = int32_t(Day(i.day));
            phase.Laskusumma = i.amount;
            phase.Laskulaji = i.kind;
            phase.Laskuasnum = i.customer;
            // Follows the customer number, so customer 9 gets 9009 and customer 2 gets 9002.
            // Credit note 8009 therefore matches invoice 8002 by the number in its comment but not
            // by customer, and 8002 must keep its full 50.
            phase.LaskuasID = 9000 + i.customer;
            // Paid and open invoices go through different table classes. Casting one operand to
            // the common base gives the conditional a single type, and as a reference it appends
            // to the chosen object itself, not to a copy.
            ASSERT_EQ((i.paid ? static_cast<TDB1AMyynkeyt&>(paid) : open).AppendFromObject(&phase), 0);
            if (i.comment != nullptr) {
                COB1Kommrivi line;
                line.Lista = i.list;
                // The text naming the credited invoice is put on row 1, the first comment line of
                // the list.
                line.Rivi = 1;
                line.Teksti = i.comment;
                ASSERT_EQ(comments.AppendFromObject(&line), 0);
            }
        }
        TDB1AMyynsuor payments(nullptr, true);
        int32_t voucher = 100;
        for (const Paid& p : kLaterPayments) {
            COB1Myynsuor payment;
            // Incremented before use, so the vouchers run from 101 to 105 and no two payments
            // share a number.
            payment.Tosite = ++voucher;
            payment.Myyntilista = p.list;
            payment.Kirjauspaiva = int32_t(Day(p.day));
            payment.Myyntisaatava = p.receivable;
            // The same money with the opposite sign: a receivable of -60 is stored with 60 paid.
            payment.Maksettu = -p.receivable;
            payment.Euro = p.euro ? 1 : 0;
            ASSERT_EQ(payments.AppendFromObject(&payment), 0);
        }
    }

    // The window at day 10, shown and built.
    static std::unique_ptr<TUIR3Myynsaatper> BuiltWindow(ui::TForm& owner) {
        std::unique_ptr<TUIR3Myynsaatper> window(ui::CreateForm<TUIR3Myynsaatper>(&owner));
        // The day is set before UpdateTitle, which puts it in the caption, and before the menu
        // click, which builds the report for it. Tests declare the owner before the returned
        // pointer, so the window is destroyed first.
        window->StartDate = Day(10);
        window->UpdateTitle();
        window->show();
        window->MenuTMuodosta->Click();
        return window;
    }

    testsupport::NewCompany company_;
};

TEST_F(ReceivablesAtADay, EachInvoiceOpenAtTheDayWithTheAmountOpenThen) {
    TDR3Myynsaatper module(nullptr);
    module.Init("RAPP71", 1);
    module.Reset();
    // Day 0 means no cut-off day: nothing is built, Built stays 0 and the table is empty.
    module.Build(0);
    EXPECT_EQ(module.Built, 0);
    EXPECT_EQ(module.KVLTable->RecordCount(), 0);

    // The time of day must not matter. With 18:00 added, the invoice of day 10 is still in, the
    // one of day 11 is still out, and the payment booked on day 10 still counts as paid.
    module.Build(Day(10) + 0.75);
    ASSERT_EQ(module.Built, 1);
    struct Want {
        std::string name;
        int32_t number;
        double open;
    };
    // Compared by position, so the order counts too: by customer name, then by invoice number. The
    // later credit notes have no rows themselves; they only show in the amounts of the invoices
    // they credit.
    const std::vector<Want> want = {
        {"Aalto", 8002, 50.00},                           // dated on the day
        {"Aalto", 8005, 100.00},                          // the markka payment only
        {"Berg", 8001, 110.00},                           // 40 open + 60 paid later + 10 credited later
        {"Cedar", 8004, 80.00},  {"Dover", 8006, 25.00},  // credited later
    };
    std::vector<Want> got;
    double sum = 0;
    auto& t = *module.KVLTable;
    for (t.First(); !t.Eof(); t.Next()) {
        got.push_back({t.FieldByName("NIMI")->AsString(), t.FieldByName("LASKUNO")->AsInteger(),
                       t.FieldByName("LASKUSUMMA")->AsFloat()});
        sum += t.FieldByName("LASKUSUMMA")->AsFloat();
        EXPECT_EQ(t.FieldByName("VALUUTTA")->AsString(), "EUR");
    }
    // Stops here on a wrong row count, because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].number);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].number, want[i].number);
        EXPECT_NEAR(got[i].open, want[i].open, 1e-9);
    }
    // Ties the total to the rows only; the window test checks the figure itself, 365,00.
    EXPECT_NEAR(module.Total1, sum, 1e-9) << "the total is the sum of its rows";
}

// The number is read between the fixed Finnish words and the slash, with extra spaces allowed. A
// comment that starts otherwise, has no slash, or has a letter or nothing where the number belongs
// gives 0. The function is static, so no company or module is needed.
TEST(ReceivablesAtADayComment, TheCreditedInvoiceNumberComesFromTheCreditNotesComment) {
    const struct {
        const char* comment;
        int32_t number;
    } cases[] = {
        {"Hyvitys laskuun 1234 / 01.02.2026", 1234}, {"Hyvitys laskuun   77/ 01.02.2026", 77},
        {"Hyvitys laskuun x12 / 01.02.2026", 0},     {"Hyvitys laskuun 1234", 0},
        {"Toimitus viikolla 12 / 2026", 0},          {"Hyvitys laskuun  / 01.02.2026", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDR3Myynsaatper::CreditedInvoiceNumber(c.comment), c.number) << c.comment;
}

}  // namespace tdr3myynsaatper_test

namespace tdr3myynsaatper_test {

TEST_F(ReceivablesAtADay, TheWindowListsTheDaysReceivablesByNameOrNumberWithTheirTotal) {
    ui::TForm owner;
    std::unique_ptr<TUIR3Myynsaatper> window(ui::CreateForm<TUIR3Myynsaatper>(&owner));
    TUIR3Myynsaatper& w = *window;
    w.StartDate = Day(10);
    w.UpdateTitle();
    EXPECT_EQ(w.Caption(), "Myyntisaatavat per  " + vcl::DateToStr(Day(10)));
    w.show();
    w.MenuTMuodosta->Click();
    QApplication::processEvents();
    ASSERT_EQ(w.Module->Built, 1);
    // Reads the module's table rather than the drawn grid, so it shows the order the rows are
    // really in. It moves the table's cursor, and therefore returns it to the first row for what
    // follows.
    auto numbers = [&w] {
        std::vector<int32_t> shown;
        auto& t = *w.Module->KVLTable;
        for (t.First(); !t.Eof(); t.Next()) shown.push_back(t.FieldByName("LASKUNO")->AsInteger());
        t.First();
        return shown;
    };
    EXPECT_EQ(numbers(), (std::vector<int32_t>{8002, 8005, 8001, 8004, 8006}));
    EXPECT_EQ(w.FooterText("NIMI"), "Yhteensä");
    // 50 + 100 + 110 + 80 + 25, with the decimal comma of the window.
    EXPECT_EQ(w.FooterText("LASKUSUMMA"), "365,00");
    EXPECT_TRUE(
        testsupport::MatchesReferenceScreenshot(testsupport::SaveScreenshot(w, "TUIR3Myynsaatper.png")));
    // Clicked after the screenshot, so the picture shows the name order. The click must reorder
    // the table itself, because the numbers are read from there.
    w.MenuLNumero->Click();
    EXPECT_TRUE(w.MenuLNumero->Checked());
    EXPECT_EQ(numbers(), (std::vector<int32_t>{8001, 8002, 8004, 8005, 8006}));
}

// Every cell fits its column within the item margins and the grid line, and the day
// fits its field, as the grid and the field draw them in the window's font.
TEST_F(ReceivablesAtADay, TheWindowShowsItsDaysAndCurrenciesWhole) {
    ui::TForm owner;
    std::unique_ptr<TUIR3Myynsaatper> window = BuiltWindow(owner);
    TUIR3Myynsaatper& w = *window;
    QApplication::processEvents();
    ASSERT_EQ(w.Module->Built, 1);
    ui::TDBGrid& grid = *w.GridForm->DBGrid;
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(grid);
    // The checks below take the front of a column, which is undefined for an empty one.
    ASSERT_FALSE(shown.Rows.empty());
    EXPECT_EQ(shown.Cells("Laskupäivä").front(), "10.12.2026");
    EXPECT_EQ(shown.Cells("Val").front(), "EUR");
    // Qt's item delegate leaves the focus frame margin plus one pixel on both sides of the text,
    // and the grid line takes one more. A margin of 2 gives 2 * (2 + 1) + 1 = 7 pixels on top of
    // the text width.
    const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
    // Gathers every cell that is too wide, so one failing run names them all with the pixels
    // needed and available.
    std::string cut;
    for (const std::string& title : shown.Titles) {
        int column = 0;
        while (grid.model()->headerData(column, Qt::Horizontal).toString().toStdString() != title) ++column;
        for (const std::string& text : shown.Cells(title)) {
            const int needed = grid.fontMetrics().horizontalAdvance(QString::fromStdString(text)) + margins;
            if (needed > grid.columnWidth(column))
                cut += title + " \"" + text + "\" needs " + std::to_string(needed) + " px, has " +
                       std::to_string(grid.columnWidth(column)) + "\n";
        }
    }
    EXPECT_EQ(cut, "");

    // The field scrolls its text to keep the cursor in sight: with the cursor at the end, the
    // text's start moves left of where it stands with the cursor at the start when the day is cut.
    ui::TEntryField& day = *w.Period.DateAlku;
    EXPECT_EQ(day.text().toStdString(), "10.12.2026");
    auto cursorAt = [&day](int position) {
        day.setCursorPosition(position);
        // QLineEdit works out its scroll position when it paints. Grabbing the widget forces a
        // paint, so the cursor rectangle read next belongs to the new cursor position.
        day.grab();
        return day.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    const int start = cursorAt(0);
    const int end = cursorAt(int(day.text().size()));
    // In a field wide enough, the two cursor positions lie a full text width apart. If a 70 pixel
    // text had to scroll by 12, the distance would be 58 and the check would fail; one pixel is
    // allowed for rounding.
    EXPECT_GE(end - start, day.fontMetrics().horizontalAdvance(day.text()) - 1)
        << "the day is cut in its field";
}

TEST_F(ReceivablesAtADay, ThePrintTotalsTheAmountsAndTheWorkbookReadsBackTheRows) {
    REQUIRE_TOOL("pdftotext");
    testsupport::TempDir dir("receivables-output");
    const std::string savedWorkDir = WorkDir;
    // WorkDir is shared by the whole program and decides where the workbook is written. It is
    // pointed at the temporary directory before the window exists, and set back once the workbook
    // has been read.
    WorkDir = dir.Path();
    ui::TForm owner;
    std::unique_ptr<TUIR3Myynsaatper> window = BuiltWindow(owner);
    TUIR3Myynsaatper& w = *window;
    ASSERT_EQ(w.Module->Built, 1);

    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir.Path());
    // The printer list takes ownership in the next statement, so a plain pointer is kept for
    // asking the PDF's path and for removing the printer. It isn't used after Remove.
    report::FilePrinter* pdfPrinter = printer.get();
    const int index = report::Printers::Instance().Add(std::move(printer));
    ui::ScriptedDialogRunner runner;
    // The answer is queued before the print menu is clicked, since the dialog opens during that
    // click. Casting to a reference throws if some other form comes up, so a wrong dialog can't
    // pass unnoticed.
    runner.Then([index](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    w.MenuTTulosta->Click();
    const std::string pdf = pdfPrinter->PathFor(w.Caption());
    report::Printers::Instance().Remove(*pdfPrinter);
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    // The final dash sends the text to standard output, and -layout keeps the columns of a row on
    // one line.
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    // The printout has a decimal point in the total, 365.00, where the window's footer has a
    // comma.
    for (const char* expected : {"Myyntisaatavat per", "8001", "8006", "365.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    w.MenuTSahkoinen->Click();
    const std::string book = dir.File("Myynsaatper.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> bookRows = freeformtestdata::WorkbookRows(book, dir.Path());
    WorkDir = savedWorkDir;
    const testsupport::ReportWorkbookRows split = testsupport::SplitTitleLines(bookRows, 1);
    // Searching backwards from position 0 can only match at the start, so this tests how the title
    // line begins.
    EXPECT_EQ(split.Titles[0].rfind("Myyntisaatavat per", 0), 0u) << split.Titles[0];
    const std::vector<std::string>& rows = split.Grid;
    ASSERT_EQ(rows.size(), 6u) << "the column titles and five invoices, no total row";
    for (const char* number : {"8001", "8002", "8004", "8005", "8006"}) {
        bool found = false;
        for (const std::string& row : rows) found = found || row.find(number) != std::string::npos;
        EXPECT_TRUE(found) << number;
    }
}

}  // namespace tdr3myynsaatper_test
