// The purchase ledger windows offscreen: the invoice list's views with their
// footers and workbook, the payments list's currency refusal, and the print
// of the payables at a day.
#include <filesystem>

#include "TDR3OstolaskluetFixture.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AOstorivi.h"
#include "reportframework/TDR3Ostolaskluet.h"
#include "reportframework/TDR3Ostosuorluet.h"
#include "reportframework/TDR3Ostovelkper.h"
#include "reportframework/TKVL3ReportView.h"
#include "reports/windows/TUIL1Tilirivi.h"
#include "reports/windows/TUIR3Ostolaskluet.h"
#include "reports/windows/TUIR3Ostosuorluet.h"
#include "reports/windows/TUIR3Ostovelkper.h"
#include "reports/windows/TUIR3Paivakirja.h"
#include "support/OpenpyxlRows.h"
#include "support/WindowDriving.h"

namespace purchase_ledger_test {
namespace {

// Adds to the purchase ledger data what the windows need around them: a directory of the test's
// own for window state, workbooks and PDF files, and a file printer that is registered only when a
// test prints.
class PurchaseLedgerWindows : public PurchaseLedger {
  protected:
    void SetUp() override {
        PurchaseLedger::SetUp();
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
        // WorkDir is shared by the whole program and decides where the workbooks are written. The
        // old value is kept so that TearDown can put it back for the tests that follow.
        keptWorkDir_ = WorkDir;
        WorkDir = dir_.Path();
    }
    void TearDown() override {
        WorkDir = keptWorkDir_;
        // The printer list outlives the test, so a printer left in it would still be offered to
        // later tests. Only a test that printed has one to remove.
        if (printer_ != nullptr) report::Printers::Instance().Remove(*printer_);
    }
    // Prints through the window's own command and returns the text of the PDF. The title must be
    // the one the report prints under, because the file printer derives the file's path from it.
    std::string PrintToText(ui::TMenuItem& print, const std::string& title) {
        if (printer_ == nullptr) {
            auto printer = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir_.Path());
            // The plain pointer is taken before the printer is moved into the list. The list owns
            // it from then on, and this pointer serves only to ask for the path and to remove the
            // printer.
            printer_ = printer.get();
            printerIndex_ = report::Printers::Instance().Add(std::move(printer));
        }
        ui::ScriptedDialogRunner runner;
        const int index = printerIndex_;
        // The answer has to be scripted before the click, since the dialog opens inside it. The
        // cast to a reference throws if some other form appears, so an unexpected dialog cannot
        // pass for the print choice.
        runner.Then([index](ui::TForm& f) {
            auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
            dialog.SetPrinterIndex(index);
            dialog.ButtonOk->Click();
        });
        print.Click();
        const std::string pdf = printer_->PathFor(title);
        EXPECT_TRUE(std::filesystem::exists(pdf)) << pdf;
        // The -layout switch keeps the columns of a row on one line of text, and the final dash
        // sends the text to standard output.
        return report_test::Run("pdftotext -layout " + report_test::Quote(pdf) + " -");
    }
    // Counts by walking the table, so it gives the rows that can be reached in the chosen view.
    // The cursor is left past the last row; a caller that needs a current row must move it again.
    int ShownRows(TDR3Raportti& module) {
        int count = 0;
        for (module.KVLTable->First(); !module.KVLTable->Eof(); module.KVLTable->Next()) ++count;
        return count;
    }

