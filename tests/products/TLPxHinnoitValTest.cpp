// Group pricing: the arithmetic of one product as a table of cases (every basis, each
// target, VAT only on the purchase-side bases, price codes protecting their levels,
// price points before decimals, the margin of 100 %), and the dialog with its choice
// window driven offscreen: no target, a run over two marked groups, a cancelled run
// that keeps the unhandled groups marked and a second run that finishes them.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "ProductFixture.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "forms/TKVL3Slider.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowDriver.h"
#include "products/TLPxHinnoitVal.h"
#include "products/TUIP3Hinnoit.h"
#include "support/WindowDriving.h"

namespace tlpxhinnoitvaltest {

using G = GroupPricing;

// Checks bulk pricing at two levels. The arithmetic tests call PriceProduct on a card held in
// memory, so expected prices can be worked out by hand. The window tests click OK in the pricing
// dialog, act inside the choice window from a scripted callback, and then read prices back from
// the product table. That callback has to be queued before the OK click, because the choice window
// opens and finishes within it. Decimal places and price point rounding are global settings, so a
// test that prices products holds a Decimals object while it does so.
struct Decimals {
    // The initializer list copies the old globals before the body overwrites them. If the body's
    // assignments came first, the destructor would put back the test's own values.
    Decimals(int sales, int purchase, bool steps)
        : sales_(SalesPriceDecimals), purchase_(PurchasePriceDecimals), steps_(PricePointRounding) {
        SalesPriceDecimals = int16_t(sales);
        PurchasePriceDecimals = int16_t(purchase);
        PricePointRounding = steps;
    }
    // Runs also when a failed ASSERT leaves the test early, so one test's rounding does not leak
    // into the next.
    ~Decimals() {
        SalesPriceDecimals = sales_;
        PurchasePriceDecimals = purchase_;
        PricePointRounding = steps_;
    }
    int16_t sales_, purchase_;
    bool steps_;
};

// Gives each basis its own figure, so a result shows which one was used: factory 20, purchase 10,
// average 8, and prices 1 to 6 from 12.40 to 17.40. Hinta counts from 0, so Hinta[0] is price 1.
void Card(COB1Tuotteet& p) {
    p.Tuotenumero = "P-1";
    p.Tuotenimi = "Testituote";
    p.Tehdashinta = 20;
    p.Ostohinta = 10;
    p.Keskihinta = 8;
    for (int i = 0; i < 6; ++i) p.Hinta[i] = 12.40 + i;
}

// Builds the target mask and the coefficient array from one list, both indexed by the target
// constant. Targets that take their figures from the card, such as kPurchaseByCard and
// kPrice1ByMargin, are listed with 0, since only their bit matters.
G Pricing(int basis, std::initializer_list<std::pair<int, double>> targets) {
    G g;
    g.Basis = basis;
    for (auto [target, k] : targets) {
        g.Targets |= uint16_t(1u << target);
        g.Coefficients[target] = k;
    }
    return g;
}

TEST(GroupPricingArithmetic, EachBasisAndTargetGivesItsFigures) {
    Decimals decimals(2, 2, false);
    struct Case {
        const char* name;
        G pricing;
        // A percentage: 24 multiplies by 1.24, and 0 adds nothing.
        double vatIncluded;
        // Runs after Card has filled the product, so a case sets only the fields it depends on.
        std::function<void(COB1Tuotteet&)> prepare;
        std::function<void(const COB1Tuotteet&)> check;
    };
    auto none = [](COB1Tuotteet&) {};
    // The first two cases reach 18.60 by different routes: 10 x 1.5 x 1.24 from the purchase
    // price, and 12.40 x 1.5 from price 1, which already includes VAT. The next two are 20 x 1.1 x
    // 1.24 = 27.28 and 8 x 2 x 1.10 = 17.60. G::kPrice2 + 4 is price 6, stored in Hinta[5].
    const std::vector<Case> cases = {
        {"purchase basis adds VAT to price 1", Pricing(G::kPurchase, {{G::kPrice1ByCoefficient, 1.5}}), 24,
         none, [](const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Hinta[0], 18.60); }},
        {"price-1 basis adds no VAT", Pricing(G::kPrice1, {{G::kPrice1ByCoefficient, 1.5}}), 24, none,
         [](const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Hinta[0], 18.60); }},
        {"factory basis with VAT on price 2", Pricing(G::kFactory, {{G::kPrice2, 1.1}}), 24, none,
         [](const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Hinta[1], 27.28); }},
        {"average basis with VAT on price 6", Pricing(G::kAverage, {{G::kPrice2 + 4, 2}}), 10, none,
         [](const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Hinta[5], 17.60); }},
        {"a group without VAT gets none", Pricing(G::kPurchase, {{G::kPrice1ByCoefficient, 1.5}}), 0, none,
         [](const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Hinta[0], 15.00); }},
        {"factory price, purchase and average by coefficient (no VAT on purchase side)",
         Pricing(G::kPurchase,
                 {{G::kFactoryPrice, 2.5}, {G::kPurchaseByCoefficient, 0.5}, {G::kAveragePrice, 0.333}}),
         24, none,
         [](const COB1Tuotteet& p) {
             // 10 x 2.5 without VAT; with the 24 % added it would be 31.00.
             EXPECT_DOUBLE_EQ(p.Tehdashinta, 25.00);
             EXPECT_DOUBLE_EQ(p.Ostohinta, 5.00);
             // B is the purchase price read before the pass: 10 x 0.333.
             EXPECT_DOUBLE_EQ(p.Keskihinta, 3.33);
         }},
        {"purchase by card from the new factory price",
         Pricing(G::kFactory, {{G::kFactoryPrice, 2}, {G::kPurchaseByCard, 0}}), 24,
         [](COB1Tuotteet& p) {
             p.Tehdasalennus = 10;
             p.Hintakerroin = 2;
             p.Valuuttakurssi = 0.5;
             p.Tullipros = 10;
             p.Tuonnintasauspros = 0;
             p.Kulupros = 5;
         },
         [](const COB1Tuotteet& p) {
             // 40 - 10 % = 36, / 2 = 18, / 0.5 = 36, x 1.1 x 1.05 = 41.58
             EXPECT_DOUBLE_EQ(p.Tehdashinta, 40);
             EXPECT_DOUBLE_EQ(p.Ostohinta, 41.58);
         }},
        {"a coefficient zero at two decimals is not divided by",
         Pricing(G::kFactory, {{G::kPurchaseByCard, 0}}), 0, [](COB1Tuotteet& p) { p.Hintakerroin = 0.004; },
         [](const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Ostohinta, 20); }},
        {"price 1 by the card's margin from the new purchase price, VAT added",
         Pricing(G::kPurchase, {{G::kPurchaseByCoefficient, 2}, {G::kPrice1ByMargin, 0}}), 24,
         [](COB1Tuotteet& p) { p.Katepros = 20; },
         [](const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Hinta[0], 31.00); }},
        {"margin replaces the coefficient result",
         Pricing(G::kPurchase, {{G::kPrice1ByCoefficient, 3}, {G::kPrice1ByMargin, 0}}), 0,
         [](COB1Tuotteet& p) { p.Katepros = 50; },
         [](const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Hinta[0], 20); }},
        {"price codes protect their levels",
         Pricing(G::kPurchase, {{G::kPrice1ByCoefficient, 2}, {G::kPrice2 + 1, 2}, {G::kPrice2 + 2, 2}}), 0,
         [](COB1Tuotteet& p) {
             // Koodi runs parallel to Hinta: index 0 guards price 1 and index 2 guards price 3.
             // Both marks, "+" and "x", have to block the change.
             p.Koodi[0] = "+";
             p.Koodi[2] = "x";
         },
         [](const COB1Tuotteet& p) {
             EXPECT_DOUBLE_EQ(p.Hinta[0], 12.40);
             EXPECT_DOUBLE_EQ(p.Hinta[2], 14.40);
             // Price 4 has no code and follows the basis, 10 x 2, so a protected level does not
             // hold back the others.
             EXPECT_DOUBLE_EQ(p.Hinta[3], 20.00);
         }},
        {"each price from itself, no VAT, purchase side untouched",
         Pricing(G::kItself, {{G::kPrice1ByCoefficient, 1.5},
                              {G::kPrice2 + 4, 2},
                              {G::kAveragePrice, 9},
                              {G::kPurchaseByCoefficient, 9}}),
         24, none,
         [](const COB1Tuotteet& p) {
             // Each price multiplies its own old value: 12.40 x 1.5 here and 17.40 x 2 for price
             // 6.
             EXPECT_DOUBLE_EQ(p.Hinta[0], 18.60);
             EXPECT_DOUBLE_EQ(p.Hinta[5], 34.80);
             EXPECT_DOUBLE_EQ(p.Hinta[1], 13.40);
             // Average and purchase are ticked with coefficient 9, but this basis skips them;
             // otherwise they would be 72 and 90.
             EXPECT_DOUBLE_EQ(p.Keskihinta, 8);
             EXPECT_DOUBLE_EQ(p.Ostohinta, 10);
         }},
        {"purchase values round to the purchase decimals",
         Pricing(G::kPurchase, {{G::kPurchaseByCoefficient, 1.2345}}), 0, none,
         [](const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Ostohinta, 12.35); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PriceProduct changes the product in place, so each case needs a new card.
        COB1Tuotteet p;
        Card(p);
        c.prepare(p);
        EXPECT_FALSE(PriceProduct(p, c.pricing, c.vatIncluded).has_value());
        c.check(p);
    }
}

