// The code-table record family, the layer-4 stack with its shared registries
// and the readers by record id and by code.
#include <gtest/gtest.h>

#include "CodeTableTestSupport.h"
#include "common/Ckvl3virhe.h"
#include "data/CF4DBReadUnq.h"
#include "data/CF4Transaction.h"
#include "data/CKVL3Oblist.h"
#include "data/CS4Dao.h"
#include "data/CS4Table.h"
#include "data/CS4Transaction.h"
#include "data/DO3Kayttooikeus.h"
#include "data/DO3Lomkentta.h"
#include "data/DO3Materiaali.h"
#include "data/FO4Facade.h"
#include "data/QO4Lomkentta.h"
#include "data/TO4Alvkoodi.h"
#include "data/TO4Kayttaja.h"
#include "data/TO4Kptili.h"
#include "dbengine/components/TQDBTable.h"

namespace datatest {
namespace {

// Exercises code-table records, the shared registries and the readers by id and by code. Record
// behaviour is tried without a database; the remaining tests get a freshly created one from the
// fixture. Rows go in through a facade over the test's own table object or by plain SQL, and come
// back through static readers that work on the registries' shared tables. Those registries outlive
// a single test, so the fixture has to release them while its database still exists.
TEST(CodeRecords, TheFamilyOperationsKeepNullAsNoReference) {
    std::unique_ptr<DO3Maksehto> term;
    EXPECT_EQ(DO3Maksehto::IdOf(term.get()), 0);
    // SetIdOf takes the owning pointer itself, because a nonzero id on a null reference has to
    // create the object. With id 0 there is nothing to refer to, so nothing is created.
    DO3Maksehto::SetIdOf(term, 0);
    EXPECT_EQ(term, nullptr) << "id 0 leaves a null reference null";
    DO3Maksehto::SetIdOf(term, 5);
    ASSERT_NE(term, nullptr);
    term->MAKSEHTOTUNNUS = "K14";
    DO3Maksehto::SetIdOf(term, 0);
    ASSERT_NE(term, nullptr) << "an existing object only loses its id";
    EXPECT_EQ(term->MAKSEHTOTUNNUS, "K14");

    std::unique_ptr<DO3Valuutta> currency;
    EXPECT_EQ(DO3Valuutta::Ensure(currency, 1)->VALUUTTATUNNUS, "EUR");
    currency->VALUUTTATUNNUS = "SEK";
    currency->LASKUKURSSI = 11;
    // The SEK record with rate 11 is overwritten with the defaults of a new currency, not with
    // blanks: EUR and rate 1.0.
    DO3Valuutta::AssignFrom(currency, nullptr, 0);
    EXPECT_EQ(currency->VALUUTTATUNNUS, "EUR") << "a reset currency is the default one";
    EXPECT_EQ(currency->VALUUTTANIMI, "Euroopan Unioni");
    EXPECT_DOUBLE_EQ(currency->LASKUKURSSI, 1.0);
    EXPECT_DOUBLE_EQ(currency->TULLIKURSSI, 1.0);

    // Assign copies sub-objects into the target's own ones.
    auto code = CreateRecord<DO3Alvkoodi>();
    code->ALVTUNNUS = 2;
    DO3Kptili::SetIdOf(code->MyyntiTili, 3000);
    auto copy = CreateRecord<DO3Alvkoodi>();
    copy->Assign(code.get());
    ASSERT_NE(copy->MyyntiTili, nullptr);
    // Different addresses with the same id 3000 show a deep copy; each record owns its account
    // through its own unique pointer.
    EXPECT_NE(copy->MyyntiTili.get(), code->MyyntiTili.get());
    EXPECT_EQ(copy->MyyntiTili->RecordId, 3000);
    EXPECT_EQ(copy->ALVTUNNUS, 2);

    // An unrelated class gives only the base fields.
    auto title = CreateRecord<DO3Titteli>();
    title->TITTELINIMI = "Johtaja";
    title->TILA = 4;
    title->RecordId = 8;
    code->Assign(title.get());
    // TILA sits in the common base, so 4 crosses over from the title, while ALVTUNNUS keeps the 2
    // set earlier.
    EXPECT_EQ(code->TILA, 4);
    EXPECT_EQ(code->ALVTUNNUS, 2);

    // A null source clears the target instead of freeing it.
    auto source = CreateRecord<DO3Materiaali>();
    source->MATERIAALITUNNUS = "TERÄS";
    std::unique_ptr<DO3Materiaali> material;
    // release() gives up the test's ownership, so the target has to take the object over; nothing
    // here frees it afterwards.
    DO3Materiaali::AssignFrom(material, source.release(), 1);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->MATERIAALITUNNUS, "TERÄS");
    DO3Materiaali::AssignFrom(material, nullptr, 1);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->MATERIAALITUNNUS, "");