    testsupport::TempDir dir_{"purchase-ledger"};
    // Owner of the windows. They are held by local pointers in the tests, so each is destroyed
    // before this member.
    ui::TForm owner_;
    // Not owned here; null until the first print registers the printer.
    report::FilePrinter* printer_ = nullptr;
    int printerIndex_ = -1;
    std::string keptWorkDir_;
};

TEST_F(PurchaseLedgerWindows, InvoiceListViewsShowTheirInvoicesWithAFooterOfTheirSum) {
    std::unique_ptr<TUIR3Ostolaskluet> window(ui::CreateForm<TUIR3Ostolaskluet>(&owner_));
    auto& w = *window;
    // Only the end date is set at first, because the list needs both ends of its period before it
    // builds.
    w.EndDate = Day(2024, 3, 31);
    w.Build();
    EXPECT_FALSE(w.GridVisible()) << "an end date alone builds nothing";
    w.StartDate = Day(2024, 3, 1);
    w.UpdateTitle();
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(w.Caption(), "Ostolaskuluettelo Kaikki");
    EXPECT_EQ(w.FooterText("LASKUSUMMA"), "515,00");
    // One view of the list: the menu item that chooses it, and the title, number of rows and
    // footer sum it must give.
    struct Case {
        ui::TMenuItem* item;
        const char* caption;
        int rows;
        const char* footer;
    };
    // The first four views divide the invoices among them without overlap: 1 + 3 + 1 + 1 = 6 rows
    // and 82 + 133 + 200 + 100 = 515, which are the figures of the last one. An invoice put in the
    // wrong view therefore breaks two cases.
    const Case cases[] = {
        {w.MenuNKotkat, "Ostolaskuluettelo  - Käteinen", 1, "82,00"},
        {w.MenuNKotvel, "Ostolaskuluettelo  - Veloitus", 3, "133,00"},
        {w.MenuNEUYht, "Ostolaskuluettelo  - EU yhteisö", 1, "200,00"},
        {w.MenuUlkomaa, "Ostolaskuluettelo  - Ulkomaat", 1, "100,00"},
        {w.MenuNKaikki, "Ostolaskuluettelo Kaikki", 6, "515,00"},
    };
    for (const Case& c : cases) {
        c.item->Click();
        EXPECT_EQ(w.Caption(), c.caption);
        EXPECT_TRUE(c.item->Checked());
        EXPECT_EQ(ShownRows(*w.Module), c.rows) << c.caption;
        EXPECT_EQ(w.FooterText("LASKUSUMMA"), c.footer) << c.caption;
    }
    // A rebuild returns to all invoices.
    w.MenuNEUYht->Click();
    w.MenuTMuodosta->Click();
    EXPECT_TRUE(w.MenuNKaikki->Checked());
    EXPECT_EQ(ShownRows(*w.Module), 6);
    testsupport::SaveScreenshot(w, "TUIR3Ostolaskluet.png");

    w.MenuTSahkoinen->Click();
    // The workbook has a fixed name, without the view that the caption carries.
    const std::string book = dir_.File("Ostolaskuluettelo.xlsx");
    ASSERT_TRUE(std::filesystem::exists(book));
    std::string sheet;
    // The rows are joined into one text so that a part can be sought without knowing its row. The
    // first row stays at the very start, which the check of the title relies on.
    for (const std::string& row : testsupport::OpenpyxlRows("/usr/bin/python3", book, dir_.Path()))
        sheet += row + "\n";
    EXPECT_EQ(sheet.rfind(w.Caption() + "|", 0), 0u) << "the title first\n" << sheet;
    for (const char* part :
         {"Lasku|Laskupäivä|Toimno|Toimittaja|Laskusumma|V/H", "Alfa Oy", "HYV/KO", "KÄT/KO", "T-705", "515"})
        EXPECT_NE(sheet.find(part), std::string::npos) << part << "\n" << sheet;
}

TEST_F(PurchaseLedgerWindows, PaymentsOfTwoCurrenciesGiveTheMessageAndAnEmptyList) {
    std::unique_ptr<TUIR3Ostosuorluet> window(ui::CreateForm<TUIR3Ostosuorluet>(&owner_));
    auto& w = *window;
    w.StartDate = Day(2024, 3, 1);
    w.EndDate = Day(2024, 3, 31);
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(w.FooterText("SUMMA1"), "145,00");
    // The items are counted from zero, so index 2 is the third account, as the title confirms. The
    // choice narrows the built list at once: 145,00 falls to 100,00 without a new build.
    w.AccountItems[2]->Click();
    EXPECT_EQ(w.Caption(), "Ostolaskujen suoritusluettelo  - Pankki 3");
    EXPECT_EQ(w.FooterText("SUMMA1"), "100,00");
    testsupport::SaveScreenshot(w, "TUIR3Ostosuorluet.png");

    // April holds payments in two currencies, which cannot share one footer sum. The build must
    // then give an empty list and a zero footer, not the sum of the payments read before the
    // differing one.
    w.StartDate = Day(2024, 4, 1);
    w.EndDate = Day(2024, 4, 30);
    w.MenuTMuodosta->Click();
    EXPECT_EQ(w.Module->KVLTable->RecordCount(), 0);
    EXPECT_EQ(w.FooterText("SUMMA1"), "0,00");
    const auto texts = company_.MessageTexts();
    ASSERT_FALSE(texts.empty());
    // The message must name the invoice whose payment differs, so that the user can find it.
    EXPECT_NE(texts.back().find("Suoritus laskuun 9703\neri valuutassa kuin muut"), std::string::npos);
}

TEST_F(PurchaseLedgerWindows, PayablesPrintShowsTitleDateRowsAndTotal) {
    REQUIRE_TOOL("pdftotext");
    std::unique_ptr<TUIR3Ostovelkper> window(ui::CreateForm<TUIR3Ostovelkper>(&owner_));
    auto& w = *window;
    // Payables are taken at one day, so the start date alone is enough here.
    w.StartDate = Day(2024, 3, 31);
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());
    const std::string date = vcl::DateToStr(Day(2024, 3, 31));
    EXPECT_EQ(w.Caption(), "Ostovelat per  " + date);
    EXPECT_EQ(w.FooterText("LASKUSUMMA"), "385,00");
    testsupport::SaveScreenshot(w, "TUIR3Ostovelkper.png");
    const std::string text = PrintToText(*w.MenuTTulosta, w.Caption());
    // The parts are sought one by one, so the spacing between title and date does not matter. The
    // total has a decimal point in the print, although the footer in the window shows 385,00 with
    // a comma.
    for (const std::string& part : {std::string("Ostovelat per"), date, std::string("Alfa Oy"),
                                    std::string("Beta Ab"), std::string("T-703"), std::string("385.00")})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

TEST_F(PurchaseLedgerWindows, EuJournalHoldsOnlyTheEuInvoicesAndAnUnbalancedOneOpensItsPostings) {
    // Purchase rows for the EU invoice 703 (two VAT-free rows making its 200)
    // and for 701 (100 + 24 % VAT = 124); the others have none, so they do
    // not balance.
    {
        // The block ends the table object before the window is made, so the rows are written and
        // closed when the journal reads them.
        TDB1AOstorivi rows(nullptr, true);
        struct RowData {
            int32_t list;
            int16_t row;
            int32_t account;
            double quantity;
            double price;
            double vat;
        };
        const RowData data[] = {
            {703, 1, 4000, 2, 60, 0}, {703, 2, 4010, 1, 80, 0}, {701, 1, 4000, 1, 100, 24}};
        for (const RowData& d : data) {
            COB1Ostorivi row;
            row.Ostolista = d.list;
            row.Ostorivi = d.row;
            row.Tuotenimi = "Ostettu";
            row.Maara = d.quantity;
            row.Hinta = d.price;
            // The two rows of 703 use different accounts, so its journal entry gets two purchase
            // lines that must together equal the payables.
            row.Kptili = d.account;
            row.Kpalvtili = 1763;
            row.Hyvalvpros = d.vat;
            // The tax code follows the percentage: rows without VAT get 0, the one with 24 % gets
            // 1.
            row.Alvkoodi = d.vat == 0 ? 0 : 1;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
    }
    std::unique_ptr<TUIR3Ostolaskluet> window(ui::CreateForm<TUIR3Ostolaskluet>(&owner_));
    auto& w = *window;
    w.StartDate = Day(2024, 3, 1);
    w.EndDate = Day(2024, 3, 31);
    w.MenuTMuodosta->Click();
    ASSERT_TRUE(w.GridVisible());

    w.MenuNEUYht->Click();
    // The journal is made from the invoices of the chosen view, so only invoice 703 is in it and
    // the invoices without rows cannot stop it.
    std::unique_ptr<TUIR3Paivakirja> journal = w.MakeJournal();
    ASSERT_NE(journal, nullptr);
    // The EU invoice and the total line; its two purchase accounts and the payables.
    ASSERT_EQ(journal->TopLevelCount(), 2);
    // The total is the second and last top-level line, after the single invoice.
    EXPECT_EQ(TKVL3ReportView::Cells(journal->TopLevel(1))[0], "Yhteensä");
    // The sums are whole cents, which is why debit and credit can be compared exactly: 2 * 60 + 1
    // * 80 = 200,00, or 20000.
    EXPECT_EQ(journal->DebitCents(), 20000);
    EXPECT_EQ(journal->DebitCents(), journal->CreditCents());
    EXPECT_EQ(journal->windowTitle().toStdString(), "Päiväkirja Ostolaskuluettelo  - EU yhteisö");
    EXPECT_TRUE(company_.MessageTexts().empty());

    // All invoices: 702 (the second by date) has no rows and stops the journal.
    w.MenuNKaikki->Click();
    // Invoice 701 comes first and balances at 124, so the journal gets past it and stops at 702.
    // No partial journal is handed out; the result is null.
    EXPECT_EQ(w.MakeJournal(), nullptr);
    const auto texts = company_.MessageTexts();
    // Exactly one message, although other invoices lack rows as well: the work stops at the first
    // that does not balance.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Tiliöinti ei täsmää"), std::string::npos);
    ASSERT_NE(w.PostingsWindow, nullptr);
    QApplication::processEvents();
    // The report is left standing on the invoice that failed, and the postings window shows that
    // invoice's voucher, so the user sees at once what to correct.
    EXPECT_EQ(w.Module->KVLTable->FieldByName("LISTA")->AsInteger(), 702);
    EXPECT_EQ(w.PostingsWindow->Voucher(), 9702);
    // The postings list follows the report's current row.
    w.Module->KVLTable->First();
    // Events are run before the voucher is read, so that a posted update of the postings window
    // has been carried out.
    QApplication::processEvents();
    EXPECT_EQ(w.PostingsWindow->Voucher(), 9701);
    testsupport::SaveScreenshot(*w.PostingsWindow, "TUIR3Ostolaskluet_Tiliointi.png");
}

}  // namespace
}  // namespace purchase_ledger_test
