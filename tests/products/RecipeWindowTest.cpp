// The recipes and their components driven offscreen: recipes and components added
// through their editors and the product lookup, the own cost from purchase prices,
// average prices and a deleted product, "Laske" that shows without saving, computing
// all and copying into the products, a recipe product as its own component, a delete
// that keeps the components, the component list following the recipe list, and the
// rights of the breakdown.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "ProductFixture.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "paradox/TDB1AReseptit.h"
#include "paradox/TKVL1Database.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/vcl/TField.h"
#include "products/CUIP2Tuotehaku.h"
#include "products/TReseptit.h"
#include "products/TResetuot.h"
#include "support/WindowDriving.h"

namespace {

using productstest::ProductFixture;

// Products 1001 A1-00 .. 1020 A1-19 of the fixture.
constexpr int32_t kRecipeProduct = 1001;

// Runs the recipe windows against real tables and checks the results by reading the tables afresh.
// The helpers drive the editors the way a user would: a script is queued, a menu click opens the
// editor, and the script fills it in, saves and closes it. SetUp prices two products so that costs
// can be worked out by hand, and points the program's global settings at test values that TearDown
// puts back.
class Recipes : public ProductFixture {
  protected:
    // The globals are saved before they are changed, since they outlive the test. A1-01 (1002)
    // gets only a purchase price and A1-02 (1003) only an average price, so an expected cost shows
    // which price was used for each.
    void SetUp() override {
        ProductFixture::SetUp();
        savedLookup_ = ProductRowLookup;
        savedWorkDir_ = WorkDir;
        ProductRowLookup = 0;
        WorkDir = work_.Path();
        CKVL3Istunto::Current().User().Level = 0;
        SetPrices(1002, 1.5, 0);
        SetPrices(1003, 0, 4);
    }
    // The window goes first, while the data module it was created with is still there. Without
    // restoring the two globals, later tests in the same process would run with this test's lookup
    // setting and a deleted work directory.
    void TearDown() override {
        window_.reset();
        ProductRowLookup = savedLookup_;
        WorkDir = savedWorkDir_;
        ProductFixture::TearDown();
    }

