// The party tables through their modules: created from the modules' own
// definitions, rows written and read back with the conversions the tables
// make (address parts, group code, print type, name version, new address ids).
#include <gtest/gtest.h>

#include "PartyTestSupport.h"
#include "TableTestSupport.h"
#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Sidosnimi.h"
#include "data/CDAO3Sidososoite.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Sidoshenk.h"
#include "data/DO3Sidoslomake.h"
#include "data/DO3Sidosnimi.h"
#include "data/DO3Sidostarra.h"
#include "data/DO3Toimitta.h"
#include "dbengine/components/TQDBTable.h"

namespace datatest {
namespace {

// Each case gives a table name, its columns written as name, type and length, and its index names;
// an empty last list means that no index names are expected. A column or index changed in a
// module's definition has to change here too. Percentages such as LASKUAL1PROS are Smallint
// because the module stores hundredths. TITTELI is created together with these tables but has no
// case in this list.
std::vector<TableShape> PartyDefinitionCases() {
    return {
        {"ASIAKAS",
         {"SIDOSID Integer!",       "AAKKOSID String30!",    "ASIAKASNO Integer!",
          "MYYNTYYPPI Smallint",    "POSTINO Integer",       "POSTITOIMI String25",
          "SIDOSLAJIID Integer",    "MYYNPIIRIID Integer",   "HENKKUNTAID Integer",
          "VALINNAT Smallint",      "LISATEKSTI String30",   "RIVIALENNUS String5",
          "LASKUAL1PROS Smallint",  "LASKUAL2PROS Smallint", "HINTARYHMA Smallint",
          "KAUSILASKUTUS Smallint", "RIVIYHDIS Smallint",    "SIDOSLAJITUNNUS Smallint",
          "AKTIIVI Smallint",       "TILA Integer",          "TAPAHTUMA Integer",
          "TOIMTUNNISTE String35"},
         {"UNQ_ASIAKAS_NIMI", "UNQ_ASIAKAS_NO", "IDX_ASIAKAS_POSTINO"}},
        {"TOIMITTA",
         {"SIDOSID Integer!", "AAKKOSID String30!", "TOIMITTANO Integer!", "OSTOTYYPPI Smallint",
          "POSTINO Integer", "POSTITOIMI String25", "SIDOSLAJIID Integer", "VALINNAT Smallint",
          "HUOLITSIJAID Integer", "KULJLIIKEID Integer", "SIDOSLAJITUNNUS Smallint", "AKTIIVI Smallint",
          "TILA Integer", "TAPAHTUMA Integer"},
         {"UNQ_TOIMITTA_NIMI", "UNQ_TOIMITTA_NO", "IDX_TOIMITTA_POSTINO"}},
        {"SIDOSDET",
         {"SIDOSID Integer!",
          "SIDOSTYYPPI Smallint",
          "NIMI String30",
          "NIMI2 String30",
          "NIMI3 String30",
          "LAHIOSOITE String30",
          "POSTIOSOITE String30",
          "MAA String30",
          "VERSIO Integer",
          "POSTISIDOSOSOITEID Integer",
          "TOIMSIDOSOSOITEID Integer",
          "LASKUSIDOSID Integer",
          "PUHELIN String20",
          "FAKSI String20",
          "EMAIL String80",
          "WWWSIVU String80",
          "VATNUMERO String20",
          "SWIFT String34",
          "IBAN String34",
          "VAKIOVIITE String20",
          "SALDO Float",
          "LUOTTORAJA Float",
          "ALVKOODIID Integer",
          "MAKSEHTOID Integer",
          "TOIMEHTOID Integer",
          "TOIMTAPAID Integer",
          "VALUUTTAID Integer",
          "KPTILIID Integer",
          "TAPAHTUMA Integer",
          "MAAKOODI String2"},
         {}},
        {"SIDOSOSOITE",
         {"SIDOSOSOITEID Integer!", "LAHIOSOITE String30", "POSTIOSOITE String30", "MAA String30",
          "VERSIO Integer", "TAPAHTUMA Integer"},
         {}},
        {"SIDOSNIMI",
         {"SIDOSNIMIID Integer!", "SIDOSID Integer!", "VERSIO Integer!", "NIMI String30", "NIMI2 String30",
          "NIMI3 String30", "LAHIOSOITE String30", "POSTIOSOITE String30", "MAA String30",
          "TAPAHTUMA Integer"},
         {}},
        {"SIDOSHENK",
         {"SIDOSHENKID Integer!", "SIDOSTYYPPI Smallint!", "SIDOSID Integer!", "NIMI String30!",
          "PUHELIN String20", "MATKAPUH String20", "FAKSI String20", "EMAIL String80", "MERKKIPAIVA Date",
          "TITTELIID Integer", "VALINNAT Smallint", "TILA Integer", "TAPAHTUMA Integer"},
         {"UNQ_SIDOSHENK"}},
        {"SIDOSKOM", {"SIDOSID Integer!", "MUISTIO Memo", "TILA Integer", "TAPAHTUMA Integer"}, {}},
        {"SIDOSLAJI",
         {"SIDOSLAJIID Integer!", "SIDOSLAJITUNNUS Smallint!", "SIDOSLAJINIMI String30",
          "SIDOSTYYPPI Smallint!", "TILA Integer", "TAPAHTUMA Integer"},
         {"UNQ_SIDOSLAJI"}},
        {"SIDOSLOMAKE",
         {"SIDOSID Integer!", "TULOSTE Smallint!", "LOMAKEID Integer!", "TAPAHTUMA Integer"},
         {}},
        {"SIDOSTARRA",
         {"SIDOSTARRAID Integer!", "POSTLISTAID Integer!", "SIDOSID Integer!", "SIDOSHENKID Integer",
          "AAKKOSID String30!", "POSTINO Integer", "SIDOSTYYPPI Smallint", "TAPAHTUMA Integer"},
         {"UNQ_SIDOSTARRA", "SIDOSTARRA_AAKKOSID", "IDX_SIDOSTARRA_POSTINO"}},
        {"POSTLISTA",
         {"POSTLISTAID Integer!", "POSTLISTANIMI String30!", "TAPAHTUMA Integer"},
         {"UNQ_POSTLISTA"}},
    };
}

// The shapes are checked against the opened database, not against the definitions, so the path
// from definition to created table is covered. CreatePartyCompany has to succeed before Open is
// called.
TEST(PartyTableDefinitions, EachCreatedTableHasItsColumnsAndIndexNames) {
    TestCompanyDatabase company;
    ASSERT_TRUE(CreatePartyCompany(company));
    TKVL3Database& database = company.Open();
    ExpectTableShapes(database, PartyDefinitionCases());
}

// Gives every module constructor the same plain function signature, so that the instantiations can
// stand side by side in one case table. The second argument 0 leaves the table closed, which
// EachNamesItsTable checks; the tests that move rows pass 1.
template <class Module>
std::unique_ptr<TKVL3Table> UnopenedParty(TKVL3Database* database) {
    return std::make_unique<Module>(database, 0);
}

// Names, key fields and captions must be available from a module that has not opened its table, so
// no row is read here.
TEST(PartyTableModules, EachNamesItsTable) {
    TestCompanyDatabase company;
    ASSERT_TRUE(CreatePartyCompany(company));
    TKVL3Database& database = company.Open();
    struct Case {
        // A plain function pointer is enough, since the UnopenedParty instantiations carry no
        // state.
        std::unique_ptr<TKVL3Table> (*module)(TKVL3Database*);
        std::string id, key, table, caption;
    };
    // A key of several columns is one string joined by semicolons, such as SIDOSID;TULOSTE for the
    // form choices, whose id is the pair and not a number of its own.
    const Case cases[] = {
        {UnopenedParty<TDB3Asiakas>, "SIDOSID", "AAKKOSID", "ASIAKAS", "Asiakas"},
        {UnopenedParty<TDB3Toimitta>, "SIDOSID", "AAKKOSID", "TOIMITTA", "Toimittaja"},
        {UnopenedParty<TDB3Sidosdet>, "SIDOSID", "", "SIDOSDET", "Sidostieto"},
        {UnopenedParty<TDB3Sidoshenk>, "SIDOSHENKID", "NIMI", "SIDOSHENK", "Yhteyshenkilö"},
        {UnopenedParty<TDB3Sidoskom>, "SIDOSID", "", "SIDOSKOM", "Muistiota"},
        {UnopenedParty<TDB3Sidoslaji>, "SIDOSLAJIID", "SIDOSLAJITUNNUS;SIDOSTYYPPI", "SIDOSLAJI",
         "Asiakas/Toimittaja ryhmä"},
        {UnopenedParty<TDB3Sidoslomake>, "SIDOSID;TULOSTE", "", "SIDOSLOMAKE", "Sidoslomake"},
        {UnopenedParty<TDB3Sidosnimi>, "SIDOSNIMIID", "SIDOSID;VERSIO", "SIDOSNIMI", "Sidosnimi"},
        {UnopenedParty<TDB3Sidososoite>, "SIDOSOSOITEID", "", "SIDOSOSOITE", "Sidososoite"},
        {UnopenedParty<TDB3Sidostarra>, "SIDOSTARRAID", "POSTLISTAID;SIDOSID;SIDOSHENKID", "SIDOSTARRA",
         "Postitustarra"},
        {UnopenedParty<TDB3Postlista>, "POSTLISTAID", "POSTLISTANIMI", "POSTLISTA", "Postituslistat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The module lives for one pass of the loop only and borrows the database, which company
        // keeps open until the test ends.
        std::unique_ptr<TKVL3Table> module = c.module(&database);
        EXPECT_EQ(module->IdField(), c.id);
        EXPECT_EQ(module->KeyField(), c.key);
        EXPECT_EQ(module->TableName(), c.table);
        EXPECT_EQ(module->Caption(), c.caption);
        // Guards the meaning of the 0 passed by UnopenedParty: constructing a module must not open
        // its table as a side effect.
        EXPECT_FALSE(module->KVLTable->Active());
        EXPECT_NE(module->CreateObject(), nullptr);
    }
}

// Writes the object as a new row in a transaction of its own; the result of the insert.
int InsertPartyRow(TKVL3Table& module, DA3QuorvObj& object) {
    TKVL3Database& database = *module.Database();
    // 9 differs from both results the tests expect, 0 for a written row and 1 for a refused one,
    // so a transaction that can't start fails the caller's check either way.
    if (!database.StartTransaction()) return 9;
    const int result = module.Insert(&object);
    // The transaction is ended on failure too, with the insert's own result, so a refused row
    // leaves no open transaction behind for the next insert of the same test.
    database.EndTransaction(result);
    return result;
}

// One DO3Asiakas object fills two tables: the role module writes its ASIAKAS row and the details
// module its SIDOSDET row, both under id 42. Reading by id must join them into one object again.
// The SQL checks in between look at the stored form, and the later ones at the converted values,
// so an error made alike in writing and reading still shows.
TEST(PartyTables, CustomerRoleAndDetailsRowsKeepEveryField) {
    TestCompanyDatabase company;
    ASSERT_TRUE(CreatePartyCompany(company));
    TKVL3Database& database = company.Open();
    auto customer = CreateRecord<DO3Asiakas>();
    // The id is set by hand and becomes SIDOSID in both rows; it is what ties them together.
    customer->RecordId = 42;
    customer->AAKKOSID = "OYAB";
    customer->ASIAKASNO = 1001;
    customer->MYYNTYYPPI = 1;
    customer->SetNamesAndAddress("Oy Ab", "Myynti", "", "Katu 1", "00100 HELSINKI", "Suomi", "FI");
    customer->SetPostiosoite("00100 HELSINKI");
    // Ensure creates the group object if there is none yet and returns it, which is why the next
    // line can go straight through customer->Sidoslaji.
    DO3Sidoslaji::Ensure(customer->Sidoslaji)->RecordId = 5;
    customer->Sidoslaji->SIDOSLAJITUNNUS = 12;
    DO3Henkkunta::SetIdOf(customer->Myyja, 8);
    // Has more decimals than the column can hold: 12.346 becomes 1235 hundredths on writing and
    // 12.35 on reading. The 2.5 on the next line survives unchanged as 250.
    customer->LASKUAL1PROS = 12.346;
    customer->LASKUAL2PROS = 2.5;
    customer->RIVIALENNUS = "10+5";
    customer->HINTARYHMA = 3;
    customer->Factoring = true;
    customer->AKTIIVI = true;
    customer->TOIMTUNNISTE = "SELLER-1";
    customer->SALDO = 150.25;
    customer->IBAN = "003712345678";
    DO3Sidososoite::SetIdOf(customer->ToimOsoite, 77);
    DO3Maksehto::SetIdOf(customer->Maksehto, 3);

    TDB3Asiakas role(&database, 1);
    TDB3Sidosdet details(&database, 1);
    // Each insert runs in a transaction of its own, so the role row is already finished when the
    // details row is written.
    ASSERT_EQ(InsertPartyRow(role, *customer), 0);
    ASSERT_EQ(InsertPartyRow(details, *customer), 0);
    // The group code is copied from the group object into the customer row, next to the group id.
    EXPECT_EQ(company.Value("SELECT SIDOSLAJITUNNUS FROM ASIAKAS WHERE SIDOSID = 42"), 12);
    // The post number is stored as an integer, so the leading zeros of 00100 are lost in this
    // column; the full text is kept in POSTIOSOITE of the details row.
    EXPECT_EQ(company.Value("SELECT POSTINO FROM ASIAKAS WHERE SIDOSID = 42"), 100);
    EXPECT_EQ(company.Value("SELECT LASKUAL1PROS FROM ASIAKAS WHERE SIDOSID = 42"), 1235);
    // The sum is 772. The test itself sets only Factoring among the options, yet Pienlaskutuslisa
    // also reads back true below, so part of this value comes from the state a new record starts
    // with.
    EXPECT_EQ(company.Value("SELECT VALINNAT FROM ASIAKAS WHERE SIDOSID = 42"), 4 + 256 + 512);
    // The customer view starts with the filter AKTIIVI = 0, so a customer stored with 1, like this
    // one, is left out of that list.
    EXPECT_EQ(company.Value("SELECT AKTIIVI FROM ASIAKAS WHERE SIDOSID = 42"), 1);

    // No database is passed: the read goes to the company opened above. With true as second
    // argument a missing row also raises a message, as the name version test shows, hence the
    // check for no messages at the end.
    std::unique_ptr<DO3Asiakas> read = CDAO3Asiakas::ReadById(42, true);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->AAKKOSID, "OYAB");
    EXPECT_EQ(read->ASIAKASNO, 1001);
    EXPECT_EQ(read->MYYNTYYPPI, 1);
    EXPECT_EQ(read->NIMI, "Oy Ab");
    EXPECT_EQ(read->NIMI2, "Myynti");
    EXPECT_EQ(read->Osoite->LAHIOSOITE, "Katu 1");
    EXPECT_EQ(read->Osoite->POSTIOSOITE, "00100 HELSINKI");
    // Number and town come back as separate parts of the one line "00100 HELSINKI", here 100 and
    // HELSINKI.
    EXPECT_EQ(read->Osoite->POSTINO, 100);
    EXPECT_EQ(read->Osoite->POSTITOIMI, "HELSINKI");
    EXPECT_EQ(read->Osoite->MAA, "Suomi");
    EXPECT_EQ(read->Osoite->MAAKOODI, "FI");
    // The test never sets a version; a newly written party reads back as version 1.
    EXPECT_EQ(read->VERSIO, 1);
    EXPECT_EQ(DO3Sidoslaji::IdOf(read->Sidoslaji.get()), 5);
    // 12 was written, as the SQL check above proves, but the read fills in only the group's id.
    // Code that needs the group code of a customer read this way can't take it from this object.
    EXPECT_EQ(DO3Sidoslaji::CodeOf(read->Sidoslaji.get()), 0) << "the code column is not read";
    EXPECT_EQ(DO3Henkkunta::IdOf(read->Myyja.get()), 8);
    // A reference that was never set comes back as a null pointer, so callers must test it or go
    // through IdOf.
    EXPECT_EQ(read->Myynpiiri, nullptr);
    EXPECT_DOUBLE_EQ(read->LASKUAL1PROS, 12.35);
    EXPECT_DOUBLE_EQ(read->LASKUAL2PROS, 2.5);
    EXPECT_EQ(read->RIVIALENNUS, "10+5");
    EXPECT_EQ(read->HINTARYHMA, 3);
    EXPECT_TRUE(read->Factoring);
    EXPECT_TRUE(read->Pienlaskutuslisa);
    EXPECT_TRUE(read->AKTIIVI);
    EXPECT_EQ(read->TOIMTUNNISTE, "SELLER-1");
    EXPECT_DOUBLE_EQ(read->SALDO, 150.25);
    EXPECT_EQ(read->IBAN, "003712345678");
    EXPECT_EQ(DO3Sidososoite::IdOf(read->ToimOsoite.get()), 77);
    EXPECT_EQ(DO3Maksehto::IdOf(read->Maksehto.get()), 3);
    // Compared through IdOf, so this says only that no currency id came back, not whether an
    // object exists.
    EXPECT_EQ(DO3Valuutta::IdOf(read->Valuutta.get()), 0);
    // The module stamps the row with the transaction number. No other transaction may run between
    // the last insert and this line, or the two numbers could differ.
    EXPECT_EQ(read->TAPAHTUMA, database.TransactionNumber());
    EXPECT_TRUE(company.MessageTexts().empty());
}

// Starts from a row with every flag bit set to prove that reading masks the ones a supplier
// doesn't use, then writes the same object back as a second supplier to check the columns.
TEST(PartyTables, SupplierKeepsOnlyItsFourFlagsAndItsForwarders) {
    TestCompanyDatabase company;
    ASSERT_TRUE(CreatePartyCompany(company));
    TKVL3Database& database = company.Open();
    // 0x7FFF is the largest int16_t, with all fifteen value bits set.
    company.Exec(SupplierRow(50, "TOIM", 7, int16_t(0x7FFF)));
    TDB3Toimitta module(&database, 1);
    ASSERT_TRUE(module.FindById(50));
    std::unique_ptr<DA3QuorvObj> read = module.ReadNew();
    // A cast to a reference throws if ReadNew returned another type, so the test fails here and
    // not on a null pointer later.
    auto& supplier = dynamic_cast<DO3Toimitta&>(*read);
    // Of 32767 only 1 + 2 + 16 + 32 = 51 remains.
    EXPECT_EQ(supplier.Valinnat(), 1 + 2 + 16 + 32);
    // TOIMITTA has no SIDOSTYYPPI column, so the 2 is supplied by the code that reads the
    // supplier.
    EXPECT_EQ(supplier.SIDOSTYYPPI, 2);
    DO3Sidosdet::SetIdOf(supplier.Huolitsija, 60);
    // Id, sort name and number all change before the insert, because row 50 still holds the old
    // ones and the table has unique indexes besides its key.
    supplier.RecordId = 51;
    supplier.AAKKOSID = "TOIM2";
    supplier.TOIMITTANO = 8;
    ASSERT_EQ(InsertPartyRow(module, supplier), 0);
    // The expected 51 is the flag sum, which happens to equal the record id in the condition.
    EXPECT_EQ(company.Value("SELECT VALINNAT FROM TOIMITTA WHERE SIDOSID = 51"), 51);
    EXPECT_EQ(company.Value("SELECT HUOLITSIJAID FROM TOIMITTA WHERE SIDOSID = 51"), 60);
    // The other forwarder was never set and is stored without an id, while the one given keeps its
    // 60.
    EXPECT_EQ(company.Value("SELECT KULJLIIKEID FROM TOIMITTA WHERE SIDOSID = 51"), 0);
}

// The module takes the id from the sequence itself when the record has none, and writes it back
// into the record. Both ways of calling must draw from the same sequence, hence 1000 and then
// 1001.
TEST(PartyTables, NewAddressTakesAFreshIdInsideOrOutsideATransaction) {
    TestCompanyDatabase company;
    ASSERT_TRUE(CreatePartyCompany(company));
    TKVL3Database& database = company.Open();
    TDB3Sidososoite module(&database, 1);
    auto address = CreateRecord<DO3Sidososoite>();
    address->SetAddress("Katu 1", "00100 HELSINKI", "Suomi", "FI");
    // Calls Insert directly, because InsertPartyRow would open a transaction around it.
    ASSERT_EQ(module.Insert(address.get()), 0);
    EXPECT_EQ(address->RecordId, 1000) << "outside a transaction: the next id, kept in the record";

    // An address with nothing filled in still gets a row and an id of its own.
    auto second = CreateRecord<DO3Sidososoite>();
    ASSERT_EQ(InsertPartyRow(module, *second), 0);
    EXPECT_EQ(second->RecordId, 1001) << "inside one: taken as part of it, never 0";
    EXPECT_EQ(company.Value("SELECT COUNT(*) FROM SIDOSOSOITE WHERE SIDOSOSOITEID = 0"), 0);

    std::unique_ptr<DO3Sidososoite> read = CDAO3Sidososoite::ReadById(1000, false);
    ASSERT_NE(read, nullptr);
    // SIDOSOSOITE has no columns for post number and town, so both are worked out from the
    // POSTIOSOITE text when the row is read.
    EXPECT_EQ(read->POSTINO, 100);
    EXPECT_EQ(read->POSTITOIMI, "HELSINKI");
}

TEST(PartyTables, AddressWithoutAnIdIsRefusedNotWrittenAsZero) {
    TestCompanyDatabase company;
    // No row for sequence 1: no id can be taken.
    ASSERT_TRUE(CreateFromDefinitions(company, PartyTableDefinitions(),
                                      {"CREATE TABLE SETUPSEQ (KENTTAID INTEGER, ARVO INTEGER, PRIMARY KEY "
                                       "(KENTTAID))",
                                       "INSERT INTO SETUPSEQ VALUES (2, 1)"}));
    // Opening succeeds without the sequence row; the lack shows only when an id is asked for.
    TKVL3Database& database = company.Open();
    TDB3Sidososoite module(&database, 1);
    auto address = CreateRecord<DO3Sidososoite>();
    address->SetAddress("Katu 1", "", "", "");
    // The failure comes back as result 1. The checks after it make sure that nothing is left over:
    // no id in the record, no row in the table and no open transaction.
    EXPECT_EQ(InsertPartyRow(module, *address), 1);
    EXPECT_EQ(address->RecordId, 0);
    EXPECT_EQ(company.Value("SELECT COUNT(*) FROM SIDOSOSOITE"), 0);
    EXPECT_FALSE(database.InTransaction());
}

TEST(PartyTables, NameVersionWithoutPartyIsItsOwnParty) {
    TestCompanyDatabase company;
    ASSERT_TRUE(CreatePartyCompany(company));
    TKVL3Database& database = company.Open();
    TDB3Sidosnimi module(&database, 1);
    auto version = CreateRecord<DO3Sidosnimi>();
    // The id is given in SIDOSNIMIID, not in RecordId; the insert must carry it over, which the
    // check on RecordId confirms. SIDOSID is left unset on purpose.
    version->SIDOSNIMIID = 300;
    version->SetNamesAndAddress("Oy Ab", "", "", "Katu 1", "00100 HELSINKI", "Suomi", "FI");
    ASSERT_EQ(InsertPartyRow(module, *version), 0);
    EXPECT_EQ(version->RecordId, 300);
    // With no party given, the version's own id 300 is stored as its party, which also satisfies
    // the pair SIDOSID;VERSIO used as the key field.
    EXPECT_EQ(company.Value("SELECT SIDOSID FROM SIDOSNIMI WHERE SIDOSNIMIID = 300"), 300);
    std::unique_ptr<DO3Sidosnimi> read = CDAO3Sidosnimi::ReadById(300, false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(DO3Sidosnimi::IdOf(read.get()), 300);
    EXPECT_EQ(read->VERSIO, 1);
    EXPECT_EQ(read->Osoite->POSTINO, 100);
    // Nothing has id 301, so the result is null and the message appears.
    EXPECT_EQ(CDAO3Sidosnimi::ReadById(301, true), nullptr);
    // Compares the whole list, so the successful read of 300 must not have added a message of its
    // own.
    EXPECT_EQ(company.MessageTexts(), std::vector<std::string>{"Nimeä ei löydy"});
}

// The same object is refused and then accepted with only TULOSTE changed, which shows that the
// missing print type was the sole reason. Form 9 need not exist, as these tables hold no forms.
TEST(PartyTables, PrintFormChoiceWithoutPrintTypeIsRefused) {
    TestCompanyDatabase company;
    ASSERT_TRUE(CreatePartyCompany(company));
    TKVL3Database& database = company.Open();
    TDB3Sidoslomake module(&database, 1);
    auto choice = CreateRecord<DO3Sidoslomake>();
    choice->RecordId = 42;
    choice->LOMAKEID = 9;
    EXPECT_EQ(InsertPartyRow(module, *choice), 1);
    EXPECT_EQ(company.Value("SELECT COUNT(*) FROM SIDOSLOMAKE"), 0);
    choice->TULOSTE = 2;
    EXPECT_EQ(InsertPartyRow(module, *choice), 0);
}

// One contact object is reused under changing ids. Row 10 is Matti of party 42, row 11 is first
// refused there and then accepted for party 43, and row 12 goes back to party 42 once row 10 is
// removed.
TEST(PartyTables, ContactsAreWrittenWithNoOptionsAndTheirDay) {
    TestCompanyDatabase company;
    ASSERT_TRUE(CreatePartyCompany(company));
    TKVL3Database& database = company.Open();
    TDB3Sidoshenk module(&database, 1);
    auto contact = CreateRecord<DO3Sidoshenk>();
    contact->RecordId = 10;
    contact->SIDOSID = 42;
    contact->SIDOSTYYPPI = 1;
    contact->NIMI = "Matti";
    contact->MERKKIPAIVA = 46000;
    DO3Titteli::SetIdOf(contact->Titteli, 4);
    ASSERT_EQ(InsertPartyRow(module, *contact), 0);
    contact->RecordId = 11;
    // A day of 0 means no day: it is stored as NULL and reads back as 0, while 46000 is kept as it
    // is.
    contact->MERKKIPAIVA = 0;
    ASSERT_EQ(InsertPartyRow(module, *contact), 1) << "same name, same party, both active";
    contact->SIDOSID = 43;
    // Id 11 can be used again because the refused insert left no row behind.
    ASSERT_EQ(InsertPartyRow(module, *contact), 0) << "same name in another party";
    // Only rows 10 and 11 exist at this point.
    EXPECT_EQ(company.Value("SELECT COUNT(*) FROM SIDOSHENK WHERE VALINNAT = 0"), 2);
    EXPECT_EQ(company.Value("SELECT COUNT(*) FROM SIDOSHENK WHERE MERKKIPAIVA IS NULL"), 1);
    ASSERT_TRUE(module.FindById(10));
    std::unique_ptr<DA3QuorvObj> read = module.ReadNew();
    EXPECT_EQ(dynamic_cast<DO3Sidoshenk&>(*read).MERKKIPAIVA, 46000);
    EXPECT_EQ(DO3Titteli::IdOf(dynamic_cast<DO3Sidoshenk&>(*read).Titteli.get()), 4);
    ASSERT_TRUE(module.FindById(11));
    read = module.ReadNew();
    EXPECT_EQ(dynamic_cast<DO3Sidoshenk&>(*read).MERKKIPAIVA, 0);

    // A soft-deleted contact keeps its name and frees it for a new one of the same party.
    company.Exec("UPDATE SIDOSHENK SET TILA = 10 WHERE SIDOSHENKID = 10");
    // The name is still Matti. Party 42 already has one in row 10, but that row's TILA is now 10,
    // so the unique index no longer sees the two as the same.
    contact->RecordId = 12;
    contact->SIDOSID = 42;
    EXPECT_EQ(InsertPartyRow(module, *contact), 0);
}

// A label points to a mailing list, a party and possibly a contact. The party's sort name, kind
// and post number are copied into the label row, so they can be read back without any SIDOSDET
// row, and none is created here.
TEST(PartyTables, LabelForThePartyItselfStoresNoContact) {
    TestCompanyDatabase company;
    ASSERT_TRUE(CreatePartyCompany(company));
    TKVL3Database& database = company.Open();
    TDB3Sidostarra module(&database, 1);
    auto label = CreateRecord<DO3Sidostarra>();
    label->RecordId = 1;
    DO3Postlista::SetIdOf(label->Postlista, 3);
    // The returned pointer is borrowed; the object belongs to label->Sidos.
    DO3Sidosdet* party = DO3Sidosdet::Ensure(label->Sidos);
    party->RecordId = 42;
    party->AAKKOSID = "OYAB";
    party->SIDOSTYYPPI = 1;
    party->SetPostiosoite("33100 TAMPERE");
    ASSERT_EQ(InsertPartyRow(module, *label), 0);
    // The missing contact is stored as 0. Unique indexes in most SQL databases let NULLs repeat,
    // so with a NULL here the second label below would not count as a duplicate.
    EXPECT_EQ(company.Value("SELECT SIDOSHENKID FROM SIDOSTARRA WHERE SIDOSTARRAID = 1"), 0);
    EXPECT_EQ(company.Value("SELECT POSTINO FROM SIDOSTARRA WHERE SIDOSTARRAID = 1"), 33100);
    // Only the label's id changes; list 3, party 42 and no contact stay the same and must collide.
    label->RecordId = 2;
    EXPECT_EQ(InsertPartyRow(module, *label), 1) << "one label per list, party and contact";

    ASSERT_TRUE(module.FindById(1));
    std::unique_ptr<DA3QuorvObj> read = module.ReadNew();
    auto& back = dynamic_cast<DO3Sidostarra&>(*read);
    // The stored 0 turns back into a null contact, not into a contact object with id 0.
    EXPECT_EQ(back.Henkilo, nullptr);
    ASSERT_NE(back.Sidos, nullptr);
    EXPECT_EQ(back.Sidos->RecordId, 42);
    EXPECT_EQ(back.Sidos->AAKKOSID, "OYAB");
    EXPECT_EQ(back.Sidos->Osoite->POSTINO, 33100);
    EXPECT_EQ(DO3Postlista::IdOf(back.Postlista.get()), 3);
}

}  // namespace
}  // namespace datatest
