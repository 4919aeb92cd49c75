// The product edit window offscreen: its price arithmetic as tables of cases (purchase
// price built from the factory price, price codes per level in VAT and net groups, price 1
// from the margin, average price after a receipt, rounding steps, stock value), the
// mandatory-field switches, and the wiring of the exit handlers to the fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "ProductFixture.h"
#include "common/Ckvl3lib.h"
#include "data/DO3Kiermaksu.h"
#include "data/TDB3Kiermaksu.h"
#include "products/TEPxTuotteet.h"
#include "products/TUIP3Tuotetieto.h"
#include "products/TUIP3Varastodialogs.h"
#include "support/WindowDriving.h"

namespace {

using productstest::ProductFixture;

// Both codes are indexes into the fixture's VatRateTable, where entry 2 is {24, 0} and entry 1 is
// {24, 24}. The tables of cases below count on these rates, so changing the fixture's rates
// changes the expected VAT prices, such as 99.2 for a net 80.
constexpr int kNet = 2;  // VAT code of a group with net prices (24 % payable)
constexpr int kVat = 1;  // VAT code of a group whose prices include 24 %

double Num(ui::TEntryField* field) {
    return field->AsFloat();
}

// Holds one editor at a time, built over group_. Editor() opens it and returns a plain pointer for
// the test to drive; the pointer is good until the next Editor() call or TearDown. The window is
// given the address of group_, so group_ is declared before editor_ and therefore destroyed after
// it.
class ProductEditWindow : public ProductFixture {
  protected:
    // The window goes first, because the base TearDown restores the VAT table and releases the
    // session, and the editor should not outlive either.
    void TearDown() override {
        editor_.reset();
        ProductFixture::TearDown();
    }
    // An editor changing the product (or adding one) in a group of the VAT code.
    TEPxTuotteet* Editor(int vatCode, const COB1Tuotteet* product, uint8_t mode = 0) {
        // The previous window is destroyed before group_ is rewritten, since it was created with a
        // pointer to that same object. Tests that loop over cases call this once per case and so
        // begin each time with a new window.
        editor_.reset();
        group_.Ryhmaindex = group_.Ryhma = vatCode == kVat ? "A1" : "B2";
        group_.Alvkoodi = static_cast<int16_t>(vatCode);
        editor_.reset(ui::CreateForm<TEPxTuotteet>(nullptr, mode, &group_));
        // With a null product the fields stay as the new form sets them up, which is what the
        // tests with mode 1 (adding) use. With a product, the card is loaded first and its prices
        // after it.
        if (product != nullptr) {
            editor_->LoadFromProduct(*product);
            editor_->LoadPrices(*product);
            editor_->ResetState(false);
            // Filling the fields must not count as an edit. Clearing the flag after loading lets a
            // later IsModified() check show what the test itself changed.
            editor_->ClearModified();
            editor_->UpdateCaption();
        }
        // Qt gives keyboard focus to widgets of an active window, so the tests that press Tab or
        // look at the focused control need the editor shown and active first.
        ui_test::ShowActive(*editor_);
        // Drops messages raised while opening, so a test that expects exactly one message, or
        // none, counts just those from its own steps.
        company_.Messages().Reset();
        return editor_.get();
    }
    // Hinta[0] has two meanings. With a blank code1 it is the sales price itself; with a code it
    // is the code's value, so price1 = 25 with "+" means a margin of 25 %, not a price of 25.
    static void Product(COB1Tuotteet& p, double purchase, double price1, const std::string& code1 = "") {
        p.Tuotenumero = p.Tuoteindex = "P-1";
        p.Tuotenimi = "Hinnoiteltava";
        p.Ostohinta = purchase;
        p.Hinta[0] = price1;
        p.Koodi[0] = code1;
    }
    COB1Tuoteryhma group_;
    std::unique_ptr<TEPxTuotteet> editor_;
};

TEST_F(ProductEditWindow, PurchasePriceIsBuiltFromTheFactoryPrice) {
    struct Case {
        const char* what;
        double factory, discount, coefficient, rate, customs, levy, costs;
        double purchase;
        bool typedByHand;
    };
    // The steps compound: discount off, divide by coefficient and rate, then add each percentage
    // on the running sum. First case: 100 less 10 % is 90, divided by 1.5 is 60, plus 5 % is 63.
    // Third case: 80 less 25 % is 60, then 66 with customs, 69.30 with levy and 83.16 with costs.
    // A zero coefficient is skipped, but a zero factory price or rate stops the calculation.
    const Case cases[] = {
        {"coefficient 0 is ignored", 100, 10, 0, 1.5, 5, 0, 0, 63, false},
        {"coefficient divides", 200, 0, 2, 1, 0, 0, 0, 100, false},
        {"customs, levy and costs", 80, 25, 0, 1, 10, 5, 20, 83.16, false},
        {"no factory price: typed by hand", 0, 10, 0, 1.5, 5, 0, 0, 12.5, true},
        {"no rate: typed by hand", 100, 10, 0, 0, 5, 0, 0, 12.5, true},
    };
    for (const Case& c : cases) {
        COB1Tuotteet product;
        // The purchase price starts at 12.5, so the two cases without a calculation can show that
        // the old value is left alone instead of being overwritten with 0.
        Product(product, 12.5, 50);
        TEPxTuotteet* e = Editor(kNet, &product);
        e->NumTehdashinta->SetAsFloat(c.factory);
        e->NumTehdasalennus->SetAsFloat(c.discount);
        e->NumHintakerroin->SetAsFloat(c.coefficient);
        e->NumValuuttakurssi->SetAsFloat(c.rate);
        e->NumTullipros->SetAsFloat(c.customs);
        e->NumTuontaspros->SetAsFloat(c.levy);
        e->NumKulupros->SetAsFloat(c.costs);
        // SetAsFloat does not stand for leaving a field, so the exit handler is called directly.
        // LeavingFieldsRunsTheirHandlers covers the link from real focus changes to the handlers.
        e->NumTehdashintaAfterExit();
        EXPECT_NEAR(Num(e->NumOstohinta), c.purchase, 0.005) << c.what;
        EXPECT_NEAR(Num(e->NumOstohinta1), c.purchase, 0.005) << c.what << ": the mirror on page 3";
        // The field is open for typing just when the price is not calculated; a calculated price
        // locks it.
        EXPECT_EQ(e->NumOstohinta->isEnabled(), c.typedByHand) << c.what;
    }
}

TEST_F(ProductEditWindow, TabGoesDownTheFirstColumnSoABarcodeLandsInItsField) {
    COB1Tuotteet product;
    Product(product, 60, 50);
    TEPxTuotteet* e = Editor(kNet, &product);
    for (ui::TEntryField* price : e->NumHinta) price->setEnabled(true);  // levels without a price code
    // The first-column fields that take the keyboard, top to bottom, then the first price.
    std::vector<QWidget*> expected;
    // The order of this list is the expected tab order. Disabled fields are left out because Qt's
    // Tab skips them, so the test does not depend on which stock fields the window has opened.
    for (QWidget* w : std::initializer_list<QWidget*>{e->EditTuotenumero, e->EditTuotenimi, e->EditYksikko,
                                                      e->NumVarastossa, e->NumVarattu, e->NumHalyraja,
                                                      e->NumTilattuna, e->EditViivakoodi, e->EditHyllypaikka})
        if (w->isEnabled()) expected.push_back(w);
    expected.push_back(e->NumHinta[0]);
    e->EditTuotenumero->setFocus();
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    // The number of Tab presses is bound by the expected list, so a wrong tab order that goes
    // round in a circle gives a failed comparison and not an endless loop.
    while (visited.size() < expected.size()) {
        ui_test::PressKey(Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, expected);

    // Tabbing on from the stock fields and typing an EAN fills the barcode whole.
    const std::string price1 = e->NumHinta[0]->AsString();
    // Starts from the last open field above the barcode: NumTilattuna if it takes the keyboard,
    // otherwise NumHalyraja. One Tab must then reach the barcode.
    e->NumTilattuna->isEnabled() ? e->NumTilattuna->setFocus() : e->NumHalyraja->setFocus();
    ui_test::PressKey(Qt::Key_Tab);
    ui_test::TypeText("6412345678903");
    EXPECT_EQ(e->EditViivakoodi->AsString(), "6412345678903");
    // An unchanged price 1 shows that no digit of the barcode ended up in the price field.
    EXPECT_EQ(e->NumHinta[0]->AsString(), price1);
}

TEST_F(ProductEditWindow, PriceCodesPerLevelInVatAndNetGroups) {
    struct Case {
        const char* what;
        int vatCode;
        int level;
        const char* code;
        double value;
        bool accepted;
        double price;  // the level's sales price afterwards
    };
    // Purchase price is 60 and price 1 is 50. "+" is a margin on the sales price: 60 / (1 - 0.25)
    // = 80, and 80 * 1.24 = 99.2 where prices include VAT. "-" takes a percentage off price 1, so
    // 10 gives 45 in both groups, as price 1 already carries any VAT. "%" gives a zero price.
    // Which codes a level takes differs: level 1 refuses "-" and level 3 refuses "%", which level
    // 6 accepts.
    const Case cases[] = {
        {"margin on level 1, net", kNet, 1, "+", 25, true, 80},
        {"margin on level 1, VAT added", kVat, 1, "+", 25, true, 99.2},
        {"margin on level 2, net", kNet, 2, "+", 20, true, 75},
        {"margin on level 2, VAT added", kVat, 2, "+", 20, true, 93},
        {"discount off price 1, net", kNet, 2, "-", 10, true, 45},
        {"discount off price 1, VAT", kVat, 2, "-", 10, true, 45},
        {"discount on level 6", kNet, 6, "-", 20, true, 40},
        {"zero price on level 6", kVat, 6, "%", 7, true, 0},
        {"a margin of 100 or more takes the level's own price", kNet, 2, "+", 150, true, 40},
        {"no discount on level 1", kNet, 1, "-", 10, false, 0},
        {"no zero price on level 3", kNet, 3, "%", 10, false, 0},
        {"an unknown code", kVat, 5, "x", 10, false, 0},
    };
    for (const Case& c : cases) {
        COB1Tuotteet product;
        Product(product, 60, 50);
        // Levels 2 to 6 start at 40, a figure that no calculated case on those levels except the
        // 20 % discount gives. The margin of 150 has no valid divisor, and its result of 40 is
        // this starting price.
        for (int n = 1; n < 6; ++n) product.Hinta[n] = 40;
        TEPxTuotteet* e = Editor(c.vatCode, &product);
        const int n = c.level - 1;
        // Enter, change, exit is the order in which a user's visit to the code field runs the
        // handlers. The handlers take the level from 1, while the field arrays count from 0.
        e->EditKoodiAfterEnter(c.level);
        e->EditKoodi[n]->setText(QString::fromUtf8(c.code));
        e->EditKoodi1Exit(c.level);
        // A refused code leaves the level empty and open: code, price and value are cleared, the
        // price can be typed, and the value field stays closed.
        if (!c.accepted) {
            EXPECT_EQ(e->EditKoodi[n]->AsString(), "") << c.what << ": the code is removed";
            EXPECT_TRUE(e->NumHinta[n]->text().isEmpty()) << c.what;
            EXPECT_TRUE(e->NumHinta3[n]->text().isEmpty()) << c.what;
            EXPECT_TRUE(e->NumHinta[n]->isEnabled()) << c.what;
            EXPECT_FALSE(e->NumHinta3[n]->isEnabled()) << c.what;
            continue;
        }
        EXPECT_FALSE(e->NumHinta[n]->isEnabled()) << c.what;
        // An accepted code swaps the two fields: the price becomes calculated and locked, and the
        // value field on page 3 opens. This is an ASSERT because the next steps type into that
        // field.
        ASSERT_TRUE(e->NumHinta3[n]->isEnabled()) << c.what;
        e->NumHinta3[n]->SetAsFloat(c.value);
        e->NumHinta13Exit();
        EXPECT_NEAR(Num(e->NumHinta[n]), c.price, 0.005) << c.what;
        COB1Tuotteet stored;
        e->StoreToProduct(stored);
        EXPECT_EQ(stored.Koodi[n], c.code) << c.what;
        if (c.value < 100) {
            // With a code set, the product record keeps the percentage in Hinta and not the
            // calculated price. For "+" 25 the window shows 80 while 25 is stored, which is why
            // loading has to calculate the price again.
            EXPECT_NEAR(stored.Hinta[n], c.value, 0.005) << c.what << ": the code's value is stored";
        }
    }
}

TEST_F(ProductEditWindow, ACodeTakenAwayGivesTheLevelItsPriceBack) {
    COB1Tuotteet product;
    Product(product, 60, 50);
    product.Koodi[1] = "-";
    product.Hinta[1] = 10;
    TEPxTuotteet* e = Editor(kNet, &product);
    // The stored 10 is read as a discount because of the "-" code: 50 less 10 % is 45.
    EXPECT_NEAR(Num(e->NumHinta[1]), 45, 0.005);
    // The price is emptied first, because the case under test is an empty price when the code
    // goes. The value 10 then moves from the value field into the price, and the value field is
    // emptied and closed.
    e->NumHinta[1]->setText({});
    e->EditKoodiAfterEnter(2);
    e->EditKoodi[1]->setText({});
    e->EditKoodi1Exit(2);
    EXPECT_NEAR(Num(e->NumHinta[1]), 10, 0.005) << "the empty price takes the value";
    EXPECT_TRUE(e->NumHinta[1]->isEnabled());
    EXPECT_FALSE(e->NumHinta3[1]->isEnabled());
    EXPECT_TRUE(e->NumHinta3[1]->text().isEmpty());
}

TEST_F(ProductEditWindow, PriceOneFollowsTheMarginAndAMarginOf100IsRefused) {
    struct Case {
        const char* what;
        int vatCode;
        const char* code1;
        double margin;
        double price1;
        double marginAfter;
        bool codeOpen;
        const char* message;
    };
    // Purchase price is 80. A margin of 20 gives 80 / (1 - 0.20) = 100, or 124 with VAT. With "+"
    // 25 on level 1 the price is 80 / 0.75 = 106.67 and the typed margin is set to 0. The code
    // field is open when the margin is 0 or was refused, and closed when a margin sets the price.
    const Case cases[] = {
        {"net group", kNet, "", 20, 100, 20, false, nullptr},
        {"VAT-inclusive group", kVat, "", 20, 124, 20, false, nullptr},
        {"a code on level 1 excludes a margin", kNet, "+", 20, 106.67, 0, true, nullptr},
        {"no margin opens the code", kNet, "", 0, 50, 0, true, nullptr},
        {"100 divides by zero: refused", kNet, "", 100, 50, 15, true,
         "Kate 100,00 % on liian suuri: katteen on oltava alle 100 %."},
        {"over 100 is refused too", kVat, "", 120, 50, 15, true,
         "Kate 120,00 % on liian suuri: katteen on oltava alle 100 %."},
    };
    for (const Case& c : cases) {
        COB1Tuotteet product;
        Product(product, 80, std::string(c.code1).empty() ? 50 : 25, c.code1);
        // The loaded margin of 15 is what the field returns to after a refusal. Price 1 stays at
        // 50 then, so the refusal must not recalculate it from 15 either.
        product.Katepros = 15;
        TEPxTuotteet* e = Editor(c.vatCode, &product);
        e->NumKatepros->SetAsFloat(c.margin);
        e->NumKateprosExit(true);
        EXPECT_NEAR(Num(e->NumHinta[0]), c.price1, 0.005) << c.what;
        EXPECT_NEAR(Num(e->NumKatepros), c.marginAfter, 0.005) << c.what;
        EXPECT_EQ(e->EditKoodi[0]->isEnabled(), c.codeOpen) << c.what;
        if (c.message == nullptr) {
            EXPECT_TRUE(company_.MessageTexts().empty()) << c.what;
        } else {
            // The count is asserted before the text is read, since indexing an empty list would be
            // undefined behaviour.
            ASSERT_EQ(company_.MessageTexts().size(), 1u) << c.what;
            EXPECT_EQ(company_.MessageTexts()[0], c.message);
        }
    }
}

TEST_F(ProductEditWindow, AverageAndStockAfterAReceiptOrAnIssue) {
    // The switch is a global shared with the other tests in the process, so its value is kept here
    // and put back after the loop.
    const bool savedSwitch = AveragePriceOnArrival;
    struct Case {
        const char* what;
        bool averageOnArrival;
        double stock, average, purchase;
        bool receipt;
        double qty, total;
        const char* discount;
        double vat;
        double stockAfter, averageAfter, valueAfter;
    };
    // First case: 120 less 10 % and then 5 % is 102.60, without 24 % VAT 82.74, over 10 pieces
    // 8.27. The average is rounded to cents before the value is taken, hence 82.70 and not 82.74.
    // Onto old stock: (5 * 8 + 50) / 10 = 9, the purchase price standing in for a missing average.
    // When -10 + 10 leaves 0 pieces there is nothing to divide by, so the average stays 7.
    const Case cases[] = {
        {"two-part discount and included VAT", true, 0, 0, 0, true, 10, 120, "10+5", 24, 10, 8.27, 82.70},
        {"onto stock at its average", true, 5, 10, 0, true, 5, 62, "", 24, 10, 10, 100},
        {"onto stock at its purchase price", true, 5, 0, 8, true, 5, 50, "", 0, 10, 9, 90},
        {"a decimal comma in the discount", true, 0, 0, 0, true, 4, 100, "12,5", 0, 4, 21.88, 87.52},
        {"no total: only the quantity", true, 2, 0, 4, true, 3, 0, "", 24, 5, 4, 20},
        {"switch off: only the quantity", false, 2, 5, 4, true, 3, 90, "", 0, 5, 5, 25},
        {"stock coming back to zero keeps the average", true, -10, 7, 0, true, 10, 100, "", 0, 0, 7, 0},
        {"an issue beyond the stock", true, 5, 2, 0, false, 8, 0, "", 0, -3, 2, 0},
    };
    for (const Case& c : cases) {
        AveragePriceOnArrival = c.averageOnArrival;
        COB1Tuotteet product;
        Product(product, c.purchase, 50);
        product.Varastossa = c.stock;
        product.Keskihinta = c.average;
        product.Yksikko = "kpl";
        TEPxTuotteet* e = Editor(kNet, &product);
        ui::ScriptedDialogRunner runner;
        // The script is queued before the menu click, because the click opens the dialog and the
        // script has to fill it in while it is up.
        runner.Then([&](ui::TForm& form) {
            // Both dialogs pass this cast, so the receipt dialog is a kind of TUIP3VarastoPois.
            // The second cast below picks out the receipt, which adds the total, discount and VAT
            // fields. A form of another type would throw here.
            auto& dialog = dynamic_cast<TUIP3VarastoPois&>(form);
            EXPECT_EQ(dialog.EditYksikko->AsString(), "kpl");
            dialog.NumMaara->SetAsFloat(c.qty);
            if (auto* receipt = dynamic_cast<TUIP3VarastoLis*>(&form)) {
                receipt->NumHintayht->SetAsFloat(c.total);
                receipt->EditAlennus->SetAsString(c.discount);
                receipt->NumAlvpros->SetAsFloat(c.vat);
            }
            dialog.ButtonOk->Click();
        });
        if (c.receipt)
            e->MenuPopupLisvarClick();
        else
            e->MenuPopupPoisvarClick();
        EXPECT_NEAR(Num(e->NumVarastossa), c.stockAfter, 1e-9) << c.what;
        EXPECT_NEAR(Num(e->NumVarastossa1), c.stockAfter, 1e-9) << c.what;
        EXPECT_NEAR(Num(e->NumKeskihinta), c.averageAfter, 1e-9) << c.what;
        // The value is stock times the rounded average, and 0 for a negative stock: 5 - 8 leaves
        // -3 pieces at 2, with a value of 0 and not -6.
        EXPECT_NEAR(Num(e->NumVarastoarvo), c.valueAfter, 0.005) << c.what;
        EXPECT_TRUE(e->IsModified()) << c.what << ": the stock is marked changed";
        COB1Tuotteet stored;
        e->StoreToProduct(stored);
        EXPECT_NEAR(stored.Varastossa, c.stockAfter, 1e-9) << c.what;
    }
    AveragePriceOnArrival = savedSwitch;
}

TEST_F(ProductEditWindow, RoundingStepsAreAcceptedOrRefusedWithError59) {
    struct Case {
        double step;
        bool accepted;
    };
    // The accepted steps do not form a range: 0.5 passes although 0.2 below it and 3 above it are
    // refused. Zero and a negative step pass as well, so replacing the check with a simple minimum
    // and maximum would fail here.
    const Case cases[] = {{0.05, true}, {0.2, false}, {0, true},   {100, true},
                          {0.99, true}, {3, false},   {0.5, true}, {-2, true}};
    COB1Tuotteet product;
    Product(product, 10, 20);
    TEPxTuotteet* e = Editor(kNet, &product);
    for (const Case& c : cases) {
        // One window serves all the steps, so the messages are emptied each time; otherwise a
        // refusal would be counted again in the next case.
        company_.Messages().Reset();
        e->NumPyor->SetAsFloat(c.step);
        e->NumPyorExit();
        if (c.accepted) {
            EXPECT_TRUE(company_.MessageTexts().empty()) << c.step;
        } else {
            ASSERT_EQ(company_.MessageTexts().size(), 1u) << c.step;
            EXPECT_EQ(company_.MessageTexts()[0], "Annettu pyöristystieto ei ole hyväksyttävä !!!");
            EXPECT_EQ(e->ActiveControl(), e->NumPyor) << "the focus goes back";
        }
    }
}

TEST_F(ProductEditWindow, StockValueTakesThePurchasePriceForAnEmptyAverageAndIsNeverNegative) {
    struct Case {
        const char* what;
        double average, purchase, stock;
        double averageAfter, value;
    };
    // With an average of 0 the purchase price is used and also shown in the average field: 10 * 4
    // = 40. With neither price known the value is 0. The figures are expected straight after
    // loading, with no handler called by the test.
    const Case cases[] = {
        {"empty average takes the purchase price", 0, 4, 10, 4, 40},
        {"an average of its own", 3, 4, 10, 3, 30},
        {"negative stock has no value", 3, 4, -2, 3, 0},
        {"nothing known", 0, 0, 10, 0, 0},
    };
    for (const Case& c : cases) {
        COB1Tuotteet product;
        Product(product, c.purchase, 20);
        product.Keskihinta = c.average;
        product.Varastossa = c.stock;
        TEPxTuotteet* e = Editor(kNet, &product);
        EXPECT_NEAR(Num(e->NumKeskihinta), c.averageAfter, 1e-9) << c.what;
        EXPECT_NEAR(Num(e->NumVarastoarvo), c.value, 1e-9) << c.what;
    }
}

TEST_F(ProductEditWindow, MandatorySwitchesOfTheProductCard) {
    struct Case {
        bool* setting;
        std::function<void(TEPxTuotteet&)> empty;
        const char* message;
    };
    // Each case empties one field of a card that is otherwise complete. The product number has no
    // switch and is always required. The typed 0.004 and 0.0004 are not empty, yet must count as
    // missing, so the price and weight checks go by the size of the number and not by whether the
    // field has text.
    const Case cases[] = {
        {nullptr, [](TEPxTuotteet& e) { e.EditTuotenumero->setText({}); }, "Tuotenumero puuttuu"},
        {&MandatoryProductName, [](TEPxTuotteet& e) { e.EditTuotenimi->setText({}); }, "Tuotenimi puuttuu"},
        {&MandatoryProductUnit, [](TEPxTuotteet& e) { e.EditYksikko->setText({}); }, "Yksikkö puuttuu"},
        {&MandatoryProductAlarmLimit, [](TEPxTuotteet& e) { e.NumHalyraja->setText({}); },
         "Hälytysraja puuttuu"},
        {&MandatoryProductPrice1, [](TEPxTuotteet& e) { e.NumHinta[0]->setText("0.004"); }, "Hinta1 puuttuu"},
        {&MandatoryProductShelf, [](TEPxTuotteet& e) { e.EditHyllypaikka->setText({}); },
         "Hyllypaikka puuttuu"},
        {&MandatoryProductWeight, [](TEPxTuotteet& e) { e.NumYkskg->setText("0.0004"); },
         "Yksikköpaino kg puuttuu"},
        {&MandatoryProductVolume, [](TEPxTuotteet& e) { e.NumYksdm3->setText({}); },
         "Yksikkötil dm3 puuttuu"},
    };
    // Holds the seven settings used in the cases above. A new mandatory switch has to be added
    // here too, and the array size and the loop bounds of 7 changed with it, or it would stay on
    // during the other cases.
    bool* switches[] = {&MandatoryProductName,   &MandatoryProductUnit,  &MandatoryProductAlarmLimit,
                        &MandatoryProductPrice1, &MandatoryProductShelf, &MandatoryProductWeight,
                        &MandatoryProductVolume};
    bool saved[7];
    for (int i = 0; i < 7; ++i) saved[i] = *switches[i];
    for (const Case& c : cases) {
        for (bool on : {true, false}) {
            // The product number cannot be switched off, so there is no "off" run for it. The
            // other seven cases run both ways.
            if (c.setting == nullptr && !on) continue;
            // All the switches go off before the one under test is set, so a message can come just
            // from that field or from the product number.
            for (bool* s : switches) *s = false;
            if (c.setting != nullptr) *c.setting = on;
            TEPxTuotteet* e = Editor(kNet, nullptr, 1);
            testsupport::Type(e->EditTuotenumero, "N-1");
            testsupport::Type(e->EditTuotenimi, "Nimi");
            testsupport::Type(e->EditYksikko, "kpl");
            e->NumHalyraja->SetAsFloat(1);
            e->NumHinta[0]->SetAsFloat(10);
            testsupport::Type(e->EditHyllypaikka, "H1");
            e->NumYkskg->SetAsFloat(1);
            e->NumYksdm3->SetAsFloat(1);
            c.empty(*e);
            company_.Messages().Reset();
            // IsValid() answers 0 for a refused card and 1 for an accepted one. The "off" run
            // shows that the same empty field passes without its switch.
            EXPECT_EQ(e->IsValid(), on ? 0 : 1) << c.message << " switch " << on;
            if (on) {
                ASSERT_EQ(company_.MessageTexts().size(), 1u) << c.message;
                EXPECT_EQ(company_.MessageTexts()[0], c.message);
            } else {
                EXPECT_TRUE(company_.MessageTexts().empty()) << c.message;
            }
        }
    }
    for (int i = 0; i < 7; ++i) *switches[i] = saved[i];
}

TEST_F(ProductEditWindow, LeavingFieldsRunsTheirHandlers) {
    TEPxTuotteet* e = Editor(kNet, nullptr, 1);
    EXPECT_EQ(e->PageForm->ActivePage(), e->TabSivu1) << "a new product opens on page 1";
    EXPECT_EQ(e->RGABC->ItemIndex(), 0);
    EXPECT_FALSE(e->CBInventario->Checked());
    EXPECT_FALSE(e->MenuPopupLisvar->Visible()) << "no receipts while adding";
    testsupport::Type(e->EditTuotenumero, "UUSI-1");
    // A real Tab key moves the focus, so these checks fail if the exit handler is no longer
    // connected to the field, even when the handler itself works.
    QTest::keyClick(e->EditTuotenumero, Qt::Key_Tab);
    EXPECT_EQ(e->EditTuotenumero1->AsString(), "UUSI-1");
    EXPECT_EQ(e->EditTuotenumero2->AsString(), "UUSI-1");
    EXPECT_EQ(e->Caption(), "Ryhmä : B2 Tuote : UUSI-1 ");
    testsupport::Type(e->EditViivakoodi, "  6401234  ");
    // Moving the focus away runs the barcode's exit, which trims the spaces at both ends.
    e->NumHinta[0]->setFocus();
    EXPECT_EQ(e->EditViivakoodi->text(), "6401234");
    // Typing a price and leaving it mirrors it onto page 3.
    testsupport::Type(e->NumHinta[0], "12,50");
    e->NumHinta[1]->setFocus();
    EXPECT_NEAR(Num(e->NumHinta3[0]), 12.5, 1e-9);
    // Page 3: the margin typed and left.
    e->PageForm->SetActivePage(e->TabSivu3);
    // Opening page 3 puts the focus in its first price field, so the values typed next start from
    // there.
    EXPECT_EQ(e->ActiveControl(), e->NumTehdashinta);
    testsupport::Type(e->NumTehdashinta, "100");
    testsupport::Type(e->NumValuuttakurssi, "2");
    e->NumKatepros->setFocus();
    // 100 divided by the rate 2 is 50. The calculation ran because the focus left the rate for the
    // margin field.
    EXPECT_NEAR(Num(e->NumOstohinta1), 50, 1e-9) << "the factory price left";
    testsupport::Type(e->NumKatepros, "50");
    QTest::keyClick(e->NumKatepros, Qt::Key_Tab);
    // The margin builds on the purchase price just calculated: 50 / (1 - 0.50) = 100. Group B2 has
    // net prices, so no VAT is added.
    EXPECT_NEAR(Num(e->NumHinta[0]), 100, 1e-9);
    EXPECT_EQ(e->ActiveControl(), e->NumRaja[0]);
    EXPECT_TRUE(e->IsModified());
    // The ABC class alone counts as a change.
    e->ClearModified();
    EXPECT_FALSE(e->IsModified());
    e->RGABC->SetItemIndex(2);
    EXPECT_TRUE(e->IsModified());
}

TEST_F(ProductEditWindow, TheFeeLookupPutsTheChosenClassIntoItsField) {
    TDB3Kiermaksu fees(&company_.Database(), 1);
    auto fee = CreateRecord<DO3Kiermaksu>();
    fee->KIERMAKSUTUNNUS = 12;
    fee->KIERMAKSUNIMI = "Renkaat";
    ASSERT_EQ(fees.Insert(fee.get()), 0);
    TEPxTuotteet* e = Editor(kNet, nullptr, 1);
    e->PageForm->SetActivePage(e->TabSivu3);
    ui_test::PressKey(Qt::Key_F5);
    ui_test::ProcessEvents();
    // The list has to be open before the accept message is sent, so this is an ASSERT.
    ASSERT_NE(e->FeeLookup.List(), nullptr) << "F5 on any page";
    // Sends the window the message of an accepted lookup, with the lookup's kind as its parameter.
    // The editor then takes the chosen number into the field and lets go of the list, which the
    // null List() below confirms.
    ui::SendMessage(e, ui::kMsgLookupAccepted, Ckvl3formfactory::kKiermaksuLookup, 0);
    ui_test::ProcessEvents();
    EXPECT_EQ(e->NumKluokka->AsInteger(), 12);
    EXPECT_EQ(e->FeeLookup.List(), nullptr);
    COB1Tuotteet stored;
    e->StoreToProduct(stored);
    EXPECT_EQ(stored.Kiermaksutunnus, 12);
}

TEST_F(ProductEditWindow, ThePriceWindowShowsTheValuesNotYetSaved) {
    COB1Tuotteet product;
    Product(product, 80, 50);
    TEPxTuotteet* e = Editor(kVat, &product);
    // Price 1 becomes 80 / 0.80 = 100 net and 124 with VAT in the window alone; the product object
    // still says 50. The price window must show 124 and 100, so it has to read the editor's
    // fields.
    e->NumKatepros->SetAsFloat(20);
    e->NumKateprosExit(false);
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& info = dynamic_cast<TUIP3Tuotetieto&>(form);
        EXPECT_NEAR(info.NumHinta[0][1]->AsFloat(), 124, 0.005) << "with VAT";
        EXPECT_NEAR(info.NumHinta[0][0]->AsFloat(), 100, 0.005) << "without VAT";
        EXPECT_EQ(info.EditTuotenumero->AsString(), "P-1");
    });
    e->MenuHintaikkClick();
    // The expectations above sit inside the script. Without this check the test would pass even if
    // the dialog never opened and the script never ran.
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

TEST_F(ProductEditWindow, NumberAndNameLengthsFollowTheSetting) {
    const int16_t savedNumber = ProductNumberLength, savedName = ProductNameLength;
    // The lengths are set before the window is opened. They are globals, so the old values are put
    // back at the end.
    ProductNumberLength = 6;
    ProductNameLength = 10;
    TEPxTuotteet* e = Editor(kNet, nullptr, 1);
    testsupport::Type(e->EditTuotenumero, "ABCDEFGH");
    testsupport::Type(e->EditTuotenimi, "Pitkä tuotenimi");
    EXPECT_EQ(e->EditTuotenumero->AsString(), "ABCDEF");
    // The limit counts characters and not bytes: "Pitkä tuot" is 10 characters but 11 bytes in
    // UTF-8, so cutting by bytes would lose the last letter.
    EXPECT_EQ(e->EditTuotenimi->AsString(), "Pitkä tuot");
    ProductNumberLength = savedNumber;
    ProductNameLength = savedName;
}

}  // namespace
