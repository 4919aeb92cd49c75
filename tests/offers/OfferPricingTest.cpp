// Pricing a product row of an offer: price levels, agreed prices, price codes,
// recycling fees and the VAT code of a foreign sale.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/Ckvl4struc.h"
#include "data/DO3Kiermaksu.h"
#include "data/TDB3Kiermaksu.h"
#include "data/TDB3Tarjous.h"
#include "offers/CBUS3Tarjous.h"
#include "paradox/TDB1AAsiahint.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "support/NewCompany.h"

namespace {

constexpr int32_t kCustomerId = 70;
// Differs from the TuoteID 1 that FillProduct sets, so a case with product 1 finds no agreed price
// and keeps the list price.
constexpr int32_t kAgreedProductId = 2;

// Open throws when the table cannot be opened, and only then is the table created and opened a
// second time. An exception from that second Open reaches the caller. A failed ASSERT here leaves
// just this helper, so SetUp would carry on after it.
void EnsureTable(TKVL1AFRTable& table) {
    try {
        table.Open();
    } catch (const std::exception&) {
        ASSERT_EQ(table.CreateTable(), 0);
        table.Open();
    }
}

// Gives each test a new company holding one product group, one agreed price and one recycling fee,
// plus an offer with a single empty row. The tests put a product on the current row through
// SetRowProduct and read the result back with Row().
class OfferPricing : public ::testing::Test {
  protected:
    void SetUp() override {
        // The three settings are globals shared by all tests in the process, so they are saved
        // before anything that can fail. TearDown runs even after a failed SetUp and puts them
        // back.
        savedFeeSetting_ = RecyclingFeeInSalesPrice;
        savedHide_ = HideDiscount;
        savedNotify_ = AutoNotifyContractPrice;
        HideDiscount = false;
        AutoNotifyContractPrice = false;
        TDB1ATuoteryhma groups(nullptr, false);
        EnsureTable(groups);
        COB1Tuoteryhma group;
        // The index must equal the Ryhmaindex in FillProduct, since the row takes its group and
        // VAT code from there. Alvkoodi 1 is the code the test expects on a domestic sale.
        group.Ryhmaindex = "TYO";
        group.Ryhma = "TYO";
        group.Alvkoodi = 1;
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
        TDB1AAsiahint prices(nullptr, false);
        EnsureTable(prices);
        COB1Asiahint agreed;
        agreed.AsiakasID = kCustomerId;
        agreed.TuoteID = kAgreedProductId;
        agreed.Hinta = 77;
        agreed.Alennus = 2.5;
        // SEK lets the cases tell two paths apart: an offer in SEK takes 77 as it is even at rate
        // 3, while a USD offer at rate 2 gets 77 * 2 = 154.
        agreed.Valkoodi = "SEK";
        ASSERT_EQ(prices.AppendFromObject(&agreed), 0);
        TDB3Kiermaksu fees(&company_.Database(), 1);
        auto fee = CreateRecord<DO3Kiermaksu>();
        // The cases refer to this fee by its code 5; the fee itself is 2.
        fee->KIERMAKSUTUNNUS = 5;
        fee->KIERMAKSU = 2;
        ASSERT_EQ(fees.Insert(fee.get()), 0);

        table_ = std::make_unique<TDB3Tarjous>(&company_.Database(), 1);
        business_ = std::make_unique<CBUS3Tarjous>(table_.get());
        business_->Offer()->Clear();
        // SetRowProduct fills the current row, so there has to be one before a test starts.
        business_->Offer()->InsertRow();
    }
    void TearDown() override {
        RecyclingFeeInSalesPrice = savedFeeSetting_;
        HideDiscount = savedHide_;
        AutoNotifyContractPrice = savedNotify_;
    }