    std::unique_ptr<DO3Lomake> form;
    DO3Lomake::Ensure(form, 6);
    form->Clear();
    EXPECT_EQ(form->TULOSTE, 6) << "the print type survives Clear";
    // These defaults are not zero, so code that fills a new record with plain zeros would change
    // its meaning.
    EXPECT_EQ(CreateRecord<DO3Lomkentta>()->ARVO, 1);
    EXPECT_EQ(CreateRecord<DO3Kayttaja>()->Level, 2);
    auto rights = CreateRecord<DO3Kayttooikeus>();
    EXPECT_EQ(rights->AddLevel, 9);
    EXPECT_EQ(rights->DeleteLevel, 9);
}

// Each test gets its own company database and a sequence whose first id is 100. Tests that declare
// a table object of their own lose it at the end of the test body, before the fixture is torn
// down.
class CodeReaders : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tables are created in a child and finished before this process opens the database. A
        // failed ASSERT here also keeps the test body from running.
        ASSERT_TRUE(CreateFromDefinitions(company_, CodeTableDefinitions(), SetupseqTable(100, 1)));
        company_.Open();
    }
    // The destructor body runs before company_ is destroyed, so the shared tables go while their
    // database is still there.
    ~CodeReaders() override { ReleaseCodeTableRegistries(); }

    // Adds a currency through a list window's road; returns its id.
    int32_t AddCurrency(FO4Facade& facade, const std::string& code) {
        auto currency = CreateRecord<DO3Valuutta>();
        currency->VALUUTTATUNNUS = code;
        currency->VALUUTTANIMI = "Valuutta " + code;
        // EXPECT is needed because an ASSERT macro cannot be used in a function that returns a
        // value. RecordId was left unset, so Insert fills it from the sequence.
        EXPECT_EQ(facade.Insert(currency.get()), 0);
        return currency->RecordId;
    }

    // There is no null check, so pass only ids the registry knows; 2 and 75, for example, give
    // null.
    bool SharedTableOpen(int tableId) { return CS4Table::Instance().Get(tableId)->KVLTable->Active(); }

    TestCompanyDatabase company_;
};

