// Value setting: the change of one product as a table of cases (currency code and rate
// per currency, the codes each level accepts, "*" and other codes, quantity limits, the
// rounding band at each band edge), the band field that refuses a value that is no
// rounding step, and the dialog with its choice window driven offscreen.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProductFixture.h"
#include "common/Ckvl4struc.h"
#include "data/TO4Alvkoodi.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowDriver.h"
#include "products/TLPxHintasetVal.h"
#include "products/TUIP3Hintaset.h"
#include "support/WindowDriving.h"

namespace tlpxhintasetvaltest {

// The steps differ from one another, so the step a product ends up with tells which of the five
// bands was picked.
const double kBands[5] = {0.01, 0.05, 0.1, 1, 10};

// Puts a product into a known state: prices 20 to 25, empty codes, limits 5 to 25, currency USD at
// 1.1. The checks on fields that must stay unchanged lean on these figures; for example, level 3
// keeps price 22 and limit 15.
void Card(COB1Tuotteet& p) {
    p.Tuotenumero = "V-1";
    p.Tuotenimi = "Arvotuote";
    p.Valuuttakoodi = "USD";
    p.Valuuttakurssi = 1.1;
    p.Ostohinta = 10;
    for (int i = 0; i < 6; ++i) {
        p.Hinta[i] = 20 + i;
        p.Koodi[i] = "";
    }
    // There are five limits to six prices, so the limits need a loop of their own: 5, 10, 15, 20,
    // 25.
    for (int i = 0; i < 5; ++i) p.Raja[i] = 5 * (i + 1);
    // 0.5 is neither one of kBands nor 0, so a rounding that was never written cannot pass for a
    // chosen band.
    p.Pyoristys = 0.5;
}

// Every case starts from a fresh card and a default ValueSetting, so a case cannot lean on the one
// before it. The prepare step alters the card before the change, set fills in the boxes, and check
// reads the product afterwards.
TEST(ValueSettingChange, EachBoxChangesItsFields) {
    struct Case {
        const char* name;
        std::function<void(ValueSetting&)> set;
        std::function<void(COB1Tuotteet&)> prepare;
        std::function<void(const COB1Tuotteet&)> check;
    };
    auto none = [](COB1Tuotteet&) {};
    const std::vector<Case> cases = {
        {"currency code in upper case",
         [](ValueSetting& s) {
             s.SetCurrencyCode = true;
             s.CurrencyCode = "sek";
         },
         none, [](const COB1Tuotteet& p) { EXPECT_EQ(p.Valuuttakoodi, "SEK"); }},
        {"rate of the products in that currency, code typed in lower case",
         [](ValueSetting& s) {
             s.SetCurrencyRate = true;
             s.RateCurrency = "usd";
             s.Rate = 0.92;
         },
         none, [](const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Valuuttakurssi, 0.92); }},
        {"rate of another currency leaves the product's",
         [](ValueSetting& s) {
             s.SetCurrencyRate = true;
             s.RateCurrency = "SEK";
             s.Rate = 11;
         },
         none, [](const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Valuuttakurssi, 1.1); }},
        {"rate after the new code, also a rate of 0",
         [](ValueSetting& s) {
             // Order matters here: the product starts as USD and must become SEK before the rate's
             // currency is compared. Compared first, "sek" would not match and the rate would stay
             // 1.1. The rate of 0 also shows that zero is written as a value and not taken as an
             // empty field.
             s.SetCurrencyCode = true;
             s.CurrencyCode = "SEK";
             s.SetCurrencyRate = true;
             s.RateCurrency = "sek";
             s.Rate = 0;
         },
         none, [](const COB1Tuotteet& p) { EXPECT_DOUBLE_EQ(p.Valuuttakurssi, 0); }},
        {"level 2 with + and 30",
         [](ValueSetting& s) {
             s.Level[1] = true;
             s.Price[1] = 30;
             s.Code[1] = "+";
         },
         none,
         [](const COB1Tuotteet& p) {
             EXPECT_DOUBLE_EQ(p.Hinta[1], 30);
             EXPECT_EQ(p.Koodi[1], "+");
         }},
        {"level 1 refuses -, takes its quantity limit",
         [](ValueSetting& s) {
             // A refused code holds back its price too, so 20 stays and 40 is dropped. The
             // quantity limit does not depend on the code and still changes from 5 to 12.
             s.Level[0] = true;
             s.Price[0] = 40;
             s.Code[0] = "-";
             s.Limit[0] = 12;
         },
         none,
         [](const COB1Tuotteet& p) {
             EXPECT_DOUBLE_EQ(p.Hinta[0], 20);
             EXPECT_EQ(p.Koodi[0], "");
             EXPECT_DOUBLE_EQ(p.Raja[0], 12);
         }},
        {"level 3 with * clears the code and keeps the price",
         [](ValueSetting& s) {
             // The card's codes are empty, so prepare first puts "-" there; without it the
             // clearing could not be seen. The price 12 given along with "*" is ignored.
             s.Level[2] = true;
             s.Price[2] = 12;
             s.Code[2] = "*";
         },
         [](COB1Tuotteet& p) { p.Koodi[2] = "-"; },
         [](const COB1Tuotteet& p) {
             EXPECT_DOUBLE_EQ(p.Hinta[2], 22);
             EXPECT_EQ(p.Koodi[2], "");
             EXPECT_DOUBLE_EQ(p.Raja[2], 15);
         }},
        {"a code with the price left empty writes the code only",
         [](ValueSetting& s) {
             // Price[3] is not assigned, and its default has to count as no price given. Taken as
             // a zero, it would overwrite the 23.
             s.Level[3] = true;
             s.Code[3] = "-";
         },
         none,
         [](const COB1Tuotteet& p) {
             EXPECT_DOUBLE_EQ(p.Hinta[3], 23);
             EXPECT_EQ(p.Koodi[3], "-");
         }},
        {"level 6 takes %, level 5 does not",
         [](ValueSetting& s) {
             // Both levels get the same code and price, so the difference in the result comes from
             // the level alone: the fifth keeps 24 and its empty code, the sixth takes 7 and "%".
             s.Level[4] = s.Level[5] = true;
             s.Code[4] = s.Code[5] = "%";
             s.Price[4] = s.Price[5] = 7;
         },
         none,
         [](const COB1Tuotteet& p) {
             EXPECT_EQ(p.Koodi[4], "");
             EXPECT_DOUBLE_EQ(p.Hinta[4], 24);
             EXPECT_EQ(p.Koodi[5], "%");
             EXPECT_DOUBLE_EQ(p.Hinta[5], 7);
         }},
        {"an unticked level is left alone",
         [](ValueSetting& s) {
             // Level[1] stays false while its three fields are filled in, so the tick decides and
             // not the presence of values.
             s.Price[1] = 99;
             s.Code[1] = "+";
             s.Limit[1] = 99;
         },
         none,
         [](const COB1Tuotteet& p) {
             EXPECT_DOUBLE_EQ(p.Hinta[1], 21);
             EXPECT_DOUBLE_EQ(p.Raja[1], 10);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COB1Tuotteet p;
        Card(p);
        c.prepare(p);
        ValueSetting s;
        c.set(s);
        // No value returned means the change went through. The cases with a refused level code
        // pass here as well: such a level is skipped without making the whole change an error.
        EXPECT_FALSE(SetProductValues(p, s, VatRate{24, 24}).has_value());
        c.check(p);
    }
}

// The band follows from the level 1 price with VAT, and a price exactly on an edge belongs to the
// upper band: 9.99 takes the second, 10.00 the third. With rates {24, 0} the price is raised
// first, so 8.06 becomes 9.9944 and stays below 10.
TEST(ValueSettingChange, TheRoundingBandIsChosenAtEachEdge) {
    struct Case {
        double price1;
        std::string code;
        VatRate vat;
        double expected;
    };
    const std::vector<Case> cases = {
        {0.99, "", {24, 24}, kBands[0]},
        {1.00, "", {24, 24}, kBands[1]},
        {9.99, "", {24, 24}, kBands[1]},
        {10.00, "", {24, 24}, kBands[2]},
        {99.99, "", {24, 24}, kBands[2]},
        {100, "", {24, 24}, kBands[3]},
        {999.99, "", {24, 24}, kBands[3]},
        {1000, "", {24, 24}, kBands[4]},
        // Net prices get VAT: 8.07 x 1.24 = 10.0068.
        {8.07, "", {24, 0}, kBands[2]},
        {8.06, "", {24, 0}, kBands[1]},
        // A margin on the purchase price 10: 50 % gives 20 x 1.24.
        {50, "+", {24, 24}, kBands[2]},
        // A zero price.
        {500, "%", {24, 24}, kBands[0]},
    };
    for (const Case& c : cases) {
        COB1Tuotteet p;
        Card(p);
        p.Hinta[0] = c.price1;
        p.Koodi[0] = c.code;
        ValueSetting s;
        s.SetRounding = true;
        // All five bands are filled, so a wrong choice shows up as another step and not as 0.
        for (int i = 0; i < 5; ++i) s.Band[i] = kBands[i];
        EXPECT_FALSE(SetProductValues(p, s, c.vat).has_value());
        EXPECT_DOUBLE_EQ(p.Pyoristys, c.expected) << c.price1 << " " << c.code;
    }
    // A band left at 0 means no rounding.
    COB1Tuotteet p;
    // The card's level 1 price of 20 falls in the third band, whose default of 0 has to replace
    // the card's 0.5.
    Card(p);
    ValueSetting s;
    s.SetRounding = true;
    EXPECT_FALSE(SetProductValues(p, s, VatRate{24, 24}).has_value());
    EXPECT_DOUBLE_EQ(p.Pyoristys, 0);
    // A margin of 100 % has no price: refused.
    p.Koodi[0] = "+";
    // A margin price is the purchase price divided by one less the margin: 10 / (1 - 0.5) = 20. At
    // 100 % the divisor is 0. The setting still asks for rounding alone, so the refusal comes from
    // choosing the band.
    p.Hinta[0] = 100;
    EXPECT_TRUE(SetProductValues(p, s, VatRate{24, 24}).has_value());
}

class ValueSettingWindows : public productstest::ProductFixture {
  protected:
    void SetUp() override {
        ProductFixture::SetUp();
        // The switch is global and outlives the test, so its value is kept for TearDown. It is set
        // before Dialog() creates the window, whose rounding panel the first test expects to see.
        savedRounding_ = PricePointRounding;
        PricePointRounding = true;
    }
    void TearDown() override {
        // The dialog goes first, while the company set up by the base fixture still exists.
        dialog_.reset();
        PricePointRounding = savedRounding_;
        ProductFixture::TearDown();
    }
    // Creates and shows a new dialog, owned by dialog_. A second call destroys the earlier one, so
    // references to it must not be kept.
    TUIP3Hintaset& Dialog() {
        dialog_.reset(ui::CreateForm<TUIP3Hintaset>(nullptr));
        ui_test::ShowActive(*dialog_);
        return *dialog_;
    }
    std::unique_ptr<TUIP3Hintaset> dialog_;
    bool savedRounding_ = false;
};

TEST_F(ValueSettingWindows, ABandValueThatIsNoRoundingStepIsRefusedOnLeavingTheField) {
    TUIP3Hintaset& dialog = Dialog();
    EXPECT_TRUE(dialog.PanelPyoristys->isVisible());
    // Values are typed with a decimal comma. The array counts from 0 and NumPyorExit from 1, so
    // NumPyor[1] is field 2.
    testsupport::Type(dialog.NumPyor[1], "0,07");
    // Not checked while the rounding box is unticked.
    EXPECT_TRUE(dialog.NumPyorExit(2));
    dialog.CBPyoristys->click();
    testsupport::Type(dialog.NumPyor[1], "0,07");
    // Moving the focus is what leaves the field, and the events have to be processed before the
    // message can be counted. Exactly one is expected: the unticked check above must have added
    // none.
    dialog.NumPyor[2]->setFocus();
    ui_test::ProcessEvents();
    EXPECT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_EQ(company_.Messages().Messages().back().Caption, "Virhe");
    for (const char* accepted : {"0,05", "0,99", "100", "0"}) {
        testsupport::Type(dialog.NumPyor[1], accepted);
        // The check is called directly, so its answer can be read for every value without moving
        // the focus.
        EXPECT_TRUE(dialog.NumPyorExit(2)) << accepted;
    }
    testsupport::SaveScreenshot(dialog, "TUIP3Hintaset.png");
}

TEST_F(ValueSettingWindows, NoBoxTickedSaysSo) {
    TUIP3Hintaset& dialog = Dialog();
    // The runner has no step queued and records the windows shown, so an empty record proves that
    // the choice window was not opened.
    ui::ScriptedDialogRunner runner;
    dialog.ButtonOk->click();
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Ei valintoja"});
    EXPECT_TRUE(runner.Shown().empty());
    EXPECT_FALSE(dialog.NumHinta[1]->isEnabled());
}

TEST_F(ValueSettingWindows, SetsTheValuesOfTheMarkedGroupsProducts) {
    TUIP3Hintaset& dialog = Dialog();
    dialog.CBHinta[1]->click();
    testsupport::Type(dialog.NumHinta[1], "30");
    testsupport::Type(dialog.EditKoodi[1], "+");
    dialog.CBValkoodi->click();
    testsupport::Type(dialog.EditValkoodi, "eur");
    ui::ScriptedDialogRunner runner;
    // The step has to be queued before the click on OK, as it runs while that click is still being
    // handled. A failed ASSERT inside leaves just this lambda; the checks after the click still
    // run.
    runner.Then([&](ui::TForm& form) {
        auto& groups = dynamic_cast<TLPxHintasetVal&>(form);
        EXPECT_EQ(groups.Caption(), "Valittujen varastoryhmien arvojen asettelu");
        ASSERT_TRUE(groups.LocateText("Ryhmaindex", "B2", 0));
        groups.GridForm->SelectedRows().SetCurrentRowSelected(true);
        ui_test::ProcessEvents();
        testsupport::SaveScreenshot(groups, "TLPxHintasetVal.png");
        groups.MenuTAseta->Action()->trigger();
        EXPECT_EQ(groups.LastRun.Changed, 15);
    });
    dialog.ButtonOk->click();
    // A new cursor reads the stored rows, independent of what the windows hold. Products outside
    // B2 must still have an empty code and currency.
    TDB1ATuotteet frame(nullptr, true);
    int changed = 0;
    for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
        COB1Tuotteet p;
        frame.ReadCurrent(&p);
        const bool inGroup = p.Ryhmaindex == "B2";
        EXPECT_EQ(p.Koodi[1], inGroup ? "+" : "") << p.Tuotenumero;
        EXPECT_EQ(p.Valuuttakoodi, inGroup ? "EUR" : "") << p.Tuotenumero;
        if (inGroup) {
            EXPECT_DOUBLE_EQ(p.Hinta[1], 30);
        }
        changed += inGroup ? 1 : 0;
    }
    // Without this count the loop would also pass if no product of B2 were found.
    EXPECT_EQ(changed, 15);
    EXPECT_TRUE(company_.MessageTexts().empty());
}

}  // namespace tlpxhintasetvaltest
