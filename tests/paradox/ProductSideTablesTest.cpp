/*
 * Checks the tables that stand beside the products: groups, text lines and suppliers. Their rows
 * are written through frames or a data access object, with attention to the key of each table and
 * to the fields that live only in the object. The supplier list also needs a company database,
 * from which it takes names and departments, so the tests of the list open that first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ParadoxTestSupport.h"
#include "common/Ckvl4struc.h"
#include "data/CodeTableTestSupport.h"
#include "data/TDB3Sidosdet.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuottext.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

class paradoxProductSideTables : public ParadoxTest {
  protected:
    // The three tables are made after the base SetUp, which sets the alias that decides their
    // directory.
    void SetUp() override {
        ParadoxTest::SetUp();
        ASSERT_EQ(TDB1ATuoteryhma(nullptr, false).CreateTable(), 0);
        ASSERT_EQ(TDB1ATuottext(nullptr, false).CreateTable(), 0);
        ASSERT_EQ(TDB1ATuottoim(nullptr, false).CreateTable(), 0);
    }

    // The party details the supplier list takes its names from; their
    // messages go to the company's prompter from now on.
    void OpenCompany() {
        ASSERT_TRUE(datatest::CreateFromDefinitions(company_, {&TDB3Sidosdet::Definition()}));
        company_.Open();
    }

    datatest::TestCompanyDatabase company_;
};

// The write stamps the table's field with the current time but leaves the object alone, so the
// object still has 7 while the table has the seconds of now, give or take 5. FindGroup returns a
// null pointer for an unknown key, otherwise a new object for the caller to delete.
TEST_F(paradoxProductSideTables, GroupsAreFoundByKeyAndStampedOnEveryWrite) {
    CDAO1Tuoteryhma groups;
    auto* group = static_cast<COB1Tuoteryhma*>(groups.Object());
    group->Ryhmaindex = "A1";
    group->Ryhma = "A";
    group->Ryhmanimi = "Työkalut";
    group->Varastolaji = 2;
    group->Alvkoodi = 14;
    group->Provisio = 2.5;
    group->Viimmuutospaiva = 7;
    group->Ostoalvtili = 1571;
    ASSERT_EQ(groups.Save(true), 0);
    EXPECT_EQ(group->Viimmuutospaiva, 7) << "the object keeps its value";
    EXPECT_NEAR(groups.Table()->GetInt("Viimmuutospaiva"), CurrentUnixSeconds(), 5);

    EXPECT_EQ(CDAO1Tuoteryhma::FindGroup("ZZ"), nullptr);
    std::unique_ptr<COB1Tuoteryhma> found(CDAO1Tuoteryhma::FindGroup("A1"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Ryhmanimi, "Työkalut");
    EXPECT_EQ(found->Alvkoodi, 14);
    EXPECT_EQ(found->Ostoalvtili, 1571);

    // Read puts the row in edit state, without which Save(false) would return 1.
    ASSERT_EQ(groups.Read(), 0);
    group->Ryhmanimi = "Koneet";
    ASSERT_EQ(groups.Save(false), 0);
    std::unique_ptr<COB1Tuoteryhma> current(groups.ReadNew());
    EXPECT_EQ(current->Ryhmanimi, "Koneet");
    EXPECT_EQ(groups.Save(true), 1) << "a second A1";
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Tuoteryhmä on jo olemassa !!!"});
}

// A text line is unique by product, kind and line number. The line number stays at its starting 1
// here, so a new kind makes a new row and the third append is a duplicate. A supplier is unique by
// product and supplier number.
TEST_F(paradoxProductSideTables, TextLinesAndSuppliersAreUniquePerKey) {
    EXPECT_EQ(COB1Tuottext().RiviID, 1) << "a new line is line 1";
    TDB1ATuottext texts(nullptr, true);
    COB1Tuottext line;
    line.TuoteID = 5;
    line.LajiID = 1;
    line.Teksti = "Toimitetaan koottuna";
    ASSERT_EQ(texts.AppendFromObject(&line), 0);
    line.LajiID = 2;
    ASSERT_EQ(texts.AppendFromObject(&line), 0) << "another kind";
    EXPECT_EQ(texts.AppendFromObject(&line), 1);

    TDB1ATuottoim suppliers(nullptr, true);
    COB1Tuottoim supplier;
    supplier.TuoteID = 5;
    supplier.ToimittajaID = 900;
    supplier.Tuotenumero = "T-123";
    supplier.Hinta = 12.345;
    supplier.Kerroin = 1.5;
    supplier.Sija = 1;
    ASSERT_EQ(suppliers.AppendFromObject(&supplier), 0);
    EXPECT_EQ(suppliers.AppendFromObject(&supplier), 1);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Tuoteteksti on jo olemassa !!!",
                                                        "Tuotteen toimittaja on jo olemassa !!!"}));

    COB1Tuottoim read;
    // The names are filled in before the read to show that ReadCurrent does not clear what the
    // table does not store; the copy made from the object takes them along.
    read.Toimittaja = "Oy Toimittaja Ab";
    read.Osasto = "Myynti";
    // The values follow the order of the key fields, product first and then supplier.
    const vcl::Variant key[] = {vcl::Variant(int32_t(5)), vcl::Variant(int32_t(900))};
    ASSERT_TRUE(suppliers.LocateKey(key, 2));
    ASSERT_EQ(suppliers.ReadCurrent(&read), 0);
    EXPECT_EQ(read.Tuotenumero, "T-123");
    EXPECT_EQ(read.Sija, 1);
    EXPECT_EQ(read.Toimittaja, "Oy Toimittaja Ab") << "the name is not stored, so reading keeps it";
    COB1Tuottoim copy(&read);
    EXPECT_EQ(copy.Osasto, "Myynti");
}

// The setting gives the number of decimals in the price format: 3 gives 0.000, and 0 gives a plain
// # with no decimal part. The factor keeps its five decimals in each case.
TEST_F(paradoxProductSideTables, TheSupplierListShowsPricesWithThePurchaseDecimals) {
    OpenCompany();
    const int16_t saved = PurchasePriceDecimals;
    const std::pair<int16_t, const char*> cases[] = {{3, "0.000"}, {0, "#"}, {2, "0.00"}};
    for (auto [decimals, format] : cases) {
        // The global is set before the list is constructed, and each case builds a new list to
        // pick up the new value.
        PurchasePriceDecimals = decimals;
        TDV1ATuottoim list(nullptr, true);
        EXPECT_EQ(static_cast<vcl::TFloatField*>(list.KVLTable->FieldByName("Hinta"))->DisplayFormat, format);
        EXPECT_EQ(static_cast<vcl::TFloatField*>(list.KVLTable->FieldByName("Kerroin"))->DisplayFormat,
                  "0.00000");
        EXPECT_EQ(list.KVLTable->FieldByName("Tuotenumero")->Size(), ProductNumberLength);
    }
    PurchasePriceDecimals = saved;
}

TEST_F(paradoxProductSideTables, TheSupplierListShowsEachSuppliersNameAndDepartment) {
    OpenCompany();
    company_.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2) VALUES (900, 2, 'Oy Toimittaja Ab', "
        "'Myynti')");
    company_.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2) VALUES (901, 2, 'Tukku Äijälä', '')");
    {
        TDB1ATuottoim suppliers(nullptr, true);
        // Supplier 901 goes in before 900 to show that the list follows the key, and 902 has no
        // party details.
        const struct { int product, supplier; } rows[] = {{5, 901}, {5, 900}, {6, 902}};
        for (const auto& row : rows) {
            COB1Tuottoim supplier;
            supplier.TuoteID = row.product;
            supplier.ToimittajaID = row.supplier;
            ASSERT_EQ(suppliers.AppendFromObject(&supplier), 0);
        }
    }

    TDV1ATuottoim list(nullptr, true);
    struct Shown {
        int product, supplier;
        std::string name, department;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
    for (list.KVLTable->First(); !list.KVLTable->Eof(); list.KVLTable->Next())
        shown.push_back({list.GetInt("TuoteID"), list.GetInt("ToimittajaID"), list.GetString("Toimittaja"),
                         list.GetString("Osasto")});
    // Supplier 902 still gets its row, with both names empty, and the lookup that finds nothing
    // shows no message.
    const std::vector<Shown> expected = {
        {5, 900, "Oy Toimittaja Ab", "Myynti"}, {5, 901, "Tukku Äijälä", ""}, {6, 902, "", ""}};
    EXPECT_TRUE(shown == expected);
    EXPECT_TRUE(company_.MessageTexts().empty());

    // A supplier row read through the list still carries only its stored fields.
    list.KVLTable->First();
    // The list shows names for this row, yet ReadCurrent does not copy them into the object, whose
    // supplier name stays empty.
    COB1Tuottoim read;
    ASSERT_EQ(list.ReadCurrent(&read), 0);
    EXPECT_EQ(read.ToimittajaID, 900);
    EXPECT_EQ(read.Toimittaja, "");
}

}  // namespace
}  // namespace paradoxtest