TEST_F(CodeReaders, ASoftDeletedCodeIsFoundByIdOnlyAndTheViewHidesIt) {
    TDB3Valuutta table(&company_.Database(), 1);
    FO4Facade facade(0, &table, nullptr);
    const int32_t euro = AddCurrency(facade, "EUR");
    const int32_t krona = AddCurrency(facade, "SEK");
    EXPECT_EQ(euro, 100) << "a new record takes the next id";
    EXPECT_EQ(krona, 101);

    // SoftDelete takes no id: it works on the row the table stands on, so the row must be found
    // first. The row then carries its own id, 101, in TILA.
    ASSERT_TRUE(table.FindById(krona));
    ASSERT_EQ(facade.SoftDelete(), 0);
    EXPECT_EQ(company_.Value("SELECT TILA FROM VALUUTTA WHERE VALUUTTATUNNUS = 'SEK'"), krona);

    table.SetFilter("(TILA = 0)");
    std::unique_ptr<CKVL3Oblist> shown = table.ReadAll();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Count(), 1);
    // The filter belongs to this table object, which the last insert uses again.
    table.ClearFilter();

    // Reading by id ignores the deletion, and TILA 101 in the result tells the caller about it.
    // Reading the same row by its code gives null.
    std::unique_ptr<DO3Valuutta> byId = CF4DBReadKey::ReadValuutta(krona, 1);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->VALUUTTATUNNUS, "SEK");
    EXPECT_EQ(byId->TILA, krona);
    EXPECT_EQ(CF4DBReadUnq::ReadValuutta("SEK", 0), nullptr);

    std::unique_ptr<DO3Valuutta> byCode = CF4DBReadUnq::ReadValuutta("eur", 0);
    ASSERT_NE(byCode, nullptr) << "a code typed in lower case finds the upper-case one";
    EXPECT_EQ(byCode->RecordId, euro);
    EXPECT_EQ(CF4DBReadUnq::ReadValuutta("EU", 0), nullptr) << "no part of a code";
    EXPECT_FALSE(SharedTableOpen(74)) << "the reader closes the table";

    // The code of the deleted row can be taken anew.
    EXPECT_NE(AddCurrency(facade, "SEK"), 0);
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(CodeReaders, AMissingRowIsReportedOnlyWhenAsked) {
    EXPECT_EQ(CF4DBReadUnq::ReadKayttaja("ABC", 1), nullptr);
    ASSERT_EQ(company_.Messages().Messages().size(), 1u);
    EXPECT_EQ(company_.Messages().Last().Caption, kCaptionError);
    EXPECT_EQ(company_.Messages().Last().Text, "Käyttäjää ABCei löydy");

    auto user = CreateRecord<DO3Kayttaja>();
    // This overload returns the caller's record even when no row was found, so a null check says
    // nothing; ReadResult 1 is what tells of the miss.
    EXPECT_EQ(CF4DBReadUnq::ReadKayttaja("ABC", user.get(), 0), user.get());
    EXPECT_EQ(user->ReadResult, 1);

    // A miss by id is reported without the id, a miss by code with the code. For a form the text
    // names number 3 but not print type 6.
    EXPECT_EQ(CF4DBReadKey::ReadMaksehto(999, 1), nullptr);
    EXPECT_EQ(company_.Messages().Last().Text, "Maksuehtoa ei löydy");
    EXPECT_EQ(CF4DBReadUnq::ReadAlvkoodi(int16_t(7), 1), nullptr);
    EXPECT_EQ(company_.Messages().Last().Text, "Alvkoodia 7ei löydy");
    EXPECT_EQ(CF4DBReadUnq::ReadLomake(int16_t(6), int16_t(3), 1), nullptr);
    EXPECT_EQ(company_.Messages().Last().Text, "Lomaketta 3ei löydy");
    const size_t shown = company_.Messages().Messages().size();
    CF4DBReadUnq::ReadToimtapa("X", 0);
    CF4DBReadKey::ReadTitteli(5, 0);
    EXPECT_EQ(company_.Messages().Messages().size(), shown);
    // A lookup that finds nothing must close its shared table too.
    for (int id : {1, 9, 12, 14, 61, 64}) EXPECT_FALSE(SharedTableOpen(id)) << id;
}

