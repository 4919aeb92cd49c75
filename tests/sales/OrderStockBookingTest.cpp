// The stock and the row log of a save: a save into receivables takes the rows
// from stock once, and a save that fails at any of its writes, saved once more,
// leaves the stock, the stored rows and the row log as one clean save does.
#include <gtest/gtest.h>

#include "OrderEditorFixture.h"
#include "data/CDAO3Numesarj.h"
#include "sales/editor/TEPxMyyntilaLA.h"

namespace {

class OrderStockBooking : public ordertest::OrderEditorCase {};

TEST_F(OrderStockBooking, ASaveFailingAtAnyWriteAndSavedAgainBooksAndLogsOnce) {
    using Write = TEPxMyyntilaLS::SaveWrite;
    struct Case {
        const char* name;
        bool fails;
        Write failing;
        bool storedBefore;  // saved into phase 10 first, then into receivables
    } cases[] = {
        {"clean save", false, Write::Stock, false},
        {"rows", true, Write::Rows, false},
        {"header", true, Write::Header, false},
        {"phase row", true, Write::PhaseRow, false},
        {"balance", true, Write::Balance, false},
        {"clean save, moved", false, Write::Stock, true},
        {"stock, moved", true, Write::Stock, true},
        {"rows, moved", true, Write::Rows, true},
        {"header, moved", true, Write::Header, true},
        {"phase row, moved", true, Write::PhaseRow, true},
        {"balance, moved", true, Write::Balance, true},
        {"after the rows", true, Write::AfterRows, false},
        {"after the rows, moved", true, Write::AfterRows, true},
    };
    int cleanLog[2] = {-1, -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ordertest::Stock before = ProductStock();
        auto window = NewOrder(1001, 2);
        window->ClearAfterSave = 0;
        if (c.storedBefore) {
            PressF9(*window);
            ASSERT_EQ(PhaseRows(10, window->LastSavedList), 1);
            EXPECT_DOUBLE_EQ(ProductStock().Reserved, before.Reserved + 2);
        }
        bool failed = false;
        window->BeforeSaveWrite = [&](Write write) {
            if (!c.fails || write != c.failing || failed) return 0;
            failed = true;
            return 1;
        };
        window->TargetPhase = 200;
        PressF9(*window);
        ASSERT_EQ(failed, c.fails);
        if (c.fails) PressF9(*window);

        const int32_t list = window->LastSavedList;
        EXPECT_EQ(PhaseRows(200, list), 1);
        EXPECT_EQ(PhaseRows(10, list), 0);
        EXPECT_EQ(StoredQuantities(list), std::vector<double>{2});
        const ordertest::Stock after = ProductStock();
        EXPECT_DOUBLE_EQ(after.InStock, before.InStock - 2);
        EXPECT_DOUBLE_EQ(after.Reserved, before.Reserved);
        int& clean = cleanLog[c.storedBefore ? 1 : 0];
        if (!c.fails) {
            clean = LogRows(list);
            EXPECT_GT(clean, 0);
        } else {
            EXPECT_EQ(LogRows(list), clean);
        }
    }
}

TEST_F(OrderStockBooking, SavingAStoredOrderAgainMovesItsReservation) {
    const ordertest::Stock before = ProductStock();
    auto window = NewOrder(1001, 3);
    window->ClearAfterSave = 0;
    PressF9(*window);
    const int32_t list = window->LastSavedList;
    EXPECT_DOUBLE_EQ(ProductStock().Reserved, before.Reserved + 3);
    const int logged = LogRows(list);

    // Saved again unchanged: still one reservation, no new log rows.
    PressF9(*window);
    EXPECT_DOUBLE_EQ(ProductStock().Reserved, before.Reserved + 3);
    EXPECT_EQ(LogRows(list), logged);

    // Into invoicing permission, then receivables: reserved until taken from stock.
    window->TargetPhase = 30;
    PressF9(*window);
    EXPECT_EQ(PhaseRows(30, list), 1);
    EXPECT_DOUBLE_EQ(ProductStock().Reserved, before.Reserved + 3);
    window->TargetPhase = 200;
    PressF9(*window);
    EXPECT_EQ(PhaseRows(200, list), 1);
    EXPECT_DOUBLE_EQ(ProductStock().Reserved, before.Reserved);
    EXPECT_DOUBLE_EQ(ProductStock().InStock, before.InStock - 3);
}

}  // namespace
