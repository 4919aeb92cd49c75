/*
 * Checks the stock quantities, values and prices of products through CDAO1Tuotteet. A plain
 * product changes its own row; a recipe uses its own free stock first and passes the rest to its
 * components, all or nothing when a row is locked. Each test writes products with the fixture
 * functions, calls one operation and reads the rows back through a separate table object. Locks
 * are tested with a second database object in the same process, and at the end with two
 * workstations working at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ParadoxTestSupport.h"
#include "StockFixture.h"
#include "TwoStockWorkstations.h"
#include "common/Ckvl4struc.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1AOstorivi.h"
#include "paradox/TDB1AReseptit.h"
#include "paradox/TDB1ATuotteet.h"

namespace paradoxtest {
namespace {

class paradoxStock : public ParadoxTest {
  protected:
    // The tables must exist before the data object is built on the module. TearDown goes the other
    // way and drops the data object before the base class takes the module down.
    void SetUp() override {
        ParadoxTest::SetUp();
        // This setting is global and the arrival test changes it, so TearDown restores it.
        savedAverage_ = AveragePriceOnArrival;
        MakeStockTables();
        products_ = std::make_unique<CDAO1Tuotteet>(module_.get());
    }
    void TearDown() override {
        products_.reset();
        AveragePriceOnArrival = savedAverage_;
        ParadoxTest::TearDown();
    }

    // Opens its own table object, so the result is what was posted and not what products_ still
    // holds in its record.
    std::unique_ptr<COB1Tuotteet> Read(int id) {
        TDB1ATuotteet frame(nullptr, true);
        auto product = std::make_unique<COB1Tuotteet>();
        EXPECT_TRUE(frame.FindKey(id)) << id;
        frame.ReadCurrent(product.get());
        return product;
    }

    std::unique_ptr<CDAO1Tuotteet> products_;
    bool savedAverage_ = false;
};

TEST_F(paradoxStock, ReservationsAndWithdrawalsChangeTheRowAndGiveTheUnitCost) {
    struct Case {
        const char* what;
        bool take;
        double stock, reserved, average, purchase, quantity;
        double wantStock, wantReserved, wantValue, wantCost;
    };
    // A positive quantity takes or reserves, a negative one returns or releases. The reserved
    // quantity stops at 0 while the stock may go below it, but the value is then 0. The value is
    // stock times unit cost at two decimals: 9 x 0.006 = 0.054 gives 0.05. An average of 0.004
    // counts as none, so the purchase price is used: 9 x 4 = 36.
    const Case cases[] = {
        {"reserve 5 on 2", false, 10, 2, 5, 4, 5, 10, 7, 50, 5},
        {"release 9 of 2 stops at 0", false, 10, 2, 5, 4, -9, 10, 0, 50, 5},
        {"take 5 of 3 goes negative, value 0", true, 3, 0, 5, 4, 5, -2, 0, 0, 5},
        {"return 2", true, 3, 0, 5, 4, -2, 5, 0, 25, 5},
        {"an average of 0.004 costs the purchase price", true, 10, 0, 0.004, 4, 1, 9, 0, 36, 4},
        {"an average of 0.006 is the cost", true, 10, 0, 0.006, 4, 1, 9, 0, 0.05, 0.006},
    };
    int id = 100;
    for (const Case& c : cases) {
        AddProduct(++id, c.stock, c.reserved, c.average, c.purchase);
        double cost = -1;
        const int result = c.take ? products_->TakeFromStock(id, &cost, c.quantity)
                                  : products_->AddReserved(id, &cost, c.quantity);
        EXPECT_EQ(result, 0) << c.what;
        const auto p = Read(id);
        EXPECT_DOUBLE_EQ(p->Varastossa, c.wantStock) << c.what;
        EXPECT_DOUBLE_EQ(p->Varattu, c.wantReserved) << c.what;
        EXPECT_DOUBLE_EQ(StoredValue(id), c.wantValue) << c.what;
        EXPECT_DOUBLE_EQ(cost, c.wantCost) << c.what;
    }
}

TEST_F(paradoxStock, AQuantityZeroAtTwoDecimalsOrAMissingProductChangesNothing) {
    AddProduct(1, 10, 2, 5, 4);
    double cost = -1;
    // 0.004 is 0.00 at two decimals, so the call succeeds before it reads the row and the cost
    // keeps its -1.
    EXPECT_EQ(products_->AddReserved(1, &cost, 0.004), 0);
    EXPECT_EQ(cost, -1) << "nothing is read";
    EXPECT_EQ(Read(1)->Varattu, 2);
    // A missing product makes the quantity operations return 1, but setting its cost prices
    // returns 0 and its purchase price reads as 0. Callers cannot use those two to find out
    // whether a product exists.
    EXPECT_EQ(products_->TakeFromStock(999, &cost, 1), 1);
    EXPECT_EQ(products_->AddOnOrder(999, 1), 1);
    EXPECT_EQ(products_->AddToStock(999, 1), 1);
    EXPECT_EQ(products_->SetCostPrices(999, 0, 3), 0);
    EXPECT_EQ(products_->PurchasePrice(999), 0);
}

TEST_F(paradoxStock, RecipesSellTheirOwnFreeStockFirstAndTheRestFromTheirComponents) {
    struct Case {
        const char* what;
        bool take;
        double stock, reserved, quantity;
        double wantStock, wantReserved;
        double wantA, wantB;  // the components' changed quantity (stock or reserved)
    };
    // Components A (2 per unit) and B (0.5) start with 100 in stock and 10 reserved.
    const Case cases[] = {
        {"take 5 of 4 with 1 reserved", true, 4, 1, 5, 1, 1, 96, 99},
        {"reserved above stock counts as stock", true, 4, 6, 5, 4, 4, 90, 97.5},
        {"release 3 with 1 reserved", false, 4, 1, -3, 4, 0, 6, 9},
        {"a return within the reserved goes to the recipe", true, 10, 5, -2, 12, 5, 100, 100},
        {"reserve within the free stock", false, 10, 2, 3, 10, 5, 10, 10},
    };
    for (const Case& c : cases) {
        // Deletes the old component rows and writes all three products again, so no case sees the
        // quantities of the one before.
        MakeRecipe(1, c.stock, c.reserved, {{2, 2.0}, {3, 0.5}});
        double cost = 0;
        const int result = c.take ? products_->TakeFromStock(1, &cost, c.quantity)
                                  : products_->AddReserved(1, &cost, c.quantity);
        EXPECT_EQ(result, 0) << c.what;
        const auto recipe = Read(1), a = Read(2), b = Read(3);
        EXPECT_DOUBLE_EQ(recipe->Varastossa, c.wantStock) << c.what;
        EXPECT_DOUBLE_EQ(recipe->Varattu, c.wantReserved) << c.what;
        EXPECT_DOUBLE_EQ(c.take ? a->Varastossa : a->Varattu, c.wantA) << c.what;
        EXPECT_DOUBLE_EQ(c.take ? b->Varastossa : b->Varattu, c.wantB) << c.what;
        EXPECT_TRUE(products_->SkippedComponents().empty());
    }
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(paradoxStock, AComponentThatIsItselfARecipeChangesOnlyItsOwnQuantities) {
    MakeRecipe(1, 0, 0, {{2, 1.0}});
    // Product 2 now has components of its own. Recipes are opened one level deep: product 2 goes
    // from 100 to 98 and product 3 is not touched.
    SetRecipe(2, {{3, 4.0}});
    double cost = 0;
    ASSERT_EQ(products_->TakeFromStock(1, &cost, 2), 0);
    EXPECT_DOUBLE_EQ(Read(2)->Varastossa, 98);
    EXPECT_DOUBLE_EQ(Read(3)->Varastossa, 100);
}

TEST_F(paradoxStock, ExplodingChangesEachComponentByItsQuantity) {
    MakeRecipe(1, 50, 0, {{2, 2.0}, {3, 0.5}});
    // The second argument chooses the quantity: 0 changes the reserved one, 1 takes from stock.
    // Reserved goes from 10 to 10 + 2 x 4 = 18 and 10 + 0.5 x 4 = 12. The release of 20 would make
    // 18 - 40 = -22 and stops at 0. Taking 4 leaves 100 - 8 = 92, worth 92 x 2 = 184.
    ASSERT_EQ(products_->ExplodeToComponents(1, 0, 4), 0);
    EXPECT_DOUBLE_EQ(Read(2)->Varattu, 18);
    EXPECT_DOUBLE_EQ(Read(3)->Varattu, 12);
    ASSERT_EQ(products_->ExplodeToComponents(1, 0, -20), 0);
    EXPECT_DOUBLE_EQ(Read(2)->Varattu, 0) << "never below 0";
    ASSERT_EQ(products_->ExplodeToComponents(1, 1, 4), 0);
    EXPECT_DOUBLE_EQ(Read(2)->Varastossa, 92);
    EXPECT_DOUBLE_EQ(StoredValue(2), 184);
    EXPECT_DOUBLE_EQ(Read(1)->Varastossa, 50) << "the recipe itself is not touched";
}

TEST_F(paradoxStock, AMissingComponentIsLeftOutAndReported) {
    MakeRecipe(1, 0, 0, {{2, 1.0}, {77, 3.0}, {3, 2.0}});
    double cost = 0;
    // A missing component does not fail the sale. The call returns 0, the components on both sides
    // of it are changed, and the missing id is kept in SkippedComponents and shown in a message.
    ASSERT_EQ(products_->TakeFromStock(1, &cost, 2), 0);
    EXPECT_DOUBLE_EQ(Read(2)->Varastossa, 98);
    EXPECT_DOUBLE_EQ(Read(3)->Varastossa, 96);
    EXPECT_EQ(products_->SkippedComponents(), std::vector<int32_t>{77});
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Tuotetta ei löydy ?\nTuoteID 77"});
}

TEST_F(paradoxStock, AComponentLockedElsewhereUndoesTheWholeRecipeChange) {
    MakeRecipe(1, 1, 0, {{2, 1.0}, {3, 2.0}});
    TKVL1Database other;
    TDB1ATuotteet elsewhere(&other, true);
    ASSERT_TRUE(elsewhere.FindKey(3));
    elsewhere.KVLTable->Edit();

    double cost = 0;
    // The recipe covers 1 of the 3 and the components the other 2. Component 3 is locked, so the
    // changes already made to the recipe and to component 2 have to be taken back.
    EXPECT_EQ(products_->TakeFromStock(1, &cost, 3), 1);
    elsewhere.KVLTable->Cancel();
    EXPECT_DOUBLE_EQ(Read(1)->Varastossa, 1) << "the recipe row is as it was";
    EXPECT_DOUBLE_EQ(Read(2)->Varastossa, 100) << "the component written first is undone";
    EXPECT_DOUBLE_EQ(Read(3)->Varastossa, 100);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0].rfind("Tiedot käytössä !!!", 0), 0u);

    // Nothing stayed locked: the same change goes through once the row is free.
    EXPECT_EQ(products_->TakeFromStock(1, &cost, 3), 0);
    // 1 - 1 = 0 for the recipe, then 100 - 2 x 1 = 98 and 100 - 2 x 2 = 96 for the components.
    EXPECT_DOUBLE_EQ(Read(1)->Varastossa, 0);
    EXPECT_DOUBLE_EQ(Read(2)->Varastossa, 98);
    EXPECT_DOUBLE_EQ(Read(3)->Varastossa, 96);
}

TEST_F(paradoxStock, AFailedChangeLeavesTheRowFreeAndOutOfEdit) {
    AddProduct(1, 10, 0, 5, 4);
    TKVL1Database other;
    TDB1ATuotteet elsewhere(&other, true);
    ASSERT_TRUE(elsewhere.FindKey(1));
    elsewhere.KVLTable->Edit();
    using Operation = int (*)(CDAO1Tuotteet&);
    // Each operation runs twice, first against the locked row and then with the row free. The cost
    // pointer may be null when the caller does not need the unit cost.
    const std::pair<const char*, Operation> operations[] = {
        {"AddOnOrder", [](CDAO1Tuotteet& d) { return d.AddOnOrder(1, 3); }},
        {"AddToStock", [](CDAO1Tuotteet& d) { return d.AddToStock(1, 3); }},
        {"AddReserved", [](CDAO1Tuotteet& d) { return d.AddReserved(1, nullptr, 3); }},
        {"TakeFromStock", [](CDAO1Tuotteet& d) { return d.TakeFromStock(1, nullptr, 3); }},
    };
    for (auto [name, operation] : operations) {
        EXPECT_EQ(operation(*products_), 1) << name;
        // A failed call must not leave the shared table object in edit mode, or the next operation
        // would start from a half-made change.
        EXPECT_EQ(products_->Frame()->KVLTable->State(), vcl::dsBrowse) << name;
    }
    elsewhere.KVLTable->Cancel();
    for (auto [name, operation] : operations) EXPECT_EQ(operation(*products_), 0) << name;
    const auto p = Read(1);
    EXPECT_DOUBLE_EQ(p->Tilattuna, 3);
    // The 3 added to stock and the 3 taken from it cancel out, so 10 remains. The failed round
    // left nothing behind.
    EXPECT_DOUBLE_EQ(p->Varastossa, 10);
    EXPECT_DOUBLE_EQ(p->Varattu, 3);
}

TEST_F(paradoxStock, ArrivalsAddToStockAndAverageThePrice) {
    AveragePriceOnArrival = true;
    struct Case {
        const char* what;
        char mode;
        double rate, price, stock, average, purchase, onOrder, received;
        bool averageOn;
        double wantStock, wantAverage, wantValue, wantOnOrder;
    };
    // The new average is the old value plus the arrival, divided by the new stock: (10 x 5 + 10 x
    // 7) / 20 = 6. It is kept when the price is 0, the setting is off or the stock ends at 0,
    // though 5.004 is then rounded to 5. Mode 1 leaves the quantity on order alone and multiplies
    // the price by rate / 5.94573 unless the rate is 1: at twice the factor 7 becomes 14, and (50
    // + 140) / 20 = 9.5.
    const Case cases[] = {
        {"10 at 7 onto 10 at 5", 0, 1.0, 7, 10, 5, 0, 15, 10, true, 20, 6, 120, 5},
        {"more received than ordered", 0, 1.0, 7, 10, 5, 0, 8, 10, true, 20, 6, 120, 0},
        {"into no stock value", 0, 1.0, 7, 0, 0, 0, 0, 10, true, 10, 7, 70, 0},
        {"price 0 keeps the average", 0, 1.0, 0, 10, 5, 0, 0, 10, true, 20, 5, 100, 0},
        {"setting off keeps the average", 0, 1.0, 7, 10, 5, 0, 0, 10, false, 20, 5, 100, 0},
        {"stock back to zero keeps the average", 0, 1.0, 7, -10, 5.004, 0, 0, 10, true, 0, 5, 0, 0},
        {"mode 1 rate 1 converts nothing, on order stays", 1, 1.0, 7, 10, 5, 0, 15, 10, true, 20, 6, 120, 15},
        {"mode 1 at the markka factor", 1, 5.94573, 7, 10, 5, 0, 0, 10, true, 20, 6, 120, 0},
        {"mode 1 at twice the factor", 1, 11.89146, 7, 10, 5, 0, 0, 10, true, 20, 9.5, 190, 0},
    };
    int id = 200;
    for (const Case& c : cases) {
        AveragePriceOnArrival = c.averageOn;
        AddProduct(++id, c.stock, 0, c.average, c.purchase, c.onOrder);
        COB1Ostorivi row;
        row.TuoteID = id;
        row.Maara = c.received;
        row.Hinta = c.price;
        EXPECT_EQ(products_->ReceiveGoods(&row, c.mode, c.rate), 0) << c.what;
        const auto p = Read(id);
        EXPECT_DOUBLE_EQ(p->Varastossa, c.wantStock) << c.what;
        EXPECT_NEAR(p->Keskihinta, c.wantAverage, 1e-9) << c.what;
        EXPECT_NEAR(StoredValue(id), c.wantValue, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(p->Tilattuna, c.wantOnOrder) << c.what;
        // An arrival changes the average price but never the purchase price in these cases.
        EXPECT_DOUBLE_EQ(p->Ostohinta, c.purchase) << c.what;
    }
    COB1Ostorivi missing;
    missing.TuoteID = 999;
    EXPECT_EQ(products_->ReceiveGoods(&missing, 0, 1.0), 1);
}

TEST_F(paradoxStock, OnOrderNeverGoesBelowZeroButKeepsARoundingRemainder) {
    // 5 - 7 = -2 is set to 0, but the tiny -0.00005 is stored as it is, so a test for exactly 0 on
    // this field can miss.
    const std::tuple<double, double, double> cases[] = {{5, -7, 0}, {5, 2, 7}, {0.00005, -0.0001, -0.00005}};
    int id = 300;
    for (auto [onOrder, change, want] : cases) {
        AddProduct(++id, 0, 0, 0, 0, onOrder);
        ASSERT_EQ(products_->AddOnOrder(id, change), 0);
        EXPECT_DOUBLE_EQ(Read(id)->Tilattuna, want) << onOrder << " " << change;
    }
    AddProduct(310, 4, 0, 2, 3);
    ASSERT_EQ(products_->AddToStock(310, 6), 0);
    EXPECT_DOUBLE_EQ(Read(310)->Varastossa, 10);
    // The value uses the average of 2, not the purchase price of 3: 10 x 2 = 20.
    EXPECT_DOUBLE_EQ(StoredValue(310), 20);
}

TEST_F(paradoxStock, CostPricesAndThePurchasePriceRule) {
    AddProduct(1, 0, 0, 5, 0.004);
    AddProduct(2, 0, 0, 5, 0.006);
    EXPECT_DOUBLE_EQ(products_->PurchasePrice(1), 5);
    EXPECT_DOUBLE_EQ(products_->PurchasePrice(2), 0.006);
    struct Case {
        int which;
        double price, wantAverage, wantPurchase;
    };
    // 0 sets both prices, 1 the average and 2 the purchase price. The cases build on each other:
    // the second keeps the 8 from the first, and the third keeps the average of 9.
    const Case cases[] = {{0, 8, 8, 8}, {1, 9, 9, 8}, {2, 7, 9, 7}};
    for (const Case& c : cases) {
        ASSERT_EQ(products_->SetCostPrices(1, c.which, c.price), 0);
        EXPECT_DOUBLE_EQ(Read(1)->Keskihinta, c.wantAverage) << c.which;
        EXPECT_DOUBLE_EQ(Read(1)->Ostohinta, c.wantPurchase) << c.which;
    }
}

TEST_F(paradoxStock, QuantitiesAreReadUnderLockAndWrittenBack) {
    AddProduct(1, 10, 2, 5, 4);
    ASSERT_TRUE(products_->Frame()->FindKey(1));
    COB1Tuotteet p;
    // Reads the row that FindKey chose. With true the row stays in edit mode, so it is locked
    // until WriteQuantities posts it.
    ASSERT_EQ(products_->ReadQuantities(&p, true), 0);
    EXPECT_EQ(products_->Frame()->KVLTable->State(), vcl::dsEdit);
    EXPECT_DOUBLE_EQ(p.Varastossa, 10);
    p.Varastossa = 7;
    p.Varattu = -1;
    ASSERT_EQ(products_->WriteQuantities(&p, false), 0);
    // The negative reserved quantity is set to 0 in the caller's object as well as in the row. The
    // value is worked out again from the row's average: 7 x 5 = 35.
    EXPECT_EQ(p.Varattu, 0);
    EXPECT_EQ(p.Keskihinta, 5) << "the prices come from the row";
    EXPECT_DOUBLE_EQ(Read(1)->Varastossa, 7);
    EXPECT_DOUBLE_EQ(StoredValue(1), 35);
}

TEST_F(paradoxStock, FindersLookUpByIndexAndBarcode) {
    AddProduct(1, 0, 0, 0, 0, 0, "A-1", "6400001");
    AddProduct(2, 0, 0, 0, 0, 0, "B-2", "6400002");
    EXPECT_EQ(products_->FindByIndex("B-2", -1, 7), 0);
    EXPECT_EQ(products_->Product()->TuoteID, 2);
    EXPECT_EQ(products_->FindByIndex("B-2", -1, 7), 0) << "already held";
    EXPECT_EQ(products_->FindByIndex("B-2", 8, 7), 0);
    EXPECT_EQ(products_->Frame()->KVLTable->State(), vcl::dsEdit) << "lock mode 8 locks";
    // Releases the row, since the static flag methods below change product 2 again.
    products_->Frame()->KVLTable->Cancel();
    // A miss returns 1 and shows a message, but Product() still gives the product found earlier,
    // so callers must check the result before using it.
    EXPECT_EQ(products_->FindByIndex("X-9", -1, 7), 1);
    EXPECT_EQ(products_->Product()->TuoteID, 2) << "a miss keeps the object";
    EXPECT_EQ(products_->FindByBarcode("6400001", 7), 0);
    EXPECT_EQ(products_->Product()->TuoteID, 1);
    EXPECT_EQ(products_->FindByBarcode("999", 7), 1);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Tuotetta X-9 ei löydy !!!", "Viivakoodia 999 ei löydy !!!"}));
    EXPECT_EQ(CDAO1Tuotteet::LastProductId(), 2);
    // Flag 4 is the one that reads back as Toimittajia. The static methods find the row by id
    // themselves, and a missing product returns 1.
    ASSERT_EQ(CDAO1Tuotteet::SetExtraFlag(2, 4, true), 0);
    ASSERT_EQ(CDAO1Tuotteet::SetRecipeFlag(2, 1), 0);
    EXPECT_TRUE(Read(2)->Toimittajia);
    EXPECT_EQ(Read(2)->Resepti, 1);
    ASSERT_EQ(CDAO1Tuotteet::SetExtraFlag(2, 4, false), 0);
    EXPECT_FALSE(Read(2)->Toimittajia);
    EXPECT_EQ(CDAO1Tuotteet::SetRecipeFlag(99, 1), 1);
}

TEST_F(paradoxStock, LastProductIdOfAnEmptyTableIsZero) {
    EXPECT_EQ(CDAO1Tuotteet::LastProductId(), 0);
}

// Both workstations take 100 of one product and reserve 100 on it, and take
// 100 of a recipe whose own stock runs out half way; the benchmark runs 500 each.
// The parent opens no table before the workstations start: they must not share its files.
class paradoxStockWorkstations : public ParadoxTest {};

// The fixture is the bare ParadoxTest because the stock fixture would open the tables in this
// process. An empty text means that the totals came out right; otherwise the text shows up in the
// failure.
TEST_F(paradoxStockWorkstations, ChangingOneProductAddsUpExactly) {
    EXPECT_EQ(RunTwoStockWorkstations(100), "");
}

}  // namespace
}  // namespace paradoxtest