TEST_F(CodeReaders, ReadersByCodeAndIdCompleteTheirSubObjects) {
    // Account 10 points to row 11 as its VAT account; row 11 has reference 0 and ends the chain.
    company_.Exec("INSERT INTO KPTILI VALUES (10, 2026, 3000, 1, 'Myynti', 11, 0, 0)");
    company_.Exec("INSERT INTO KPTILI VALUES (11, 2026, 2939, 1, 'Alv-velka', 0, 0, 0)");
    // The stored 2550 reads as 25.5, and the keys 10 and 11 lead to the sales and purchase
    // accounts above.
    company_.Exec("INSERT INTO ALVKOODI VALUES (1, 3, 'Yleinen', 'Alv', 2550, 0, 10, 11, 0, 0, 'S')");
    company_.Exec(
        "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, TILA) VALUES (7, 'MV', 'Virtanen', 0)");
    company_.Exec("INSERT INTO KAYTTAJA (HENKKUNTAID, LOGINTUNNUS, TILA, TASO) VALUES (7, 'MATTI', 0, 1)");
    company_.Exec("INSERT INTO LOMAKE VALUES (20, 6, 2, 'Tarjous', 1, 0, 0)");
    company_.Exec("INSERT INTO LOMKENTTA VALUES (1, 20, 1, 1, 10, 20, 'Nimi', 0)");
    company_.Exec("INSERT INTO LOMKENTTA VALUES (2, 20, 2, 1, 10, 30, 'Osoite', 0)");
    // This field belongs to form 21 and must stay out of the list for form 20.
    company_.Exec("INSERT INTO LOMKENTTA VALUES (3, 21, 1, 1, 10, 30, 'Muu', 0)");

    std::unique_ptr<DO3Alvkoodi> code = CF4DBReadUnq::ReadAlvkoodi(int16_t(3), 1);
    ASSERT_NE(code, nullptr);
    EXPECT_DOUBLE_EQ(code->ALVPROS, 25.5);
    ASSERT_NE(code->MyyntiTili, nullptr);
    EXPECT_EQ(code->MyyntiTili->TILINIMI, "Myynti") << "the VAT code reads its accounts";
    ASSERT_NE(code->OstoTili, nullptr);
    EXPECT_EQ(code->OstoTili->TILINO, 2939);

    std::unique_ptr<DO3Kptili> account = CF4DBReadUnq::ReadKptili(2026, 3000, 1);
    ASSERT_NE(account, nullptr);
    ASSERT_NE(account->AlvTili, nullptr);
    EXPECT_EQ(account->AlvTili->TILINIMI, "Alv-velka") << "the account reads its VAT account";
    // The same account number in another period is a miss, since the period is part of the key.
    EXPECT_EQ(CF4DBReadUnq::ReadKptili(2025, 3000, 0), nullptr);

    std::unique_ptr<DO3Kayttaja> user = CF4DBReadUnq::ReadKayttaja("matti", 1);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->Level, 1);
    ASSERT_NE(user->Henkilo, nullptr);
    EXPECT_EQ(user->Henkilo->SUKUNIMI, "Virtanen") << "the user reads its staff member";

    auto form = CreateRecord<DO3Lomake>(int16_t(6));
    CF4DBReadUnq::ReadLomake(int16_t(6), int16_t(2), form.get(), 1);
    EXPECT_EQ(form->ReadResult, 0);
    EXPECT_EQ(form->LOMAKENIMI, "Tarjous");
    EXPECT_TRUE(form->Valinta);

    // The registry hands out a base pointer; the list query exists on the table's own class, hence
    // the cast.
    auto* fields = dynamic_cast<QO4Lomkentta*>(CS4Dao::Instance().Get(13));
    ASSERT_NE(fields, nullptr);
    std::unique_ptr<CKVL3Oblist> list = fields->ListByLomake(20);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_FALSE(SharedTableOpen(13));
    EXPECT_TRUE(company_.MessageTexts().empty());
    // Reading sub-objects goes through further shared tables, such as 11 for the accounts, and
    // these have to be closed as well.
    for (int id : {1, 3, 9, 11, 12}) EXPECT_FALSE(SharedTableOpen(id)) << id;
}