TEST(GroupPricingArithmetic, SalesPricesGoToThePricePointBeforeTheDecimals) {
    for (bool steps : {false, true}) {
        Decimals decimals(2, 2, steps);
        for (double step : {0.05, 0.1, 1.0}) {
            COB1Tuotteet p;
            Card(p);
            p.Pyoristys = step;
            ASSERT_FALSE(PriceProduct(p, Pricing(G::kPurchase, {{G::kPrice1ByCoefficient, 1.2345}}), 24));
            // The unrounded price, 15.3078, with VAT because the basis is the purchase price.
            const double raw = 10 * 1.2345 * 1.24;
            // The expected value goes through the price point first and the two decimals second,
            // under the same global settings as the priced product.
            EXPECT_DOUBLE_EQ(p.Hinta[0], RoundTo(RoundToPricePoint(raw, step), 2)) << step << " " << steps;
        }
    }
}

TEST(GroupPricingArithmetic, AMarginOfHundredRefusesTheProductWhole) {
    Decimals decimals(2, 2, false);
    // Pricing by margin divides by 1 - margin / 100. That divisor is 0 at 100 % and negative at
    // 120 %, so neither gives a usable price.
    for (double margin : {100.0, 120.0}) {
        COB1Tuotteet p;
        Card(p);
        p.Katepros = margin;
        const auto refused = PriceProduct(
            p, Pricing(G::kPurchase, {{G::kPurchaseByCoefficient, 2}, {G::kPrice1ByMargin, 0}}), 24);
        // Has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(refused.has_value()) << margin;
        EXPECT_NE(refused->find("Kate"), std::string::npos);
    }
    // A protected price 1 is not computed, so the margin does not matter.
    COB1Tuotteet p;
    Card(p);
    p.Katepros = 100;
    p.Koodi[0] = "+";
    EXPECT_FALSE(PriceProduct(p, Pricing(G::kPurchase, {{G::kPrice1ByMargin, 0}}), 24).has_value());
}

