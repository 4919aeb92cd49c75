// The recycling fee report over a new company: invoiced orders in the
// receivables and paid phases, one order still being invoiced, fee rows with a
// credit row; the window driven offscreen, printed to PDF and exported.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Kiermaksu.h"
#include "reportframework/TUIP3Aikavali.h"
#include "reports/windows/TUIR3Kiermaksu.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"
#include "support/WorkbookCells.h"

namespace recycling_fee_test {

// One sales row as AddFeeRows writes it. The fee is per piece, and a negative quantity takes back
// pieces sold.
struct FeeRow {
    int32_t order;
    int32_t product;
    const char* number;
    const char* name;
    double quantity;
    double fee;
    int day;  // of March 2024; 40 stands for 9.4.2024
};

// Product ids run against the product numbers, so number order is not id order.
const std::vector<FeeRow> kFeeRows = {
    {1001, 30, "A-100", "Kahvinkeitin", 3, 0.50, 5},
    {1001, 20, "B-200", "Jääkaappi", 1, 10.00, 5},
    {1002, 30, "A-100", "Keitin (uusi nimi)", 2, 0.50, 12},
    {1002, 30, "A-100", "Kahvinkeitin", -1, 0.50, 12},  // credit row
    {1002, 15, "C-300", "Paristo", 5, 0.004, 12},       // fee rounds to zero
    {1002, 10, "D-400", "Lamppu", 1, 0.01, 31},
    {1002, 0, "", "Rahti", 1, 1.00, 12},             // no product
    {1003, 20, "B-200", "Jääkaappi", 4, 10.00, 20},  // still being invoiced
    {1001, 20, "B-200", "Jääkaappi", 7, 10.00, 40},  // after the period
};

// Turns the day code of a FeeRow into a date. Codes other than 40 are used as March days as they
// stand, so they have to lie between 1 and 31.
double Day(int day) {
    return day == 40 ? vcl::EncodeDate(2024, 4, 9) : vcl::EncodeDate(2024, 3, day);
}

// Which table receives the row decides the order's phase; Index and Lista both take the order
// number that the sales rows carry in Lista.
void AddPhaseRow(TDB1AMyynkeyt& phase, int32_t order) {
    COB1Myynkeyt row;
    row.Index = order;
    row.Lista = order;
    row.Tilapaiva = int32_t(vcl::EncodeDate(2024, 3, 1));
    ASSERT_EQ(phase.AppendFromObject(&row), 0);
}

void AddFeeRows(const std::vector<FeeRow>& rows) {
    TDB1AMyynrivi table(nullptr, true);
    int16_t position = 0;
    for (const FeeRow& r : rows) {
        COB1Myynrivi row;
        row.Lista = r.order;
        // The position runs on through the whole list and does not restart for a new order. Order
        // 1001 therefore gets rows 1, 2 and 9, and no pair of order and row occurs twice.
        row.Rivi = ++position;
        row.Tuoteindex = r.product;
        row.Tuotenumero = r.number;
        row.Tuotenimi = r.name;
        row.Maara = r.quantity;
        row.Kiermaksu = r.fee;
        row.Hinta = 100;
        row.Paiva = int32_t(Day(r.day));
        ASSERT_EQ(table.AppendFromObject(&row), 0);
    }
}

// The members are destroyed in reverse order, so the window goes before its owner, and both go
// before the directory and the company they work with.
class RecyclingFeeReport : public ::testing::Test {
  protected:
    void SetUp() override {
        TDB1AMyynsaat receivables(nullptr, true);
        AddPhaseRow(receivables, 1001);
        TDB1AMyynmaks paid(nullptr, true);
        AddPhaseRow(paid, 1002);
        // The same table class is opened on another table here, which puts order 1003 in a phase
        // the report must leave out.
        TDB1AMyynkeyt invoicing(nullptr, true, "LASKUTUS");
        AddPhaseRow(invoicing, 1003);
        AddFeeRows(kFeeRows);
        // Window state is kept in the test's own directory, so a size or column layout saved
        // elsewhere cannot affect the grid.
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        // WorkDir and ProductNumberLength are globals shared with other tests; the old values are
        // kept for TearDown to put back.
        savedWorkDir_ = WorkDir;
        savedLength_ = ProductNumberLength;
        WorkDir = dir_.Path();
        ProductNumberLength = 24;
    }
    void TearDown() override {
        // The window is closed first, while WorkDir still names the directory it has worked in.
        window_.reset();
        WorkDir = savedWorkDir_;
        ProductNumberLength = savedLength_;
        // The printer list outlives the test, so a printer added by it has to be taken out again.
        // Tests that do not print leave printer_ null.
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }

    // The new window is created before reset destroys an old one. A test that needs the old one
    // gone first has to reset window_ itself.
    void Open() { window_.reset(ui::CreateForm<TUIR3Kiermaksu>(&owner_)); }

    void Activate() {
        window_->show();
        window_->activateWindow();
        QApplication::setActiveWindow(window_.get());
        QApplication::processEvents();
    }
    // Sends the key to the focused widget if it belongs to this window and otherwise to the window
    // itself, so the key still arrives when nothing has the focus.
    void F2() {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr || target->window() != window_.get()) target = window_.get();
        QTest::keyClick(target, Qt::Key_F2);
    }

    // The grid's rows as its columns show them.
    std::vector<std::vector<std::string>> GridRows() const {
        // Reading moves the table's own cursor, so the loop starts from First and goes back there
        // at the end. DisplayText gives the formatted text, such as "4,00", and not the stored
        // number.
        std::vector<std::vector<std::string>> rows;
        auto& t = *window_->Module->KVLTable;
        for (t.First(); !t.Eof(); t.Next()) {
            std::vector<std::string> row;
            for (const char* field : {"NIMI", "TEKSTI1", "SUMMA1", "SUMMA2", "VALUUTTA"})
                row.push_back(t.FieldByName(field)->DisplayText());
            rows.push_back(row);
        }
        t.First();
        return rows;
    }

    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"recycling-fees"};
    ui::TForm owner_;
    std::unique_ptr<TUIR3Kiermaksu> window_;
    // Not owned: the printer list holds the object, and this pointer serves to ask for the file
    // path and to remove it.
    report::FilePrinter* printer_ = nullptr;
    std::string savedWorkDir_;
    int16_t savedLength_ = 24;
};

// A-100 has 3 + 2 - 1 = 4 pieces at 0.50, under the name of its first row. B-200 keeps 1 piece, as
// 4 are still being invoiced and 7 fall in April. C-300 would come to 5 * 0.004 = 0.02, but the
// fee of one piece is rounded first and gives nothing. The row without a product is left out.
const std::vector<std::vector<std::string>> kMarchRows = {
    {"A-100", "Kahvinkeitin", "4,00", "2,00", "EUR"},
    {"B-200", "Jääkaappi", "1,00", "10,00", "EUR"},
    {"D-400", "Lamppu", "1,00", "0,01", "EUR"},
};

TEST_F(RecyclingFeeReport, F2NeedsAPeriodAndThenListsOneRowPerProductInNumberOrder) {
    Open();
    auto& w = *window_;
    EXPECT_EQ(w.Caption(), "Kierrätysmaksut : ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP105");
    Activate();
    // Without a period F2 builds nothing, and it must not leave a wait cursor behind either.
    F2();
    EXPECT_FALSE(w.GridVisible());
    EXPECT_EQ(w.Module->Built, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ui::ScriptedDialogRunner runner;
    // The script is queued before the key press that opens the dialog and answers it from inside.
    // The dates are typed as day, month and year with two digits each.
    runner.Then([](ui::TForm& form) {
        auto& d = dynamic_cast<TUIP3Aikavali&>(form);
        d.EditAlku->setText("010324");
        d.EditLoppu->setText("310324");
        d.ButtonOk->Click();
    });
    QTest::keyClick(&w, Qt::Key_F5, Qt::ShiftModifier);
    // No script left over means that the period dialog really came up.
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(w.Caption(), "Kierrätysmaksut :  1.3.2024 - 31.3.2024");
    EXPECT_EQ(w.Period.DateAlku->AsDateTime(), vcl::EncodeDate(2024, 3, 1));
    EXPECT_EQ(w.Period.DateLoppu->AsDateTime(), vcl::EncodeDate(2024, 3, 31));
    EXPECT_FALSE(w.GridVisible()) << "a period before the first build builds nothing";

    Activate();
    F2();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(w.Module->Built, 1);
    EXPECT_EQ(GridRows(), kMarchRows);
    // 2.00 + 10.00 + 0.01 = 12.01. The footer totals the fees and leaves the quantity column
    // empty.
    EXPECT_DOUBLE_EQ(w.Module->FeeTotal, 12.01);
    EXPECT_EQ(w.FooterText("NIMI"), "Yhteensä");
    EXPECT_EQ(w.FooterText("SUMMA2"), "12,01");
    EXPECT_EQ(w.FooterText("SUMMA1"), "");
    EXPECT_TRUE(w.MenuTTulosta->Enabled());
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 5);
    EXPECT_FALSE(w.Module->KVLTable->ControlsDisabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A second build gives the same rows once.
    w.TBCustom1->click();
    // A build that added to the old rows would double the quantities or repeat the products, and
    // the total would grow to 24.02.
    EXPECT_EQ(GridRows(), kMarchRows);
    EXPECT_DOUBLE_EQ(w.Module->FeeTotal, 12.01);
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 5);
    testsupport::SaveScreenshot(w, "TUIR3Kiermaksu.png");
    EXPECT_TRUE(company_.MessageTexts().empty());
}