TEST_F(CodeReaders, TheRegistriesShareOneObjectPerTable) {
    TO4Transaction* accounts = CS4Transaction::Instance().Get(11);
    ASSERT_NE(accounts, nullptr);
    EXPECT_NE(dynamic_cast<TO4Kptili*>(accounts), nullptr);
    // The DAO belongs to its own registry. A transaction that owned it would delete it a second
    // time.
    EXPECT_FALSE(accounts->OwnsDao());
    EXPECT_EQ(accounts->Dao(), CS4Dao::Instance().Get(11));
    EXPECT_EQ(accounts->Dao()->Table(), CS4Table::Instance().Get(11));
    EXPECT_TRUE(SharedTableOpen(11));
    EXPECT_EQ(CS4Transaction::Instance().Get(11), accounts);
    EXPECT_NE(dynamic_cast<TO4Alvkoodi*>(CS4Transaction::Instance().Get(1)), nullptr);
    EXPECT_NE(dynamic_cast<TO4Kayttaja*>(CS4Transaction::Instance().Get(9)), nullptr);
    // Ids without a code table give null from all three registries, so callers must be ready for
    // that.
    for (int id : {2, 75}) {
        EXPECT_EQ(CS4Table::Instance().Get(id), nullptr);
        EXPECT_EQ(CS4Dao::Instance().Get(id), nullptr);
        EXPECT_EQ(CS4Transaction::Instance().Get(id), nullptr);
    }

    TDB3Titteli titles(&company_.Database(), 0);
    for (int kind : {0, 2}) {
        std::unique_ptr<TO4Transaction> plain = CF4Transaction::Create(kind, &titles);
        // typeid demands exactly the base class, where dynamic_cast would also accept a derived
        // one. Over a caller's table the transaction owns its DAO, unlike the shared ones.
        EXPECT_EQ(typeid(*plain), typeid(TO4Transaction));
        EXPECT_TRUE(plain->OwnsDao());
    }
    // The kind alone picks the class: 4 gives the account transaction even over the title table.
    EXPECT_NE(dynamic_cast<TO4Kptili*>(CF4Transaction::Create(4, &titles).get()), nullptr);
}

TEST_F(CodeReaders, AWriteInsideAnOpenTransactionWritesNothing) {
    TDB3Titteli titles(&company_.Database(), 1);
    FO4Facade facade(0, &titles, nullptr);
    auto title = CreateRecord<DO3Titteli>();
    title->RecordId = 5;
    title->TITTELINIMI = "Myyjä";
    ASSERT_TRUE(company_.Database().StartTransaction());
    // The insert needs a transaction of its own, so it refuses with 1 while another is open.
    EXPECT_EQ(facade.Insert(title.get()), 1);
    company_.Database().EndTransaction(0);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TITTELI"), 0);

    ASSERT_EQ(facade.Insert(title.get()), 0);
    EXPECT_EQ(title->RecordId, 5) << "an id given is kept";
    ASSERT_TRUE(titles.FindById(5));
    std::unique_ptr<DA3QuorvObj> read = facade.ReadForUpdate();
    ASSERT_NE(read, nullptr);
    dynamic_cast<DO3Titteli&>(*read).TITTELINIMI = "Johtaja";
    ASSERT_EQ(facade.Update(read.get(), false), 0);
    EXPECT_EQ(CF4DBReadUnq::ReadTitteli("JOHTAJA", 0)->RecordId, 5);

    // A duplicate fails in the write, is rolled back, and the table says why.
    auto twin = CreateRecord<DO3Titteli>();
    // The comparison ignores case, so this collides with the stored "Johtaja".
    twin->TITTELINIMI = "johtaja";
    EXPECT_EQ(facade.Insert(twin.get()), 1);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Titteli on jo olemassa !!!"});
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TITTELI"), 1);
    // The failed insert must end its transaction; one left open would make the next write refuse,
    // as at the start of this test.
    EXPECT_FALSE(company_.Database().InTransaction());
}

}  // namespace
}  // namespace datatest