    // The product is read for editing before the two prices are changed, so the update starts from
    // the stored record. A failed ASSERT here leaves only this helper, not the calling test.
    void SetPrices(int32_t id, double purchase, double average) {
        TDB1ATuotteet frame(nullptr, true);
        ASSERT_TRUE(frame.FindKey(id));
        COB1Tuotteet product;
        ASSERT_EQ(frame.EditAndRead(&product), 0);
        product.Ostohinta = purchase;
        product.Keskihinta = average;
        ASSERT_EQ(frame.UpdateFromObject(&product, false), 0);
    }
    // EXPECT is used because ASSERT cannot be used in a function that returns a value. Callers get
    // an object even when the product is not found, so they can dereference the result; the
    // failure is recorded.
    std::unique_ptr<COB1Tuotteet> ReadProduct(int32_t id) {
        TDB1ATuotteet frame(nullptr, true);
        auto product = std::make_unique<COB1Tuotteet>();
        EXPECT_TRUE(frame.FindKey(id));
        EXPECT_EQ(frame.ReadCurrent(product.get()), 0);
        return product;
    }
    // The row is deleted straight from the table, without the product windows and their questions.
    void DeleteProduct(int32_t id) {
        TDB1ATuotteet frame(nullptr, true);
        ASSERT_TRUE(frame.FindKey(id));
        ASSERT_EQ(frame.DeleteCurrent(), 0);
    }
    // The stored own cost of the recipe; -1 when there is no such recipe.
    double StoredCost(int32_t id) {
        TDB1AReseptit frame(nullptr, true);
        COB1Reseptit recipe;
        // A cost of 0 means the recipe exists but has no computed cost yet, which the tests tell
        // apart from -1.
        if (!frame.FindKey(id) || frame.ReadCurrent(&recipe) != 0) return -1;
        return recipe.Omakustannushinta;
    }
    // Counts the rows of all recipes, including those whose recipe has been deleted. The tests can
    // expect absolute numbers because they add every component themselves.
    int ComponentRows() {
        TDB1AResetuot frame(nullptr, true);
        int rows = 0;
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) ++rows;
        return rows;
    }
    // The reference stays valid until the next Open or TearDown, as window_ keeps the ownership.
    TReseptitBase& Open() {
        window_.reset(ui::CreateForm<TReseptitBase>(nullptr, DataModule()));
        window_->Reopen();
        ui_test::ShowActive(*window_);
        return *window_;
    }
    // Types a product into an editor's fields and leaves the number field.
    static void TakeProduct(CUIP2Tuotehaku& lookup, const std::string& group, const std::string& number) {
        lookup.GroupField->SetAsString(group);
        lookup.NumberField->SetAsString(number);
        // Setting the fields from code does not move the focus, so the exit handler is called
        // directly, after both group and number are in place.
        lookup.ProductFieldExit();
    }
    // Adds the recipe of the product through the recipe editor.
    void AddRecipe(TReseptitBase& window, const std::string& number) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& editor = dynamic_cast<TReseptitEdit&>(form);
            EXPECT_EQ(editor.Caption(), "Resepti tuotteelle : ");
            EXPECT_TRUE(editor.SBTuote->isEnabled());
            TakeProduct(*editor.Lookup, "A1", number);
            // The caption stays without a product while the recipe is new; a saved recipe shows
            // its product there.
            EXPECT_EQ(editor.Caption(), "Resepti tuotteelle : ");
            editor.BtnTalt->Click();
            editor.BtnPer->Click();
        });
        window.MenuMLisaa->Click();
        // A script left over means the editor never opened, for example because the menu item was
        // disabled.
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }
    // Adds components through the component editor: (number, quantity) pairs.
    void AddComponents(TResetuotBase& list, const std::vector<std::pair<std::string, double>>& parts) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& editor = dynamic_cast<TResetuotEdit&>(form);
            // One editor session takes all the parts, since the editor stays open after a save. A
            // refused part does not end the loop: the next one overwrites the fields, which the
            // refusal test relies on.
            for (const auto& [number, quantity] : parts) {
                TakeProduct(*editor.Lookup, "A1", number);
                editor.NumMaara->SetAsFloat(quantity);
                editor.BtnTalt->Click();
            }
            editor.BtnPer->Click();
        });
        list.MenuMLisaa->Click();
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }

    std::unique_ptr<TReseptitBase> window_;
    // Serves as WorkDir during the test, so files the program writes there do not reach the real
    // work directory.
    testsupport::TempDir work_{"quorv-recipes"};
    int16_t savedLookup_ = 0;
    std::string savedWorkDir_;
};

