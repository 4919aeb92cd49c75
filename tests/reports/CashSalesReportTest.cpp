// The cash-register sales report over a new company: the receipts of March 2024,
// two of them in its first and last minute and one at the next midnight; the
// window driven offscreen, printed to PDF with and without the lunch-voucher
// option, the VAT view opened from it, and a company without its receipt table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidgetItem>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1AKassa.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Kassamyynti.h"
#include "reportframework/TUIP3Aikavali.h"
#include "reports/windows/TUIR3Alveritkassa.h"
#include "reports/windows/TUIR3Kassamyynti.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace cash_sales_test {

// The payment parts need not add up to the total: receipt 203 has 30.00 against 10.00 in cash and
// 7.25 in lunch vouchers.
struct Receipt {
    int32_t number;
    int y, m, d, hh, nn;
    double total, cash, bankCard, creditCard, lunchVoucher;
};

const std::vector<Receipt> kReceipts = {
    {199, 2024, 2, 29, 23, 59, 5.00, 5.00, 0, 0, 0},       // the month before
    {201, 2024, 3, 1, 0, 0, 15.00, 10.00, 5.00, 0, 0},     // first minute
    {202, 2024, 3, 3, 14, 7, 12.346, 0, 0, 12.346, 0},     // a total of three decimals
    {203, 2024, 3, 31, 23, 59, 30.00, 10.00, 0, 0, 7.25},  // last minute, lunch vouchers
    {204, 2024, 4, 1, 0, 0, 99.00, 99.00, 0, 0, 0},        // the next midnight
};

// A date-time value counts days, with the time as a fraction of 1440 minutes. 14:07 becomes 847 /
// 1440.
double Moment(const Receipt& r) {
    return vcl::EncodeDate(r.y, r.m, r.d) + (r.hh * 60 + r.nn) / 1440.0;
}

// The receipts go into a new company's tables, and the report window is then driven as a user
// would: set a period, build, read the grid, print. Two program-wide settings, WorkDir and
// LunchVoucherPayment, are changed on the way and must be put back for the tests that follow.
class CashSalesReport : public ::testing::Test {
  protected:
    // Each receipt gets one item row and one header with the same number. Both table objects are
    // gone when SetUp returns, so no handle of the fixture keeps the tables open while the window
    // uses them.
    void SetUp() override {
        TDB1AKassmyyn headers(nullptr, true);
        TDB1AKassrivi rows(nullptr, true);
        for (const Receipt& r : kReceipts) {
            COB1Kassrivi row;
            row.Kasslist = r.number;
            row.Kassrivi = 1;
            row.Tuotenimi = "Tuote";
            row.Hinta = r.total;
            row.Maara = 1;
            row.Alvpros = 25.5;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
            COB1Kassmyyn header;
            header.Kasslist = r.number;
            header.Myyntihetki = Moment(r);
            header.Myyntiyht = r.total;
            header.Kateinen = r.cash;
            header.Pankkikortti = r.bankCard;
            header.Luottokortti = r.creditCard;
            header.Lounasseteli = r.lunchVoucher;
            ASSERT_EQ(headers.AppendFromObject(&header), 0);
        }
        // Window state is directed to the temporary folder, so a run neither reads nor changes
        // settings stored elsewhere.
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        savedWorkDir_ = WorkDir;
        savedLunch_ = LunchVoucherPayment;
        WorkDir = dir_.Path();
    }
    // The window goes first, while the settings and the printer it may use are still in place. The
    // printer is removed because the printer list outlives the test.
    void TearDown() override {
        window_.reset();
        WorkDir = savedWorkDir_;
        LunchVoucherPayment = savedLunch_;
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }

    // The new window is created before reset destroys an old one, so a test that opens the report
    // twice has to drop the first window itself.
    void Open() { window_.reset(ui::CreateForm<TUIR3Kassamyynti>(&owner_)); }
    // Sets the period directly on the window, without going through the period dialog.
    void March() {
        window_->StartDate = vcl::EncodeDate(2024, 3, 1);
        window_->EndDate = vcl::EncodeDate(2024, 3, 31);
        window_->UpdateTitle();
    }
    // Key events need an active window. Processing the pending events lets the activation take
    // effect before the next key is sent.
    void Activate() {
        window_->show();
        window_->activateWindow();
        QApplication::setActiveWindow(window_.get());
        QApplication::processEvents();
    }
    // The key goes to the focused widget, as it would from a keyboard, but only if that widget
    // belongs to the report window; otherwise the window itself receives it.
    void F2() {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr || target->window() != window_.get()) target = window_.get();
        QTest::keyClick(target, Qt::Key_F2);
    }
    // Collects the texts as shown, so 12.346 is read as "12,35". The cursor ends on the first row,
    // where later steps expect it.
    std::vector<std::vector<std::string>> GridRows() const {
        std::vector<std::vector<std::string>> rows;
        auto& t = *window_->Module->KVLTable;
        for (t.First(); !t.Eof(); t.Next()) {
            std::vector<std::string> row;
            for (const char* field :
                 {"LASKUNO", "TEKSTI1", "LASKUSUMMA", "SUMMA1", "SUMMA2", "SUMMA3", "SUMMA4"})
                row.push_back(t.FieldByName(field)->DisplayText());
            rows.push_back(row);
        }
        t.First();
        return rows;
    }
    std::string PrintToPdf() {
        // The file printer is registered once per test. A second print uses the same one again
        // through its stored index.
        if (printer_ == nullptr) {
            auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
            printer_ = printer.get();
            printerIndex_ = report::Printers::Instance().Add(std::move(printer));
        }
        ui::ScriptedDialogRunner runner;
        // The choice dialog opens inside the menu click below, so the script that picks the PDF
        // printer has to be queued first.
        runner.Then([this](ui::TForm& f) {
            auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
            dialog.SetPrinterIndex(printerIndex_);
            dialog.ButtonOk->Click();
        });
        window_->MenuTTulosta->Click();
        const std::string pdf = printer_->PathFor(window_->Caption());
        EXPECT_TRUE(std::filesystem::exists(pdf)) << pdf;
        const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
        // Removing the file means that a second print must produce its own PDF; an old one cannot
        // satisfy the existence check.
        std::filesystem::remove(pdf);
        return text;
    }

    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"cash-sales"};
    ui::TForm owner_;
    std::unique_ptr<TUIR3Kassamyynti> window_;
    report::FilePrinter* printer_ = nullptr;
    int printerIndex_ = 0;
    std::string savedWorkDir_;
    bool savedLunch_ = false;
};

// Receipts 199 and 204 are missing because they fall just before and just after March.
const std::vector<std::vector<std::string>> kMarchRows = {
    {"201", "01.03.2024 00:00", "15,00", "10,00", "5,00", "0,00", "0,00"},
    {"202", "03.03.2024 14:07", "12,35", "0,00", "0,00", "12,35", "0,00"},
    {"203", "31.03.2024 23:59", "30,00", "10,00", "0,00", "0,00", "7,25"},
};

