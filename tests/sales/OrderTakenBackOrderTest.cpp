// Back-ordered rows taken into a new order through the delivery customer's
// back-order window: the stored rows leave their back order only when the new
// order is saved, and an order closed or reset unsaved leaves the back order whole.
#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "OrderEditorFixture.h"
#include "data/CDAO3Numesarj.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "reportframework/TDR3Raportti.h"
#include "reports/windows/TUIR3Asiakjalk.h"

namespace {

// Set by hand and not taken from series 4, so the number peeked before a save is still the one the
// new order gets.
constexpr int32_t kTakenBackOrderList = 901;

// Fixture with one back order of three rows. Tests take rows 1 and 3 and leave row 2, so a save
// that released too much or too little shows in the quantities left.
class OrderTakenBackOrder : public ordertest::OrderEditorCase {
  protected:
    void SetUp() override {
        OrderEditorCase::SetUp();
        // Back order 901 of customer 1001: P1 4, P1 6, P1 9, all reserved.
        TDB1AMyynkeyt phases(nullptr, true, SalesPhaseTable(kPhaseBackorder));
        // Written once per test. RestoreBackOrder puts back only the rows and the reservation, so
        // it relies on this phase row still being there.
        COB1Myynkeyt phase;
        phase.Index = phase.Lista = kTakenBackOrderList;
        phase.ToimasID = 1001;
        ASSERT_EQ(phases.AppendFromObject(&phase), 0);
        RestoreBackOrder();
    }

    // The back order's rows as stored first, and 19 reserved of P1.
    void RestoreBackOrder() {
        // Deletes what is left and writes all three rows again, so it works both for the first
        // setup and between rounds of a loop.
        TDB1AMyynrivi rows(nullptr, true);
        while (rows.Locate("Lista", kTakenBackOrderList)) ASSERT_EQ(rows.DeleteCurrent(), 0);
        for (int16_t n = 1; n <= 3; ++n) {
            COB1Myynrivi row;
            row.Lista = kTakenBackOrderList;
            row.Rivi = n;
            row.Tuoteindex = productId_;
            row.Ryhma = "G1";
            row.Tuotenumero = "P1";
            row.Tuotenimi = "Tuote P1";
            row.Alvkoodi = 1;
            row.Maara = kQuantities[n - 1];
            row.Hinta = 50;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
        CDAO1Tuotteet products;
        double cost = 0;
        // Books only the difference: 19 when nothing is reserved, 0 when the total already stands
        // at 19.
        products.AddReserved(productId_, &cost, 19 - ProductStock().Reserved);
        ASSERT_DOUBLE_EQ(ProductStock().Reserved, 19);
    }

    // A new order of customer 1001 taking the back order's rows 1 and 3.
    std::unique_ptr<TEPxMyyntilaLA> OrderTakingRows() {
        auto window = std::make_unique<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0);
        window->show();
        QApplication::setActiveWindow(window.get());
        ordertest::Events();
        testsupport::Type(window->EditToimasno, "1001");
        window->EditToimasiakas->setFocus();
        ordertest::Events();
        // The customer has to be in place first, since the window opened next lists that
        // customer's back orders.
        window->MenuF2Click();
        window->MenuNJalktuot->Click();
        auto* list = dynamic_cast<TUIR3Asiakjalk*>(window->BackOrderWindow);
        EXPECT_NE(list, nullptr);
        // The order is returned without the taken rows, so the caller's own checks fail instead of
        // a null pointer being used.
        if (list == nullptr) return window;
        for (int32_t row : {1, 3}) {
            // Space marks the row the cursor stands on, so each row is located by list and row
            // number first.
            EXPECT_TRUE(list->TableForm->LocateKeys({kTakenBackOrderList, row}, 2));
            QTest::keyClick(list, Qt::Key_Space);
        }
        list->MenuHyvaksy->Click();
        ordertest::Events();
        return window;
    }

    // Rows with product 0 are left out, because the editor keeps an empty row at the end for the
    // next entry.
    static std::vector<double> OrderQuantities(TEPxMyyntilaLA& window) {
        std::vector<double> quantities;
        for (int i = 0; i < window.RowCount(); ++i)
            if (window.Order->Row(i)->Tuoteindex != 0) quantities.push_back(window.Order->Row(i)->Maara);
        return quantities;
    }

