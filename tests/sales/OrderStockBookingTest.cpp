// The stock and the row log of a save: a save into receivables takes the rows
// from stock once, and a save that fails at any of its writes, saved once more,
// leaves the stock, the stored rows and the row log as one clean save does; a
// stored order's failed save gives back the invoice number nothing carries yet.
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

// A stored order taken into receivables whose save fails: the invoice number it
// took goes back to the series while no stored record carries it and no later
// number was taken; otherwise the editor keeps it for the save tried again.
TEST_F(OrderStockBooking, AStoredOrderWhoseSaveFailsBeforeItsHeaderGivesItsInvoiceNumberBack) {
    using Write = TEPxMyyntilaLS::SaveWrite;
    struct Case {
        const char* name;
        Write failing;
        bool anotherTakesOne;  // another workstation takes the next number meanwhile
        bool givenBack;
    } cases[] = {
        {"stock", Write::Stock, false, true},
        {"rows", Write::Rows, false, true},
        {"header", Write::Header, false, true},
        {"rows, a later number taken", Write::Rows, true, false},
        {"phase row, the header carries it", Write::PhaseRow, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MyynkeytRec stored{};
        {
            auto window = NewOrder(1001);
            window->ClearAfterSave = 0;
            window->TargetPhase = 30;
            PressF9(*window);
            ASSERT_TRUE(FindPhaseRow(30, window->LastSavedList, stored));
            window->AskOnCloseFlag = 0;
        }
        TEPxMyyntilaLA editor(nullptr, "", 30);
        ASSERT_EQ(editor.OpenOrder(stored), 0);
        const int32_t invoice = CDAO3Numesarj::PeekValue(2);
        editor.BeforeSaveWrite = [&](Write write) {
            if (write != c.failing) return 0;
            int32_t later = 0;
            if (c.anotherTakesOne) {
                EXPECT_EQ(CDAO3Numesarj::TakeNext(2, later), 0);
            }
            return 1;
        };
        company_.Messages().Reset();
        EXPECT_NE(editor.SaveOrder(30, 200), 0);
        EXPECT_EQ(editor.Order->Laskunumero, c.givenBack ? 0 : invoice);
        EXPECT_EQ(CDAO3Numesarj::PeekValue(2), invoice + (c.givenBack ? 0 : c.anotherTakesOne ? 2 : 1));
        editor.AskOnCloseFlag = 0;
    }
}

}  // namespace
