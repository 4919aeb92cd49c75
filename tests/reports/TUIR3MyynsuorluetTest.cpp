// The sales invoice payments list over a new company: payments in euro and in
// markka to several accounts, two vouchers sharing their last six digits, one
// whose invoice is gone and one after the period; the window's account views
// and their totals, and the mixed-currency refusal.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FreeFormReportWindowTestData.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/FormWindowState.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/DialogRunner.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Myynsuorluet.h"
#include "reports/windows/TUIR3Myynsuorluet.h"
#include "support/NewCompany.h"
#include "support/ReportWorkbook.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace tuir3myynsuorluet_test {

// A payment whose list has no header row is expected to be missing from the built report.
struct Payment {
    int32_t voucher, invoice, list;
    int day;  // of December 2026
    double paid, discount;
    int16_t account;
    bool euro;
};

// SetUp cuts this double to int32_t for the records, which loses nothing because the date carries
// no time part.
double Day(int day) {
    return vcl::EncodeDate(2026, 12, day);
}

// 1000123 and 2000123 both leave 123 modulo 1000000, the number the list shows. Within days 1 to
// 20 and with a header there are four rows: 100.00, 25.50, 34.05 and 600.00.
const std::vector<Payment> kPayments = {
    {1000123, 7001, 601, 3, 100.00, 0, 0, true},    // bank account 1
    {2000123, 7001, 601, 4, 25.50, 1.00, 0, true},  // the same last six digits
    {555, 7002, 602, 5, 34.05, 0, 4, true},         // cash
    {556, 7003, 603, 6, 600.00, 0, 1, false},       // bank account 2, in markka
    {557, 7099, 699, 7, 10.00, 0, 0, true},         // its invoice is gone
    {558, 7001, 601, 28, 5.00, 0, 0, true},         // after the period
};

class SalesPaymentList : public ::testing::Test {
  protected:
    void SetUp() override {
        TDB1AMyyntila headers(nullptr, true);
        // Adding 6400 turns list 601 into invoice 7001, matching kPayments. List 699 gets no
        // header, which is what orphans payment 557.
        for (int32_t list : {601, 602, 603}) {
            COB1Myyntila header;
            header.Myyntilista = list;
            header.Laskunumero = list + 6400;
            header.Laskunimi = "Asiakas " + std::to_string(list);
            ASSERT_EQ(headers.AppendFromObject(&header), 0);
        }
        TDB1AMyynsuor payments(nullptr, true);
        for (const Payment& p : kPayments) {
            COB1Myynsuor payment;
            payment.Tosite = p.voucher;
            payment.Laskuno = p.invoice;
            payment.Myyntilista = p.list;
            // Both dates are the same day, so the period picks the same rows whichever of the two
            // a filter uses.
            payment.Kirjauspaiva = int32_t(Day(p.day));
            payment.Maksupaiva = int32_t(Day(p.day));
            payment.Maksettu = p.paid;
            payment.Kassaalen = p.discount;
            payment.Pankkitili = p.account;
            payment.Euro = p.euro ? 1 : 0;
            ASSERT_EQ(payments.AppendFromObject(&payment), 0);
        }
        // Set before a test body creates its window, so that window state is kept in the temporary
        // directory.
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
    }

    // Walks the table as it is filtered at the moment, so the chosen account view decides what
    // comes back. The cursor ends on the first row, not where the caller had it.
    std::vector<int32_t> Shown(TDR3Raportti& report, const char* field) {
        std::vector<int32_t> shown;
        auto& t = *report.KVLTable;
        for (t.First(); !t.Eof(); t.Next()) shown.push_back(t.FieldByName(field)->AsInteger());
        t.First();
        return shown;
    }

    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"payment-list"};
    ui::TForm owner_;
};

