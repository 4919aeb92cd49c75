// The code tables through their modules: created from the modules' own
// definitions, every table written and read back, codes unique among active
// rows, the user's password kept only as a slow hash.
#include <gtest/gtest.h>

#include <cmath>

#include "CodeTableTestSupport.h"
#include "TableTestSupport.h"
#include "data/DO3Alvkoodi.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Kayttaja.h"
#include "data/DO3Kiermaksu.h"
#include "data/DO3Kptili.h"
#include "data/DO3Lomake.h"
#include "data/DO3Lomkentta.h"
#include "data/DO3Maksehto.h"
#include "data/DO3Myynpiiri.h"
#include "data/DO3Titteli.h"
#include "data/DO3Toimehto.h"
#include "data/DO3Toimtapa.h"
#include "data/DO3Valuutta.h"
#include "data/TDB3Numesarj.h"
#include "data/TDB3Setupasc.h"
#include "data/TDB3Setupint.h"

namespace datatest {
namespace {

// Checks the code-table modules against a company database: the tables they create, the names they
// report and the values that survive a write and a read. Shapes, names and round trips are lists
// of cases, each walked by one test, so a new code table needs an entry in each list. The data
// tests share a fixture that builds the tables and an id sequence. They write through a module's
// record object and look at the raw column where storage differs from the record, as with
// percentages, option bits and password hashes.
std::vector<TableShape> DefinitionCases() {
    return {
        {"VALUUTTA",
         {"VALUUTTAID Integer!", "VALUUTTATUNNUS String3!", "VALUUTTANIMI String25", "LASKUKURSSI Float",
          "OSTOKURSSI Float", "TULLIKURSSI Float", "TILA Integer", "TAPAHTUMA Integer"},
         {"UNQ_VALUUTTA", "IDX_VALUUTTA_TEXT"}},
        {"ALVKOODI",
         {"ALVKOODIID Integer!", "ALVTUNNUS Smallint!", "ALVKUVAUS String25", "ALVTEXT String25",
          "ALVPROS Smallint", "ALVSISPROS Smallint", "MYYNKPTILIID Integer", "OSTOKPTILIID Integer",
          "TILA Integer", "TAPAHTUMA Integer", "VATCODE String10"},
         {"UNQ_ALVKOODI", "IDX_ALVKOODI_TEXT"}},
        {"HENKKUNTA",
         {"HENKKUNTAID Integer!", "TUNNUS String12!", "SUKUNIMI String30!", "ETUNIMET String30",
          "LAHIOSOITE String30", "POSTITOIMI String30", "PUHELIN String20", "MATKAPUH String20",
          "FAKSI String20", "EMAIL String80", "PROVISIOPROS Smallint", "LASKENTATAPA Smallint",
          "SOTU String12", "VALINNAT Smallint", "TILA Integer", "TAPAHTUMA Integer"},
         {"UNQ_HENKKUNTA", "IDX_HENKKUNTA_NIMI"}},
        // LOGINTIETO holds a password hash and TASO the level.
        {"KAYTTAJA",
         {"HENKKUNTAID Integer!", "LOGINTUNNUS String12!", "LOGINTIETO String128", "VIIMLOGIN DateTime",
          "TILA Integer", "TAPAHTUMA Integer", "TASO Smallint"},
         {"UNQ_KAYTTAJA"}},
        {"KIERMAKSU",
         {"KIERMAKSUID Integer!", "KIERMAKSUTUNNUS Smallint!", "KIERMAKSUNIMI String30", "KIERMAKSU Float",
          "TILA Integer", "TAPAHTUMA Integer"},
         {"UNQ_KIERMAKSU", "IDX_KIERMAKSU_NIMI"}},
        {"KPTILI",
         {"KPTILIID Integer!", "KPKAUSIID Integer!", "TILINO Integer!", "TILIKOODI Smallint",
          "TILINIMI String30", "ALVKPTILIID Integer", "TILA Integer", "TAPAHTUMA Integer"},
         {"UNQ_KPTILI", "IDX_KPTILI_NIMI"}},
        {"LOMAKE",
         {"LOMAKEID Integer!", "TULOSTE Smallint!", "LOMAKENO Smallint!", "LOMAKENIMI String30",
          "VALINNAT Smallint", "TILA Integer", "TAPAHTUMA Integer"},
         {"UNQ_LOMAKE"}},
        {"LOMKENTTA",
         {"LOMKENTTAID Integer!", "LOMAKEID Integer!", "KENTTANO Smallint!", "ARVO Smallint",
          "VAAKA Smallint", "PYSTY Smallint", "TEKSTI String25", "TAPAHTUMA Integer"},
         {"UNQ_LOMKENTTA"}},
        {"MAKSEHTO",
         {"MAKSEHTOID Integer!", "MAKSEHTOTUNNUS String3!", "MAKSEHTOTEXT String25", "KASSAPAIVIA Smallint",
          "NETTOPAIVIA Smallint", "KASSAPROS Smallint", "TILA Integer", "TAPAHTUMA Integer"},
         {"UNQ_MAKSEHTO", "IDX_MAKSEHTO_TEXT"}},
        {"MYYNPIIRI",
         {"MYYNPIIRIID Integer!", "MYYNPIIRITUNNUS String12!", "MYYNPIIRINIMI String30", "TILA Integer",
          "TAPAHTUMA Integer"},
         {"UNQ_MYYNPIIRI", "IDX_MYYNPIIRI_NIMI"}},
        {"TITTELI",
         {"TITTELIID Integer!", "TITTELINIMI String30!", "TILA Integer", "TAPAHTUMA Integer"},
         {"UNQ_TITTELI"}},
        {"TOIMEHTO",
         {"TOIMEHTOID Integer!", "TOIMEHTOTUNNUS String3!", "TOIMEHTOTEXT String25", "TILA Integer",
          "TAPAHTUMA Integer"},
         {"UNQ_TOIMEHTO", "IDX_TOIMEHTO_TEXT"}},
        {"TOIMTAPA",
         {"TOIMTAPAID Integer!", "TOIMTAPATUNNUS String3!", "TOIMTAPATEXT String25", "VALINNAT Smallint",
          "TILA Integer", "TAPAHTUMA Integer"},
         {"UNQ_TOIMTAPA", "IDX_TOIMTAPA_TEXT"}},
        {"NUMESARJ",
         {"NUMESARJID Integer!", "SELITE String30", "LUKUARVO Integer", "MAXARVO Integer",
          "HALYTYSRAJA Integer", "TAPAHTUMA Integer"},
         {}},
        {"SETUPASC", {"KENTTAID Integer!", "ARVO String250", "TAPAHTUMA Integer"}, {}},
        {"SETUPINT", {"KENTTAID Integer!", "ARVO Integer", "TAPAHTUMA Integer"}, {}},
    };
}

TEST(CodeTableDefinitions, EachCreatedTableHasItsColumnsAndIndexNames) {
    TestCompanyDatabase company;
    std::vector<const TKVL3TableDef*> definitions = CodeTableDefinitions();
    // The common list lacks these three tables. With them there are 16 definitions, one for each
    // of the 16 shapes expected below.
    definitions.insert(definitions.end(), {&TDB3Numesarj::Definition(), &TDB3Setupasc::Definition(),
                                           &TDB3Setupint::Definition()});
    ASSERT_TRUE(CreateFromDefinitions(company, definitions));
    TKVL3Database& database = company.Open();
    ExpectTableShapes(database, DefinitionCases());
}

// Each instantiation is an ordinary function, so its address fits the function pointer in
// NamesCase. Flag 0 builds the module without opening its table, which therefore need not exist.
template <class Module>
std::unique_ptr<TKVL3Table> Unopened(TKVL3Database* database) {
    return std::make_unique<Module>(database, 0);
}

// The names one module is expected to report. A key of several fields is joined with semicolons,
// as in KPKAUSIID;TILINO, and is empty for a table that has no key besides its id.
struct NamesCase {
    std::unique_ptr<TKVL3Table> (*module)(TKVL3Database*);
    std::string id, key, table, caption;
    // False for the two setup tables, whose modules give null from CreateObject.
    bool makesRecords;
};

TEST(CodeTableModules, EachNamesItsTableAndOnlyFlagOneSetsTheNames) {
    TestCompanyDatabase company;
    // One table is enough: the listed modules stay closed, and just the currency module is opened
    // at the end.
    ASSERT_TRUE(CreateFromDefinitions(company, {&TDB3Valuutta::Definition()}));
    TKVL3Database& database = company.Open();
    const NamesCase cases[] = {
        {Unopened<TDB3Valuutta>, "VALUUTTAID", "VALUUTTATUNNUS", "VALUUTTA", "Valuutta", true},
        {Unopened<TDB3Alvkoodi>, "ALVKOODIID", "ALVTUNNUS", "ALVKOODI", "Alvkoodi", true},
        {Unopened<TDB3Henkkunta>, "HENKKUNTAID", "TUNNUS", "HENKKUNTA", "Henkilö", true},
        {Unopened<TDB3Kayttaja>, "HENKKUNTAID", "LOGINTUNNUS", "KAYTTAJA", "Käyttäja", true},
        {Unopened<TDB3Kiermaksu>, "KIERMAKSUID", "KIERMAKSUTUNNUS", "KIERMAKSU", "Kierrätysmaksu", true},
        {Unopened<TDB3Kptili>, "KPTILIID", "KPKAUSIID;TILINO", "KPTILI", "Kirjanpitotili", true},
        {Unopened<TDB3Lomake>, "LOMAKEID", "TULOSTE;LOMAKENO", "LOMAKE", "Tulostuslomake", true},
        {Unopened<TDB3Lomkentta>, "LOMKENTTAID", "LOMAKEID;KENTTANO", "LOMKENTTA", "Tulostuskentän määritys",
         true},
        {Unopened<TDB3Maksehto>, "MAKSEHTOID", "MAKSEHTOTUNNUS", "MAKSEHTO", "Maksuehto", true},
        {Unopened<TDB3Myynpiiri>, "MYYNPIIRIID", "MYYNPIIRITUNNUS", "MYYNPIIRI", "Myyntipiiri", true},
        {Unopened<TDB3Titteli>, "TITTELIID", "TITTELINIMI", "TITTELI", "Titteli", true},
        {Unopened<TDB3Toimehto>, "TOIMEHTOID", "TOIMEHTOTUNNUS", "TOIMEHTO", "Toimitusehto", true},
        {Unopened<TDB3Toimtapa>, "TOIMTAPAID", "TOIMTAPATUNNUS", "TOIMTAPA", "Toimitustapa", true},
        {Unopened<TDB3Numesarj>, "NUMESARJID", "", "NUMESARJ", "Numerosarja", true},
        {Unopened<TDB3Setupasc>, "KENTTAID", "", "SETUPASC", "Teksti määritys", false},
        {Unopened<TDB3Setupint>, "KENTTAID", "", "SETUPINT", "Numero määritys", false},
    };
    for (const NamesCase& c : cases) {
        SCOPED_TRACE(c.table);
        std::unique_ptr<TKVL3Table> module = c.module(&database);
        EXPECT_EQ(module->IdField(), c.id);
        EXPECT_EQ(module->KeyField(), c.key);
        EXPECT_EQ(module->TableName(), c.table);
        EXPECT_EQ(module->Caption(), c.caption);
        EXPECT_FALSE(module->KVLTable->Active()) << "open flag 0 leaves the table closed";
        // Both sides are bool, so this catches a missing record as well as an unexpected one.
        EXPECT_EQ(module->CreateObject() != nullptr, c.makesRecords);
        module->SetupNames(0);
        // The four names joined are empty only if each of them is, so one comparison shows that
        // flag 0 clears them all.
        EXPECT_EQ(module->IdField() + module->KeyField() + module->TableName() + module->Caption(), "");
    }
    // With flag 1 the constructor itself opens the table, which is why VALUUTTA had to be created.
    TDB3Valuutta opened(&database, 1);
    EXPECT_TRUE(opened.KVLTable->Active());
}

// One row per code table: a module on the database, a record to write and the
// checks of the record read back.
struct RoundTripCase {
    std::string table;
    // Builds a new module at each call. The round trip calls it twice, once to write and once to
    // read.
    std::function<std::unique_ptr<TKVL3Table>(TKVL3Database*)> module;
    // Takes the base type so that cases of different record classes fit one list; Fill and Check
    // wrap the typed lambdas.
    std::function<void(DA3QuorvObj&)> fill;
    std::function<void(const DA3QuorvObj&)> check;
};

// Pairs each module with values to write and the same values to expect. Where a record has a
// default that is not zero, the case uses another value, such as SEK for the EUR default or level
// 3 for 2, so a column left unwritten shows up.
std::vector<RoundTripCase> RoundTripCases() {
    return {
        {"VALUUTTA", ModuleOf<TDB3Valuutta>(), Fill<DO3Valuutta>([](DO3Valuutta& o) {
             o.VALUUTTATUNNUS = "SEK";
             o.VALUUTTANIMI = "Ruotsin kruunu";
             // Three different rates, so that two swapped columns would be noticed. They are exact
             // in binary, so the comparison does not hang on rounding.
             o.LASKUKURSSI = 11.5;
             o.OSTOKURSSI = 11.25;
             o.TULLIKURSSI = 11.75;
         }),
         Check<DO3Valuutta>([](const DO3Valuutta& o) {
             EXPECT_EQ(o.VALUUTTATUNNUS, "SEK");
             EXPECT_EQ(o.VALUUTTANIMI, "Ruotsin kruunu");
             EXPECT_DOUBLE_EQ(o.LASKUKURSSI, 11.5);
             EXPECT_DOUBLE_EQ(o.OSTOKURSSI, 11.25);
             EXPECT_DOUBLE_EQ(o.TULLIKURSSI, 11.75);
         })},
        {"ALVKOODI", ModuleOf<TDB3Alvkoodi>(), Fill<DO3Alvkoodi>([](DO3Alvkoodi& o) {
             o.ALVTUNNUS = 3;
             o.ALVKUVAUS = "Yleinen";
             o.ALVTEXT = "Alv 25,5 %";
             o.ALVPROS = 25.5;
             o.ALVSISPROS = 0;
             o.VATCODE = "S";
             // Only the id of the account is kept in the row, and no account 3001 has to exist.
             // The purchase account is left unset to cover the empty reference.
             DO3Kptili::SetIdOf(o.MyyntiTili, 3001);
         }),
         Check<DO3Alvkoodi>([](const DO3Alvkoodi& o) {
             EXPECT_EQ(o.ALVTUNNUS, 3);
             EXPECT_EQ(o.ALVKUVAUS, "Yleinen");
             EXPECT_EQ(o.ALVTEXT, "Alv 25,5 %");
             EXPECT_DOUBLE_EQ(o.ALVPROS, 25.5);
             EXPECT_DOUBLE_EQ(o.ALVSISPROS, 0);
             EXPECT_EQ(o.VATCODE, "S");
             EXPECT_EQ(DO3Kptili::IdOf(o.MyyntiTili.get()), 3001);
             EXPECT_EQ(o.OstoTili, nullptr) << "key 0 stays no reference";
         })},
        {"HENKKUNTA", ModuleOf<TDB3Henkkunta>(), Fill<DO3Henkkunta>([](DO3Henkkunta& o) {
             o.TUNNUS = "MV";
             o.SUKUNIMI = "Virtanen";
             o.ETUNIMET = "Matti Juhani";
             o.LAHIOSOITE = "Kauppakatu 1";
             o.POSTITOIMI = "00100 Helsinki";
             o.PUHELIN = "09 123";
             o.MATKAPUH = "040 123";
             o.FAKSI = "09 124";
             o.EMAIL = "matti@example.fi";
             o.PROVISIOPROS = 2.5;
             o.LASKENTATAPA = 4;
             o.SOTU = "010101-123X";
         }),
         Check<DO3Henkkunta>([](const DO3Henkkunta& o) {
             EXPECT_EQ(o.TUNNUS, "MV");
             EXPECT_EQ(o.SUKUNIMI, "Virtanen");
             EXPECT_EQ(o.ETUNIMET, "Matti Juhani");
             EXPECT_EQ(o.LAHIOSOITE, "Kauppakatu 1");
             EXPECT_EQ(o.POSTITOIMI, "00100 Helsinki");
             EXPECT_EQ(o.PUHELIN, "09 123");
             EXPECT_EQ(o.MATKAPUH, "040 123");
             EXPECT_EQ(o.FAKSI, "09 124");
             EXPECT_EQ(o.EMAIL, "matti@example.fi");
             EXPECT_DOUBLE_EQ(o.PROVISIOPROS, 2.5);
             EXPECT_EQ(o.LASKENTATAPA, 4);
             EXPECT_EQ(o.SOTU, "010101-123X");
         })},
        {"KAYTTAJA", ModuleOf<TDB3Kayttaja>(), Fill<DO3Kayttaja>([](DO3Kayttaja& o) {
             // A user has no id column of its own: the row is keyed by the staff member's id. It
             // must be 500, because the test looks the row up by that number.
             DO3Henkkunta::SetIdOf(o.Henkilo, 500);
             o.LOGINTUNNUS = "MATTI";
             o.Level = 3;
             // The half shows that the fraction of the time value is stored too, not just its
             // whole part.
             o.VIIMLOGIN = 46000.5;
             // ASSERT works here since the lambda returns nothing, but on failure it leaves just
             // the lambda and the test goes on.
             ASSERT_EQ(o.SetPassword("Salas4na"), 0);
         }),
         Check<DO3Kayttaja>([](const DO3Kayttaja& o) {
             EXPECT_EQ(DO3Henkkunta::IdOf(o.Henkilo.get()), 500);
             EXPECT_EQ(o.LOGINTUNNUS, "MATTI");
             EXPECT_EQ(o.Level, 3);
             EXPECT_DOUBLE_EQ(o.VIIMLOGIN, 46000.5);
             // The plain password must not come back from the table; the record read can only
             // confirm a password offered to it.
             EXPECT_TRUE(o.Password.empty());
             EXPECT_TRUE(o.PasswordMatches("Salas4na"));
         })},
        {"KIERMAKSU", ModuleOf<TDB3Kiermaksu>(), Fill<DO3Kiermaksu>([](DO3Kiermaksu& o) {
             o.KIERMAKSUTUNNUS = 7;
             o.KIERMAKSUNIMI = "Rengas";
             o.KIERMAKSU = 1.95;
         }),
         Check<DO3Kiermaksu>([](const DO3Kiermaksu& o) {
             EXPECT_EQ(o.KIERMAKSUTUNNUS, 7);
             EXPECT_EQ(o.KIERMAKSUNIMI, "Rengas");
             EXPECT_DOUBLE_EQ(o.KIERMAKSU, 1.95);
         })},
        {"KPTILI", ModuleOf<TDB3Kptili>(), Fill<DO3Kptili>([](DO3Kptili& o) {
             o.KPKAUSIID = 2026;
             o.TILINO = 3000;
             o.TILIKOODI = 2;
             o.TILINIMI = "Myynti";
             // An account may refer to another account, its VAT account. As with other references,
             // the id alone is stored and read back here.
             DO3Kptili::SetIdOf(o.AlvTili, 2939);
         }),
         Check<DO3Kptili>([](const DO3Kptili& o) {
             EXPECT_EQ(o.KPKAUSIID, 2026);
             EXPECT_EQ(o.TILINO, 3000);
             EXPECT_EQ(o.TILIKOODI, 2);
             EXPECT_EQ(o.TILINIMI, "Myynti");
             EXPECT_EQ(DO3Kptili::IdOf(o.AlvTili.get()), 2939);
         })},
        {"LOMAKE", ModuleOf<TDB3Lomake>(), Fill<DO3Lomake>([](DO3Lomake& o) {
             o.TULOSTE = 6;
             o.LOMAKENO = 2;
             o.LOMAKENIMI = "Tarjous A4";
             // Stored as bit 0 of VALINNAT; the record shows it as a plain bool.
             o.Valinta = true;
         }),
         Check<DO3Lomake>([](const DO3Lomake& o) {
             EXPECT_EQ(o.TULOSTE, 6);
             EXPECT_EQ(o.LOMAKENO, 2);
             EXPECT_EQ(o.LOMAKENIMI, "Tarjous A4");
             EXPECT_TRUE(o.Valinta);
         })},
        {"LOMKENTTA", ModuleOf<TDB3Lomkentta>(), Fill<DO3Lomkentta>([](DO3Lomkentta& o) {
             o.LOMAKEID = 12;
             o.KENTTANO = 4;
             // A new record has 1 here, so reading back 0 proves that a zero is written and not
             // taken for a missing value.
             o.ARVO = 0;
             o.VAAKA = 120;
             o.PYSTY = 45;
             o.TEKSTI = "Viite";
         }),
         Check<DO3Lomkentta>([](const DO3Lomkentta& o) {
             EXPECT_EQ(o.LOMAKEID, 12);
             EXPECT_EQ(o.KENTTANO, 4);
             EXPECT_EQ(o.ARVO, 0);
             EXPECT_EQ(o.VAAKA, 120);
             EXPECT_EQ(o.PYSTY, 45);
             EXPECT_EQ(o.TEKSTI, "Viite");
         })},
        {"MAKSEHTO", ModuleOf<TDB3Maksehto>(), Fill<DO3Maksehto>([](DO3Maksehto& o) {
             o.MAKSEHTOTUNNUS = "K14";
             o.MAKSEHTOTEXT = "14 pv -2 %, 30 pv netto";
             o.KASSAPAIVIA = 14;
             o.NETTOPAIVIA = 30;
             // A whole percentage; storage in hundredths and its rounding are tried separately
             // below.
             o.KASSAPROS = 2;
         }),
         Check<DO3Maksehto>([](const DO3Maksehto& o) {
             EXPECT_EQ(o.MAKSEHTOTUNNUS, "K14");
             EXPECT_EQ(o.MAKSEHTOTEXT, "14 pv -2 %, 30 pv netto");
             EXPECT_EQ(o.KASSAPAIVIA, 14);
             EXPECT_EQ(o.NETTOPAIVIA, 30);
             EXPECT_DOUBLE_EQ(o.KASSAPROS, 2);
         })},
        {"MYYNPIIRI", ModuleOf<TDB3Myynpiiri>(), Fill<DO3Myynpiiri>([](DO3Myynpiiri& o) {
             // Letters outside ASCII have to survive both in the key and in the name.
             o.MYYNPIIRITUNNUS = "ITÄ";
             o.MYYNPIIRINIMI = "Itä-Suomi";
         }),
         Check<DO3Myynpiiri>([](const DO3Myynpiiri& o) {
             EXPECT_EQ(o.MYYNPIIRITUNNUS, "ITÄ");
             EXPECT_EQ(o.MYYNPIIRINIMI, "Itä-Suomi");
         })},
        {"TITTELI", ModuleOf<TDB3Titteli>(),
         Fill<DO3Titteli>([](DO3Titteli& o) { o.TITTELINIMI = "Toimitusjohtaja"; }),
         Check<DO3Titteli>([](const DO3Titteli& o) { EXPECT_EQ(o.TITTELINIMI, "Toimitusjohtaja"); })},
        {"TOIMEHTO", ModuleOf<TDB3Toimehto>(), Fill<DO3Toimehto>([](DO3Toimehto& o) {
             o.TOIMEHTOTUNNUS = "EXW";
             o.TOIMEHTOTEXT = "Noudettuna";
         }),
         Check<DO3Toimehto>([](const DO3Toimehto& o) {
             EXPECT_EQ(o.TOIMEHTOTUNNUS, "EXW");
             EXPECT_EQ(o.TOIMEHTOTEXT, "Noudettuna");
         })},
        {"TOIMTAPA", ModuleOf<TDB3Toimtapa>(), Fill<DO3Toimtapa>([](DO3Toimtapa& o) {
             o.TOIMTAPATUNNUS = "PIK";
             o.TOIMTAPATEXT = "Pikakuljetus";
             // Set to true because a flag that is never written would read back as false.
             o.Pikatoimitus = true;
         }),
         Check<DO3Toimtapa>([](const DO3Toimtapa& o) {
             EXPECT_EQ(o.TOIMTAPATUNNUS, "PIK");
             EXPECT_EQ(o.TOIMTAPATEXT, "Pikakuljetus");
             EXPECT_TRUE(o.Pikatoimitus);
         })},
    };
}

// Each test starts with empty code tables, so ids and row counts can be checked as fixed numbers.
class CodeTables : public ::testing::Test {
  protected:
    void SetUp() override {
        // Creation has to be complete before Open. The sequence statements give 100 as the first
        // id, which the recycling fee test relies on.
        ASSERT_TRUE(CreateFromDefinitions(company_, CodeTableDefinitions(), SetupseqTable(100, 1)));
        company_.Open();
    }
    TestCompanyDatabase company_;
};

TEST_F(CodeTables, EveryTableWritesAndReadsBackThroughItsModule) {
    // The cases share one database. Id 500 can be used again for each, as every case writes to a
    // different table.
    for (const RoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.table);
        std::unique_ptr<TKVL3Table> module = c.module(&company_.Database());
        std::unique_ptr<DA3QuorvObj> written = module->CreateObject();
        ASSERT_NE(written, nullptr);
        auto& record = dynamic_cast<DA3QuorvDbObj&>(*written);
        // Set before fill, so that a case can still adjust the record. An id given is kept by
        // Insert instead of being replaced from the sequence.
        record.RecordId = 500;
        c.fill(record);
        ASSERT_TRUE(company_.Database().StartTransaction());
        ASSERT_EQ(module->Insert(written.get()), 0);
        // Ending with 0 keeps the row, which the second module then has to find.
        company_.Database().EndTransaction(0);
        // Taken after the write, so it is an upper limit for the row's own stamp. The test asks
        // for a stamp above or below zero but not beyond this number, without fixing its exact
        // value.
        const int32_t stamp = company_.Database().TransactionNumber();

        // A second module makes sure the values come from the database and not from what the first
        // one still holds.
        std::unique_ptr<TKVL3Table> again = c.module(&company_.Database());
        ASSERT_TRUE(again->FindById(500));
        std::unique_ptr<DA3QuorvObj> read = again->ReadNew();
        ASSERT_NE(read, nullptr);
        auto& back = dynamic_cast<DA3QuorvDbObj&>(*read);
        EXPECT_EQ(back.TILA, 0);
        EXPECT_NE(back.TAPAHTUMA, 0);
        EXPECT_LE(back.TAPAHTUMA, stamp);
        // For a user the id lives in the staff reference, which the case's own check compares with
        // 500.
        if (c.table != "KAYTTAJA") {
            EXPECT_EQ(back.RecordId, 500);
        }
        c.check(back);
        // Inside the loop, so that the trace names the table whose write or read caused a message.
        EXPECT_TRUE(company_.MessageTexts().empty());
    }
}

TEST_F(CodeTables, PercentagesAreStoredInHundredthsAndTheExpressFlagInBitZero) {
    TDB3Alvkoodi vat(&company_.Database(), 1);
    auto code = CreateRecord<DO3Alvkoodi>();
    code->RecordId = 1;
    code->ALVTUNNUS = 1;
    code->ALVPROS = 24;
    ASSERT_EQ(vat.Insert(code.get()), 0);
    // 24 percent times 100 gives 2400. The column is a Smallint, so the stored number has to be
    // whole.
    EXPECT_EQ(company_.Value("SELECT ALVPROS FROM ALVKOODI WHERE ALVKOODIID = 1"), 2400);
    EXPECT_EQ(company_.Value("SELECT ALVSISPROS FROM ALVKOODI WHERE ALVKOODIID = 1"), 0);

    TDB3Maksehto terms(&company_.Database(), 1);
    // Rounding goes to the nearest hundredth and does not cut: 12.346 becomes 1234.6 and is stored
    // as 1235, while 12.344 becomes 1234.4 and is stored as 1234.
    const std::pair<double, int32_t> rounding[] = {{24.5, 2450}, {12.346, 1235}, {12.344, 1234}};
    int32_t id = 1;
    for (const auto& [percent, stored] : rounding) {
        auto term = CreateRecord<DO3Maksehto>();
        term->RecordId = id;
        // The codes M1, M2 and M3 differ because a second active row with the same code would be
        // refused. They also stay within the column's three characters.
        term->MAKSEHTOTUNNUS = "M" + std::to_string(id);
        term->KASSAPROS = percent;
        ASSERT_EQ(terms.Insert(term.get()), 0);
        EXPECT_EQ(company_.Value("SELECT KASSAPROS FROM MAKSEHTO WHERE MAKSEHTOID = " + std::to_string(id)),
                  stored)
            << percent;
        ++id;
    }

    TDB3Toimtapa methods(&company_.Database(), 1);
    auto method = CreateRecord<DO3Toimtapa>();
    method->RecordId = 1;
    method->TOIMTAPATUNNUS = "PIK";
    method->Pikatoimitus = true;
    ASSERT_EQ(methods.Insert(method.get()), 0);
    // There is no earlier row to take other option bits from, so the whole column must equal 1.
    EXPECT_EQ(company_.Value("SELECT VALINNAT FROM TOIMTAPA WHERE TOIMTAPAID = 1"), 1)
        << "a new row has the flag alone";
}

// The flag of a delivery method or a print form is bit 0 of VALINNAT; a write changes
// that bit only and keeps the others as the row holds them.
TEST_F(CodeTables, AFlagWriteKeepsTheOtherOptionBitsOfTheRow) {
    // One flag write: the column value put in the row beforehand, the flag set on the record, and
    // the column value expected afterwards.
    struct Case {
        const char* table;
        int32_t stored;
        bool flag;
        int32_t written;
    };
    // In binary 6 is 110, and setting bit 0 gives 111, which is 7. Clearing it turns 0x0301 into
    // 0x0300. The negative case covers the sign bit: -32767 is 0x8001 in 16 bits, and without bit
    // 0 it is 0x8000, or -32768.
    const Case cases[] = {
        {"TOIMTAPA", 6, true, 7},
        {"TOIMTAPA", 0x0301, false, 0x0300},
        {"TOIMTAPA", -32767, false, -32768},
        {"LOMAKE", 0x0104, true, 0x0105},
        {"LOMAKE", 0x0105, false, 0x0104},
    };
    company_.Exec("INSERT INTO TOIMTAPA VALUES (1, 'PIK', 'Pikapaketti', 0, 0, 0)");
    company_.Exec("INSERT INTO LOMAKE VALUES (1, 2, 3, 'Lasku A4', 0, 0, 0)");
    for (const Case& c : cases) {
        const std::string table = c.table;
        SCOPED_TRACE(table + " " + std::to_string(c.stored));
        // Works for both tables, since their id columns are the table name followed by ID.
        const std::string where = " WHERE " + table + "ID = 1";
        // The bits are set with SQL because the record has a field for bit 0 only. It runs before
        // the module is opened, so the module reads the new value.
        company_.Exec("UPDATE " + table + " SET VALINNAT = " + std::to_string(c.stored) + where);
        std::unique_ptr<TKVL3Table> module;
        if (table == "TOIMTAPA")
            module = std::make_unique<TDB3Toimtapa>(&company_.Database(), 1);
        else
            module = std::make_unique<TDB3Lomake>(&company_.Database(), 1);
        // Both ReadNew and Update work on the row found here.
        ASSERT_TRUE(module->FindById(1));
        std::unique_ptr<DA3QuorvObj> read = module->ReadNew();
        ASSERT_NE(read, nullptr);
        // The pointer cast gives null for the other class and so picks the branch. The reference
        // cast below throws if the record is neither of the two.
        if (auto* method = dynamic_cast<DO3Toimtapa*>(read.get())) {
            EXPECT_EQ(method->Pikatoimitus, (c.stored & 1) != 0);
            method->Pikatoimitus = c.flag;
        } else {
            auto& form = dynamic_cast<DO3Lomake&>(*read);
            EXPECT_EQ(form.Valinta, (c.stored & 1) != 0);
            form.Valinta = c.flag;
        }
        // The record does not carry the other bits, so the module has to merge the flag into what
        // the current row holds. Writing the flag alone would turn 0x0104 into 1.
        ASSERT_EQ(module->Update(read.get(), true), 0);
        EXPECT_EQ(company_.Value("SELECT VALINNAT FROM " + table + where), c.written);
    }
}

TEST_F(CodeTables, ATextLongerThanItsColumnIsCutToWholeCharacters) {
    TDB3Valuutta currencies(&company_.Database(), 1);
    auto currency = CreateRecord<DO3Valuutta>();
    currency->RecordId = 1;
    currency->VALUUTTATUNNUS = "NOK";
    // This makes 27 characters for a column of 25, so "öå" is dropped and the "ä" stays. In UTF-8
    // the kept text is 26 bytes: the limit counts characters, and a cut at 25 bytes would split
    // the "ä" in half.
    currency->VALUUTTANIMI = std::string(24, 'a') + "äöå";
    ASSERT_EQ(currencies.Insert(currency.get()), 0);
    ASSERT_TRUE(currencies.FindById(1));
    // Reads into the record that was written, replacing its long name, so the check below sees the
    // stored text.
    ASSERT_EQ(currencies.ReadInto(currency.get()), 0);
    EXPECT_EQ(currency->VALUUTTANIMI, std::string(24, 'a') + "ä");
}

TEST_F(CodeTables, ANewRecyclingFeeTakesItsIdFromTheSequenceAndAFormNeedsItsPrintType) {
    TDB3Kiermaksu fees(&company_.Database(), 1);
    auto fee = CreateRecord<DO3Kiermaksu>();
    fee->KIERMAKSUTUNNUS = 1;
    ASSERT_EQ(fees.Insert(fee.get()), 0);
    // No id was set, so Insert took the first one of the sequence and wrote it back into the
    // record as well as the row.
    EXPECT_EQ(fee->RecordId, 100);
    EXPECT_EQ(company_.Value("SELECT KIERMAKSUID FROM KIERMAKSU"), 100);

    TDB3Lomake forms(&company_.Database(), 1);
    // Created without a print type, unlike a form made with the type as an argument. The id and
    // the form number are given, so the refusal comes from the missing type.
    auto form = CreateRecord<DO3Lomake>();
    form->RecordId = 1;
    form->LOMAKENO = 1;
    EXPECT_EQ(forms.Insert(form.get()), 1);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM LOMAKE"), 0);
}

TEST_F(CodeTables, ADuplicateActiveCodeIsRefusedButASoftDeletedOneKeepsItsCode) {
    TDB3Valuutta currencies(&company_.Database(), 1);
    auto first = CreateRecord<DO3Valuutta>();
    first->RecordId = 1;
    first->VALUUTTATUNNUS = "USD";
    ASSERT_EQ(currencies.Insert(first.get()), 0);

    auto second = CreateRecord<DO3Valuutta>();
    second->RecordId = 2;
    // Uniqueness ignores case, so "usd" collides with the active "USD".
    second->VALUUTTATUNNUS = "usd";
    EXPECT_EQ(currencies.Insert(second.get()), 1);
    // The module itself reports the clash to the user; the caller gets just the result 1.
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Valuutta on jo olemassa !!!"});
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM VALUUTTA"), 1);

    // Deleted softly, the row keeps its code and holds its own id in TILA.
    company_.Exec("UPDATE VALUUTTA SET TILA = VALUUTTAID WHERE VALUUTTAID = 1");
    second->VALUUTTATUNNUS = "USD";
    // The refused record can be inserted now: row 1 has TILA 1 and row 2 has TILA 0, so only one
    // active row holds the code. As a deleted row carries its own id in TILA, several deleted rows
    // with one code would still differ from each other.
    EXPECT_EQ(currencies.Insert(second.get()), 0);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM VALUUTTA WHERE VALUUTTATUNNUS = 'USD'"), 2);
}

TEST_F(CodeTables, AUsersPasswordIsKeptOnlyAsASlowHash) {
    TDB3Kayttaja users(&company_.Database(), 1);
    auto user = CreateRecord<DO3Kayttaja>();
    EXPECT_EQ(user->Level, 2);
    // The staff id is the key of the user row, so it has to be set before the insert and is what
    // FindById(7) looks for.
    DO3Henkkunta::SetIdOf(user->Henkilo, 7);
    user->LOGINTUNNUS = "ANNA";
    // Level 0 differs from the default 2, and it must be stored as a real value, not taken as
    // unset.
    user->Level = 0;
    ASSERT_EQ(user->SetPassword("kissa123"), 0);
    ASSERT_EQ(users.Insert(user.get()), 0);

    ASSERT_TRUE(users.FindById(7));
    // Reads the raw column, because the record object would show only what the module chooses to
    // pass on.
    const std::string stored = users.KVLTable->FieldByName("LOGINTIETO")->AsString();
    // With position 0, rfind can match only at the start, so this asks whether the text begins
    // with the Argon2 prefix. The value is streamed out to show what was stored if it does not.
    EXPECT_EQ(stored.rfind("$argon2", 0), 0u) << stored;
    EXPECT_EQ(stored.find("kissa"), std::string::npos);
    EXPECT_EQ(users.GetFieldInt("TASO"), 0);

    auto read = CreateRecord<DO3Kayttaja>();
    ASSERT_EQ(users.ReadInto(read.get()), 0);
    EXPECT_TRUE(read->PasswordMatches("kissa123"));
    // One character fewer or another case must fail: unlike login names, passwords are compared
    // exactly.
    EXPECT_FALSE(read->PasswordMatches("kissa12"));
    EXPECT_FALSE(read->PasswordMatches("KISSA123"));
    EXPECT_EQ(read->Level, 0);

    // Another user with the same password gets another salt.
    auto other = CreateRecord<DO3Kayttaja>();
    DO3Henkkunta::SetIdOf(other->Henkilo, 8);
    other->LOGINTUNNUS = "PEKKA";
    ASSERT_EQ(other->SetPassword("kissa123"), 0);
    ASSERT_EQ(users.Insert(other.get()), 0);
    // Equal passwords must not give equal hashes, or the table would show which users share one.
    EXPECT_NE(other->PasswordHash, stored);

    // A write that changes only the level keeps the hash.
    read->Level = 4;
    // The insert of the other user came in between, so row 7 has to be found again before it is
    // updated.
    ASSERT_TRUE(users.FindById(7));
    ASSERT_EQ(users.Update(read.get(), true), 0);
    ASSERT_TRUE(users.FindById(7));
    // The record read holds the hash but no plain password, so the update has to write the hash as
    // it is. Hashing anew would take a new salt and change the text. With "kissa123" it would
    // still match, so the strings are compared instead.
    EXPECT_EQ(users.KVLTable->FieldByName("LOGINTIETO")->AsString(), stored);
    EXPECT_EQ(users.GetFieldInt("TASO"), 4);
}

TEST_F(CodeTables, AnOverLongPasswordIsRefusedNotCut) {
    auto user = CreateRecord<DO3Kayttaja>();
    // The longest password counts characters, whatever their bytes.
    std::string longest;
    // Each "ä" is two bytes in UTF-8, so the password has twice as many bytes as characters. A
    // limit that counted bytes would refuse it.
    for (int i = 0; i < kMaxPasswordLength; ++i) longest += "ä";
    EXPECT_EQ(user->SetPassword(longest), 0) << "the longest password fits";
    // One character over the limit gives 1, and the earlier password stays in the record. Cutting
    // it silently would leave the user with a password other than the one typed.
    EXPECT_EQ(user->SetPassword(longest + "x"), 1);
    EXPECT_EQ(user->Password, longest) << "a refused password changes nothing";

    TDB3Kayttaja users(&company_.Database(), 1);
    DO3Henkkunta::SetIdOf(user->Henkilo, 9);
    user->LOGINTUNNUS = "LIISA";
    // Written straight to the field, past the check in SetPassword, to show that the module
    // refuses an over-long password on its own when it writes. The staff id and login name are
    // valid, so the length is what stops the insert.
    user->Password = std::string(kMaxPasswordLength + 1, 's');
    EXPECT_EQ(users.Insert(user.get()), 1);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM KAYTTAJA"), 0);
}

}  // namespace
}  // namespace datatest