TEST_F(Recipes, OwnCostComesFromPurchaseAndAveragePricesAndLaskeShowsItWithoutSaving) {
    TReseptitBase& window = Open();
    EXPECT_EQ(window.Caption(), "Reseptit");
    EXPECT_FALSE(window.MenuMMuuta->Enabled()) << "an empty list";
    AddRecipe(window, "A1-00");
    // Saving the recipe also marks its product, while the cost stays 0 because nothing has been
    // computed.
    EXPECT_EQ(ReadProduct(kRecipeProduct)->Resepti, 1);
    EXPECT_EQ(StoredCost(kRecipeProduct), 0);
    EXPECT_TRUE(window.MenuMMuuta->Enabled());

    window.MenuNReseptinTuotteet->Click();
    ASSERT_TRUE(window.Components);
    TResetuotBase& list = *window.Components;
    EXPECT_EQ(list.Caption(), "Reseptin tuotteet");
    EXPECT_EQ(list.ViewNimi->AsString(), "A1 A1-00 Tuote A 0");
    EXPECT_FALSE(list.MenuMMuuta->Enabled());
    EXPECT_FALSE(list.MenuMPoista->Enabled());
    // 2 x purchase price 1.50, 0.5 x average price 4.00, and a product that goes away.
    AddComponents(list, {{"A1-01", 2}, {"A1-02", 0.5}, {"A1-03", 7}});
    EXPECT_EQ(ComponentRows(), 3);
    EXPECT_TRUE(list.MenuMMuuta->Enabled());
    // 1004 is A1-03, the part with quantity 7. SetRecipe then reloads the list, which should show
    // the two remaining products.
    DeleteProduct(1004);
    list.SetRecipe(window.Recipe.get());
    // A negative RecordCount gives no row count, so only a real count is compared with 2.
    EXPECT_EQ(list.Dataset->RecordCount() < 0 ? 2 : list.Dataset->RecordCount(), 2);
    testsupport::SaveScreenshot(list, "recipe-components.png");

    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TReseptitEdit&>(form);
        EXPECT_EQ(editor.Caption(), "Resepti tuotteelle : A1 A1-00");
        EXPECT_FALSE(editor.EditTuotenumero->isEnabled()) << "a saved recipe keeps its product";
        EXPECT_FALSE(editor.MenuF5->Enabled());
        EXPECT_EQ(editor.NumOmahinta->AsFloat(), 0);
        editor.BtnLaske->Click();
        // 2 x 1.50 + 0.5 x 4.00 = 5.00. The deleted product adds nothing, despite its quantity of
        // 7.
        EXPECT_DOUBLE_EQ(editor.NumOmahinta->AsFloat(), 5.0);
        testsupport::SaveScreenshot(editor, "recipe-editor.png");
        // The computed cost leaves the editor modified, so closing it asks a question. The No has
        // to be queued first, and it is what keeps the stored cost at 0.
        company_.Messages().Answer(ui::Button::No);
        editor.BtnPer->Click();
    });
    window.MenuMMuuta->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_EQ(StoredCost(kRecipeProduct), 0) << "Laske stores nothing";
    testsupport::SaveScreenshot(window, "recipes.png");
}

TEST_F(Recipes, ComputingAllAndCopyingSetTheProductsAverageAndPurchasePrices) {
    TReseptitBase& window = Open();
    window.MenuLLaskeKaikki->Click();
    EXPECT_EQ(company_.MessageTexts().back(), "Virhe hintojen laskennassa") << "no recipes";
    AddRecipe(window, "A1-00");
    AddRecipe(window, "A1-05");
    window.MenuNReseptinTuotteet->Click();
    ASSERT_TRUE(window.Components);
    ASSERT_TRUE(window.Data->LocateInSelect("TUOTENUMERO", "A1-00", 0));
    // The component window follows the recipe list only once events are processed. Adding parts
    // before that could put them under the other recipe.
    ui_test::ProcessEvents();
    EXPECT_EQ(window.Components->ViewNimi->AsString(), "A1 A1-00 Tuote A 0") << "the list follows";
    AddComponents(*window.Components, {{"A1-01", 2}, {"A1-02", 0.5}});
    // The second recipe uses the first one at its own price as it stands.
    ASSERT_TRUE(window.Data->LocateInSelect("TUOTENUMERO", "A1-05", 0));
    ui_test::ProcessEvents();
    EXPECT_EQ(window.Components->ViewNimi->AsString(), "A1 A1-05 Tuote A 5");
    AddComponents(*window.Components, {{"A1-00", 3}});

    company_.Messages().Reset();
    window.MenuLLaskeKaikki->Click();
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Omakustannushinnat laskettu"});
    EXPECT_DOUBLE_EQ(StoredCost(kRecipeProduct), 5.0);
    // 1006 is A1-05, made of 3 x A1-00. Its cost comes from the price in the product record of
    // A1-00, which is still 0, and not from the 5.00 just computed for that recipe.
    EXPECT_DOUBLE_EQ(StoredCost(1006), 0.0);
    window.MenuLSiirra->Click();
    EXPECT_EQ(company_.MessageTexts().back(), "Keski/ostohinnat päivitetty");
    EXPECT_DOUBLE_EQ(ReadProduct(kRecipeProduct)->Keskihinta, 5.0);
    EXPECT_DOUBLE_EQ(ReadProduct(kRecipeProduct)->Ostohinta, 5.0);
    // Nested recipes take a second round.
    window.MenuLLaskeKaikki->Click();
    // Copying has set the prices of A1-00 to 5.00, so the second round gives 3 x 5.00 = 15.00.
    // Each further level of nesting needs another copy and another round.
    EXPECT_DOUBLE_EQ(StoredCost(1006), 15.0);
}

