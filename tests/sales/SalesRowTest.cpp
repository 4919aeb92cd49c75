/*
 * Checks the arithmetic of one BC1Myynrivi and its conversions from and to other row types. The
 * calculations read their input from the row's fields and leave most results in fields of the same
 * row, so a test fills the fields, makes the call and then reads the row back. VAT rates on the
 * row are whole tenths of a percent (240 is 24 %), and discounts are texts that may chain
 * percentages. The price level tests also fill the product object that the row owns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/Ckvl4struc.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RecordingPrompter.h"
#include "sales/BC1Myynrivi.h"

namespace {

class SalesRow : public ::testing::Test {
  protected:
    // installed_ is built from messages_, so this order of declaration matters: members are
    // destroyed in reverse, and the recorder is still there when the scoped prompter goes.
    ui::RecordingPrompter messages_;
    ui::ScopedPrompter installed_{messages_};
};

// Sets only what the totals need; other fields keep the constructor's values. A nonzero included
// rate marks the price as one with VAT.
std::unique_ptr<BC1Myynrivi> Row(double price, const char* discount, double quantity, int16_t included,
                                 int16_t payable) {
    auto row = std::make_unique<BC1Myynrivi>();
    row->Hinta = price;
    row->Alennus = discount;
    row->Maara = quantity;
    row->Sisalvpros = included;
    row->Maksalvpros = payable;
    return row;
}

// First case: 100 less 10 % is 90, less 5 % is 85.50; two of them make 171.00 net, and 24 % adds
// 41.04. In the second case the same 171.00 is the gross, and 171 / 1.24 gives 137.9032. The
// tolerance of 1e-9 means that the net is expected rounded to four decimals, with the VAT as the
// remainder. A returned quantity of -2 turns the signs of the totals but not of the unit price.
TEST_F(SalesRow, AmountsWithAndWithoutVat) {
    struct Case {
        double price;
        const char* discount;
        double quantity;
        int16_t included, payable;
        double net, vat, gross, unitNet;
    } cases[] = {
        {100, "10+5", 2, 0, 240, 171.00, 41.04, 212.04, 85.50},
        {100, "10+5", 2, 240, 240, 137.9032, 33.0968, 171.00, 68.9516},
        {100, "", 1, 0, 240, 100, 24, 124, 100},
        {100, "0", 1, 0, 240, 100, 24, 124, 100},
        {100, "12,5", 1, 0, 240, 87.5, 21, 108.5, 87.5},
        {100, "10+5", -2, 0, 240, -171.00, -41.04, -212.04, 85.50},
        // Included 0 keeps prices without VAT whatever the payable rate.
        {10, "", 3, 0, 255, 30, 7.65, 37.65, 10},
        // The split uses the payable rate; the included one only says "with VAT".
        {124, "", 1, 100, 240, 100, 24, 124, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " " + c.discount + " x " + std::to_string(c.quantity));
        auto made = Row(c.price, c.discount, c.quantity, c.included, c.payable);
        BC1Myynrivi& row = *made;
        row.CalcRowTotals();
        EXPECT_NEAR(row.RowNet, c.net, 1e-9);
        EXPECT_NEAR(row.RowVat, c.vat, 1e-9);
        EXPECT_NEAR(row.RowGross, c.gross, 1e-9);
        EXPECT_NEAR(row.UnitNet, c.unitNet, 1e-9);
    }
}

// With no quantity there is nothing to divide the row net by, so the earlier unit price must
// survive the call.
TEST_F(SalesRow, AZeroQuantityKeepsTheUnitNetPrice) {
    auto made = Row(100, "", 0, 0, 240);
    BC1Myynrivi& row = *made;
    row.UnitNet = 42;
    row.CalcRowTotals();
    EXPECT_EQ(row.RowGross, 0);
    EXPECT_EQ(row.UnitNet, 42);
}

// The same item priced as 100 without VAT and as 124 with it must end in the same four unit
// prices: 100 and 124 before the 10 % discount, 90 and 111.60 after it.
TEST_F(SalesRow, UnitPricesBeforeAndAfterDiscount) {
    auto madeWithout = Row(100, "10", 2, 0, 240);
    BC1Myynrivi& without = *madeWithout;
    without.CalcRowTotals();
    without.CalcUnitPrices();
    EXPECT_NEAR(without.UnitListNet, 100, 1e-9);
    EXPECT_NEAR(without.UnitListGross, 124, 1e-9);
    EXPECT_NEAR(without.UnitNetPrice, 90, 1e-9);
    EXPECT_NEAR(without.UnitGrossPrice, 111.6, 1e-9);
    auto madeWith = Row(124, "10", 2, 240, 240);
    BC1Myynrivi& with = *madeWith;
    with.CalcRowTotals();
    with.CalcUnitPrices();
    EXPECT_NEAR(with.UnitListNet, 100, 1e-9);
    EXPECT_NEAR(with.UnitListGross, 124, 1e-9);
    EXPECT_NEAR(with.UnitNetPrice, 90, 1e-9);
    EXPECT_NEAR(with.UnitGrossPrice, 111.6, 1e-9);
}

// The level is the position, counted from 1, of the last nonzero limit that the quantity reaches;
// the limits need not rise. With {50, 10}, 60 passes both and gives 2, because 10 stands later. A
// limit of 0 is skipped, an equal quantity counts as reached, and 0 means that no limit was
// reached.
TEST_F(SalesRow, QuantityPriceLevelsTakeTheLastLimitPassed) {
    struct Case {
        double limits[5];
        double quantity;
        int level;
    } cases[] = {
        {{10, 0, 50, 0, 0}, 60, 3}, {{10, 0, 50, 0, 0}, 20, 1}, {{10, 0, 50, 0, 0}, 5, 0},
        {{50, 10, 0, 0, 0}, 60, 2}, {{50, 10, 0, 0, 0}, 20, 2}, {{50, 10, 0, 0, 0}, 9, 0},
        {{1, 2, 3, 4, 5}, 5, 5},    {{0, 0, 0, 0, 0}, 1e6, 0},  {{10, 0, 0, 0, 0}, -20, 0},
    };
    for (const Case& c : cases) {
        BC1Myynrivi row;
        for (int k = 0; k < 5; ++k) row.Product->Raja[k] = c.limits[k];
        row.Maara = c.quantity;
        EXPECT_EQ(row.QuantityPriceLevel(), c.level) << c.quantity;
    }
}

TEST_F(SalesRow, PricesFromTheProductLevels) {
    HideDiscount = false;
    struct Case {
        double quantity;
        const char* customerDiscount;
        int16_t included;
        double price;
        const char* discount;
    } cases[] = {
        {1, "", 0, 100, ""},         // level 0, a plain price
        {1, "7", 0, 100, "7"},       // the customer's discount text goes on the row
        {10, "", 0, 100, "10.00"},   // level 1 is a discount level: the base price and its percent
        {10, " 3 ", 0, 100, " 3 "},  // a discount text of the customer wins
        {20, "", 0, 75, ""},         // level 2: a margin of 25 % on the purchase price 56.25
        {20, "", 240, 93, ""},       // the same with VAT
        {1, "", 240, 124, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quantity) + " '" + c.customerDiscount + "'");
        BC1Myynrivi row;
        row.Sisalvpros = c.included;
        row.Maksalvpros = 240;
        row.Maara = c.quantity;
        row.Product->Hinta[0] = 100;
        row.Product->Koodi[0] = " ";
        row.Product->Hinta[1] = 10;
        row.Product->Koodi[1] = "-";
        // Raja is one step behind Hinta and Koodi: Raja[0] is the limit for level 1, whose price
        // and code are at index 1. Index 0 holds the base price, which has no limit.
        row.Product->Raja[0] = 10;
        row.Product->Hinta[2] = 25;
        row.Product->Koodi[2] = "+";
        row.Product->Raja[1] = 20;
        // The margin is a share of the selling price, not of the cost: 56.25 / (1 - 0.25) = 75,
        // and 75 * 1.24 = 93 with VAT.
        row.Product->Ostohinta = 56.25;
        // A price with VAT reads the level's price as one with VAT.
        if (c.included != 0 && c.quantity == 1) row.Product->Hinta[0] = 124;
        EXPECT_NEAR(row.PriceFromProduct(c.customerDiscount, 1.0), c.price, 1e-9);
        EXPECT_NEAR(row.Hinta, c.price, 1e-9);
        EXPECT_EQ(row.Alennus, c.discount);
    }
}

// The argument multiplies the purchase price, while Kiermaksu is added once: 10 * 5 + 2 = 52,
// which leaves 48 of 100. A unit price of zero gives 0 instead of a division by zero.
TEST_F(SalesRow, MarginPercentOfTheNetUnitPrice) {
    BC1Myynrivi row;
    row.UnitNet = 100;
    row.Ostohinta = 10;
    row.Kiermaksu = 2;
    EXPECT_NEAR(row.MarginPercent(5), 48, 1e-9);
    row.UnitNet = 0;
    EXPECT_EQ(row.MarginPercent(5), 0);
}

TEST_F(SalesRow, CommentRowsAndCopies) {
    COB1Kommrivi comment;
    comment.Lista = 7;
    comment.Rivi = 3;
    comment.Teksti = "Huom";
    BC1Myynrivi row;
    row.AssignComment(&comment);
    EXPECT_TRUE(row.IsComment());
    // The caller owns the row that ToCommentRow returns.
    std::unique_ptr<COB1Kommrivi> back(row.ToCommentRow());
    EXPECT_EQ(back->Lista, 7);
    EXPECT_EQ(back->Rivi, 3);
    EXPECT_EQ(back->Teksti, "Huom");

    BC1Myynrivi source(true);
    source.Tuotenumero = "A1";
    source.BackOrderQuantity = 2;
    source.Product->Hinta[3] = 9;
    BC1Myynrivi copy(&source);
    EXPECT_EQ(copy.Tuotenumero, "A1");
    EXPECT_EQ(copy.NewRow, 1);
    EXPECT_EQ(copy.BackOrderQuantity, 2);
    EXPECT_EQ(copy.Product->Hinta[3], 9);
    // The copy has a product of its own, so changing prices through one row leaves the other
    // alone. A null product passed to SetProduct keeps the present one.
    EXPECT_NE(copy.Product.get(), source.Product.get());
    copy.SetProduct(nullptr);
    EXPECT_EQ(copy.Product->Hinta[3], 9);
}

TEST_F(SalesRow, OfferRowsBecomeSalesRows) {
    auto offerRow = CreateRecord<DO3Myyntirivi>();
    offerRow->RecordId = 41;
    offerRow->RIVI = 2;
    offerRow->PAIVA = 46000;
    offerRow->TUOTETUNNUS = "T-100";
    offerRow->TUOTENIMI = "Ruuvi";
    offerRow->MAARA = 3;
    offerRow->YKSIKKO = "kpl";
    offerRow->HINTA = 12.5;
    offerRow->ALENNUS = "10";
    offerRow->KERROIN = 0.9;
    offerRow->KATEHINTA = 7.25;
    offerRow->KIERMAKSU = 0.4;
    offerRow->MAARAJALK = 1;
    offerRow->MAARAPERUTTU = 0.5;
    DO3Tilaustuote::SetIdOf(offerRow->Tuote, 77);
    offerRow->SetRyhmaTunnus("RAU");
    DO3Kptili::Ensure(offerRow->Kptili)->TILINO = 3000;
    DO3Alvkoodi* vat = DO3Alvkoodi::Ensure(offerRow->Alvkoodi);
    vat->ALVTUNNUS = 2;
    vat->ALVPROS = 25.5;
    vat->ALVSISPROS = 25.5;

    BC1Myynrivi row;
    // Ids left from an earlier use must be cleared by the assignment, since a save gives new ids
    // to product rows whose id is 0.
    row.MyynriviID = 5;
    row.MyynriviIDOrg = 6;
    row.AssignFromOfferRow(offerRow.get());
    EXPECT_EQ(row.Lista, 41);
    EXPECT_EQ(row.Rivi, 2);
    EXPECT_EQ(row.Paiva, 46000);
    EXPECT_EQ(row.Tuoteindex, 77);
    EXPECT_EQ(row.Ryhma, "RAU");
    EXPECT_EQ(row.Tuotenumero, "T-100");
    EXPECT_EQ(row.Tuotenimi, "Ruuvi");
    EXPECT_EQ(row.Maara, 3);
    EXPECT_EQ(row.Yksikko, "kpl");
    EXPECT_EQ(row.Hinta, 12.5);
    EXPECT_EQ(row.Alennus, "10");
    EXPECT_EQ(row.Ostohinta, 7.25);
    EXPECT_EQ(row.Kptili, 3000);
    EXPECT_EQ(row.Alvkoodi, 2);
    // The offer row holds percent, the sales row tenths: 25.5 becomes 255.
    EXPECT_EQ(row.Sisalvpros, 255);
    EXPECT_EQ(row.Maksalvpros, 255);
    EXPECT_EQ(row.Kerroin, 0.9);
    EXPECT_EQ(row.Kiermaksu, 0.4);
    EXPECT_EQ(row.MyynriviID, 0);
    EXPECT_EQ(row.MyynriviIDOrg, 0);
    EXPECT_EQ(row.RowKind, 0);
    EXPECT_EQ(row.BackOrderQuantity, 1);
    EXPECT_EQ(row.CancelledQuantity, 0.5);

    // A comment row without sub-objects: they are made empty on the offer row.
    auto comment = CreateRecord<DO3Myyntirivi>();
    comment->Kommentti = true;
    comment->TEKSTI = "Toimitus viikolla 12";
    comment->RIVI = 1;
    BC1Myynrivi commentRow;
    commentRow.AssignFromOfferRow(comment.get());
    EXPECT_EQ(commentRow.RowKind, 1);
    EXPECT_EQ(commentRow.CommentText, "Toimitus viikolla 12");
    EXPECT_EQ(commentRow.Tuoteindex, 0);
    EXPECT_EQ(commentRow.Ryhma, "");
    EXPECT_EQ(commentRow.Kptili, 0);
    // The assignment writes to its source too: missing group, account and VAT objects are created
    // there, and their empty values reach the sales row.
    EXPECT_NE(comment->Tuoteryhma, nullptr);
    EXPECT_NE(comment->Kptili, nullptr);
    EXPECT_NE(comment->Alvkoodi, nullptr);

    // A null source leaves the row as it was.
    commentRow.AssignFromOfferRow(nullptr);
    EXPECT_EQ(commentRow.CommentText, "Toimitus viikolla 12");
}

}  // namespace