class GroupPricingWindows : public productstest::ProductFixture {
  protected:
    void TearDown() override {
        // The dialog goes before the base class takes down the environment it was opened in.
        dialog_.reset();
        ProductFixture::TearDown();
    }
    TUIP3Hinnoit& Dialog() {
        // A second call destroys the earlier dialog, so references to it must not be kept.
        dialog_.reset(ui::CreateForm<TUIP3Hinnoit>(nullptr));
        dialog_->Show();
        return *dialog_;
    }
    // The pricing dialog set to price 1 from itself times the coefficient typed.
    TUIP3Hinnoit& PriceOneTimes(const char* coefficient) {
        TUIP3Hinnoit& dialog = Dialog();
        dialog.RGMista->SetItemIndex(G::kPrice1);
        // The tick comes before the typing because the coefficient field is disabled until its box
        // is ticked.
        dialog.CBHinta1ker->click();
        testsupport::Type(dialog.NumHinta1ker, coefficient);
        return dialog;
    }
    // Marks the groups whose codes are given, in the choice window.
    static void Mark(TLPxHinnoitVal& groups, std::initializer_list<std::string> codes) {
        for (const std::string& code : codes) {
            ASSERT_TRUE(groups.LocateText("Ryhmaindex", code, 0)) << code;
            // Marks whichever row is current, so it depends on the LocateText just before it. Rows
            // marked earlier stay marked.
            groups.GridForm->SelectedRows().SetCurrentRowSelected(true);
        }
    }
    static std::vector<std::string> Marked(TLPxHinnoitVal& groups) {
        std::vector<std::string> codes;
        auto& rows = groups.GridForm->SelectedRows();
        // Walks a copy of the bookmarks, since moving the table happens inside the loop. The table
        // is left on the last marked row, not where it was before the call.
        for (const vcl::TBookmark& mark : std::vector<vcl::TBookmark>(rows.Items())) {
            groups.TableForm->GotoBookmark(mark);
            codes.push_back(groups.TableForm->FieldByName("Ryhmaindex")->AsString());
        }
        return codes;
    }
    double Price1(const std::string& number) {
        // Opens a table object of its own, so the price comes from the stored record and not from
        // the window under test.
        TDB1ATuotteet frame(nullptr, true);
        EXPECT_TRUE(frame.LocateText("Tuotenumero", number)) << number;
        return frame.GetFloat("Hinta 1");
    }
    std::unique_ptr<TUIP3Hinnoit> dialog_;
};

