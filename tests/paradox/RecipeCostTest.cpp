/*
 * Checks how a recipe's cost is summed from its component rows, stored on the recipe and copied on
 * to the product. The fixture fills the product prices, and AddRecipe then writes a product, its
 * recipe and the component rows in that order. Recipes start at a cost of -1, which tells a cost
 * never computed from a computed 0. RecalcAllCosts has to run before CopyCostsToProducts, which
 * passes on the costs it finds stored.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ParadoxTestSupport.h"
#include "StockFixture.h"
#include "paradox/CDAO1Reseptit.h"
#include "paradox/CDAO1Tuotteet.h"

namespace paradoxtest {
namespace {

class paradoxRecipeCosts : public ParadoxTest {
  protected:
    void SetUp() override {
        ParadoxTest::SetUp();
        MakeStockTables();
        // Products: 2 purchase 2; 3 purchase 0, average 4; 4 purchase 0.004, average 5; 5 purchase 0.006,
        // average 5.
        AddProduct(2, 0, 0, 9, 2);
        AddProduct(3, 0, 0, 4, 0);
        AddProduct(4, 0, 0, 5, 0.004);
        AddProduct(5, 0, 0, 5, 0.006);
    }

    static void AddRecipe(int id, const std::vector<std::pair<int, double>>& components) {
        AddProduct(id, 0, 0, 0, 0, 0, "", "", 1);
        TDB1AReseptit recipes(nullptr, true);
        COB1Reseptit recipe;
        recipe.TuoteID = id;
        recipe.Omakustannushinta = -1;
        ASSERT_EQ(recipes.AppendFromObject(&recipe), 0);
        TDB1AResetuot rows(nullptr, true);
        for (auto [product, quantity] : components) {
            COB1Resetuot row;
            row.ReseptiID = id;
            row.TuoteID = product;
            row.Maara = quantity;
            ASSERT_EQ(rows.AppendFromObject(&row), 0);
        }
    }

    static double StoredCost(int id) {
        TDB1AReseptit recipes(nullptr, true);
        EXPECT_TRUE(recipes.FindKey(id));
        return recipes.GetFloat("Omakustannushinta");
    }
};

TEST_F(paradoxRecipeCosts, AnOwnCostIsTheSumOfTheComponentsCostPrices) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> components;
        double cost;
    };
    // Product 2 also has an average of 9, so 2 x 3 + 4 x 0.5 = 8 shows that the purchase price
    // wins; with the average the sum would be 29. In the last case 2 + 0 x 7 + 4 = 6, and the
    // missing product is no error.
    const Case cases[] = {
        {"no components", {}, 0},
        {"purchase price 2 x 3 and average 4 x 0.5", {{2, 3}, {3, 0.5}}, 8},
        {"purchase price 0.004 counts as none", {{4, 1}}, 5},
        {"purchase price 0.006 is the price", {{5, 1}}, 0.006},
        {"a missing product adds 0", {{2, 1}, {99, 7}, {3, 1}}, 6},
    };
    TDB1AReseptit frame(nullptr, true);
    CDAO1Reseptit recipes(&frame);
    int id = 100;
    for (const Case& c : cases) {
        AddRecipe(++id, c.components);
        COB1Reseptit recipe;
        recipe.TuoteID = id;
        recipe.Omakustannushinta = -1;
        ASSERT_EQ(recipes.RecipeCost(&recipe), 0) << c.what;
        EXPECT_DOUBLE_EQ(recipe.Omakustannushinta, c.cost) << c.what;
    }
}

TEST_F(paradoxRecipeCosts, AllCostsAreStoredAndCopiedIntoTheProducts) {
    TDB1AReseptit frame(nullptr, true);
    CDAO1Reseptit recipes(&frame);
    EXPECT_EQ(recipes.RecalcAllCosts(), 1) << "no recipes";
    EXPECT_EQ(recipes.CopyCostsToProducts(), 1);
    AddRecipe(10, {{2, 1}, {3, 2}});
    AddRecipe(11, {{5, 10}});
    // The recipes were added through other table objects after this frame was opened, so it is
    // refreshed before the walk.
    frame.KVLTable->Refresh();
    ASSERT_EQ(recipes.RecalcAllCosts(), 0);
    // 2 x 1 + 4 x 2 = 10, and below it 0.006 x 10 = 0.06.
    EXPECT_DOUBLE_EQ(StoredCost(10), 10);
    EXPECT_DOUBLE_EQ(StoredCost(11), 0.06);
    ASSERT_EQ(recipes.CopyCostsToProducts(), 0);
    CDAO1Tuotteet products;
    EXPECT_DOUBLE_EQ(products.PurchasePrice(10), 10);
    ASSERT_TRUE(products.Frame()->FindKey(11));
    EXPECT_DOUBLE_EQ(products.Frame()->GetFloat("Keskihinta"), 0.06);
    EXPECT_DOUBLE_EQ(products.Frame()->GetFloat("Ostohinta"), 0.06);
}

TEST_F(paradoxRecipeCosts, ARecipeLockedElsewhereStopsTheRecomputationThere) {
    AddRecipe(10, {{2, 1}});
    AddRecipe(11, {{2, 2}});
    AddRecipe(12, {{2, 3}});
    TKVL1Database other;
    TDB1AReseptit elsewhere(&other, true);
    ASSERT_TRUE(elsewhere.FindKey(11));
    // Edit on a second database object holds the lock on recipe 11 until Cancel, which also leaves
    // its cost at -1.
    elsewhere.KVLTable->Edit();
    TDB1AReseptit frame(nullptr, true);
    CDAO1Reseptit recipes(&frame);
    EXPECT_EQ(recipes.RecalcAllCosts(), 1);
    elsewhere.KVLTable->Cancel();
    EXPECT_DOUBLE_EQ(StoredCost(10), 2) << "the recipes before it are updated";
    EXPECT_DOUBLE_EQ(StoredCost(11), -1);
    EXPECT_DOUBLE_EQ(StoredCost(12), -1);
    EXPECT_EQ(frame.KVLTable->State(), vcl::dsBrowse);
    ASSERT_EQ(MessageTexts().size(), 1u);
    // rfind from position 0 compares the start of the message; the text after it may vary.
    EXPECT_EQ(MessageTexts()[0].rfind("Tiedot käytössä !!!", 0), 0u);
}

}  // namespace
}  // namespace paradoxtest