TEST_F(Recipes, ARecipeProductAsItsOwnComponentOrTwiceIsRefused) {
    TReseptitBase& window = Open();
    AddRecipe(window, "A1-00");
    window.MenuNReseptinTuotteet->Click();
    ASSERT_TRUE(window.Components);
    company_.Messages().Reset();
    // The first part is the recipe's own product and is refused as a missing mandatory field. The
    // second is saved, and the third repeats it and is refused as a duplicate, so two messages and
    // one row remain.
    AddComponents(*window.Components, {{"A1-00", 1}, {"A1-01", 1}, {"A1-01", 2}});
    const std::vector<std::string> messages = company_.MessageTexts();
    // This must be an ASSERT, since the next lines index into the vector.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Kaikkia pakollisia kenttiä ei ole täytetty !!!");
    EXPECT_NE(messages[1].find("Reseptin tuote on jo olemassa !!!"), std::string::npos) << messages[1];
    EXPECT_EQ(ComponentRows(), 1);
}

TEST_F(Recipes, DeletingARecipeClearsTheMarkAndKeepsItsComponentsForWhenItComesBack) {
    TReseptitBase& window = Open();
    AddRecipe(window, "A1-00");
    window.MenuNReseptinTuotteet->Click();
    ASSERT_TRUE(window.Components);
    AddComponents(*window.Components, {{"A1-01", 2}, {"A1-02", 1}});
    company_.Messages().Answer(ui::Button::Yes);
    window.MenuMPoista->Click();
    EXPECT_EQ(company_.MessageTexts().back(), "Reseptin tuote ollaan poistamassa\nOletko varma ?");
    EXPECT_EQ(StoredCost(kRecipeProduct), -1);
    EXPECT_EQ(ReadProduct(kRecipeProduct)->Resepti, 0);
    // The component rows outlive their recipe, so adding a recipe for the same product picks them
    // up again.
    EXPECT_EQ(ComponentRows(), 2);
    EXPECT_FALSE(window.MenuMMuuta->Enabled());
    ui_test::ProcessEvents();
    AddRecipe(window, "A1-00");
    EXPECT_EQ(ReadProduct(kRecipeProduct)->Resepti, 1);
    window.MenuNReseptinTuotteet->Click();
    ASSERT_TRUE(window.Components);
    // The menu item is disabled for an empty component list, so finding it enabled without adding
    // anything shows that the old rows are back.
    EXPECT_TRUE(window.Components->MenuMMuuta->Enabled()) << "its components are back";
}

TEST_F(Recipes, TheBreakdownNeedsTheHighestRightsLevel) {
    TReseptitBase& window = Open();
    AddRecipe(window, "A1-00");
    // A lower number means more rights. The recipe is added before the level is raised to 2, so
    // only the breakdown is tested without rights.
    CKVL3Istunto::Current().User().Level = 2;
    company_.Messages().Reset();
    window.MenuTReserittely->Click();
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Ei käyttöoikeuksia."});
    // The refusal has to come before the file is created. The same click at level 0 then writes
    // it, which shows that the path checked here is the right one.
    EXPECT_FALSE(std::ifstream(work_.File("Reseptierittely.csv")).good());
    CKVL3Istunto::Current().User().Level = 0;
    window.MenuTReserittely->Click();
    EXPECT_TRUE(std::ifstream(work_.File("Reseptierittely.csv")).good());
}

}  // namespace
