/*
 * Stores, finds, lists and changes customer prices in Paradox tables, and checks what happens when
 * a write or a query is refused. The fixture keeps prices under a customer alias of their own and
 * products under the stock alias, and the list view brings the two together. Prices are written
 * through the table, the DAO or the view, then read back with FindPrice, which needs a customer id
 * and a product id, or from the view's KVLSelect. The aliases are global variables, so whatever a
 * test changes has to be put back before the next one runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ParadoxTestSupport.h"
#include "common/Ckvl4struc.h"
#include "paradox/TDB1AAsiahint.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

// Prices in a customer directory of their own, products in the stock directory.
class paradoxCustomerPrices : public ParadoxTest {
  protected:
    // The base runs first, because alias_ and root_ come from it. The customer alias is registered
    // and made current before the price table is created, so that the table lands in the customers
    // directory.
    void SetUp() override {
        ParadoxTest::SetUp();
        customerAlias_ = alias_ + "Asiakas";
        legacydb::TLegacyConfig::Instance().AddStandardAlias(customerAlias_, root_.File("customers"),
                                                             "PARADOX");
        // Kept so that TearDown can restore the global for the tests that follow.
        savedCustomerAlias_ = CustomerAlias;
        CustomerAlias = customerAlias_;
        // Local to SetUp, so this table object is gone before a test opens products through the
        // view.
        TDB1ATuotteet products(nullptr, false);
        ASSERT_EQ(products.CreateTable(), 0);
        products.Open();
        const std::tuple<int, const char*, const char*> rows[] = {
            {1, "TUOLI", "Tuoli"}, {2, "PÖYTÄ", "Pöytä"}, {3, "KAAPPI", "Kaappi"}};
        for (auto [id, number, name] : rows) {
            COB1Tuotteet p;
            p.TuoteID = id;
            p.Tuotenumero = number;
            p.Tuotenimi = name;
            p.Ryhmaindex = "HUON";
            ASSERT_EQ(products.AppendFromObject(&p), 0);
        }
        prices_ = Made<TDB1AAsiahint>();
        // The customer whose party id the prices are kept under.
        customer_ = CreateRecord<DO3Asiakas>();
        // Prices refer to RecordId, not to the customer number. The two values differ, so using
        // the wrong one would find no prices.
        customer_->RecordId = 70;
        customer_->ASIAKASNO = 1070;
    }

    // The price table is released while its alias is still current; the global goes back next, and
    // the base cleans up last.
    void TearDown() override {
        prices_.reset();
        CustomerAlias = savedCustomerAlias_;
        ParadoxTest::TearDown();
    }

    // A failed ASSERT in here leaves only this helper; the calling test carries on.
    void AddPrice(int customer, int product, double price, double discount = 0) {
        COB1Asiahint p;
        p.AsiakasID = customer;
        p.TuoteID = product;
        p.Hinta = price;
        p.Alennus = discount;
        ASSERT_EQ(prices_->AppendFromObject(&p), 0);
    }

    // Walks the view's own cursor to the end, so a test that needs a certain row has to locate it
    // afterwards.
    std::vector<std::string> Listed(TDV1AAsiahint& view) {
        std::vector<std::string> numbers;
        for (view.KVLSelect->First(); !view.KVLSelect->Eof(); view.KVLSelect->Next())
            numbers.push_back(view.KVLSelect->FieldByName("Tuotenumero")->AsString());
        return numbers;
    }

    std::string customerAlias_, savedCustomerAlias_;
    std::unique_ptr<TDB1AAsiahint> prices_;
    std::unique_ptr<DO3Asiakas> customer_;
};

TEST_F(paradoxCustomerPrices, ANewPriceIsInEurosAtRateOneWithVatCodeOne) {
    COB1Asiahint price;
    EXPECT_EQ(price.Alvkoodi, 1);
    EXPECT_EQ(price.Valkoodi, "EUR");
    EXPECT_EQ(price.Valkurssi, 1.0);
    price.Hinta = 5;
    price.Tuotenumero = "X";
    // Clear brings back the starting values instead of emptying everything: the price goes to 0,
    // but the currency is EUR again.
    price.Clear();
    EXPECT_EQ(price.Hinta, 0);
    EXPECT_EQ(price.Tuotenumero, "");
    EXPECT_EQ(price.Valkoodi, "EUR");
}

TEST_F(paradoxCustomerPrices, APriceIsStoredInTheCustomerDirectoryAndFoundWithEveryField) {
    COB1Asiahint price;
    price.AsiakasID = 70;
    price.TuoteID = 2;
    // 199.5, 12.5 and 11.25 are exact in binary, so they can be compared with plain equality after
    // the round trip.
    price.Hinta = 199.5;
    price.Alennus = 12.5;
    price.Alvkoodi = 4;
    price.Valkoodi = "SEK";
    price.Valkurssi = 11.25;
    // A value far from the present time, so the stamp written to the table cannot be mistaken for
    // it.
    price.Viimmuutos = 5;
    const int before = CurrentUnixSeconds();
    ASSERT_EQ(prices_->AppendFromObject(&price), 0);
    EXPECT_TRUE(std::filesystem::exists(root_.File("customers"))) << "the customer alias holds the table";

    // FindPrice hands over a new object that the caller has to delete.
    std::unique_ptr<COB1Asiahint> found(CDAO1Asiahint::FindPrice(70, 2));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->AsiakasID, 70);
    EXPECT_EQ(found->TuoteID, 2);
    EXPECT_EQ(found->Hinta, 199.5);
    EXPECT_EQ(found->Alennus, 12.5);
    EXPECT_EQ(found->Alvkoodi, 4);
    EXPECT_EQ(found->Valkoodi, "SEK");
    EXPECT_EQ(found->Valkurssi, 11.25);
    EXPECT_GE(found->Viimmuutos, before) << "every write stamps the time, whatever the object holds";
    EXPECT_LE(found->Viimmuutos, CurrentUnixSeconds());
    EXPECT_EQ(price.Viimmuutos, 5) << "the object keeps its own value";

    // Each miss has one half of the key right: the customer without that product, then the product
    // under another customer.
    EXPECT_EQ(CDAO1Asiahint::FindPrice(70, 3), nullptr);
    EXPECT_EQ(CDAO1Asiahint::FindPrice(71, 2), nullptr);
    EXPECT_TRUE(messages_.Messages().empty()) << "a miss shows nothing";
}

TEST_F(paradoxCustomerPrices, ASecondPriceForTheSameProductIsRefused) {
    AddPrice(70, 1, 10);
    COB1Asiahint again;
    again.AsiakasID = 70;
    again.TuoteID = 1;
    again.Hinta = 12;
    // The differing price does not matter; customer and product alone make it a duplicate. The
    // call gives 1, and the row already there keeps its price of 10.
    EXPECT_EQ(prices_->AppendFromObject(&again), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Asiakashinta on jo olemassa !!!"});
    EXPECT_EQ(prices_->KVLTable->RecordCount(), 1);
    std::unique_ptr<COB1Asiahint> kept(CDAO1Asiahint::FindPrice(70, 1));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Hinta, 10);
}

TEST_F(paradoxCustomerPrices, TheDaoReadsUnderLockAndSavesBack) {
    AddPrice(70, 1, 10);
    CDAO1Asiahint dao(nullptr);
    ASSERT_TRUE(dao.Table()->KVLTable->Active());
    // Read takes the record under the table's cursor, so the cursor is placed first.
    dao.Table()->KVLTable->First();
    ASSERT_EQ(dao.Read(), 0);
    // The object belongs to the DAO: it is changed in place for Save to write and is not deleted
    // here.
    auto* price = static_cast<COB1Asiahint*>(dao.Object());
    EXPECT_EQ(price->Hinta, 10);
    price->Hinta = 11;
    ASSERT_EQ(dao.Save(false), 0);
    std::unique_ptr<COB1Asiahint> found(CDAO1Asiahint::FindPrice(70, 1));
    EXPECT_EQ(found->Hinta, 11);
}

TEST_F(paradoxCustomerPrices, TheListShowsOneCustomersPricesOfExistingProductsByNumber) {
    AddPrice(70, 2, 20, 5);
    AddPrice(70, 3, 30);
    AddPrice(70, 9, 90);  // no such product
    AddPrice(71, 1, 15);
    TDV1AAsiahint view;
    view.Open();
    ASSERT_EQ(view.Requery(*customer_), 0);
    // Stored as 2 then 3, but listed by product number. Product 9 has no product row and customer
    // 71 is someone else, so neither appears.
    EXPECT_EQ(Listed(view), (std::vector<std::string>{"KAAPPI", "PÖYTÄ"}));
    // Mode 5 matches the beginning of the value and ignores case, so "pöy" finds "PÖYTÄ".
    ASSERT_TRUE(view.LocateInSelect("Tuotenumero", "pöy", 5));
    EXPECT_FALSE(view.LocateInSelect("Tuotenumero", "pöy", 0)) << "only mode 5 takes a beginning";
    EXPECT_EQ(view.KVLSelect->FieldByName("Ryhmaindex")->Size(), 4);
    EXPECT_EQ(view.KVLSelect->FieldByName("Alennus")->DisplayText(), "5,00");

    ASSERT_TRUE(view.LocateInSelect("Tuotenumero", "PÖYTÄ", 0));
    COB1Asiahint selected;
    // Fills the object from the current row; the name and the group come from the product, not
    // from the price.
    ASSERT_EQ(view.ReadSelected(&selected, 2), 0);
    EXPECT_EQ(selected.TuoteID, 2);
    EXPECT_EQ(selected.Hinta, 20);
    EXPECT_EQ(selected.Tuotenimi, "Pöytä");
    EXPECT_EQ(selected.Ryhmaindex, "HUON");
}

TEST_F(paradoxCustomerPrices, TheListAddsChangesAndDeletesPrices) {
    AddPrice(70, 2, 20);
    TDV1AAsiahint view;
    view.Open();
    ASSERT_EQ(view.Requery(*customer_), 0);

    COB1Asiahint chair;
    chair.AsiakasID = 70;
    chair.TuoteID = 1;
    chair.Hinta = 8;
    chair.Tuotenumero = "TUOLI";
    ASSERT_EQ(view.AddPrice(&chair, *customer_), 0);
    // The view shows the new price without another Requery, in its place by number.
    EXPECT_EQ(Listed(view), (std::vector<std::string>{"PÖYTÄ", "TUOLI"}));
    EXPECT_EQ(view.AddPrice(&chair, *customer_), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Asiakashinta on jo olemassa !!!"});

    chair.Hinta = 9;
    ASSERT_EQ(view.UpdatePrice(&chair, *customer_), 0);
    EXPECT_EQ(view.KVLSelect->FieldByName("Tuotenumero")->AsString(), "TUOLI")
        << "the list follows the price";
    EXPECT_EQ(view.KVLSelect->FieldByName("Hinta")->AsFloat(), 9);
    COB1Asiahint missing;
    missing.AsiakasID = 70;
    missing.TuoteID = 3;
    // Customer 70 has no price for product 3; a change does not create one but gives 1.
    EXPECT_EQ(view.UpdatePrice(&missing, *customer_), 1);

    // The cursor is on PÖYTÄ; the object names TUOLI: the row under the cursor goes.
    ASSERT_TRUE(view.LocateInSelect("Tuotenumero", "PÖYTÄ", 0));
    ASSERT_EQ(view.DeletePrice(&chair, *customer_), 0);
    EXPECT_EQ(Listed(view), std::vector<std::string>{"TUOLI"});
    EXPECT_EQ(CDAO1Asiahint::FindPrice(70, 2), nullptr);
}

TEST_F(paradoxCustomerPrices, AFailedChangeLeavesThePriceUnlocked) {
    AddPrice(70, 1, 10);
    TDV1AAsiahint view;
    view.Open();
    COB1Asiahint price;
    price.AsiakasID = 70;
    price.TuoteID = 1;
    price.Hinta = 99;
    price.Valkoodi = "\u2713";  // no Windows-1252 form: the write fails after the row was put in edit
    EXPECT_EQ(view.UpdatePrice(&price, *customer_), 1);
    // The failed write must also take the row out of edit, as a row left there would stay locked
    // for others.
    EXPECT_NE(view.KVLTable->State(), vcl::dsEdit);

    // A database object of its own stands for another workstation, so a lock left by the view
    // would block it.
    TKVL1Database other;
    TDB1AAsiahint second(&other, true);
    second.KVLTable->First();
    std::unique_ptr<DA3QuorvObj> read(second.EditToObject());
    ASSERT_NE(read, nullptr) << "another workstation can edit the price";
    // Still 10: nothing of the failed change, which carried 99, reached the table.
    EXPECT_EQ(static_cast<COB1Asiahint*>(read.get())->Hinta, 10);
    second.KVLTable->Cancel();
}

TEST_F(paradoxCustomerPrices, OnlyAPlainStockAliasNameReachesTheStatement) {
    // Letters, digits and underscore are accepted, down to a single character.
    for (const char* name : {"QrvVarastoDB", "Varasto_2", "x", "A1_b2"})
        EXPECT_TRUE(legacydb::TLegacyConfig::IsValidAliasName(name)) << name;
    // Among these are the empty name, blanks, quotes, separators, path signs, letters outside
    // ASCII and a lone first byte of a two-byte UTF-8 character.
    const char* refused[] = {"",         "Qrv Varasto", "a:b",  "x\"y",
                             "Varasto;", "Väri",        "a.DB", "a-b",
                             "a'b",      "a\nb",        "a/b",  "a\\b",
                             "QrvDB\" ", "(a)",         "a,b",  "x\" Tuotteet, \":Other:SECRET.DB",
                             "a\u20ACb", "a\u00A0b",    "\xC3"};
    // Gives the last query a row to show, so that its success is not just an empty list.
    AddPrice(70, 1, 10);
    const std::string saved = StockAlias;
    for (const char* name : refused) {
        EXPECT_FALSE(legacydb::TLegacyConfig::IsValidAliasName(name)) << name;
        StockAlias = name;
        // Clears the earlier messages, so the count of one below belongs to this name alone.
        messages_.Reset();
        TDV1AAsiahint view;
        EXPECT_EQ(view.Requery(*customer_), 1) << name;
        // The name is refused before the select is opened, so the view has no rows to show.
        EXPECT_FALSE(view.KVLSelect->Active()) << name;
        ASSERT_EQ(messages_.Messages().size(), 1u) << name;
        // rfind with position 0 can match only at the start, so this checks how the message
        // begins.
        EXPECT_EQ(messages_.Last().Text.rfind("Varaston aliaksen nimessä saa olla vain", 0), 0u) << name;
    }
    // Restored before the last query, which must work again, and for the tests that come after.
    StockAlias = saved;
    TDV1AAsiahint view;
    EXPECT_EQ(view.Requery(*customer_), 0);
    EXPECT_EQ(Listed(view), std::vector<std::string>{"TUOLI"});
}

}  // namespace
}  // namespace paradoxtest