TEST_F(GroupPricingWindows, NoTargetTickedSaysSoAndOpensNothing) {
    TUIP3Hinnoit& dialog = Dialog();
    ui::ScriptedDialogRunner runner;
    dialog.ButtonOk->click();
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Ei valintoja"});
    // No callback is queued for the runner, and none is needed: the choice window must not open at
    // all.
    EXPECT_TRUE(runner.Shown().empty());
    EXPECT_FALSE(dialog.NumHinta1ker->isEnabled());
    dialog.CBHinta1ker->click();
    EXPECT_TRUE(dialog.NumHinta1ker->isEnabled());
    testsupport::SaveScreenshot(dialog, "TUIP3Hinnoit.png");
}

TEST_F(GroupPricingWindows, PricesTheMarkedGroupsAndOnlyThem) {
    Decimals decimals(2, 2, false);
    TUIP3Hinnoit& dialog = PriceOneTimes("1,5");
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& groups = dynamic_cast<TLPxHinnoitVal&>(form);
        EXPECT_EQ(groups.Caption(), "Valittujen varastoryhmien hinnoittelu");
        // The apostrophe in K'Q checks that a group code holding a quote character is still found
        // and priced.
        Mark(groups, {"A1", "K'Q"});
        // Lets the pending layout run before heights are compared.
        ui_test::ProcessEvents();
        // The grid fills its panel's height once the layout has sized the panel.
        EXPECT_GE(groups.GridForm->height(), groups.PanelForm->height() - 8);
        EXPECT_GT(groups.PanelForm->height(), 200);
        testsupport::SaveScreenshot(groups, "TLPxHinnoitVal.png");
        groups.MenuTHinnoit->Action()->trigger();
        // A1 holds 20 products (ids 1001 to 1020) and K'Q holds 5 (1036 to 1040).
        EXPECT_EQ(groups.LastRun.Changed, 25);
        EXPECT_EQ(groups.LastRun.GroupsDone, 2);
        // A group loses its mark once it is finished, so after a full run nothing is left marked.
        EXPECT_TRUE(Marked(groups).empty());
    });
    dialog.ButtonOk->click();
    EXPECT_EQ(runner.Shown().size(), 1u);
    // Product i of the fixture has price 1 = 100 + (its id % 20).
    EXPECT_DOUBLE_EQ(Price1("A1-00"), RoundTo((100 + 1001 % 20) * 1.5, 2));
    EXPECT_DOUBLE_EQ(Price1("KQ-04"), RoundTo((100 + 1040 % 20) * 1.5, 2));
    // B2 was not marked, so its first product keeps 100 + 1 = 101.
    EXPECT_DOUBLE_EQ(Price1("B2-00"), 100 + 1021 % 20);
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(GroupPricingWindows, ACancelledRunKeepsTheRestMarkedAndASecondRunFinishes) {
    Decimals decimals(2, 2, false);
    TUIP3Hinnoit& dialog = PriceOneTimes("2");
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& groups = dynamic_cast<TLPxHinnoitVal&>(form);
        Mark(groups, {"A1", "B2", "K'Q"});
        int seen = 0;
        // Cancel during the second group, after its third product.
        groups.AfterProduct = [&seen](TKVL3Slider& slider) {
            // 20 products of A1 and 3 of B2 make 23. The click comes from inside the run, as a
            // user's would.
            if (++seen == 23) slider.ButtonPerClick();
        };
        groups.MenuTHinnoitClick();
        EXPECT_TRUE(groups.LastRun.Cancelled);
        // The product during which the cancel came is already saved and counts as changed.
        EXPECT_EQ(groups.LastRun.Changed, 23);
        // Only A1 was completed. B2 keeps its mark although three of its products already have new
        // prices.
        EXPECT_EQ(Marked(groups), (std::vector<std::string>{"B2", "K'Q"}));
        EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{BulkRunCancelledText(23)});
        // The second run goes on where the first stopped: B2 is priced again from its start.
        groups.AfterProduct = nullptr;
        groups.MenuTHinnoitClick();
        EXPECT_FALSE(groups.LastRun.Cancelled);
        // All 15 products of B2 and the 5 of K'Q. The count starts from zero in each run.
        EXPECT_EQ(groups.LastRun.Changed, 20);
        EXPECT_TRUE(Marked(groups).empty());
    });
    dialog.ButtonOk->click();
    EXPECT_DOUBLE_EQ(Price1("A1-19"), 2 * (100 + 1020 % 20));
    EXPECT_DOUBLE_EQ(Price1("B2-14"), 2 * (100 + 1035 % 20));
    EXPECT_DOUBLE_EQ(Price1("KQ-00"), 2 * (100 + 1036 % 20));
    // B2's first three products were priced twice: the run is not undone.
    EXPECT_DOUBLE_EQ(Price1("B2-00"), 4 * (100 + 1021 % 20));
}