// The end date stays unset and so sets no limit. The A-100 row of 5.3. falls out, which makes the
// first row of order 1002 give the name, and the quantity is 2 - 1 = 1. B-200 now has the 7 pieces
// of 9.4., worth 70.00.
TEST_F(RecyclingFeeReport, AStartDateAloneListsEverythingFromThatDayOn) {
    Open();
    auto& w = *window_;
    w.StartDate = vcl::EncodeDate(2024, 3, 10);
    w.Build();
    EXPECT_EQ(GridRows(), (std::vector<std::vector<std::string>>{
                              {"A-100", "Keitin (uusi nimi)", "1,00", "0,50", "EUR"},
                              {"B-200", "Jääkaappi", "7,00", "70,00", "EUR"},
                              {"D-400", "Lamppu", "1,00", "0,01", "EUR"},
                          }));
    EXPECT_DOUBLE_EQ(w.Module->FeeTotal, 70.51);
}

TEST_F(RecyclingFeeReport, FeesThatRoundToZeroLeaveAnEmptyGridWithAZeroTotalAndNoOutputs) {
    Open();
    auto& w = *window_;
    // A period of a single day includes that day. C-300 and the freight row also fall on it but
    // give no line.
    w.StartDate = w.EndDate = vcl::EncodeDate(2024, 3, 12);
    w.Build();
    // Only A-100 rows of 12.3. remain: quantity 2 - 1.
    EXPECT_EQ(GridRows().size(), 1u);
    // No sales row has this date. The grid still opens with a zero total, while printing, preview
    // and export are disabled.
    w.StartDate = w.EndDate = vcl::EncodeDate(2024, 3, 13);
    w.Build();
    EXPECT_TRUE(w.GridVisible());
    EXPECT_TRUE(GridRows().empty());
    EXPECT_EQ(w.FooterText("NIMI"), "Yhteensä");
    EXPECT_EQ(w.FooterText("SUMMA2"), "0,00");
    EXPECT_FALSE(w.MenuTTulosta->Enabled());
    EXPECT_FALSE(w.MenuTEsikat->Enabled());
    EXPECT_FALSE(w.MenuTSahkoinen->Enabled());
}

