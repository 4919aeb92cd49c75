// Writing back only what changed in a product leaves the same record as
// writing the whole product.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ParadoxTestSupport.h"
#include "StockFixture.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/legacydb/TTable.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

// Each case writes two equal products in two ways, so the stock tables are made anew for the test
// after the base SetUp has set the alias.
class paradoxProductChanges : public ParadoxTest {
  protected:
    void SetUp() override {
        ParadoxTest::SetUp();
        MakeStockTables();
    }
};

// Gives most fields a value other than their empty one, so that a case which clears a field makes
// a real change. A failed assertion here ends this function but not the test that called it.
void AddFullProduct(int id) {
    TDB1ATuotteet products(nullptr, true);
    COB1Tuotteet p;
    p.TuoteID = id;
    p.Tuoteindex = p.Tuotenumero = "P" + std::to_string(id);
    p.Ryhmaindex = "G01";
    p.Tuotenimi = "Tuote";
    p.Yksikko = "kpl";
    p.Pyoristys = 0.05;
    p.Varastossa = 12;
    p.Varattu = 2;
    p.Keskihinta = 3.5;
    p.Ostohinta = 4;
    p.Toimitusaikapv = 7;
    p.Katepros = 30;
    p.Kollissakpl = 6;
    p.Resepti = 0;
    p.Tullinimike = "8471";
    for (int i = 0; i < 6; ++i) p.Hinta[i] = 10 + i;
    p.Koodi[2] = "-";
    p.Raja[1] = 5;
    p.Ostoteksti = true;
    p.Kiermaksutunnus = 3;
    ASSERT_EQ(products.AppendFromObject(&p), 0);
}

// Every stored field but the ones that tell the two products apart and the time stamp.
std::vector<std::string> StoredFields(int id) {
    // A new frame reads the row from the table, not from the state of the frame that wrote it.
    TDB1ATuotteet products(nullptr, true);
    EXPECT_TRUE(products.FindKey(id));
    std::vector<std::string> values;
    legacydb::TTable& table = *products.KVLTable;
    for (int i = 0; i < table.Fields().Count(); ++i) {
        const std::string name = table.Fields()[i]->FieldName();
        // The time stamp is left out because the two writes may fall in different seconds.
        if (name == "TuoteID" || name == "Tuoteindex" || name == "Tuotenumero" || name == "Viimmuutos")
            continue;
        // The field name goes into the text, so a failed comparison shows which field differs.
        values.push_back(name + "=" + table.Fields()[i]->AsString());
    }
    return values;
}

// The same change is applied to both products, so any difference comes from the way of writing.
// The long name is one byte over its field when its last letter takes two bytes, which tests that
// both ways cut it alike.
TEST_F(paradoxProductChanges, OnlyTheChangedFieldsWrittenGiveTheRecordOfAWholeWrite) {
    struct Case {
        const char* what;
        std::function<void(COB1Tuotteet&)> change;
    } cases[] = {
        {"nothing", [](COB1Tuotteet&) {}},
        {"price 1 and 6", [](COB1Tuotteet& p) { p.Hinta[0] = 11.95, p.Hinta[5] = 0; }},
        {"average price moves the stock value", [](COB1Tuotteet& p) { p.Keskihinta = 0; }},
        {"stock", [](COB1Tuotteet& p) { p.Varastossa = -4; }},
        {"reserved below 0 is stored as 0", [](COB1Tuotteet& p) { p.Varattu = -1; }},
        {"a code given and one emptied", [](COB1Tuotteet& p) { p.Koodi[0] = "+", p.Koodi[2].clear(); }},
        {"a name longer than its field",
         [](COB1Tuotteet& p) { p.Tuotenimi = std::string(ProductNameLength - 1, 'x') + "ä"; }},
        {"group, unit and customs code", [](COB1Tuotteet& p) { p.Ryhmaindex = "G02", p.Yksikko.clear(); }},
        {"whole numbers", [](COB1Tuotteet& p) { p.Toimitusaikapv = 0, p.Kollissakpl = 12, p.ABCluokka = 2; }},
        {"flags and the fee code",
         [](COB1Tuotteet& p) { p.Ostoteksti = false, p.Lippu8 = true, p.Kiermaksutunnus = -2; }},
    };
    int id = 0;
    for (const Case& c : cases) {
        // Each case takes two new numbers, 1 and 2, then 3 and 4, so no case sees rows changed by
        // an earlier one.
        const int partial = ++id, whole = ++id;
        AddFullProduct(partial);
        AddFullProduct(whole);
        {
            TDB1ATuotteet products(nullptr, true);
            ASSERT_TRUE(products.FindKey(partial));
            // The row is put in edit state before it is read, and the changes are then written
            // into that same edit.
            products.KVLTable->Edit();
            COB1Tuotteet product;
            products.RecordToObject(&product);
            // This copy has to be taken before the change: UpdateChangesFromObject compares the
            // two objects to find the fields to write.
            const COB1Tuotteet read(&product);
            c.change(product);
            ASSERT_EQ(products.UpdateChangesFromObject(read, product), 0) << c.what;
        }
        {
            TDB1ATuotteet products(nullptr, true);
            ASSERT_TRUE(products.FindKey(whole));
            COB1Tuotteet product;
            products.RecordToObject(&product);
            c.change(product);
            // The whole object is written here without a separate Edit call and without the values
            // read earlier.
            ASSERT_EQ(products.UpdateFromObject(&product, true), 0) << c.what;
        }
        EXPECT_EQ(StoredFields(partial), StoredFields(whole)) << c.what;
    }
}

}  // namespace
}  // namespace paradoxtest
