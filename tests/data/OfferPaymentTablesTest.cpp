// The offer, payment, row-log and product-material tables through their
// modules: created from the modules' own definitions, named as the program
// finds them, and every table written and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "OfferTableTestSupport.h"
#include "TableTestSupport.h"
#include "data/DO3Kassamaksu.h"
#include "data/DO3Myynrivilog.h"
#include "data/DO3Myyntirivi.h"
#include "data/DO3Ostolama.h"
#include "data/DO3Tarjous.h"
#include "data/RecordRefs.h"
#include "paradox/TDB1AKassa.h"
#include "platform/vcl/SysUtils.h"
#include "products/DO3Tuotemate.h"

namespace datatest {
namespace offertables {

// Checks eleven company tables at three levels: the columns and indexes they are created with, the
// names and record class their modules give, and a record written and read back. The expected
// shapes are spelled out by hand here, so a changed column in a module's Definition() must be
// repeated in this list. Tables are built from the definitions first, then a module inserts a
// filled record inside a transaction, and a second module on the same database finds and reads it.
// The configured product text lengths are globals that shape one of the definitions, so a test
// that changes them has to put them back.
std::vector<TableShape> DefinitionCases() {
    return {
        {"TARJOUS",
         {"TARJOUSID Integer!",    "TARJOUSNO String12!", "MYYNTYYPPI Smallint", "TARJOUSPAIVA Date",
          "TOIMPAIVA Date",        "SIDOSID Integer",     "SIDOSNIMIID Integer", "SIDOSHENKID Integer",
          "TILAPAIVA Date",        "PROJEKTI String12",   "KUSTPAIKKA String12", "KULJVAK String1",
          "ALVPROS Smallint",      "TOIMKULUT Float",     "VEROTONSUMMA Float",  "ALVSUMMA Float",
          "TARJOUSYHT Float",      "VALKURSSI Float",     "VAIHTELURAJA Float",  "HYVITYSPROS Smallint",
          "KASITTELIJAID Integer", "MAKSEHTOID Integer",  "TOIMEHTOID Integer",  "TOIMTAPAID Integer",
          "VALUUTTAID Integer",    "TILA Integer",        "TAPAHTUMA Integer"},
         {"UNQ_TARJOUS", "IDX_TARJOUS_TILA"}},
        {"TARJOUSRIVI",
         {"TARJOUSID Integer!", "RIVI Smallint!", "TUOTERYHMAID Integer", "TUOTEID Integer",
          "TUOTETUNNUS String24", "TUOTENIMI String24", "YKSIKKO String4", "HINTA Float", "ALENNUS String5",
          "MAARA Float", "KATEHINTA Float", "KERROIN Float", "KIERMAKSU Float", "PAIVA Date",
          "KPTILIID Integer", "ALVKOODIID Integer", "VALINNAT Smallint", "TAPAHTUMA Integer"},
         {}},
        {"TARJOUSKOMM", {"TARJOUSID Integer!", "RIVI Smallint!", "TEKSTI String80", "TAPAHTUMA Integer"}, {}},
        {"TARJOUSTEXT",
         {"TARJOUSID Integer!", "TEXTTYPE Smallint!", "MUISTIO Memo", "TAPAHTUMA Integer"},
         {}},
        {"OSTOLAMA",
         {"AUTOINDEX AutoInc",    "OMALASKUNO Integer",    "TOSITE Integer!",      "MAKSUPAIVA Date",
          "MAKSETTU Float",       "PANKKITILI Smallint",   "MUUKREDITTILI Float",  "OSTOVELKA Float",
          "KASSAALEN Float",      "KORKO Float",           "KURSSIERO Float",      "PERINTAKULUT Float",
          "MUUDEBETTILI Float",   "MUUDEBETSUMMA Float",   "TOIMITTAID Integer",   "VIESTITYYPPI Smallint",
          "VIESTI1 String35",     "VIESTI2 String35",      "OSTOLISTA Integer",    "TOIMITTANIMI1 String30",
          "TOIMLASKUNO String12", "LASKUSUMMA Float",      "LASKUKASSAALEN Float", "MAKSETTAVA Float",
          "LASKUPAIVA Date",      "KASSAPAIVA Date",       "NETTOPAIVA Date",      "EROTUS Float",
          "AVOIMENA Float",       "NETTOPAIVIA Smallint",  "KASSAPAIVIA Smallint", "KASSAPROS Smallint",
          "TAPAHTUMA Integer",    "LASKUVALTUNNUS String3"},
         {"UNQ_OSTOLAMA", "IDX_OSTOLASKUMAKSU_MAKSUPAIVA"}},
        {"OSTOSUOR",
         {"KPKAUSI Smallint!",     "TOSITE Integer!",     "OMALASKUNO Integer",    "MAKSUPAIVA Date",
          "MAKSETTU Float",        "PANKKITILI Integer",  "MUUKREDITTILI Float",   "OSTOVELKA Float",
          "KASSAALEN Float",       "KORKO Float",         "KURSSIERO Float",       "PERINTAKULUT Float",
          "MUUDEBETTILI Float",    "MUUDEBETSUMMA Float", "TOIMITTAID Integer",    "OSTOLISTA Integer",
          "VIESTITYYPPI Smallint", "VIESTI1 String35",    "VIESTI2 String35",      "SIIRTOTIED String20",
          "LISATIETO Smallint",    "TAPAHTUMA Integer",   "LASKUVALTUNNUS String3"},
         {}},
        {"KASSAMAKSUEX",
         {"KASSAMYYNID Integer!",
          "RIVI Smallint!",
          "SANOMATUNNUS String1",
          "TAPAHTUMATYYPPI String1",
          "MAKSUTYYPPI Smallint",
          "TAPAHTUMAKUITTAUS Smallint",
          "SETTLEMENTID String2",
          "KORTTINO String19",
          "AIDINDEX String2",
          "KORTTINIMI String30",
          "AUTENTISOINTI String16",
          "TVR String10",
          "TSI String4",
          "TAPAHTUMANO String5",
          "VIITENUMERO String12",
          "PAIVA String12",
          "SUMMA Float",
          "VALUUTTA String3",
          "MAKSUPAATETUNNUS String9",
          "KUITTAUS Smallint",
          "FLAGS String1",
          "ASIAKASKUITTI String512",
          "KAUPPIASKUITTI String512",
          "AUDIT String128",
          "TAPAHTUMA Integer"},
         {}},
        {"PAATEMAKSU",
         {"KASSAMYYNID Integer!", "SIDOSID Integer", "HENKKUNTAID Integer", "TEKSTI String48", "SUMMA Float",
          "MYYNTIHETKI DateTime!", "TAPAHTUMA Integer"},
         {}},
        {"MYYNTIRIVIDEF",
         {"MYYNRIVIID Integer!", "LISTA Integer!", "MAARATILAT Float", "TOIMPAIVA DateTime",
          "TAPAHTUMA Integer"},
         {}},
        {"MYYNTIRIVILOG",
         {"MYYNRIVIID Integer!", "AIKALEIMA DateTime!", "MYYNLISTA Integer!", "MYYNLISTAORG Integer!",
          "MYYNRIVIIDORG Integer!", "AKTIVITEETTI Smallint", "MAARATILAT Float", "MAARATOIM Float",
          "MAARAJALK Float", "MAARAPERUTTU Float", "TAPAHTUMA Integer"},
         {}},
        {"TUOTEMATE",
         {"TUOTEMATEID Integer!", "TUOTEID Integer!", "MATERIAALIID Integer!", "TAPAHTUMA Integer"},
         {"UNQ_TUOTEMATE"}},
    };
}

// Compares the database itself with the hand-written list, so it covers both the definitions and
// the step that turns them into tables.
TEST(OfferPaymentDefinitions, EachCreatedTableHasItsColumnsAndIndexNames) {
    TestCompanyDatabase company;
    // Nothing is written in this test, so no sequences table is asked for; the fixture used for
    // writing passes one as the third argument. A failed creation ends the test here, before Open.
    ASSERT_TRUE(CreateFromDefinitions(company, OfferAndPaymentDefinitions()));
    TKVL3Database& database = company.Open();
    ExpectTableShapes(database, DefinitionCases());
}

// The sizes of two text columns are worked out from the globals when Definition() is called, so
// the globals must be set before the call.
TEST(OfferPaymentDefinitions, ProductTextsAreAsLongAsTheCompanyConfigured) {
    // Both lengths are shared by the whole test program. The checks below are EXPECT and not
    // ASSERT, so a mismatch still lets the test run on to the lines that restore them.
    const int16_t number = ProductNumberLength, name = ProductNameLength;
    // One length is set and the other is 0, which tries both choices in a single call: 30 replaces
    // the default of 24, and 0 leaves it at 24.
    ProductNumberLength = 30;
    ProductNameLength = 0;
    const TKVL3TableDef& definition = TDB3Tarjousrivi::Definition();
    // Columns are reached by position, so the name is checked along with the size; a column
    // inserted before the fifth one then shows up as a wrong name and not just as an odd size.
    EXPECT_EQ(definition.Columns[4].Name, "TUOTETUNNUS");
    EXPECT_EQ(definition.Columns[4].Size, 30);
    EXPECT_EQ(definition.Columns[5].Name, "TUOTENIMI");
    EXPECT_EQ(definition.Columns[5].Size, 24) << "a part of 0 keeps the default";
    ProductNumberLength = number;
    ProductNameLength = name;
    // The result is dropped on purpose. The call lets the definition be worked out again from the
    // restored lengths, as tests that create TARJOUSRIVI take a pointer to it and would otherwise
    // meet the size 30.
    TDB3Tarjousrivi::Definition();
}

// Gives each module class an ordinary function with the same signature, so that the table of cases
// below can hold modules of different classes as plain function pointers. The 0 is the open flag:
// the module is made without opening its table.
template <class Module>
std::unique_ptr<TKVL3Table> Unopened(TKVL3Database* database) {
    return std::make_unique<Module>(database, 0);
}

// Most modules here are made on a database that lacks their table. That works because they stay
// closed, and it shows that the names and the record class come from the module alone.
TEST(OfferPaymentModules, EachNamesItsTableAndMakesItsRecords) {
    struct Case {
        // A plain function pointer is enough, as Unopened captures nothing.
        std::unique_ptr<TKVL3Table> (*module)(TKVL3Database*);
        // The expected names are exact, and an empty key means that KeyField() must be empty, not
        // that the check is skipped. The record is a piece of the class name to look for.
        std::string id, key, table, caption, record;
    };
    TestCompanyDatabase company;
    // TARJOUS is the one table created, as it is the one opened at the end of the test.
    ASSERT_TRUE(CreateFromDefinitions(company, {&TDB3Tarjous::Definition()}));
    TKVL3Database& database = company.Open();
    // Identifiers of several columns are joined with semicolons in key order, as in
    // TARJOUSID;RIVI. Some modules share a record class: offer rows and offer comments both give
    // DO3Myyntirivi, and the two sales row modules both give DO3Myynrivilog.
    const Case cases[] = {
        {Unopened<TDB3Tarjous>, "TARJOUSID", "TARJOUSNO", "TARJOUS", "Tarjous", "DO3Tarjous"},
        {Unopened<TDB3Tarjousrivi>, "TARJOUSID;RIVI", "", "TARJOUSRIVI", "Tarjouksen tuoterivi",
         "DO3Myyntirivi"},
        {Unopened<TDB3Tarjouskomm>, "TARJOUSID;RIVI", "", "TARJOUSKOMM", "Tarjouksen kommenttirivi",
         "DO3Myyntirivi"},
        {Unopened<TDB3Tarjoustext>, "TARJOUSID;TEXTTYPE", "", "TARJOUSTEXT", "Muistio", "DO3Tilaustext"},
        {Unopened<TDB3Ostolama>, "AUTOINDEX", "OMALASKUNO", "OSTOLAMA", "Ostolaskun maksu", "DO3Ostolama"},
        {Unopened<TDB3Ostosuor>, "KPKAUSI;TOSITE", "", "OSTOSUOR", "Ostolaskun suoritus", "DO3Ostosuor"},
        {Unopened<TDB3Kassamaksuex>, "KASSAMYYNID;RIVI", "", "KASSAMAKSUEX", "Kassamaksu", "DO3Kassamaksu"},
        {Unopened<TDB3Paatemaksu>, "KASSAMYYNID", "", "PAATEMAKSU", "Maksupaatemaksu", "COB1Kassmyyn"},
        {Unopened<TDB3Myyntirividef>, "MYYNRIVIID", "", "MYYNTIRIVIDEF", "Myyntirivi määritysrivi",
         "DO3Myynrivilog"},
        {Unopened<TDB3Myyntirivilog>, "MYYNRIVIID;AIKALEIMA", "", "MYYNTIRIVILOG", "Myyntirivi lokirivi",
         "DO3Myynrivilog"},
        {Unopened<TDB3Tuotemate>, "TUOTEMATEID", "TUOTEID;MATERIAALIID", "TUOTEMATE", "Tuotemateriaali",
         "DO3Tuotemate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        std::unique_ptr<TKVL3Table> module = c.module(&database);
        EXPECT_EQ(module->IdField(), c.id);
        EXPECT_EQ(module->KeyField(), c.key);
        EXPECT_EQ(module->TableName(), c.table);
        EXPECT_EQ(module->Caption(), c.caption);
        EXPECT_FALSE(module->KVLTable->Active()) << "open flag 0 leaves the table closed";
        // CreateObject returns the base type, so the real class can be told only from the object's
        // run-time type.
        std::unique_ptr<DA3QuorvObj> record = module->CreateObject();
        // Needed before the next line, since typeid on a dereferenced null pointer of a
        // polymorphic type throws.
        ASSERT_NE(record, nullptr);
        // The text from typeid depends on the compiler and may be decorated, for example
        // 10DO3Tarjous, so the class name is searched for inside it and not compared as a whole.
        EXPECT_NE(std::string(typeid(*record).name()).find(c.record), std::string::npos);
        // With 0 the module drops its names. This has to come last in the loop, as the checks
        // above need them.
        module->SetupNames(0);
        // The joined text is empty only when all four names are, so one comparison covers them
        // all.
        EXPECT_EQ(module->IdField() + module->KeyField() + module->TableName() + module->Caption(), "");
    }
    // The counterpart of the closed modules above: open flag 1 opens the table in the constructor,
    // which is why this table had to exist.
    TDB3Tarjous opened(&database, 1);
    EXPECT_TRUE(opened.KVLTable->Active());
}

// One row per table: a module on the database, a record to write, how to find
// it again and the checks of the record read back.
struct RoundTripCase {
    // Used as the trace label only, so that a failure inside the shared loop tells which table it
    // belongs to.
    std::string table;
    // Called twice for a case, once for the writer and once for the reader, so it must give a new
    // module each time.
    std::function<std::unique_ptr<TKVL3Table>(TKVL3Database*)> module;
    // Takes the base type so that records of different classes fit in one list; Fill wraps a
    // function written for the real class.
    std::function<void(DA3QuorvObj&)> fill;
    // Besides telling whether the row exists, this leaves the module standing on it, and ReadNew
    // then reads from there.
    std::function<bool(TKVL3Table&)> find;
    std::function<void(const DA3QuorvObj&)> check;
};

// For tables whose identifier is one integer that the test itself chose. The number is captured by
// value, as the returned function outlives this call.
std::function<bool(TKVL3Table&)> ById(int32_t id) {
    return [id](TKVL3Table& table) { return table.FindById(id); };
}

// For identifiers of two columns. The values go in the order of the module's IdField, so
// ByKeys(500, 3) means TARJOUSID 500 and RIVI 3.
std::function<bool(TKVL3Table&)> ByKeys(int32_t first, int32_t second) {
    return [=](TKVL3Table& table) {
        return table.LocateKeys({vcl::Variant(first), vcl::Variant(second)}, 2);
    };
}

// For rows whose full identifier the test cannot know in advance. The field name is captured as a
// pointer, so pass a string literal or something else that lives as long as the returned function.
std::function<bool(TKVL3Table&)> ByField(const char* field, int32_t value) {
    return [=](TKVL3Table& table) { return table.LocateInt(field, value); };
}

// The whole day number of the date, without a time part. Adding days gives other dates, so kDay +
// 7 is 25 December 2026 and kDay + 16 is 3 January 2027.
const int32_t kDay = int32_t(vcl::EncodeDate(2026, 12, 18));

// Each entry holds a table name, a module maker, a filler, a finder and a checker, and the finder
// must use the keys that the filler set. Neighbouring references get different numbers, such as 42
// to 49 in the offer, so that two swapped columns would fail the check.
std::vector<RoundTripCase> RoundTripCases() {
    return {
        {"TARJOUS", ModuleOf<TDB3Tarjous>(), Fill<DO3Tarjous>([](DO3Tarjous& o) {
             // Goes into TARJOUSID and is what ById(500) looks for.
             o.RecordId = 500;
             o.TARJOUSNO = "1001";
             o.MYYNTYYPPI = 1;
             o.TARJOUSPAIVA = kDay;
             o.TOIMPAIVA = kDay + 7;
             // Set explicitly, because an offer's defaults put this date 14 days ahead and the
             // case wants a row without one.
             o.TILAPAIVA = 0;
             // A new offer has no customer object, so the helper is given the pointer itself and
             // can create one. Sidosnimi and Valuutta exist from the start, which is why their
             // RecordId is set directly.
             DO3Asiakas::SetIdOf(o.Asiakas, 42);
             o.Sidosnimi->RecordId = 43;
             DO3Sidoshenk::SetIdOf(o.Yhteyshenkilo, 44);
             o.PROJEKTI = "Piha";
             o.KUSTPAIKKA = "K1";
             o.KULJVAK = "V";
             // The column is a Smallint, so the half per cent survives only if the module scales
             // the number when writing and scales it back when reading.
             o.ALVPROS = 24.5;
             o.TOIMKULUT = 12.4;
             o.VEROTONSUMMA = 1;
             o.ALVSUMMA = 26.4;
             o.TARJOUSYHT = 136.4;
             o.VALKURSSI = 1.1;
             o.VAIHTELURAJA = 0.5;
             // Chosen to show rounding: 22.999 is 2299.9 hundredths, which is stored as 2300 and
             // reads back as 23. Cutting off the decimals would give 22.99.
             o.HYVITYSPROS = 22.999;
             DO3Henkkunta::SetIdOf(o.Kasittelija, 45);
             DO3Maksehto::SetIdOf(o.Maksehto, 46);
             DO3Toimehto::SetIdOf(o.Toimehto, 47);
             DO3Toimtapa::SetIdOf(o.Toimtapa, 48);
             o.Valuutta->RecordId = 49;
             o.TILA = 20;
         }),
         ById(500), Check<DO3Tarjous>([](const DO3Tarjous& o) {
             EXPECT_EQ(o.RecordId, 500);
             EXPECT_EQ(o.TARJOUSNO, "1001");
             EXPECT_EQ(o.MYYNTYYPPI, 1);
             EXPECT_EQ(o.TARJOUSPAIVA, kDay);
             EXPECT_EQ(o.TOIMPAIVA, kDay + 7);
             EXPECT_EQ(o.TILAPAIVA, 0) << "no follow-up date reads back as 0";
             EXPECT_EQ(RecordIdOf(o.Asiakas.get()), 42);
             EXPECT_EQ(RecordIdOf(o.Sidosnimi.get()), 43);
             EXPECT_EQ(RecordIdOf(o.Yhteyshenkilo.get()), 44);
             EXPECT_EQ(o.PROJEKTI, "Piha");
             EXPECT_EQ(o.KUSTPAIKKA, "K1");
             EXPECT_EQ(o.KULJVAK, "V");
             EXPECT_DOUBLE_EQ(o.ALVPROS, 24.5);
             EXPECT_DOUBLE_EQ(o.TOIMKULUT, 12.4);
             EXPECT_DOUBLE_EQ(o.VEROTONSUMMA, 1);
             EXPECT_DOUBLE_EQ(o.ALVSUMMA, 26.4);
             EXPECT_DOUBLE_EQ(o.TARJOUSYHT, 136.4);
             EXPECT_DOUBLE_EQ(o.VALKURSSI, 1.1);
             EXPECT_DOUBLE_EQ(o.VAIHTELURAJA, 0.5);
             EXPECT_DOUBLE_EQ(o.HYVITYSPROS, 23) << "stored in whole hundredths";
             EXPECT_EQ(RecordIdOf(o.Kasittelija.get()), 45);
             EXPECT_EQ(RecordIdOf(o.Maksehto.get()), 46);
             EXPECT_EQ(RecordIdOf(o.Toimehto.get()), 47);
             EXPECT_EQ(RecordIdOf(o.Toimtapa.get()), 48);
             EXPECT_EQ(RecordIdOf(o.Valuutta.get()), 49);
             EXPECT_EQ(o.TILA, 20);
         })},
        {"TARJOUSRIVI", ModuleOf<TDB3Tarjousrivi>(), Fill<DO3Myyntirivi>([](DO3Myyntirivi& o) {
             // This is the offer's id and not one of the row's own. The row is identified by the
             // offer and RIVI together, hence ByKeys(500, 3).
             o.RecordId = 500;
             o.RIVI = 3;
             DO3Tuoteryhma::SetIdOf(o.Tuoteryhma, 61);
             DO3Tilaustuote::SetIdOf(o.Tuote, 62);
             o.TUOTETUNNUS = "R-10";
             // These 17 characters fit the default column of 24; a shorter configured product name
             // length could cut them.
             o.TUOTENIMI = "Ruuvi ruostumaton";
             o.YKSIKKO = "kpl";
             o.HINTA = 0.35;
             // A discount is kept as text, so the chain must come back as 10+5 and not as a
             // worked-out percentage. The column takes five characters.
             o.ALENNUS = "10+5";
             o.MAARA = 250;
             o.KATEHINTA = 0.12;
             o.KERROIN = 1.5;
             o.KIERMAKSU = 0.01;
             o.PAIVA = kDay;
             DO3Kptili::SetIdOf(o.Kptili, 3000);
             DO3Alvkoodi::SetIdOf(o.Alvkoodi, 63);
             // The flag has to travel through the Smallint column VALINNAT, the table having no
             // column named after it.
             o.Valinta = true;
         }),
         ByKeys(500, 3), Check<DO3Myyntirivi>([](const DO3Myyntirivi& o) {
             EXPECT_EQ(o.RecordId, 500);
             EXPECT_EQ(o.RIVI, 3);
             EXPECT_EQ(RecordIdOf(o.Tuoteryhma.get()), 61);
             EXPECT_EQ(RecordIdOf(o.Tuote.get()), 62);
             EXPECT_EQ(o.TUOTETUNNUS, "R-10");
             EXPECT_EQ(o.TUOTENIMI, "Ruuvi ruostumaton");
             EXPECT_EQ(o.YKSIKKO, "kpl");
             EXPECT_DOUBLE_EQ(o.HINTA, 0.35);
             EXPECT_EQ(o.ALENNUS, "10+5");
             EXPECT_DOUBLE_EQ(o.MAARA, 250);
             EXPECT_DOUBLE_EQ(o.KATEHINTA, 0.12);
             EXPECT_DOUBLE_EQ(o.KERROIN, 1.5);
             EXPECT_DOUBLE_EQ(o.KIERMAKSU, 0.01);
             EXPECT_EQ(o.PAIVA, kDay);
             EXPECT_EQ(RecordIdOf(o.Kptili.get()), 3000);
             EXPECT_EQ(RecordIdOf(o.Alvkoodi.get()), 63);
             EXPECT_TRUE(o.Valinta);
             // The filler leaves this flag alone and the table has no column for it: a row read
             // from the product rows must not claim to be a comment.
             EXPECT_FALSE(o.Kommentti);
         })},
        {"TARJOUSKOMM", ModuleOf<TDB3Tarjouskomm>(), Fill<DO3Myyntirivi>([](DO3Myyntirivi& o) {
             o.RecordId = 500;
             o.RIVI = 4;
             // Comment rows use the same record class as product rows, and this flag tells the two
             // apart in memory. The table itself has no column for it.
             o.Kommentti = true;
             // The text holds letters outside ASCII, so a wrong character conversion in either
             // direction would show.
             o.TEKSTI = "Asennus sisältyy hintaan";
         }),
         ByKeys(500, 4), Check<DO3Myyntirivi>([](const DO3Myyntirivi& o) {
             EXPECT_EQ(o.RecordId, 500);
             EXPECT_EQ(o.RIVI, 4);
             EXPECT_EQ(o.TEKSTI, "Asennus sisältyy hintaan");
         })},
        {"TARJOUSTEXT", ModuleOf<TDB3Tarjoustext>(), Fill<DO3Tilaustext>([](DO3Tilaustext& o) {
             o.RecordId = 500;
             // The second half of the identifier. An offer has texts of types 1, 2 and 3, which
             // share its id and differ in this number.
             o.TEXTTYPE = 2;
             // 3007 characters in all, far more than the longest String column in these tables,
             // which is 512. The ending after the line break proves that neither the tail nor the
             // break itself is lost.
             o.MUISTIO = std::string(3000, 'x') + "\r\nloppu";
         }),
         ByKeys(500, 2), Check<DO3Tilaustext>([](const DO3Tilaustext& o) {
             EXPECT_EQ(o.RecordId, 500);
             EXPECT_EQ(o.TEXTTYPE, 2);
             EXPECT_EQ(o.MUISTIO, std::string(3000, 'x') + "\r\nloppu")
                 << "a memo keeps a text of any length";
         })},
        {"OSTOLAMA", ModuleOf<TDB3Ostolama>(), Fill<DO3Ostolama>([](DO3Ostolama& o) {
             // No RecordId is set, because AUTOINDEX is an AutoInc column numbered by the
             // database. The row is therefore looked up by this invoice number.
             o.OMALASKUNO = 7001;
             o.TOSITE = 12;
             o.MAKSUPAIVA = kDay;
             o.MAKSETTU = 980;
             // A small number, as this column is a Smallint here while OSTOSUOR has an Integer
             // under the same name.
             o.PANKKITILI = 2;
             // Account numbers are whole numbers in the record but Float in the table; integers of
             // this size pass through a floating-point column exactly.
             o.MUUKREDITTILI = 1910;
             o.OSTOVELKA = 1000;
             o.KASSAALEN = 20;
             o.KORKO = 1.5;
             // A negative amount, to show that the sign is kept.
             o.KURSSIERO = -0.25;
             o.PERINTAKULUT = 5;
             o.MUUDEBETTILI = 8500;
             o.MUUDEBETSUMMA = 6.5;
             o.TOIMITTAID = 300;
             o.VIESTITYYPPI = 1;
             o.VIESTI1 = "Lasku 123";
             o.VIESTI2 = "Kiitos";
             o.OSTOLISTA = 88;
             o.TOIMITTANIMI1 = "Rauta Oy";
             o.TOIMLASKUNO = "INV-123";
             o.LASKUSUMMA = 1000;
             o.LASKUKASSAALEN = 20;
             o.MAKSETTAVA = 980;
             // The dates agree with the day counts below: from 4 December, 14 days lead to the
             // cash discount date kDay and 30 days to the net date kDay + 16. The module stores
             // both as given.
             o.LASKUPAIVA = kDay - 14;
             o.KASSAPAIVA = kDay;
             o.NETTOPAIVA = kDay + 16;
             o.EROTUS = 0;
             o.AVOIMENA = 20;
             o.NETTOPAIVIA = 30;
             o.KASSAPAIVIA = 14;
             o.KASSAPROS = 2;
             o.LASKUVALTUNNUS = "EUR";
         }),
         ByField("OMALASKUNO", 7001), Check<DO3Ostolama>([](const DO3Ostolama& o) {
             EXPECT_EQ(o.OMALASKUNO, 7001);
             EXPECT_EQ(o.TOSITE, 12);
             EXPECT_EQ(o.MAKSUPAIVA, kDay);
             EXPECT_DOUBLE_EQ(o.MAKSETTU, 980);
             EXPECT_EQ(o.PANKKITILI, 2);
             EXPECT_EQ(o.MUUKREDITTILI, 1910);
             EXPECT_DOUBLE_EQ(o.OSTOVELKA, 1000);
             EXPECT_DOUBLE_EQ(o.KASSAALEN, 20);
             EXPECT_DOUBLE_EQ(o.KORKO, 1.5);
             EXPECT_DOUBLE_EQ(o.KURSSIERO, -0.25);
             EXPECT_DOUBLE_EQ(o.PERINTAKULUT, 5);
             EXPECT_EQ(o.MUUDEBETTILI, 8500);
             EXPECT_DOUBLE_EQ(o.MUUDEBETSUMMA, 6.5);
             EXPECT_EQ(o.TOIMITTAID, 300);
             EXPECT_EQ(o.VIESTITYYPPI, 1);
             EXPECT_EQ(o.VIESTI1, "Lasku 123");
             EXPECT_EQ(o.VIESTI2, "Kiitos");
             EXPECT_EQ(o.OSTOLISTA, 88);
             EXPECT_EQ(o.TOIMITTANIMI1, "Rauta Oy");
             EXPECT_EQ(o.TOIMLASKUNO, "INV-123");
             EXPECT_DOUBLE_EQ(o.LASKUSUMMA, 1000);
             EXPECT_DOUBLE_EQ(o.LASKUKASSAALEN, 20);
             EXPECT_DOUBLE_EQ(o.MAKSETTAVA, 980);
             EXPECT_EQ(o.LASKUPAIVA, kDay - 14);
             EXPECT_EQ(o.KASSAPAIVA, kDay);
             EXPECT_EQ(o.NETTOPAIVA, kDay + 16);
             EXPECT_DOUBLE_EQ(o.EROTUS, 0);
             EXPECT_DOUBLE_EQ(o.AVOIMENA, 20);
             EXPECT_EQ(o.NETTOPAIVIA, 30);
             EXPECT_EQ(o.KASSAPAIVIA, 14);
             EXPECT_DOUBLE_EQ(o.KASSAPROS, 2);
             EXPECT_EQ(o.LASKUVALTUNNUS, "EUR");
         })},
        {"OSTOSUOR", ModuleOf<TDB3Ostosuor>(), Fill<DO3Ostosuor>([](DO3Ostosuor& o) {
             // The identifier is this number and TOSITE together, so the record is found with
             // ByKeys(2026, 15) and RecordId is left alone.
             o.KPKAUSI = 2026;
             o.TOSITE = 15;
             o.OMALASKUNO = 7001;
             o.MAKSUPAIVA = kDay;
             o.MAKSETTU = 980;
             // Above 32767, the most a Smallint can hold, so any narrowing on the way would change
             // it.
             o.PANKKITILI = 123456;
             o.MUUKREDITTILI = 1910;
             o.OSTOVELKA = 1000;
             o.KASSAALEN = 20;
             o.KORKO = 0;
             o.KURSSIERO = 0.5;
             o.PERINTAKULUT = 0;
             // Negative on purpose: the account number goes through a Float column and must come
             // back as the same signed integer.
             o.MUUDEBETTILI = -8500;
             o.MUUDEBETSUMMA = 1;
             o.TOIMITTAID = 300;
             o.OSTOLISTA = 88;
             o.VIESTITYYPPI = 2;
             o.VIESTI1 = "Viite 1232";
             o.VIESTI2 = "";
             o.SIIRTOTIED = "SEPA0001.XML";
             o.LASKUVALTUNNUS = "SEK";
             o.Lisatieto = 1;
         }),
         ByKeys(2026, 15), Check<DO3Ostosuor>([](const DO3Ostosuor& o) {
             EXPECT_EQ(o.KPKAUSI, 2026);
             EXPECT_EQ(o.TOSITE, 15);
             EXPECT_EQ(o.OMALASKUNO, 7001);
             EXPECT_EQ(o.MAKSUPAIVA, kDay);
             EXPECT_DOUBLE_EQ(o.MAKSETTU, 980);
             EXPECT_EQ(o.PANKKITILI, 123456) << "32-bit in this table";
             EXPECT_EQ(o.MUUKREDITTILI, 1910);
             EXPECT_DOUBLE_EQ(o.OSTOVELKA, 1000);
             EXPECT_DOUBLE_EQ(o.KASSAALEN, 20);
             EXPECT_DOUBLE_EQ(o.KURSSIERO, 0.5);
             EXPECT_EQ(o.MUUDEBETTILI, -8500);
             EXPECT_DOUBLE_EQ(o.MUUDEBETSUMMA, 1);
             EXPECT_EQ(o.TOIMITTAID, 300);
             EXPECT_EQ(o.OSTOLISTA, 88);
             EXPECT_EQ(o.VIESTITYYPPI, 2);
             EXPECT_EQ(o.VIESTI1, "Viite 1232");
             EXPECT_EQ(o.VIESTI2, "");
             EXPECT_EQ(o.SIIRTOTIED, "SEPA0001.XML");
             EXPECT_EQ(o.LASKUVALTUNNUS, "SEK");
             EXPECT_EQ(o.Lisatieto, 1);
         })},
        {"KASSAMAKSUEX", ModuleOf<TDB3Kassamaksuex>(), Fill<DO3Kassamaksu>([](DO3Kassamaksu& o) {
             o.RecordId = 9001;
             o.RIVI = 10;
             // The terminal's codes are text even where they look like numbers. Values such as 01
             // and 00042 would lose their zeros if they were converted on the way.
             o.SANOMATUNNUS = "4";
             o.TAPAHTUMATYYPPI = "0";
             o.MAKSUTYYPPI = 1;
             o.TAPAHTUMAKUITTAUS = 2;
             o.SETTLEMENTID = "01";
             o.KORTTINO = "************1234";
             o.AIDINDEX = "A1";
             o.KORTTINIMI = "VISA DEBIT";
             o.AUTENTISOINTI = "123456";
             o.TVR = "0000008000";
             o.TSI = "E800";
             o.TAPAHTUMANO = "00042";
             o.VIITENUMERO = "123456789012";
             // Plain text that fills its 12 characters, not a day number like PAIVA in the offer
             // rows.
             o.PAIVA = "181226101500";
             o.SUMMA = 49.9;
             o.VALUUTTA = "EUR";
             o.MAKSUPAATETUNNUS = "TERM00001";
             o.KUITTAUS = 1;
             o.FLAGS = "X";
             // The receipt is a list of lines in memory but a single String512 column in the
             // table, so the module joins the lines when writing and must split them at the same
             // places when reading.
             o.CustomerReceipt() = {"KORTTIMAKSU", "VISA DEBIT", "49,90 EUR"};
             o.MerchantReceipt() = {"KAUPPIAAN KUITTI"};
             o.AuditLines() = {"AUDIT 1"};
         }),
         ByKeys(9001, 10), Check<DO3Kassamaksu>([](const DO3Kassamaksu& o) {
             EXPECT_EQ(o.RecordId, 9001);
             EXPECT_EQ(o.RIVI, 10);
             EXPECT_EQ(o.SANOMATUNNUS, "4");
             EXPECT_EQ(o.TAPAHTUMATYYPPI, "0");
             EXPECT_EQ(o.MAKSUTYYPPI, 1);
             EXPECT_EQ(o.TAPAHTUMAKUITTAUS, 2);
             EXPECT_EQ(o.SETTLEMENTID, "01");
             EXPECT_EQ(o.KORTTINO, "************1234");
             EXPECT_EQ(o.AIDINDEX, "A1");
             EXPECT_EQ(o.KORTTINIMI, "VISA DEBIT");
             EXPECT_EQ(o.AUTENTISOINTI, "123456");
             EXPECT_EQ(o.TVR, "0000008000");
             EXPECT_EQ(o.TSI, "E800");
             EXPECT_EQ(o.TAPAHTUMANO, "00042");
             EXPECT_EQ(o.VIITENUMERO, "123456789012");
             EXPECT_EQ(o.PAIVA, "181226101500");
             EXPECT_DOUBLE_EQ(o.SUMMA, 49.9);
             EXPECT_EQ(o.VALUUTTA, "EUR");
             EXPECT_EQ(o.MAKSUPAATETUNNUS, "TERM00001");
             EXPECT_EQ(o.KUITTAUS, 1);
             EXPECT_EQ(o.FLAGS, "X");
             // The IfAny accessors return a pointer that is null when there is no list, so this
             // comes before the dereference. A failed ASSERT leaves only this checking function;
             // the loop that called it goes on.
             ASSERT_NE(o.CustomerReceiptIfAny(), nullptr);
             // The extra parentheses around the expected list are needed, as the preprocessor
             // would otherwise take the commas in the braces for separate macro arguments.
             EXPECT_EQ(*o.CustomerReceiptIfAny(),
                       (DO3Kassamaksu::Lines{"KORTTIMAKSU", "VISA DEBIT", "49,90 EUR"}));
             EXPECT_EQ(*o.MerchantReceiptIfAny(), DO3Kassamaksu::Lines{"KAUPPIAAN KUITTI"});
             EXPECT_EQ(*o.AuditLinesIfAny(), DO3Kassamaksu::Lines{"AUDIT 1"});
         })},
        {"PAATEMAKSU", ModuleOf<TDB3Paatemaksu>(), Fill<COB1Kassmyyn>([](COB1Kassmyyn& o) {
             // The till's record names its members differently from the columns: Kasslist is the
             // identifier KASSAMYYNID and Myyntiyht goes to SUMMA.
             o.Kasslist = 9002;
             o.Myynlist = 42;
             o.MyyjaID = 7;
             o.Teksti = "Ennakkomaksu";
             o.Myyntiyht = 150.25;
             // Half a day after midnight is noon, which shows that the time of day is stored and
             // not just the date.
             o.Myyntihetki = kDay + 0.5;
         }),
         ById(9002), Check<COB1Kassmyyn>([](const COB1Kassmyyn& o) {
             EXPECT_EQ(o.Kasslist, 9002);
             EXPECT_EQ(o.Myynlist, 42);
             EXPECT_EQ(o.MyyjaID, 7);
             EXPECT_EQ(o.Teksti, "Ennakkomaksu");
             EXPECT_DOUBLE_EQ(o.Myyntiyht, 150.25);
             // Compared with a margin, as a time may lose its last digits in the column. 1e-6 of a
             // day is less than a tenth of a second.
             EXPECT_NEAR(o.Myyntihetki, kDay + 0.5, 1e-6);
         })},
        {"MYYNTIRIVIDEF", ModuleOf<TDB3Myyntirividef>(), Fill<DO3Myynrivilog>([](DO3Myynrivilog& o) {
             o.RecordId = 700;
             o.LISTA = 55;
             o.MAARATILAT = 12.5;
             // A DateTime column, unlike the Date columns of the offer, so a whole day stands for
             // midnight and is compared with a margin.
             o.TOIMPAIVA = kDay;
         }),
         ById(700), Check<DO3Myynrivilog>([](const DO3Myynrivilog& o) {
             EXPECT_EQ(o.RecordId, 700);
             EXPECT_EQ(o.LISTA, 55);
             EXPECT_DOUBLE_EQ(o.MAARATILAT, 12.5);
             EXPECT_NEAR(o.TOIMPAIVA, kDay, 1e-6);
         })},
        {"MYYNTIRIVILOG", ModuleOf<TDB3Myyntirivilog>(), Fill<DO3Myynrivilog>([](DO3Myynrivilog& o) {
             // The identifier also contains the time stamp, which is known only after the insert,
             // so the row is looked up by MYYNRIVIID alone.
             o.RecordId = 701;
             o.AIKALEIMA = 1.0;  // the module stamps the time of writing instead
             o.MYYNLISTA = 56;
             o.MYYNLISTAORG = 55;
             o.MYYNRIVIIDORG = 700;
             o.AKTIVITEETTI = 40;
             o.MAARATILAT = 10;
             o.MAARATOIM = 8;
             o.MAARAJALK = 2;
             o.MAARAPERUTTU = 0.5;
         }),
         ByField("MYYNRIVIID", 701), Check<DO3Myynrivilog>([](const DO3Myynrivilog& o) {
             EXPECT_EQ(o.RecordId, 701);
             // One hour either way leaves room for a slow run, while the 1.0 put in the record is
             // tens of thousands of days from now and could not pass.
             EXPECT_LT(std::fabs(o.AIKALEIMA - vcl::Now()), 1.0 / 24)
                 << "stamped now, not as the record held";
             EXPECT_EQ(o.MYYNLISTA, 56);
             EXPECT_EQ(o.MYYNLISTAORG, 55);
             EXPECT_EQ(o.MYYNRIVIIDORG, 700);
             EXPECT_EQ(o.AKTIVITEETTI, 40);
             EXPECT_DOUBLE_EQ(o.MAARATILAT, 10);
             EXPECT_DOUBLE_EQ(o.MAARATOIM, 8);
             EXPECT_DOUBLE_EQ(o.MAARAJALK, 2);
             EXPECT_DOUBLE_EQ(o.MAARAPERUTTU, 0.5);
         })},
        {"TUOTEMATE", ModuleOf<TDB3Tuotemate>(), Fill<DO3Tuotemate>([](DO3Tuotemate& o) {
             o.RecordId = 800;
             // Both referenced objects already exist in a new record, so they are used without
             // creating them. The product keeps its id in TuoteID, the material in RecordId.
             o.Tuote->TuoteID = 77;
             o.Materiaali->RecordId = 78;
         }),
         ById(800), Check<DO3Tuotemate>([](const DO3Tuotemate& o) {
             EXPECT_EQ(o.RecordId, 800);
             ASSERT_NE(o.Tuote, nullptr);
             EXPECT_EQ(o.Tuote->TuoteID, 77);
             ASSERT_NE(o.Materiaali, nullptr);
             EXPECT_EQ(o.Materiaali->RecordId, 78);
         })},
    };
}

// The tables are created once for the whole test, and the cases use a table each, so they do not
// disturb one another. A failed ASSERT in the loop body ends the test and leaves the remaining
// tables unchecked; a failed EXPECT does not.
TEST_F(OfferPaymentTables, EveryTableWritesAndReadsBackThroughItsModule) {
    for (const RoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.table);
        std::unique_ptr<TKVL3Table> module = c.module(&Database());
        std::unique_ptr<DA3QuorvObj> written = module->CreateObject();
        ASSERT_NE(written, nullptr);
        c.fill(*written);
        // A decoy: the module must store the number of the writing transaction and ignore this 1.
        // Records outside DA3QuorvDbObj have no such stamp to set through this cast and are passed
        // over.
        if (auto* record = dynamic_cast<DA3QuorvDbObj*>(written.get())) record->TAPAHTUMA = 1;
        ASSERT_TRUE(Database().StartTransaction());
        // 0 means that the row was inserted.
        ASSERT_EQ(module->Insert(written.get()), 0);
        // Read while the transaction is still open, since this is the number that the row must
        // carry.
        const int32_t stamp = Database().TransactionNumber();
        Database().EndTransaction(0);

        // A second module on the same database, so what is read comes from the table and not from
        // anything the writer still holds.
        std::unique_ptr<TKVL3Table> again = c.module(&Database());
        // Must precede ReadNew, which reads the row that the search stopped at.
        ASSERT_TRUE(c.find(*again));
        std::unique_ptr<DA3QuorvObj> read = again->ReadNew();
        ASSERT_NE(read, nullptr);
        if (auto* back = dynamic_cast<DA3QuorvDbObj*>(read.get())) {
            EXPECT_EQ(back->TAPAHTUMA, stamp) << "the writing transaction, not the record's stamp";
        }
        c.check(*read);
        // Database trouble may be reported as a message to the user and not as a return value, so
        // a round trip counts as good only when none was shown.
        EXPECT_TRUE(company_.MessageTexts().empty());
    }
}

}  // namespace offertables
}  // namespace datatest