TEST_F(RecyclingFeeReport, PrintTotalsOnlyTheFeeAndTheWorkbookEqualsTheGrid) {
    REQUIRE_TOOL("pdftotext");
    Open();
    auto& w = *window_;
    w.StartDate = vcl::EncodeDate(2024, 3, 1);
    w.EndDate = vcl::EncodeDate(2024, 3, 31);
    // The dates are set directly and not through the dialog, so the title has to be brought up to
    // date here; the caption also names the PDF and heads the workbook.
    w.UpdateTitle();
    w.Build();
    ASSERT_EQ(GridRows(), kMarchRows);

    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
    // The pointer has to be taken before the move, which leaves the unique_ptr empty.
    printer_ = printer.get();
    const int index = report::Printers::Instance().Add(std::move(printer));
    ui::ScriptedDialogRunner runner;
    // The dialog opens inside the click on MenuTTulosta, so its answer is queued beforehand. The
    // index is captured by value.
    runner.Then([index](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    w.MenuTTulosta->Click();
    const std::string pdf = printer_->PathFor(w.Caption());
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    EXPECT_NE(text.find("Kierrätysmaksut"), std::string::npos);
    EXPECT_NE(text.find("Aikavälillä : 1.3.2024 - 31.3.2024"), std::string::npos) << text;
    for (const auto& row : kMarchRows)
        for (const std::string& cell : row) EXPECT_NE(text.find(cell), std::string::npos) << cell;
    // The printed total has a decimal point, while the cells searched for above have a comma.
    EXPECT_NE(text.find("12.01"), std::string::npos) << "the fee total";
    // The quantities would sum to 4 + 1 + 1 = 6; both ways of writing it are searched for, so the
    // check does not depend on the decimal sign.
    for (const char* quantities : {"6.00", "6,00"})
        EXPECT_EQ(text.find(quantities), std::string::npos) << "no total of the quantities:\n" << text;

    w.MenuTSahkoinen->Click();
    const std::string book = dir_.File("Kierratysmaksut.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::map<std::string, std::string> cells = testsupport::ReadXlsxCells(book);
    // The title and the period above the column titles.
    EXPECT_EQ(cells.at("A1"), w.Caption());
    EXPECT_EQ(cells.at("A2"), "Aikavälillä : 1.3.2024 - 31.3.2024");
    EXPECT_EQ(cells.at("A3"), "Tuotenumero");
    // Each grid row stands as one row of the sheet, cell for cell.
    std::map<int, std::vector<std::string>> sheetRows;
    // A name such as "B12" is split at its first digit, and the cell is filed under row 12. The
    // map is sorted by name, so within a row A comes before B and the values are gathered in
    // column order.
    for (const auto& [cell, value] : cells) {
        const size_t digit = cell.find_first_of("0123456789");
        sheetRows[std::stoi(cell.substr(digit))].push_back(value);
    }
    for (std::vector<std::string> row : kMarchRows) {
        // The grid's decimal commas become points to match the form the sheet's numbers are given
        // below.
        for (std::string& v : row) std::replace(v.begin(), v.end(), ',', '.');
        // Cells made up of digits, points and minus signs are brought to two decimals, so a stored
        // 4 compares equal to 4.00. Texts such as "A-100" contain a letter and are left alone. The
        // whole row has to agree, so an extra or missing column also fails.
        const bool found = std::any_of(sheetRows.begin(), sheetRows.end(), [&](const auto& sheetRow) {
            std::vector<std::string> numbers = sheetRow.second;
            for (std::string& v : numbers)
                if (v.find_first_not_of("0123456789.-") == std::string::npos && !v.empty())
                    v = report_test::Run("printf %.2f " + v);
            return numbers == row;
        });
        EXPECT_TRUE(found) << row[0];
    }
}

// The report table lives as long as its window.
TEST_F(RecyclingFeeReport, ClosingDropsTheScratchTableAndReopeningStartsEmpty) {
    Open();
    window_->StartDate = vcl::EncodeDate(2024, 3, 1);
    window_->Build();
    window_.reset();
    // A separate report object looks for the table by name, since the window's own module is gone
    // by now.
    TDR3Raportti probe(nullptr);
    probe.SetTableName("RAP105");
    EXPECT_FALSE(probe.TableExists());
    Open();
    // Opening makes the table anew, and no row of the earlier build may be in it.
    window_->Module->OpenIfClosed();
    EXPECT_EQ(window_->Module->KVLTable->RecordCount(), 0);
    EXPECT_FALSE(window_->GridVisible());
}

TEST_F(RecyclingFeeReport, AMissingRowTableShowsTheEngineMessageOnce) {
    // The table is dropped before the window opens, so the build itself meets the failure.
    company_.Exec("DROP TABLE \"myynrivi.db\"");
    Open();
    window_->StartDate = vcl::EncodeDate(2024, 3, 1);
    window_->Build();
    EXPECT_EQ(window_->Module->Built, 0);
    EXPECT_FALSE(window_->GridVisible());
    // The error is told once, and after it the cursor and the table's controls have to be back in
    // their normal state; otherwise the window would stay stuck after a failed build.
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window_->Module->KVLTable->ControlsDisabled());
}

TEST(RecyclingFeeFilters, DatesAreWrittenInOneFixedForm) {
    // The last moment is 18:00 on 31.3.; the filters use the day and drop the time.
    const double first = vcl::EncodeDate(2024, 3, 1), last = vcl::EncodeDate(2024, 3, 31) + 0.75;
    EXPECT_EQ(reportfilters::DayRangeFilter("Paiva", first, last),
              "(Paiva >= '2024-03-01') AND (Paiva <= '2024-03-31')");
    // A zero date leaves its side open, and two zeros give an empty filter.
    EXPECT_EQ(reportfilters::DayRangeFilter("Paiva", first, 0), "(Paiva >= '2024-03-01')");
    EXPECT_EQ(reportfilters::DayRangeFilter("Paiva", 0, last), "(Paiva <= '2024-03-31')");
    EXPECT_EQ(reportfilters::DayRangeFilter("Paiva", 0, 0), "");
    // For a field that holds a time too, the limit is "before the next day", so a sale at 23:59 on
    // 31.3. is still included. A comparison with <= '2024-03-31' would stop at midnight.
    EXPECT_EQ(reportfilters::MomentRangeFilter("Myyntihetki", first, last),
              "(Myyntihetki >= '2024-03-01') AND (Myyntihetki < '2024-04-01')");
    // The next day is counted as a date, so 31.12. moves on to 1.1. of the next year.
    EXPECT_EQ(reportfilters::MomentRangeFilter("Myyntihetki", 0, vcl::EncodeDate(2024, 12, 31)),
              "(Myyntihetki < '2025-01-01')");
}

}  // namespace recycling_fee_test
