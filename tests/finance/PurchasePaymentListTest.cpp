// The purchase invoices to pay, opened from "O&stolaskun suoritus" into slot 86: on
// the payment-date index, refreshed after every show, repainted by a pixel, and
// freed from its slot when it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "PaymentMenuSupport.h"
#include "common/Ckvl3lib.h"
#include "data/TDV3Ostolama.h"
#include "finance/TUIL3Ostolama.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "support/WindowDriving.h"

namespace purchasepaymentlisttest {

// Adds to the main window's fixture a writer of invoices to pay and a reader of the order in which
// the open list shows them.
class PurchasePaymentList : public paymenttest::FinanceMenu {
  protected:
    // The amount goes into both MAKSETTU and MAKSETTAVA, with two decimals, and the supplier's own
    // invoice number is made from ours: 11 gives "T-11".
    static void AddInvoiceToPay(int32_t invoice, const std::string& supplier, double paid, const char* day) {
        Exec(
            "INSERT INTO OSTOLAMA (OMALASKUNO, TOSITE, PANKKITILI, MAKSETTU, MAKSETTAVA, TOIMITTANIMI1, "
            "TOIMLASKUNO, MAKSUPAIVA) VALUES (" +
            std::to_string(invoice) + ", 1, 0, " + FormatFixed(paid, 2) + ", " + FormatFixed(paid, 2) +
            ", '" + supplier + "', 'T-" + std::to_string(invoice) + "', '" + day + "')");
    }

    // Walks the list window's own dataset, so the names come in its current index order. The
    // cursor is put back on the first row afterwards.
    static std::vector<std::string> Suppliers(TUIL3Ostolama& list) {
        std::vector<std::string> names;
        vcl::TDataSet& rows = *list.TableForm->KVLTable;
        for (rows.First(); !rows.Eof(); rows.Next())
            names.push_back(rows.FieldByName("TOIMITTANIMI1")->AsString());
        rows.First();
        return names;
    }
};

TEST_F(PurchasePaymentList, OpensFromTheMenuOnThePaymentDateAndIsReadAgainAtEveryShow) {
    TKVL3VantApp& window = StartSignedIn();
    // The later payment date is written first and has the lower invoice number, so only ordering
    // by date can put Aikainen Oy on top.
    AddInvoiceToPay(11, "Myöhäinen Oy", 300.30, "2026-12-20");
    AddInvoiceToPay(12, "Aikainen Oy", 100.10, "2026-12-01");
    window.MenuClick("MenuSOstosuor");
    auto* list = dynamic_cast<TUIL3Ostolama*>(window.ChildAt(TUIL3Ostolama::kWindowId));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Caption(), "Ostolaskun suoritus");
    EXPECT_EQ(list->WindowId, 86);
    EXPECT_EQ(Suppliers(*list), (std::vector<std::string>{"Aikainen Oy", "Myöhäinen Oy"}));
    // The total covers both rows: 300.30 + 100.10.
    EXPECT_DOUBLE_EQ(list->ViewYhteensa->AsFloat(), 400.40);
    // The list offers no editing, so the edit menu and its add, change and delete items must be
    // both hidden and disabled.
    for (ui::TMenuItem* item : {list->MenuMuokkaa, list->MenuMLisaa, list->MenuMMuuta, list->MenuMPoista}) {
        EXPECT_FALSE(item->Visible());
        EXPECT_FALSE(item->Enabled());
    }

    // A second click shows the open list and reads it again.
    AddInvoiceToPay(13, "Keskimmäinen Oy", 0.01, "2026-12-10");
    // The row written meanwhile is dated between the other two. It must appear in the middle and
    // raise the total by 0.01, while the unchanged pointer shows that no second window was opened.
    window.MenuClick("MenuSOstosuor");
    EXPECT_EQ(window.ChildAt(TUIL3Ostolama::kWindowId), list);
    EXPECT_EQ(Suppliers(*list), (std::vector<std::string>{"Aikainen Oy", "Keskimmäinen Oy", "Myöhäinen Oy"}));
    EXPECT_DOUBLE_EQ(list->ViewYhteensa->AsFloat(), 400.41);

    // The repaint widens and narrows one column by a pixel, in turn.
    ui::TDBGrid* grid = list->GridForm->DBGrid;
    const int width = grid->columnWidth(1);
    // With 1 the call toggles the width, so two calls restore it; with 0 it leaves the column
    // alone.
    list->Reopen(1);
    EXPECT_EQ(grid->columnWidth(1), width + 1);
    list->Reopen(1);
    EXPECT_EQ(grid->columnWidth(1), width);
    list->Reopen(0);
    EXPECT_EQ(grid->columnWidth(1), width);

    list->resize(900, 400);
    // Lets the resize and the painting take place before the screenshot is taken.
    QApplication::processEvents();
    testsupport::SaveScreenshot(*list, "TUIL3Ostolama.png");
    list->Close();
    // The slot is not expected to be empty as soon as Close returns, so the test waits up to five
    // seconds for it.
    EXPECT_TRUE(WaitFor([&] { return window.ChildAt(TUIL3Ostolama::kWindowId) == nullptr; }, 5000));
    EXPECT_TRUE(Texts().empty());
}

}  // namespace purchasepaymentlisttest
