/*
 * Checks the product's stock and price arithmetic on plain objects, then the product table that
 * stores them. The arithmetic tests fill a COB1Tuotteet, call one calculation and compare its
 * result, swapping a global setting where the result depends on one. The table tests share a
 * fixture that makes an id sequence and an empty product table for each test, then send objects
 * through AppendFromObject and read them back. They look at the raw columns as well as the rebuilt
 * object, because some columns are derived or packed during the write.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ParadoxTestSupport.h"
#include "common/Ckvl4struc.h"
#include "data/TestCompanyDatabase.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

// Sets a settings value for one test and puts it back.
template <typename T>
struct Scoped {
    // The old value is copied before the new one is assigned. The destructor restores it on any
    // exit from the scope, including the early return of a failed ASSERT, so the setting must
    // outlive this object.
    Scoped(T& setting, T value) : setting_(setting), saved_(setting) { setting_ = value; }
    ~Scoped() { setting_ = saved_; }
    T& setting_;
    T saved_;
};

// The average price counts only if it is not zero at two decimals: 0.004 falls back to the
// purchase price, 10 * 3 = 30, while 0.006 is used unrounded, 0.018, and the product is rounded to
// 0.02. Negative stock is worth 0.
TEST(paradoxProduct, StockValueAndFreeQuantity) {
    struct Case {
        double average, purchase, stock, value;
    } values[] = {
        {0.004, 10, 3, 30}, {0.006, 10, 3, 0.02}, {2.5, 10, -5, 0}, {2.345, 0, 2, 4.69}, {0, 0, 7, 0}};
    for (const Case& c : values) {
        COB1Tuotteet product;
        product.Keskihinta = c.average;
        product.Ostohinta = c.purchase;
        product.Varastossa = c.stock;
        EXPECT_NEAR(product.StockValue(), c.value, 1e-9) << c.average << " " << c.stock;
    }
    COB1Tuotteet product;
    product.Varastossa = 10;
    product.Tilattuna = 4;
    product.Varattu = 3;
    product.Halytysraja = 2;
    // With ordered goods counted the sum is 10 + 4 - 3 - 2 = 9; without them it is 10 - 3 - 2 = 5.
    for (auto [counted, free] : {std::pair{true, 9.0}, std::pair{false, 5.0}}) {
        Scoped<bool> setting(CountOrderedQuantity, counted);
        EXPECT_EQ(product.FreeQty(), free) << counted;
    }
    // The setting is back at its default here, and -8 = 10 + 4 - 20 - 2 holds only if that default
    // counts ordered goods.
    product.Varattu = 20;
    EXPECT_EQ(product.FreeQty(), -8) << "may be negative";
}

// Code "-" makes the level a discount on price 1, "+" a margin on the purchase price, and other
// codes leave it a plain price. A margin divides: 80 / (1 - 0.20) = 100, so a margin of 100 would
// divide by zero and gives 0. With VAT included, 100 / 1.24 = 80.65 is the net price. HideDiscount
// moves the discount into the price, 90 / 1.24 = 72.58, and empties the caller's discount text.
TEST(paradoxProduct, PriceLevelsWithAndWithoutVat) {
    struct Case {
        const char* what;
        int level;
        const char* code;
        double price1, priceLevel, purchase, vat, inclusion, factor;
        bool hideDiscount;
        const char* discount;
        double net, gross;
        const char* discountAfter;
    } cases[] = {
        {"discount level, prices with VAT", 1, "-", 100, 10, 0, 24, 24, 1, false, "10.00", 80.65, 100,
         "10.00"},
        {"discount folded in", 1, "-", 100, 10, 0, 24, 24, 1, true, "10.00", 72.58, 90, ""},
        {"margin level", 1, "+", 0, 20, 80, 24, 0, 1, false, "", 100, 124, ""},
        {"plain price without VAT", 1, "", 0, 100, 0, 24, 0, 1, false, "", 100, 124, ""},
        {"plain price with VAT", 1, " ", 0, 124, 0, 24, 24, 1, false, "", 100, 124, ""},
        {"a letter code is a plain price", 1, "X", 0, 50, 0, 10, 0, 1, false, "", 50, 55, ""},
        {"factor", 1, "", 0, 10.005, 0, 0, 0, 2, false, "", 20.01, 20.01, ""},
        {"two discounts folded in", 1, "", 0, 100, 0, 24, 0, 1, true, "10+5", 85.5, 106.02, ""},
        {"level 1 plain", 0, "", 100, 0, 0, 24, 24, 1, false, "", 80.65, 100, ""},
        {"a margin of 100 has no price", 1, "+", 0, 100, 80, 24, 0, 1, false, "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        Scoped<bool> hide(HideDiscount, c.hideDiscount);
        COB1Tuotteet product;
        product.Hinta[0] = c.price1;
        // Levels count from 0, so level 0 is price 1 itself and must not be overwritten by the
        // unused priceLevel.
        if (c.level != 0) product.Hinta[c.level] = c.priceLevel;
        product.Koodi[c.level] = c.code;
        product.Ostohinta = c.purchase;
        std::string discount = c.discount;
        product.PriceLevel(c.level, discount, c.vat, c.inclusion, c.factor);
        EXPECT_NEAR(product.Verotonhinta[c.level], c.net, 1e-9) << c.what;
        EXPECT_NEAR(product.Verollinenhinta[c.level], c.gross, 1e-9) << c.what;
        EXPECT_EQ(discount, c.discountAfter) << c.what;
    }
    COB1Tuotteet product;
    product.Koodi[0] = "-";
    // The seeds 7 and 8 differ from any cleared value, so finding them afterwards proves that
    // nothing was written.
    product.Verotonhinta[0] = 7;
    product.Verollinenhinta[0] = 8;
    std::string none;
    product.PriceLevel(0, none, 24, 24, 1);
    EXPECT_EQ(product.Verotonhinta[0], 7) << "a discount code on level 1 computes nothing";
    EXPECT_EQ(product.Verollinenhinta[0], 8);
    // An unknown code is not just ignored: PriceLevel erases it from the product.
    product.Koodi[3] = "X";
    product.PriceLevel(3, none, 24, 24, 1);
    EXPECT_EQ(product.Koodi[3], "");
}

// Only a discount above level 0 has a text. It is padded to five characters, so 5 becomes " 5.00";
// a margin, or a discount code on level 0, gives an empty text.
TEST(paradoxProduct, PriceLevelTexts) {
    COB1Tuotteet product;
    product.Hinta[1] = 10;
    product.Koodi[1] = "-";
    product.Hinta[2] = 5;
    product.Koodi[2] = "-";
    product.Hinta[3] = 5;
    product.Koodi[3] = "+";
    product.Hinta[0] = 7;
    product.Koodi[0] = "-";
    EXPECT_EQ(product.PriceLevelText(1), "10.00");
    EXPECT_EQ(product.PriceLevelText(2), " 5.00");
    EXPECT_EQ(product.PriceLevelText(3), "");
    EXPECT_EQ(product.PriceLevelText(0), "");
}

class paradoxProductTable : public ParadoxTest {
  protected:
    void SetUp() override {
        ParadoxTest::SetUp();
        // The sequence must exist before a product is appended without an id, since the append
        // draws its id from it, starting at 900.
        ASSERT_TRUE(company_.Create({datatest::SetupseqTable(900, 1)}));
        company_.Open();
        products_ = std::make_unique<TDB1ATuotteet>(nullptr, false);
        ASSERT_EQ(products_->CreateTable(), 0);
        products_->Open();
    }
    datatest::TestCompanyDatabase company_;
    std::unique_ptr<TDB1ATuotteet> products_;
};

TEST_F(paradoxProductTable, AProductWritesAndReadsBackWithItsDerivedFields) {
    EXPECT_EQ(products_->KVLTable->FieldCount(), 55);
    COB1Tuotteet p;
    p.Tuoteindex = "IDX";
    p.Tuotenumero = "N-1";
    p.Tuotenimi = std::string(30, 'T');
    // Each slot gets its own value, so two swapped columns would show up when the row is read
    // back.
    for (int i = 0; i < 6; ++i) p.Hinta[i] = 10 + i;
    p.Koodi[2] = "-";
    p.Koodi[3] = "+";
    for (int i = 0; i < 5; ++i) p.Raja[i] = i + 1;
    p.Varastossa = 4;
    p.Varattu = -3;
    p.Keskihinta = 2.5;
    p.Toimitusaikapv = 14;
    p.Kollissakpl = 12;
    p.Reseptitoim = 3;
    p.ABCluokka = 2;
    p.Valuuttakoodi = "EUR";
    p.Myyntiteksti = true;
    p.Toimittajia = true;
    p.Kiermaksutunnus = 3;
    p.Viimmuutos = 1;
    ASSERT_EQ(products_->AppendFromObject(&p), 0);
    // The append changes the caller's object: it fills in the drawn id and raises the negative
    // reservation to 0. The change time goes to the row only, so the object keeps its 1.
    EXPECT_EQ(p.TuoteID, 900) << "a real id from the sequence";
    EXPECT_EQ(p.Varattu, 0);
    EXPECT_EQ(p.Viimmuutos, 1);
    // The low byte holds the flags, 1 for Myyntiteksti and 4 for Toimittajia, and the high byte
    // holds Kiermaksutunnus 3, which together make 0x0305.
    EXPECT_EQ(products_->GetInt("Lisakentta"), 0x0305);
    // The stock value is derived while writing: 4 * 2.5 = 10.
    EXPECT_EQ(products_->GetFloat("Varastoarvo"), 10);
    EXPECT_EQ(products_->GetFloat("Varattu"), 0);
    EXPECT_NEAR(products_->GetInt("Viimmuutos"), CurrentUnixSeconds(), 5);

    std::unique_ptr<DA3QuorvObj> read(products_->ReadToObject());
    auto& r = dynamic_cast<COB1Tuotteet&>(*read);
    EXPECT_EQ(r.TuoteID, 900);
    // The name column holds 24 characters, and a longer name is cut without an error.
    EXPECT_EQ(r.Tuotenimi, std::string(24, 'T'));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.Hinta[i], 10 + i);
    EXPECT_EQ(r.Koodi[2], "-");
    EXPECT_EQ(r.Koodi[3], "+");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.Raja[i], i + 1);
    EXPECT_EQ(r.Toimitusaikapv, 14);
    EXPECT_EQ(r.Kollissakpl, 12);
    EXPECT_EQ(r.Reseptitoim, 3);
    EXPECT_EQ(r.ABCluokka, 2);
    EXPECT_EQ(r.Valuuttakoodi, "EUR");
    EXPECT_TRUE(r.Myyntiteksti);
    EXPECT_FALSE(r.Ostoteksti);
    EXPECT_TRUE(r.Toimittajia);
    EXPECT_FALSE(r.Lippu8);
    EXPECT_EQ(r.Kiermaksutunnus, 3);

    COB1Tuotteet second;
    ASSERT_EQ(products_->AppendFromObject(&second), 0);
    EXPECT_EQ(second.TuoteID, 901) << "two new products in one second get two ids";
}

// Stored words go through a read and an update. Bits 0x10 to 0x80 have no field in the object and
// are lost, so 0x03F5 comes back as 0x0305, while bit 8 and the high byte survive.
TEST_F(paradoxProductTable, TheFlagWordKeepsItsFlagsAndCode) {
    const std::pair<int, int> cases[] = {
        {0x0305, 0x0305}, {0x03F5, 0x0305}, {0xC80A, 0xC80A}, {0x0008, 0x0008}};
    int32_t id = 0;
    for (auto [stored, written] : cases) {
        COB1Tuotteet p;
        p.TuoteID = ++id;
        ASSERT_EQ(products_->AppendFromObject(&p), 0);
        products_->KVLTable->Edit();
        // 0xC80A does not fit a positive 16-bit signed value, so it is stored as the negative
        // number with the same bits and compared as unsigned below.
        products_->SetInt("Lisakentta", int16_t(uint16_t(stored)));
        products_->KVLTable->Post();
        std::unique_ptr<DA3QuorvObj> read(products_->EditToObject());
        ASSERT_EQ(products_->UpdateFromObject(read.get(), false), 0);
        EXPECT_EQ(uint16_t(products_->GetInt("Lisakentta")), written) << stored;
    }
    // The table still stands on the last row written, whose word is 0x0008.
    std::unique_ptr<DA3QuorvObj> read(products_->ReadToObject());
    EXPECT_EQ(dynamic_cast<COB1Tuotteet&>(*read).Lippu8, true);
    products_->Locate("TuoteID", 3);
    read.reset(products_->ReadToObject());
    EXPECT_EQ(dynamic_cast<COB1Tuotteet&>(*read).Kiermaksutunnus, -56) << "code 200 reads back signed";
}

TEST_F(paradoxProductTable, ADuplicateProductLeavesTheFirstAndShowsOneMessage) {
    COB1Tuotteet p;
    p.TuoteID = 5;
    p.Tuotenimi = "Eka";
    ASSERT_EQ(products_->AppendFromObject(&p), 0);
    // Same id with another name, so the name left in the table tells which of the two writes won.
    p.Tuotenimi = "Toka";
    EXPECT_EQ(products_->AppendFromObject(&p), 1);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Tuote on jo olemassa !!!"});
    EXPECT_EQ(products_->KVLTable->RecordCount(), 1);
    ASSERT_TRUE(products_->FindKey(5));
    EXPECT_EQ(products_->GetString("Tuotenimi"), "Eka");
}

}  // namespace
}  // namespace paradoxtest
