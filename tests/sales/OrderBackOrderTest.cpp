// The back-order split of a save: the order is stored whole, and its
// back-ordered rows with every comment row become a second order in the
// back-order phase, linked to the first, without delivery costs.
#include <gtest/gtest.h>

#include "OrderEditorFixture.h"
#include "data/CDAO3Numesarj.h"
#include "dbengine/components/TQDBEngine.h"
#include "dbengine/core/TDataEngine.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TKVL1Database.h"

namespace {

class OrderBackOrder : public ordertest::OrderEditorCase {
  protected:
    // Rows P1 5 (2 back-ordered), P1 3, comment "Huom", P1 4 (1 back-ordered); delivery costs 7.5.
    std::unique_ptr<TEPxMyyntilaLA> OrderWithBackOrders() {
        auto window = NewOrder(1001, 5);
        window->MenuF3Click();
        AddRow(*window, 3);
        window->MenuF3Click();
        window->MenuMKommenttiClick();
        window->EditKommentti->SetAsString("Huom");
        window->MenuF3Click();
        AddRow(*window, 4);
        window->NumToimkulu->SetAsFloat(7.5);
        EXPECT_EQ(window->RowCount(), 4);
        window->Order->Row(0)->BackOrderQuantity = 2;
        window->Order->Row(3)->BackOrderQuantity = 1;
        return window;
    }

    static std::unique_ptr<COB1Myyntila> Header(int32_t list) {
        auto header = std::make_unique<COB1Myyntila>();
        EXPECT_EQ(CDAO1Myyntila::LoadHeader(list, header.get()), 0);
        return header;
    }
};

TEST_F(OrderBackOrder, BackOrderedRowsBecomeASecondOrderInTheBackOrderPhase) {
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    auto window = OrderWithBackOrders();
    PressF9(*window);

    EXPECT_EQ(PhaseRows(10, list), 1);
    EXPECT_EQ(StoredQuantities(list), (std::vector<double>{5, 3, 4}));
    EXPECT_DOUBLE_EQ(Header(list)->Toimkulut, 7.5);

    const int32_t backOrder = list + 1;
    EXPECT_EQ(CDAO3Numesarj::PeekValue(4), backOrder + 1);
    EXPECT_EQ(PhaseRows(20, backOrder), 1);
    EXPECT_EQ(PhaseRows(10, backOrder), 0);
    EXPECT_EQ(StoredQuantities(backOrder), (std::vector<double>{2, 1}));
    EXPECT_EQ(StoredComments(backOrder), std::vector<std::string>{"Huom"});
    const auto header = Header(backOrder);
    EXPECT_EQ(header->MyyntilistaOrg, list);
    EXPECT_DOUBLE_EQ(header->Toimkulut, 0);
    EXPECT_EQ(header->Tila, 20);
    // The new order was started after the split.
    EXPECT_EQ(window->Order->PhaseRecord.Lista, 0);
    EXPECT_EQ(window->Order->HasBackOrders, 0);
}

TEST_F(OrderBackOrder, AnOrderWithoutBackOrdersIsSavedOnce) {
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    auto window = NewOrder(1001, 5);
    PressF9(*window);
    EXPECT_EQ(PhaseRows(10, list), 1);
    EXPECT_EQ(CDAO3Numesarj::PeekValue(4), list + 1);
}

// The transaction of an order saved without a split holds the phase tables it
// writes only: another workstation's transaction on the back-order table does
// not hold it up. (The row ids are taken first, in a transaction of the whole
// database that any other transaction holds up.)
TEST_F(OrderBackOrder, AnOrderWithoutBackOrdersLeavesTheBackOrderTableToOthers) {
    // A transaction lock that cannot be had fails at once instead of after minutes.
    struct FewRetries {
        qdb::TDataEngine& engine = qdb::Engine().Handle();
        const uint16_t kept = engine.TableTransLockRetryCount;
        FewRetries() { engine.TableTransLockRetryCount = 2; }
        ~FewRetries() { engine.TableTransLockRetryCount = kept; }
    } fewRetries;
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    auto window = NewOrder(1001, 5);
    ASSERT_EQ(window->Order->TakeNewRowIds(), 0);
    TKVL1Database other;
    TDB1AMyynkeyt elsewhere(&other, true, SalesPhaseTable(20));
    LegacyTransaction held({elsewhere.KVLTable});

    company_.Messages().Reset();
    PressF9(*window);
    EXPECT_EQ(company_.MessageTexts().size(), 1u) << "the save's question alone";
    EXPECT_EQ(PhaseRows(10, list), 1);
    EXPECT_EQ(StoredQuantities(list), std::vector<double>{5});
    EXPECT_EQ(CDAO3Numesarj::PeekValue(4), list + 1);
}

TEST_F(OrderBackOrder, ASplitFailingAtItsOwnSaveIsCompletedByOneMoreSave) {
    using Write = TEPxMyyntilaLS::SaveWrite;
    for (Write failing : {Write::Rows, Write::Header, Write::PhaseRow}) {
        SCOPED_TRACE(static_cast<int>(failing));
        const int32_t list = CDAO3Numesarj::PeekValue(4);
        auto window = OrderWithBackOrders();
        int seen = 0;
        bool failed = false;
        window->BeforeSaveWrite = [&](Write write) {
            // The second save of the call is the split's.
            if (write != failing || failed || ++seen < 2) return 0;
            failed = true;
            return 1;
        };
        PressF9(*window);
        ASSERT_TRUE(failed);
        EXPECT_EQ(PhaseRows(10, list), 1);
        EXPECT_EQ(window->BackOrderPending, 1);

        PressF9(*window);
        const int32_t backOrder = list + 1;
        EXPECT_EQ(CDAO3Numesarj::PeekValue(4), backOrder + 1);
        EXPECT_EQ(PhaseRows(10, list), 1);
        EXPECT_EQ(PhaseRows(20, list), 0);
        EXPECT_EQ(StoredQuantities(list), (std::vector<double>{5, 3, 4}));
        EXPECT_EQ(PhaseRows(20, backOrder), 1);
        EXPECT_EQ(PhaseRows(10, backOrder), 0);
        EXPECT_EQ(StoredQuantities(backOrder), (std::vector<double>{2, 1}));
        EXPECT_EQ(Header(backOrder)->MyyntilistaOrg, list);
    }
}

}  // namespace