    static void FillProduct(COB1Tuotteet& product) {
        product.TuoteID = 1;
        product.Ryhmaindex = "TYO";
        product.Tuotenumero = "T1";
        product.Tuotenimi = "Tuote";
        product.Yksikko = "kpl";
        // The average cost differs from the purchase price of 35, so KATEHINTA shows which of the
        // two was used.
        product.Keskihinta = 40;
        product.Ostohinta = 35;
        // Each price is read together with the code at the same index. Level 1 is a 20 % margin of
        // the selling price, 40 / (1 - 0.20) = 50, not a markup, which would give 48. Level 2
        // leaves the base price 100 and puts 10 in the discount. Levels 0, 4 and 5 have a blank
        // code and are plain prices.
        const double prices[6] = {100, 20, 10, 5, 90, 60};
        const char* codes[6] = {" ", "+", "-", "%", " ", " "};
        for (int i = 0; i < 6; ++i) {
            product.Hinta[i] = prices[i];
            product.Koodi[i] = codes[i];
        }
    }

    // There must be a current row, as the pointer is used unchecked. The reference is dead once
    // Rows is cleared, so fetch it again after each rebuild.
    DO3Myyntirivi& Row() { return *static_cast<DO3Myyntirivi*>(business_->Offer()->CurrentRow()); }