// The group index ignores case; the group is its own key only, as the filter on it was.
TEST_F(GroupPricingWindows, AProductFiledUnderTheCodeInOtherCaseIsNotTheGroups) {
    Decimals decimals(2, 2, false);
    // Files a product under "b2", which a search ignoring case would take for B2.
    AddProduct("b2", "XB-00", "Tuote X", 50);
    TUIP3Hinnoit& dialog = PriceOneTimes("2");
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& groups = dynamic_cast<TLPxHinnoitVal&>(form);
        Mark(groups, {"B2"});
        groups.MenuTHinnoitClick();
        // The 15 products of B2 itself; 16 would mean that XB-00 was priced too.
        EXPECT_EQ(groups.LastRun.Changed, 15);
        EXPECT_TRUE(groups.LastRun.Failed.empty());
    });
    dialog.ButtonOk->click();
    // Still the price it was added with; the coefficient 2 would have made it 100.
    EXPECT_DOUBLE_EQ(Price1("XB-00"), 50);
    EXPECT_DOUBLE_EQ(Price1("B2-14"), 2 * (100 + 1035 % 20));
}

TEST_F(GroupPricingWindows, AProductWithAMarginOfHundredIsReportedAndTheRunGoesOn) {
    Decimals decimals(2, 2, false);
    {
        // The block closes this table object before the run starts, so the edit does not overlap
        // the pricing.
        TDB1ATuotteet frame(nullptr, true);
        ASSERT_TRUE(frame.LocateText("Tuotenumero", "B2-03"));
        COB1Tuotteet p;
        ASSERT_EQ(frame.EditAndRead(&p), 0);
        p.Katepros = 100;
        ASSERT_EQ(frame.UpdateFromObject(&p, false), 0);
    }
    TUIP3Hinnoit& dialog = Dialog();
    dialog.RGMista->SetItemIndex(G::kPurchase);
    dialog.CBOstokerroin->click();
    // With coefficient 0 the new purchase price is 0, and so is a price 1 computed from it,
    // whatever the margin below 100 % or the VAT. The products that were priced can then be told
    // from the refused one.
    testsupport::Type(dialog.NumOstokerroin, "0");
    dialog.CBHinta1kate->click();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& groups = dynamic_cast<TLPxHinnoitVal&>(form);
        Mark(groups, {"B2"});
        groups.MenuTHinnoitClick();
        // One of the 15 products is refused, and the remaining 14 are still priced.
        EXPECT_EQ(groups.LastRun.Changed, 14);
        EXPECT_EQ(groups.LastRun.Failed, std::vector<std::string>{"B2-03 Tuote B 3"});
    });
    dialog.ButtonOk->click();
    const auto messages = company_.MessageTexts();
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 tests only the beginning of the message, so the reason that follows is
    // left open here.
    EXPECT_EQ(messages[0].rfind(ProductNotUpdatedText("B2-03", "Tuote B 3"), 0), 0u) << messages[0];
    // The refused product keeps its old price, 100 + 4 = 104.
    EXPECT_DOUBLE_EQ(Price1("B2-03"), 100 + 1024 % 20);
    EXPECT_DOUBLE_EQ(Price1("B2-04"), 0);
}