TEST_F(CashSalesReport, AMonthListsItsFirstAndLastMinuteButNotTheNextMidnight) {
    Open();
    auto& w = *window_;
    EXPECT_EQ(w.Caption(), "Kassamyyntiraportti ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP98");
    Activate();
    // Without a start date F2 must not build anything, so the grid stays hidden.
    F2();
    EXPECT_FALSE(w.GridVisible());

    // An end date alone is not enough.
    w.EndDate = vcl::EncodeDate(2024, 3, 31);
    F2();
    EXPECT_FALSE(w.GridVisible());

    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& d = dynamic_cast<TUIP3Aikavali&>(form);
        // The dates are typed as day, month and two-digit year without separators: 010324 is 1
        // March 2024.
        d.EditAlku->setText("010324");
        d.EditLoppu->setText("310324");
        d.ButtonOk->Click();
    });
    w.Period.SBAikavali->Click();
    EXPECT_EQ(w.Caption(), "Kassamyyntiraportti ") << "the caption never changes";
    EXPECT_EQ(w.Period.DateAlku->AsDateTime(), vcl::EncodeDate(2024, 3, 1));
    Activate();
    F2();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(GridRows(), kMarchRows);
    // The total keeps its third decimal, 15.00 + 12.346 + 30.00 = 57.346, and only the footer
    // rounds it to 57,35.
    EXPECT_DOUBLE_EQ(w.Module->Total7, 57.346);
    EXPECT_EQ(w.FooterText("LASKUNO"), "Yhteensä");
    EXPECT_EQ(w.FooterText("LASKUSUMMA"), "57,35");
    EXPECT_EQ(w.FooterText("SUMMA1"), "20,00");
    EXPECT_EQ(w.FooterText("SUMMA2"), "5,00");
    EXPECT_EQ(w.FooterText("SUMMA3"), "12,35");
    EXPECT_EQ(w.FooterText("SUMMA4"), "7,25");
    EXPECT_EQ(w.GridForm->DBGrid->ColumnCount(), 7);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A second build, the same rows once.
    F2();
    EXPECT_EQ(GridRows(), kMarchRows);
    // Cash is 10.00 + 10.00. A build that kept the old rows or totals would show 40.00 here.
    EXPECT_DOUBLE_EQ(w.Module->Total2, 20.00);
    testsupport::SaveScreenshot(w, "TUIR3Kassamyynti.png");

    // The next midnight is the next day's only.
    w.StartDate = w.EndDate = vcl::EncodeDate(2024, 4, 1);
    w.Build();
    ASSERT_EQ(GridRows().size(), 1u);
    EXPECT_EQ(GridRows()[0][0], "204");
    // A start date alone lists everything from that day on.
    w.StartDate = vcl::EncodeDate(2024, 3, 3);
    // An end date of zero means no upper limit. From 3 March on that leaves receipts 202, 203 and
    // 204.
    w.EndDate = 0;
    w.Build();
    EXPECT_EQ(GridRows().size(), 3u);
    // A period without sales: an empty grid with zero totals and no outputs.
    w.StartDate = w.EndDate = vcl::EncodeDate(2024, 3, 15);
    w.Build();
    EXPECT_TRUE(w.GridVisible());
    EXPECT_TRUE(GridRows().empty());
    EXPECT_EQ(w.FooterText("LASKUSUMMA"), "0,00");
    EXPECT_FALSE(w.MenuTTulosta->Enabled());
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(CashSalesReport, TheLunchVoucherTotalIsPrintedOnlyWithTheTillOption) {
    REQUIRE_TOOL("pdftotext");
    Open();
    March();
    window_->Build();
    ASSERT_EQ(GridRows(), kMarchRows);

    // Row amounts are printed with a decimal comma and totals with a point, so "7,25" is the
    // receipt's own amount and "7.25" the lunch-voucher total. The checks below rely on that
    // difference.
    LunchVoucherPayment = true;
    std::string text = PrintToPdf();
    EXPECT_NE(text.find("Kassamyyntiraportti"), std::string::npos);
    EXPECT_NE(text.find("Aikavälillä : 1.3.2024 - 31.3.2024"), std::string::npos) << text;
    for (const char* shown :
         {"57.35", "20.00", "12.35", "7,25", "7.25", "01.03.2024 00:00", "31.03.2024 23:59"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;

    // Printed again from the same build, so only the option can explain a difference between the
    // two texts.
    LunchVoucherPayment = false;
    text = PrintToPdf();
    EXPECT_NE(text.find("7,25"), std::string::npos) << "the row's amount stays";
    EXPECT_EQ(text.find("7.25"), std::string::npos) << "no lunch-voucher total:\n" << text;
    EXPECT_NE(text.find("57.35"), std::string::npos);
    EXPECT_EQ(window_->FooterText("SUMMA4"), "7,25") << "the screen still shows it";
}

TEST_F(CashSalesReport, TheVatViewShowsTheReportsReceiptsAndOnlyAfterABuild) {
    Open();
    auto& w = *window_;
    ui::ScriptedDialogRunner runner;
    // Before a build the click must not open a view. The empty list of shown dialogs proves it.
    w.MenuKAlverittely->Click();
    EXPECT_TRUE(runner.Shown().empty()) << "nothing before a build";

    March();
    w.Build();
    std::vector<std::string> receipts;
    std::string period;
    // The script writes to local variables by reference. That works because the view opens and
    // closes within the click below, before they go out of scope.
    runner.Then([&](ui::TForm& form) {
        auto& view = dynamic_cast<TUIR3Alveritkassa&>(form);
        period = view.Period();
        // The loop stops one short of the end, so the last top-level item is not collected among
        // the receipts.
        for (int i = 0; i + 1 < view.TopLevelCount(); ++i)
            receipts.push_back(TKVL3ReportView::Cells(view.TopLevel(i))[0]);
        EXPECT_TRUE(view.TopLevel(0)->isExpanded());
        EXPECT_NE(QApplication::overrideCursor(), nullptr) << "the hourglass stays while the view is open";
        testsupport::SaveScreenshot(view, "TUIR3Kassamyynti-alv.png");
    });
    w.MenuKAlverittely->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(receipts, (std::vector<std::string>{"000201", "000202", "000203"}));
    EXPECT_EQ(period, "Aikavälillä : 1.3.2024 - 31.3.2024");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Opening the view must leave the report as it was: the grid follows its table again and the
    // cursor stands on the first receipt, 201.
    EXPECT_FALSE(w.Module->KVLTable->ControlsDisabled());
    EXPECT_EQ(w.Module->KVLTable->FieldByName("LASKUNO")->AsInteger(), 201);
}

TEST_F(CashSalesReport, ClosingDropsTheTableAndAMissingReceiptTableShowsTheEngineMessageOnce) {
    Open();
    March();
    window_->Build();
    // The window is destroyed before the probe looks, since closing the report is what drops
    // RAP98.
    window_.reset();
    TDR3Raportti probe(nullptr);
    probe.SetTableName("RAP98");
    EXPECT_FALSE(probe.TableExists());

    // The receipt table is removed while no report window is open, and the next window then meets
    // a company without it.
    company_.Exec("DROP TABLE \"kassmyyn.db\"");
    Open();
    March();
    window_->Build();
    EXPECT_EQ(window_->Module->Built, 0);
    EXPECT_FALSE(window_->GridVisible());
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    for (const char* part : {"Kassmyyn", "Tietokantaa ei voi avata"})
        EXPECT_NE(company_.MessageTexts()[0].find(part), std::string::npos) << company_.MessageTexts()[0];
    // The failed build has to undo its temporary states too: the hourglass is gone and the table's
    // controls are enabled.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window_->Module->KVLTable->ControlsDisabled());
    // After the failure the report table can still be opened, and it is empty, with no partly
    // built rows.
    window_->Module->OpenIfClosed();
    EXPECT_EQ(window_->Module->KVLTable->RecordCount(), 0);
}

}  // namespace cash_sales_test