TEST_F(SalesPaymentList, AccountViewsTotalOnlyTheirRowsAndMixedCurrenciesAreRefused) {
    std::unique_ptr<TUIR3Myynsuorluet> window(ui::CreateForm<TUIR3Myynsuorluet>(&owner_));
    TUIR3Myynsuorluet& w = *window;
    w.StartDate = Day(1);
    w.EndDate = Day(20);
    w.UpdateTitle();
    w.show();
    w.MenuTMuodosta->Click();
    QApplication::processEvents();
    ASSERT_EQ(w.Module->Built, 1);
    EXPECT_EQ(w.Caption(), "Myyntilaskujen suoritusluettelo : Kaikki");
    // Both vouchers ending in 000123 are listed; the payment without its invoice is not.
    EXPECT_EQ(Shown(*w.Module, "LISTA"), (std::vector<int32_t>{123, 123, 555, 556}));
    // The expected LUKU2 is the account number, plus 256 for a euro payment: 0 + 256 twice, 4 +
    // 256 for cash, and plain 1 for the markka payment.
    EXPECT_EQ(Shown(*w.Module, "LUKU2"), (std::vector<int32_t>{256, 256, 260, 1}));
    // Two steps from the first row reach voucher 555, paid to account 4.
    w.Module->KVLTable->First();
    w.Module->KVLTable->Next();
    w.Module->KVLTable->Next();
    EXPECT_EQ(w.Module->KVLTable->FieldByName("TEKSTI1")->AsString(), "Kassa");
    testsupport::SaveScreenshot(w, "TUIR3Myynsuorluet.png");

    // The markka payment among euro ones: refused with its invoice number.
    ASSERT_FALSE(company_.Messages().Messages().empty());
    EXPECT_NE(company_.Messages().Last().Text.find("Suoritus laskuun 7003\neri valuutassa kuin muut"),
              std::string::npos)
        << company_.Messages().Last().Text;

    // The code is both the account number in kPayments and the index into AccountItems.
    struct View {
        int code;
        std::string caption;
        std::vector<int32_t> vouchers;
        std::string paid, discount;
    };
    // Account 0 sums 100,00 + 25,50 and has the one discount. Account 1 holds markka alone and is
    // totalled normally, since the refusal concerns mixing. No payment goes to account 5, so that
    // view covers an empty list, which still gets a footer with zero totals.
    const std::vector<View> views = {
        {0, "Pankkitili " + AccountTypeName(0, 0), {123, 123}, "125,50", "1,00"},
        {1, "Pankkitili " + AccountTypeName(1, 0), {556}, "600,00", "0,00"},
        {4, "Kassa", {555}, "34,05", "0,00"},
        {5, "Luottotappiot", {}, "0,00", "0,00"},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.caption);
        // Drops the refusal left by the build, so the check that ends the loop sees the messages
        // of this click alone.
        company_.Messages().Reset();
        w.AccountItems[size_t(v.code)]->Click();
        EXPECT_EQ(w.Caption(), "Myyntilaskujen suoritusluettelo : " + v.caption);
        EXPECT_TRUE(w.AccountItems[size_t(v.code)]->Checked());
        EXPECT_EQ(Shown(*w.Module, "LISTA"), v.vouchers);
        EXPECT_EQ(w.FooterText("SUMMA1"), v.paid);
        EXPECT_EQ(w.FooterText("SUMMA2"), v.discount);
        EXPECT_EQ(w.FooterText("LISTA"), "Yhteensä");
        EXPECT_TRUE(company_.Messages().Messages().empty());
    }
    company_.Messages().Reset();
    // With all rows back, euro and markka are mixed again: the refusal returns, and once, not per
    // row.
    w.MenuNKaikki->Click();
    EXPECT_EQ(Shown(*w.Module, "LISTA").size(), 4u);
    EXPECT_EQ(company_.Messages().Messages().size(), 1u);
}