TEST_F(GroupPricingWindows, AProductHeldByAnotherUserIsReportedAndNotCountedAsDone) {
    Decimals decimals(2, 2, false);
    TUIP3Hinnoit& dialog = PriceOneTimes("2");
    // The lookups' session is another session: its lock holds against the run.
    TDB1ATuotteet holder(TKVL1Istunto::LookupDatabase(), true);
    ASSERT_TRUE(holder.LocateText("Tuotenumero", "KQ-02"));
    // Edit takes the record lock, which is held until the Cancel after the run.
    holder.KVLTable->Edit();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& groups = dynamic_cast<TLPxHinnoitVal&>(form);
        // Shortens the wait for a locked record, so the test does not sit through the usual one.
        groups.LockWaitMilliseconds = 50;
        Mark(groups, {"K'Q"});
        groups.MenuTHinnoitClick();
        EXPECT_EQ(groups.LastRun.Changed, 4);
        EXPECT_EQ(groups.LastRun.Failed, std::vector<std::string>{"KQ-02 Tuote K 2"});
        // A locked product counts as a failure of that product, not as a cancelled run.
        EXPECT_FALSE(groups.LastRun.Cancelled);
    });
    dialog.ButtonOk->click();
    // Releases the lock only after the run has ended, so the run met it throughout.
    holder.KVLTable->Cancel();
    const auto messages = company_.MessageTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(ProductNotUpdatedText("KQ-02", "Tuote K 2"), 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("Tiedot käytössä"), std::string::npos) << messages[0];
    // The locked product keeps 118, while its neighbour KQ-03 goes from 119 to 238.
    EXPECT_DOUBLE_EQ(Price1("KQ-02"), 100 + 1038 % 20);
    EXPECT_DOUBLE_EQ(Price1("KQ-03"), 2 * (100 + 1039 % 20));
}

}  // namespace tlpxhinnoitvaltest