    // Row n has quantity n - 1 in this array. The three add up to the 19 reserved, and rows 1 and
    // 3 make 13.
    static constexpr double kQuantities[] = {4, 6, 9};
};

TEST_F(OrderTakenBackOrder, AnOrderNotSavedLeavesTheBackOrderWhole) {
    // Closed with "No" to saving, or reset.
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "closed" : "reset");
        auto window = OrderTakingRows();
        // While the order is unsaved, the quantities stand both in the editor and in the back
        // order.
        EXPECT_EQ(OrderQuantities(*window), (std::vector<double>{4, 9}));
        EXPECT_EQ(StoredQuantities(kTakenBackOrderList), (std::vector<double>{4, 6, 9}));
        if (close) {
            // Changes a field so that closing has something to ask about; the queued No then
            // discards the order.
            window->EditTilausmerkki->SetAsString("muutettu");
            company_.Messages().Answer(ui::Button::No);
            window->Close();
            ordertest::Events();
            EXPECT_FALSE(window->isVisible());
        } else {
            // Resetting must also forget which rows were taken, or a later save from this window
            // would remove them from the back order.
            window->ResetEditor(false);
            EXPECT_TRUE(window->TakenBackOrderRows.empty());
            window->AskOnCloseFlag = 0;
        }
        EXPECT_EQ(StoredQuantities(kTakenBackOrderList), (std::vector<double>{4, 6, 9}));
        EXPECT_DOUBLE_EQ(ProductStock().Reserved, 19);
        RestoreBackOrder();
    }
}

TEST_F(OrderTakenBackOrder, SavingMovesExactlyTheTakenRowsOnce) {
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    auto window = OrderTakingRows();
    ASSERT_EQ(window->TakenBackOrderRows.size(), 2u);
    PressF9(*window);
    EXPECT_EQ(StoredQuantities(kTakenBackOrderList), (std::vector<double>{6}));
    // The 0 is the editor's empty last row, which is stored along with the others.
    EXPECT_EQ(StoredQuantities(list), (std::vector<double>{4, 9, 0}));
    // The back order keeps its phase row because row 2 is still waiting in it.
    EXPECT_EQ(PhaseRows(kPhaseBackorder, kTakenBackOrderList), 1);
    // The back order's reservation of the rows released, the new order's booked.
    EXPECT_DOUBLE_EQ(ProductStock().Reserved, 19 - 13 + 13);
    EXPECT_TRUE(window->TakenBackOrderRows.empty());
}

TEST_F(OrderTakenBackOrder, ATakenRowRemovedAgainStaysInItsBackOrder) {
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    auto window = OrderTakingRows();
    // Row indexes start at 0, so this picks the row of 4. It is made current and shown before the
    // menu command, which removes the current row.
    window->CurrentRow = 0;
    window->ShowCurrentRow(false);
    window->MenuMPoisriviClick();
    ordertest::Events();
    ASSERT_EQ(OrderQuantities(*window), (std::vector<double>{9}));
    PressF9(*window);
    // Only the 9 leaves; the 4 was taken and then removed from the new order, so it stays.
    EXPECT_EQ(StoredQuantities(kTakenBackOrderList), (std::vector<double>{4, 6}));
    EXPECT_EQ(StoredQuantities(list), (std::vector<double>{9, 0}));
}

TEST_F(OrderTakenBackOrder, ASaveFailingAtAnyWriteIsCompletedByOneMoreWithoutASecondRelease) {
    using Write = TEPxMyyntilaLS::SaveWrite;
    for (Write failing : {Write::Rows, Write::AfterRows, Write::Header, Write::PhaseRow}) {
        SCOPED_TRACE(static_cast<int>(failing));
        const int32_t list = CDAO3Numesarj::PeekValue(4);
        auto window = OrderTakingRows();
        bool failed = false;
        // Fails the chosen write once and lets the repeated save through.
        window->BeforeSaveWrite = [&](Write write) {
            if (write != failing || failed) return 0;
            failed = true;
            return 1;
        };
        PressF9(*window);
        ASSERT_TRUE(failed);
        // The failed save settled nothing: its rows are still in their back order.
        EXPECT_EQ(StoredQuantities(kTakenBackOrderList), (std::vector<double>{4, 6, 9}));
        EXPECT_EQ(PhaseRows(10, list), 0);
        PressF9(*window);
        EXPECT_EQ(StoredQuantities(kTakenBackOrderList), (std::vector<double>{6}));
        EXPECT_EQ(StoredQuantities(list), (std::vector<double>{4, 9, 0}));
        // The retry must release the 13 only once: 19 - 13 + 13 is 19, while a second release
        // would leave 6.
        EXPECT_DOUBLE_EQ(ProductStock().Reserved, 19);
        EXPECT_EQ(PhaseRows(10, list), 1);
        window->AskOnCloseFlag = 0;
        // The window is gone before the rows are put back, so the next round starts with no editor
        // holding taken rows. The saved order's 13 stay reserved, and the restore therefore finds
        // 19 and books nothing.
        window.reset();
        ordertest::Events();
        RestoreBackOrder();
    }
}

}  // namespace