TEST_F(SalesPaymentList, TheModuleTotalsEveryStoredRowOnce) {
    TDR3Myynsuorluet module(nullptr);
    module.Init("RAPS71", 1);
    module.Reset();
    // An empty condition leaves Built at 0; the same module then builds with a real one without
    // another Reset.
    module.Build("");
    EXPECT_EQ(module.Built, 0);
    module.Build("(Kirjauspaiva >= '2026-12-01') AND (Kirjauspaiva <= '2026-12-20')");
    ASSERT_EQ(module.Built, 1);
    // Six payments less 557, which has no header, and 558, dated the 28th.
    EXPECT_EQ(module.KVLTable->RecordCount(), 4);
    // Build adds up both currencies without complaint: 759.55 includes the 600.00 in markka. The
    // refusal belongs to SumTotals.
    EXPECT_NEAR(module.Total2, 100.00 + 25.50 + 34.05 + 600.00, 1e-9);
    EXPECT_NEAR(module.Total3, 1.00, 1e-9);
    // Only euro payments shown: summed without a refusal.
    module.SetFilter("LUKU2 >= 256");
    // Sums the filtered rows anew and replaces the Total2 left by Build: 759.55 - 600.00 = 159.55.
    EXPECT_NO_THROW(module.SumTotals());
    EXPECT_NEAR(module.Total2, 159.55, 1e-9);
    module.ClearFilter();
    EXPECT_THROW(module.SumTotals(), vcl::Exception);
}

TEST_F(SalesPaymentList, TheAccountViewPrintsItsTotalsAndTheWorkbookReadsBackItsRows) {
    REQUIRE_TOOL("pdftotext");
    // WorkDir is global and decides where the workbook is written, so its value is kept for
    // putting back.
    const std::string savedWorkDir = WorkDir;
    WorkDir = dir_.Path();
    std::unique_ptr<TUIR3Myynsuorluet> window(ui::CreateForm<TUIR3Myynsuorluet>(&owner_));
    TUIR3Myynsuorluet& w = *window;
    w.StartDate = Day(1);
    w.EndDate = Day(20);
    w.UpdateTitle();
    w.show();
    w.MenuTMuodosta->Click();
    QApplication::processEvents();
    ASSERT_EQ(w.Module->Built, 1);
    // The print and the workbook both follow the chosen view, so this comes before them.
    w.AccountItems[0]->Click();

    auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
    // The move below empties the unique_ptr, so a plain pointer is kept for PathFor and Remove.
    report::FilePrinter* pdfPrinter = printer.get();
    const int index = report::Printers::Instance().Add(std::move(printer));
    ui::ScriptedDialogRunner runner;
    // Queued before the print menu is clicked, because it answers the dialog that the click opens.
    // The reference cast throws if another form comes up.
    runner.Then([index](ui::TForm& f) {
        auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
        dialog.SetPrinterIndex(index);
        dialog.ButtonOk->Click();
    });
    w.MenuTTulosta->Click();
    const std::string pdf = pdfPrinter->PathFor(w.Caption());
    report::Printers::Instance().Remove(*pdfPrinter);
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    // Bank account 1 only: its two payments (in the display format) and their
    // totals, not the cash payment.
    for (const char* expected : {"100,00", "25,50", "Yhteensä", "125.50", "1.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Rows print with a decimal comma and totals with a point, so the cash payment is looked for
    // in its row form.
    EXPECT_EQ(text.find("34,05"), std::string::npos) << text;

    w.MenuTSahkoinen->Click();
    const std::string book = dir_.File("Myyntisuoritusluettelo.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    const std::vector<std::string> bookRows = freeformtestdata::WorkbookRows(book, dir_.Path());
    WorkDir = savedWorkDir;
    const testsupport::ReportWorkbookRows split = testsupport::SplitTitleLines(bookRows, 2);
    EXPECT_EQ(split.Titles[0], w.Caption());
    const std::vector<std::string>& rows = split.Grid;
    ASSERT_EQ(rows.size(), 4u) << "column titles, two payments, totals";
    EXPECT_EQ(rows.back().rfind("Yhteensä", 0), 0u) << rows.back();
    // Leaving out the last zero lets this match the total read back as 125.5 or as 125.50.
    EXPECT_NE(rows.back().find("125.5"), std::string::npos) << rows.back();
}

}  // namespace tuir3myynsuorluet_test
