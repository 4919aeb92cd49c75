/*
 * Runs the recipe tables and the two joined lists, recipes and components, against a small product
 * table. The fixture creates the products first because the lists take the product number and name
 * from them by a join. The tests add, locate, read, change and delete through the lists, where the
 * selected row and the object passed in can differ. The last test follows the messages that a list
 * sends to its window as the cursor moves, which arrive once the event loop runs.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <vector>

#include "ParadoxTestSupport.h"
#include "paradox/TDB1AReseptit.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TestApplication.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

class paradoxRecipes : public ParadoxTest {
  protected:
    void SetUp() override {
        ParadoxTest::SetUp();
        TDB1ATuotteet products(nullptr, false);
        ASSERT_EQ(products.CreateTable(), 0);
        products.Open();
        const std::tuple<int, const char*, const char*> rows[] = {
            {1, "KAKKU", "Kakku"}, {2, "JAUHO", "Jauho"}, {3, "SOKERI", "Sokeri"}, {4, "MUNA", "Muna"}};
        for (auto [id, number, name] : rows) {
            COB1Tuotteet p;
            p.TuoteID = id;
            p.Tuotenumero = number;
            p.Tuotenimi = name;
            p.Ryhmaindex = "R";
            p.Yksikko = "kg";
            ASSERT_EQ(products.AppendFromObject(&p), 0);
        }
        TDB1AReseptit recipes(nullptr, false);
        ASSERT_EQ(recipes.CreateTable(), 0);
        TDB1AResetuot components(nullptr, false);
        ASSERT_EQ(components.CreateTable(), 0);
    }
};

TEST_F(paradoxRecipes, PricesAreStoredWholeAndEveryWriteIsStamped) {
    TDB1AReseptit recipes(nullptr, true);
    // The fraction is cut off towards zero: 12.99 becomes 12 and -3.7 becomes -3, where rounding
    // down would give -4. The own cost of 1.2345 below keeps its decimals.
    const std::pair<double, double> cases[] = {{12.99, 12}, {-3.7, -3}, {5, 5}};
    int id = 10;
    for (auto [price, stored] : cases) {
        COB1Reseptit recipe;
        recipe.TuoteID = ++id;
        recipe.Hintaeialv = price;
        recipe.Omakustannushinta = 1.2345;
        // The stamp in the object is ignored: the row gets the current time, compared with a
        // tolerance of 5 seconds.
        recipe.Viimmuutos = 7;
        ASSERT_EQ(recipes.AppendFromObject(&recipe), 0);
        EXPECT_EQ(recipes.GetFloat("Hintaeialv"), stored) << price;
        EXPECT_NEAR(recipes.GetInt("Viimmuutos"), CurrentUnixSeconds(), 5);
        std::unique_ptr<DA3QuorvObj> read(recipes.ReadToObject());
        EXPECT_EQ(dynamic_cast<COB1Reseptit&>(*read).Hintaeialv, stored);
        EXPECT_EQ(dynamic_cast<COB1Reseptit&>(*read).Omakustannushinta, 1.2345);
    }
}

TEST_F(paradoxRecipes, TheListsJoinTheProductsAndDeleteTheRowUnderTheCursor) {
    TDV1AReseptit list;
    list.Open();
    COB1Reseptit cake;
    cake.TuoteID = 1;
    cake.Tuotenumero = "KAKKU";
    ASSERT_EQ(list.AddRecipe(&cake), 0);
    COB1Reseptit sugar;
    sugar.TuoteID = 3;
    sugar.Tuotenumero = "SOKERI";
    ASSERT_EQ(list.AddRecipe(&sugar), 0);
    // Product 99 does not exist. The recipe row is still written and AddRecipe returns 0, but the
    // join hides it, so the counts here and after the delete leave it out.
    COB1Reseptit orphan;
    orphan.TuoteID = 99;
    ASSERT_EQ(list.AddRecipe(&orphan), 0);
    EXPECT_EQ(list.KVLSelect->RecordCount(), 2) << "a recipe without its product does not show";
    // With option 5 the lower-case start "kak" finds KAKKU, and the case of the field name does
    // not matter. The later calls pass 0 and the full number.
    ASSERT_TRUE(list.LocateInSelect("TUOTENUMERO", "kak", 5));
    COB1Reseptit read;
    ASSERT_EQ(list.ReadSelected(&read, 2), 0);
    EXPECT_EQ(read.TuoteID, 1);
    // The name was never set on the cake object; it comes from the product row through the join.
    EXPECT_EQ(read.Tuotenimi, "Kakku");

    TDV1AResetuot components;
    components.Open();
    const std::pair<int, double> parts[] = {{2, 0.5}, {4, 3}};
    for (auto [product, quantity] : parts) {
        COB1Resetuot part;
        part.ReseptiID = 1;
        part.TuoteID = product;
        part.Maara = quantity;
        ASSERT_EQ(components.AddComponent(&part, &cake), 0);
    }
    // Recipe 1 already has product 2, so the add returns 1, shows one message and leaves two rows.
    COB1Resetuot again;
    again.ReseptiID = 1;
    again.TuoteID = 2;
    EXPECT_EQ(components.AddComponent(&again, &cake), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Reseptin tuote on jo olemassa !!!"});
    EXPECT_EQ(components.KVLSelect->RecordCount(), 2);
    ASSERT_TRUE(components.LocateInSelect("Tuotenumero", "MUNA", 0));
    COB1Resetuot egg;
    ASSERT_EQ(components.ReadSelected(&egg, 2), 0);
    EXPECT_EQ(egg.Maara, 3);
    EXPECT_EQ(egg.Tuotenimi, "Muna");
    egg.Maara = 4;
    ASSERT_EQ(components.UpdateComponent(&egg, &cake), 0);
    // The cursor is on MUNA; the object names JAUHO: the row under the cursor goes.
    ASSERT_TRUE(components.LocateInSelect("Tuotenumero", "MUNA", 0));
    // Callers must place the cursor before a delete, since the keys in the object do not choose
    // the row. MUNA goes although the object says JAUHO.
    COB1Resetuot flour;
    flour.ReseptiID = 1;
    flour.TuoteID = 2;
    flour.Tuotenumero = "JAUHO";
    ASSERT_EQ(components.DeleteComponent(&flour, &cake), 0);
    ASSERT_EQ(components.KVLSelect->RecordCount(), 1);
    EXPECT_EQ(components.KVLSelect->FieldByName("Tuotenumero")->AsString(), "JAUHO");

    ASSERT_TRUE(list.LocateInSelect("Tuotenumero", "SOKERI", 0));
    // The same rule holds for recipes: the cursor is on SOKERI, so the sugar recipe goes although
    // the cake is passed in.
    ASSERT_EQ(list.DeleteRecipe(&cake), 0);
    EXPECT_EQ(list.KVLSelect->RecordCount(), 1);
    EXPECT_EQ(list.KVLSelect->FieldByName("TuoteID")->AsInteger(), 1) << "the cake stays";
}

// Records the number of each message that reaches the default handler, in order of arrival.
class RecipeWindow : public ui::TForm {
  public:
    std::vector<unsigned> received;

  protected:
    void DefaultHandler(ui::TMessage& message) override { received.push_back(message.Msg); }
};

TEST_F(paradoxRecipes, EveryMoveInTheRecipeListIsToldToItsWindow) {
    ui_test::EnsureApplication();
    RecipeWindow window;
    TDV1AReseptit list(nullptr, &window);
    list.Open();
    for (int id : {1, 3}) {
        COB1Reseptit recipe;
        recipe.TuoteID = id;
        ASSERT_EQ(list.AddRecipe(&recipe), 0);
    }
    // Adding the two recipes may already have queued messages. They are delivered and dropped
    // here, so that what follows comes from Last alone.
    QCoreApplication::processEvents();
    window.received.clear();

    list.KVLSelect->Last();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.received.empty());
    for (unsigned message : window.received) EXPECT_EQ(message, 32874u);

    window.received.clear();
    // Moves made between DisableControls and EnableControls send nothing. The pair is closed at
    // the end so that the list is not left disabled.
    list.KVLSelect->DisableControls();
    list.KVLSelect->First();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.received.empty()) << "no message while the controls are disabled";
    list.KVLSelect->EnableControls();
}

}  // namespace
}  // namespace paradoxtest