    // Declared first and so destroyed last: table_ works on this database, and business_ on
    // table_.
    testsupport::NewCompany company_;
    std::unique_ptr<TDB3Tarjous> table_;
    std::unique_ptr<CBUS3Tarjous> business_;
    bool savedFeeSetting_ = false, savedHide_ = false, savedNotify_ = false;
};

TEST_F(OfferPricing, PriceLevelsCodesAgreedPricesAndRecyclingFees) {
    struct Case {
        const char* what;
        int level;
        int16_t priceGroup;
        bool agreedPrices;
        int32_t productId;
        const char* currency;
        double rate;
        int16_t salesType;
        int16_t feeCode;
        bool feeInPrice;
        double expected;  // without VAT; prices with VAT add it
        bool expectedAddsVat;
        std::string discount;
    };
    // Level 99 stands for the customer's price group, held within 0 to 5: group 7 gives level 5
    // and 60, group -1 gives level 0 and 100. The fee follows the rate too, (100 + 2) * 2 = 204. A
    // foreign sale loses the fee only when the setting says it is already inside the price, 100 -
    // 2 = 98.
    const Case cases[] = {
        {"level 0", 0, 0, false, 1, "EUR", 1, 0, 0, false, 100, false, ""},
        {"level 99 with group 7 uses level 5", 99, 7, false, 1, "EUR", 1, 0, 0, false, 60, false, ""},
        {"level 99 with a negative group uses level 0", 99, -1, false, 1, "EUR", 1, 0, 0, false, 100, false,
         ""},
        {"+ adds a margin on the cost", 1, 0, false, 1, "EUR", 1, 0, 0, false, 50, true, ""},
        {"- takes the base price and the discount", 2, 0, false, 1, "EUR", 1, 0, 0, false, 100, false,
         "10.00"},
        {"% gives nothing", 3, 0, false, 1, "EUR", 1, 0, 0, false, 0, false, ""},
        {"agreed price in another currency", 0, 0, true, 2, "USD", 2, 0, 0, false, 154, false, "2.5"},
        {"agreed price in the offer's currency", 0, 0, true, 2, "SEK", 3, 0, 0, false, 77, false, "2.5"},
        {"no agreed price for this product", 0, 0, true, 1, "EUR", 1, 0, 0, false, 100, false, ""},
        {"fee added to a domestic price", 0, 0, false, 1, "EUR", 1, 0, 5, true, 102, false, ""},
        {"fee in another currency", 0, 0, false, 1, "USD", 2, 0, 5, true, 204, false, ""},
        {"fee taken out of a foreign price", 0, 0, false, 1, "EUR", 1, 1, 5, false, 98, false, ""},
        {"fee kept for a foreign sale when added to prices", 0, 0, false, 1, "EUR", 1, 1, 5, true, 100, false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DO3Tarjous& offer = *business_->Offer();
        auto customer = CreateRecord<DO3Asiakas>();
        customer->RecordId = kCustomerId;
        customer->HINTARYHMA = c.priceGroup;
        customer->Asiakashinnat = c.agreedPrices;
        offer.Asiakas = std::move(customer);
        auto currency = CreateRecord<DO3Valuutta>();
        currency->VALUUTTATUNNUS = c.currency;
        currency->LASKUKURSSI = c.rate;
        // Customer, currency, sales type and fee setting all have to be in place before
        // SetRowProduct, which prices the row from them.
        business_->SetValuutta(std::move(currency));
        offer.MYYNTYYPPI = c.salesType;
        RecyclingFeeInSalesPrice = c.feeInPrice;
        offer.Rows.clear();
        // The same offer serves every case, so the index goes back to the start along with the
        // cleared rows before a new one is inserted.
        offer.CurrentIndex = 0;
        offer.InsertRow();
        COB1Tuotteet product;
        FillProduct(product);
        product.TuoteID = c.productId;
        product.Kiermaksutunnus = c.feeCode;
        business_->SetRowProduct(product, c.level);

        DO3Myyntirivi& row = Row();
        // Stops the test here if no VAT code was set, because the lines below dereference it.
        ASSERT_TRUE(row.Alvkoodi);
        // A foreign sale gets code 3 in place of the group's own code 1.
        EXPECT_EQ(row.Alvkoodi->ALVTUNNUS, c.salesType != 0 ? 3 : 1);
        const bool withVat = row.Alvkoodi->ALVSISPROS > 0.005;
        double expected = c.expected;
        if (c.expectedAddsVat && withVat) expected *= (100 + row.Alvkoodi->ALVPROS) / 100;
        // The expected price less the list price leaves the fee in the offer's currency, 204 - 200
        // = 4. VAT is added to that part alone; at a rate of 24 it would be 0.96.
        if (c.feeCode && c.feeInPrice && c.salesType == 0 && withVat)
            expected += (c.expected - 100 * c.rate) * row.Alvkoodi->ALVPROS / 100;
        EXPECT_NEAR(row.HINTA, expected, 1e-9);
        EXPECT_EQ(row.ALENNUS, c.discount);
        EXPECT_EQ(row.TUOTETUNNUS, "T1");
        EXPECT_EQ(row.KATEHINTA, 40);
        // A row without a group compares as an empty text, so the check fails instead of crashing.
        EXPECT_EQ(row.Tuoteryhma ? row.Tuoteryhma->RyhmaTunnus : "", "TYO");
        // The row keeps the fee as stored, 2, even when the offer's rate is 2 and the price rose
        // by 4.
        EXPECT_EQ(row.KIERMAKSU, c.feeCode && c.feeInPrice && c.salesType == 0 ? 2 : 0);
    }
}

TEST_F(OfferPricing, CostFallsBackToThePurchasePriceAndAMissingGroupChangesNothing) {
    COB1Tuotteet product;
    FillProduct(product);
    // Less than half a cent counts as no average cost, so the purchase price 35 is used.
    product.Keskihinta = 0.004;
    business_->SetRowProduct(product, 0);
    EXPECT_EQ(Row().KATEHINTA, 35);
    EXPECT_TRUE(business_->ProductChanged);
    business_->SetRowProduct(product, 0);
    EXPECT_FALSE(business_->ProductChanged) << "the row held this product already";

    business_->Offer()->InsertRow();
    // No such group is stored. ProductChanged was false after the call before, so the true below
    // comes from this call, while the new row stays empty.
    product.Ryhmaindex = "EIOLE";
    business_->SetRowProduct(product, 0);
    EXPECT_TRUE(business_->ProductChanged);
    EXPECT_TRUE(Row().TUOTETUNNUS.empty());
}

}  // namespace
