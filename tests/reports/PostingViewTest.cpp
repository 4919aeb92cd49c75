/*
 * Posts sales invoices and a purchase invoice in a test company and checks how the resulting rows
 * look in the journal, the ledger, the summary voucher and the posting list windows. The rows go
 * from the generator into its store, are read back per invoice and are then handed to a view,
 * which groups and sums them. The same three sales invoices serve most of the tests, so their sums
 * recur in the expected cells. Posting has to come before reading, and in the journal and ledger
 * the total is added after the last rows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "finance/CBS1Mylatiliointi.h"
#include "finance/CBS1Oslatiliointi.h"
#include "finance/PostingTestCompany.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TForm.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/Variant.h"
#include "reports/windows/TUIL1Tilirivi.h"
#include "reports/windows/TUIR3Kptosite.h"
#include "reports/windows/TUIR3Paakirja.h"
#include "reports/windows/TUIR3Paivakirja.h"
#include "support/WindowDriving.h"

namespace postingtest {
namespace {

using Cells = std::vector<std::string>;

// The fixture keeps the posted invoices together with the generator that posted them, since
// reading rows back needs the invoice object itself. A test calls PostThree first; without it
// invoices_ is empty and RowsOf has nothing to index.
class PostingViews : public PostingCompany {
  protected:
    // Three posted sales invoices: 310.14 on two rates, 125.50 and 34.05.
    void PostThree() {
        // Lines are taxed at 25.5 % (written 255) and 13.5 % (135). Net sales of 219.99 carry
        // 56.10 of tax and 30.00 carries 4.05, which makes 310.14. The odd price 19.99 brings
        // rounding in: its tax of 5.09745 becomes 5.10.
        invoices_.push_back(
            SalesInvoice(501, 1001, 45000,
                         {{3000, 1, 255, 100, 2}, {3010, 2, 135, 10, 3}, {3000, 1, 255, 19.99, 1}}, 310.14));
        invoices_.push_back(SalesInvoice(502, 1002, 45001, {{3000, 1, 255, 100, 1}}, 125.50));
        invoices_.push_back(SalesInvoice(503, 1003, 45002, {{3010, 2, 135, 10, 3}}, 34.05));
        // EnsurePosted gives a false value on success. Stopping at the first failure keeps later
        // checks from being blamed for rows that were not written.
        for (const auto& invoice : invoices_) ASSERT_FALSE(generator_.EnsurePosted(*invoice));
    }

    // The rows are read from the store on each call, and the caller owns the list. The index
    // counts in the order of PostThree: 0 is invoice 1001, 1 is 1002 and 2 is 1003.
    std::unique_ptr<CKVL3Oblist> RowsOf(int index) {
        return generator_.Store().ReadRows(*invoices_[size_t(index)]);
    }

    // Lines without children, such as the total, have nothing to expand and are passed over.
    static void ExpectAllExpanded(const TKVL3ReportView& view) {
        for (int i = 0; i < view.TopLevelCount(); ++i)
            if (view.TopLevel(i)->childCount() > 0) {
                EXPECT_TRUE(view.TopLevel(i)->isExpanded()) << i;
            }
    }

    // Pending events are handled between show and the screenshot, so that the layout and painting
    // they bring are done before the picture is taken.
    static void Shoot(TKVL3ReportView& view, const std::string& name) {
        view.show();
        QApplication::processEvents();
        testsupport::SaveScreenshot(view, name);
        view.hide();
    }

    CBS1Mylatiliointi generator_;
    std::vector<std::unique_ptr<DO3Raportti>> invoices_;
};

TEST_F(PostingViews, TheJournalShowsEachVoucherWithItsRowsAndTheTotalsOfAllRows) {
    PostThree();
    TUIR3Paivakirja journal(nullptr);
    // The list from RowsOf is destroyed at the end of this statement, long before the cells are
    // read below, so the view has to take its texts and sums during AddRows.
    for (int i = 0; i < 3; ++i) journal.AddRows(*RowsOf(i));
    journal.AddTotal();
    journal.SetPeriod("Päiväkirja Myyntilaskuluettelo : Kaikki", "Aikavälillä : 15.03.2023 - 17.03.2023");
    EXPECT_EQ(journal.windowTitle().toStdString(), "Päiväkirja Myyntilaskuluettelo : Kaikki");
    EXPECT_EQ(journal.LblPeriod->Caption(), "Aikavälillä : 15.03.2023 - 17.03.2023");

    ASSERT_EQ(journal.TopLevelCount(), 4);
    // An invoice's debit and credit agree, and the last line sums all three: 310.14 + 125.50 +
    // 34.05 = 469.69.
    const Cells groups[] = {{"1001", "", "", "310.14", "310.14"},
                            {"1002", "", "", "125.50", "125.50"},
                            {"1003", "", "", "34.05", "34.05"},
                            {"Yhteensä", "", "", "469.69", "469.69"}};
    // Invoice 1001 gives five rows: the receivable, two tax accounts and two sales accounts. Its
    // two lines on 3000 share one row. The others have one rate and so three rows, and the total
    // has none.
    const int items[] = {5, 3, 3, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(TKVL3ReportView::Cells(journal.TopLevel(i)), groups[i]) << i;
        EXPECT_EQ(journal.TopLevel(i)->childCount(), items[i]) << i;
    }
    // In a row the unused side is blank, not 0.00.
    EXPECT_EQ(TKVL3ReportView::Cells(journal.TopLevel(0)->child(0)),
              (Cells{"1001", "1700", "Myyntisaamiset", "310.14", ""}));
    EXPECT_EQ(TKVL3ReportView::Cells(journal.TopLevel(2)->child(2)),
              (Cells{"1003", "3010", "Myynti 13,5 %", "", "30.00"}));
    EXPECT_EQ(journal.DebitCents(), 46969);
    EXPECT_EQ(journal.CreditCents(), 46969);

    // The groups start collapsed; without this check the one after ExpandAll could pass though
    // ExpandAll did nothing.
    EXPECT_FALSE(journal.TopLevel(0)->isExpanded());
    journal.ExpandAll();
    ExpectAllExpanded(journal);
    Shoot(journal, "TUIR3Paivakirja.png");
}

TEST_F(PostingViews, TheLedgerGroupsTheRowsByAccountInAccountOrder) {
    PostThree();
    TUIR3Paakirja ledger(nullptr);
    // The last invoice first: the accounts still come in number order.
    for (int i : {2, 1, 0}) ledger.AddRows(*RowsOf(i));
    ledger.AddTotal();
    ledger.SetPeriod("Pääkirja Myyntilaskuluettelo : Kaikki", "Aikavälillä : 15.03.2023 -");
    // An account line shows 0.00 on its unused side, unlike the rows under it. Account 2939
    // collects 56.10 + 25.50 = 81.60, and 3000 collects 219.99 + 100.00 = 319.99.
    const Cells expected[] = {
        {"1700", "Myyntisaamiset", "", "469.69", "0.00"}, {"2939", "Alv-velka 25,5", "", "0.00", "81.60"},
        {"2940", "Alv-velka 13,5", "", "0.00", "8.10"},   {"3000", "Myynti 25,5 %", "", "0.00", "319.99"},
        {"3010", "Myynti 13,5 %", "", "0.00", "60.00"},   {"Yhteensä", "", "", "469.69", "469.69"}};
    // Account 1700 has a row from all three invoices, the others from the two invoices that use
    // their rate.
    const int items[] = {3, 2, 2, 2, 2, 0};
    ASSERT_EQ(ledger.TopLevelCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(TKVL3ReportView::Cells(ledger.TopLevel(i)), expected[i]) << i;
        EXPECT_EQ(ledger.TopLevel(i)->childCount(), items[i]) << i;
    }
    // Accounts are sorted, but the rows within one keep the order in which they were added, so
    // 1003 stands first.
    EXPECT_EQ(TKVL3ReportView::Cells(ledger.TopLevel(0)->child(0)), (Cells{"", "", "1003", "34.05", ""}));
    ledger.ExpandAll();
    ExpectAllExpanded(ledger);
    Shoot(ledger, "TUIR3Paakirja.png");
}

TEST_F(PostingViews, TheSummaryVoucherShowsOneLinePerAccountAndItsOwnTotal) {
    PostThree();
    CKVL3Oblist all;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<CKVL3Oblist> rows = RowsOf(i);
        all.AppendAll(*rows);
        // Both lists now point to the same row objects. Without giving up ownership, rows would
        // free them at the end of this pass and leave all with dangling pointers.
        rows->OwnsItems = false;
    }
    // The merged rows come in a list of their own, and all is used again for the second view
    // below, so merging has to leave its rows usable.
    std::unique_ptr<CKVL3Oblist> merged = CBS1Tilirivi::MergeRows(all);
    TUIR3Kptosite voucher(nullptr);
    voucher.AddRows(*merged);
    voucher.SetPeriod("Yhteenveto tosite Myyntilaskuluettelo : Kaikki",
                      "Aikavälillä : 15.03.2023 - 17.03.2023");
    const Cells expected[] = {
        {"1700", "Myyntisaamiset", "469.69", ""}, {"2939", "Alv-velka 25,5", "", "81.60"},
        {"2940", "Alv-velka 13,5", "", "8.10"},   {"3000", "Myynti 25,5 %", "", "319.99"},
        {"3010", "Myynti 13,5 %", "", "60.00"},   {"Yhteensä", "", "469.69", "469.69"}};
    // Five accounts and the total. AddTotal is not called here: this view brings its total line by
    // itself.
    ASSERT_EQ(voucher.TopLevelCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(TKVL3ReportView::Cells(voucher.TopLevel(i)), expected[i]) << i;
    voucher.ExpandAll();
    Shoot(voucher, "TUIR3Kptosite.png");

    // Rows not merged yet are merged by the view.
    TUIR3Kptosite unmerged(nullptr);
    // Eleven rows (5 + 3 + 3) go in and still give five account lines and the total.
    unmerged.AddRows(all);
    EXPECT_EQ(unmerged.TopLevelCount(), 6);
    EXPECT_EQ(unmerged.DebitCents(), 46969);
}

TEST_F(PostingViews, TheJournalIsShownModallyByItsOpener) {
    PostThree();
    ui::ScriptedDialogRunner runner;
    int shownGroups = -1;
    // The script has to be queued before ShowModal, which returns once the script's click closes
    // the window. A script that never ran would leave shownGroups at -1.
    runner.Then([&](ui::TForm& form) {
        auto& view = dynamic_cast<TUIR3Paivakirja&>(form);
        shownGroups = view.TopLevelCount();
        view.BtnSulje->Click();
    });
    TUIR3Paivakirja journal(nullptr);
    journal.AddRows(*RowsOf(0));
    journal.AddTotal();
    EXPECT_EQ(journal.ShowModal(), ui::mrOk);
    // One voucher and the total line.
    EXPECT_EQ(shownGroups, 2);
}

TEST_F(PostingViews, ThePostingListsFollowTheReportRowAndShowItsInvoice) {
    PostThree();
    // The purchase line gives its rate as 25.5, where the sales lines write 255: 80 * 1.255 =
    // 100.40.
    auto purchase = PurchaseInvoice(77, 8001, 45010, {{4000, 1763, 1, 25.5, 80, 1}}, 100.40);
    CBS1Oslatiliointi purchases;
    ASSERT_FALSE(purchases.EnsurePosted(*purchase));

    std::unique_ptr<TUIL1Mylatili> sales(ui::CreateForm<TUIL1Mylatili>(nullptr, &company_.LegacyModule()));
    EXPECT_EQ(sales->windowTitle().toStdString(), "Myyntilaskujen tiliöinti");
    EXPECT_EQ(sales->WindowId, 234);
    sales->Reopen();
    sales->ShowInvoice(*invoices_[0]);
    EXPECT_EQ(sales->LblLaskuno->Caption(), "1001");
    EXPECT_EQ(sales->LblPaiva->Caption(), "15.03.2023");
    // The posting windows write a decimal comma, the report views above a point.
    EXPECT_EQ(sales->LblSumma->Caption(), "310,14");
    EXPECT_EQ(sales->LblErotus->Caption(), "0,00");
    EXPECT_EQ(sales->RowCount(), 5);
    sales->show();
    QApplication::processEvents();
    testsupport::SaveScreenshot(*sales, "TUIL1Mylatili.png");

    // The same window moves to another invoice without Reopen, and both the labels and the rows
    // have to follow.
    sales->ShowInvoice(*invoices_[2]);
    EXPECT_EQ(sales->LblLaskuno->Caption(), "1003");
    EXPECT_EQ(sales->LblSumma->Caption(), "34,05");
    EXPECT_EQ(sales->RowCount(), 3);

    // A row changed elsewhere shows after Reopen, with the balance it leaves.
    {
        // The inner block closes this table object before the window reads the change. The key is
        // the invoice number followed by the account.
        TDB1ATilirivi rows(nullptr, true, kSalesPostingTable);
        const vcl::Variant key[] = {vcl::Variant(int32_t(1003)), vcl::Variant(int32_t(3010))};
        ASSERT_TRUE(rows.LocateKey(key, 2));
        COB1Tilirivi row;
        ASSERT_EQ(rows.EditAndRead(&row), 0);
        // Credit drops from 30.00 to 29.90, so 4.05 + 29.90 = 33.95 stands against a debit of
        // 34.05 and 0.10 is left over.
        row.Kredit = 29.90;
        ASSERT_EQ(rows.UpdateFromObject(&row, false), 0);
    }
    sales->Reopen();
    EXPECT_EQ(sales->LblErotus->Caption(), "0,10");
    EXPECT_EQ(sales->BalanceCents(), 10);
    sales->hide();

    std::unique_ptr<TUIL1Oslatili> bought(ui::CreateForm<TUIL1Oslatili>(nullptr, &company_.LegacyModule()));
    EXPECT_EQ(bought->windowTitle().toStdString(), "Ostolaskujen tiliöinti");
    EXPECT_EQ(bought->WindowId, 236);
    bought->Reopen();
    bought->ShowInvoice(*purchase);
    EXPECT_EQ(bought->LblLaskuno->Caption(), "8001");
    EXPECT_EQ(bought->LblSumma->Caption(), "100,40");
    EXPECT_EQ(bought->LblErotus->Caption(), "0,00");
    EXPECT_EQ(bought->RowCount(), 3);
    bought->show();
    QApplication::processEvents();
    testsupport::SaveScreenshot(*bought, "TUIL1Oslatili.png");
    bought->hide();

    // An invoice without postings shows an empty list.
    auto unposted = ListRow(504, 1004, 45003, 10, 0);
    // The window last showed a difference of 0,10; an invoice without rows has to clear that as
    // well as the list.
    sales->ShowInvoice(*unposted);
    EXPECT_EQ(sales->RowCount(), 0);
    EXPECT_EQ(sales->LblErotus->Caption(), "0,00");
}

// The owner and the vector are declared before the windows and so outlive them, which the handler
// needs because it writes to the vector by reference.
TEST_F(PostingViews, AClosingPostingListTellsItsOwnerItsWindowId) {
    ui::TForm owner;
    std::vector<intptr_t> closed;
    owner.HandleMessage(ui::kMsgChildClosed, [&](ui::TMessage& m) { closed.push_back(m.WParam); });
    std::unique_ptr<TUIL1Mylatili> sales(ui::CreateForm<TUIL1Mylatili>(&owner, &company_.LegacyModule()));
    std::unique_ptr<TUIL1Oslatili> bought(ui::CreateForm<TUIL1Oslatili>(&owner, &company_.LegacyModule()));
    sales->Reopen();
    bought->Reopen();
    sales->show();
    bought->show();
    sales->MenuTSulje->Click();
    bought->MenuTSulje->Click();
    // Lets messages still in the queue arrive before the ids are compared; they are expected in
    // the order of the clicks.
    QApplication::processEvents();
    EXPECT_EQ(closed, (std::vector<intptr_t>{234, 236}));
}

}  // namespace
}  // namespace postingtest
