/*
 * Carries OSTOLAMA rows between the table and DO3Ostolama objects, and holds the definition from
 * which the table can be created. The two maps mirror each other column by column, with separate
 * pairs of helpers for days, amounts, account numbers, percents and text; a value read with one
 * helper has to be written with its partner. The maps work on the table's current record and
 * contain no Edit or Post. A new column needs an entry in the definition and a line in both maps.
 */
#include "data/TDB3Ostolama.h"

#include "data/DO3Ostolama.h"
#include "data/TDB3DayFields.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Ostolama::Definition() {
    // AUTOINDEX is the primary key, but the unique index on OMALASKUNO is what keeps the table to
    // one row per OMALASKUNO; a second row with the same number is refused. The index on
    // MAKSUPAIVA is not unique, so many rows may share a day. Text columns have fixed widths, such
    // as 35 characters for VIESTI1 and 3 for LASKUVALTUNNUS, which the object's texts must fit.
    static const TKVL3TableDef definition{
        "OSTOLAMA",
        {{"AUTOINDEX", vcl::ftAutoInc, 0, false},    {"OMALASKUNO", vcl::ftInteger, 0, false},
         {"TOSITE", vcl::ftInteger, 0, true},        {"MAKSUPAIVA", vcl::ftDate, 0, false},
         {"MAKSETTU", vcl::ftFloat, 0, false},       {"PANKKITILI", vcl::ftSmallint, 0, false},
         {"MUUKREDITTILI", vcl::ftFloat, 0, false},  {"OSTOVELKA", vcl::ftFloat, 0, false},
         {"KASSAALEN", vcl::ftFloat, 0, false},      {"KORKO", vcl::ftFloat, 0, false},
         {"KURSSIERO", vcl::ftFloat, 0, false},      {"PERINTAKULUT", vcl::ftFloat, 0, false},
         {"MUUDEBETTILI", vcl::ftFloat, 0, false},   {"MUUDEBETSUMMA", vcl::ftFloat, 0, false},
         {"TOIMITTAID", vcl::ftInteger, 0, false},   {"VIESTITYYPPI", vcl::ftSmallint, 0, false},
         {"VIESTI1", vcl::ftString, 35, false},      {"VIESTI2", vcl::ftString, 35, false},
         {"OSTOLISTA", vcl::ftInteger, 0, false},    {"TOIMITTANIMI1", vcl::ftString, 30, false},
         {"TOIMLASKUNO", vcl::ftString, 12, false},  {"LASKUSUMMA", vcl::ftFloat, 0, false},
         {"LASKUKASSAALEN", vcl::ftFloat, 0, false}, {"MAKSETTAVA", vcl::ftFloat, 0, false},
         {"LASKUPAIVA", vcl::ftDate, 0, false},      {"KASSAPAIVA", vcl::ftDate, 0, false},
         {"NETTOPAIVA", vcl::ftDate, 0, false},      {"EROTUS", vcl::ftFloat, 0, false},
         {"AVOIMENA", vcl::ftFloat, 0, false},       {"NETTOPAIVIA", vcl::ftSmallint, 0, false},
         {"KASSAPAIVIA", vcl::ftSmallint, 0, false}, {"KASSAPROS", vcl::ftSmallint, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false},    {"LASKUVALTUNNUS", vcl::ftString, 3, false}},
        "AUTOINDEX",
        {{"UNQ_OSTOLAMA", "OMALASKUNO", true}, {"IDX_OSTOLASKUMAKSU_MAKSUPAIVA", "MAKSUPAIVA", false}}};
    return definition;
}

// AUTOINDEX is the engine's: never read into the record nor written.
void TDB3Ostolama::RecordToObject(DA3QuorvObj* object) {
    // A reference cast throws std::bad_cast when the object is of another class, so a wrong call
    // fails before any member is touched.
    auto& o = dynamic_cast<DO3Ostolama&>(*object);
    o.OMALASKUNO = GetFieldInt("OMALASKUNO");
    o.TOSITE = GetFieldInt("TOSITE");
    o.MAKSUPAIVA = GetDay(*this, "MAKSUPAIVA");
    o.MAKSETTU = GetFloat(*this, "MAKSETTU");
    o.PANKKITILI = GetFieldInt("PANKKITILI");
    // The column is a float although it holds an account number, so it goes through
    // GetAccountNumber rather than GetFloat or GetFieldInt; MUUDEBETTILI is handled the same way.
    o.MUUKREDITTILI = GetAccountNumber(*this, "MUUKREDITTILI");
    o.OSTOVELKA = GetFloat(*this, "OSTOVELKA");
    o.KASSAALEN = GetFloat(*this, "KASSAALEN");
    o.KORKO = GetFloat(*this, "KORKO");
    o.KURSSIERO = GetFloat(*this, "KURSSIERO");
    o.PERINTAKULUT = GetFloat(*this, "PERINTAKULUT");
    o.MUUDEBETTILI = GetAccountNumber(*this, "MUUDEBETTILI");
    o.MUUDEBETSUMMA = GetFloat(*this, "MUUDEBETSUMMA");
    o.TOIMITTAID = GetFieldInt("TOIMITTAID");
    // The cast narrows to 16 bits without loss, since the column is a smallint with the range
    // -32768 to 32767; NETTOPAIVIA and KASSAPAIVIA follow the same pattern.
    o.VIESTITYYPPI = int16_t(GetFieldInt("VIESTITYYPPI"));
    o.VIESTI1 = GetText(*this, "VIESTI1");
    o.VIESTI2 = GetText(*this, "VIESTI2");
    o.OSTOLISTA = GetFieldInt("OSTOLISTA");
    o.TOIMITTANIMI1 = GetText(*this, "TOIMITTANIMI1");
    o.TOIMLASKUNO = GetText(*this, "TOIMLASKUNO");
    o.LASKUSUMMA = GetFloat(*this, "LASKUSUMMA");
    o.LASKUKASSAALEN = GetFloat(*this, "LASKUKASSAALEN");
    o.MAKSETTAVA = GetFloat(*this, "MAKSETTAVA");
    o.LASKUPAIVA = GetDay(*this, "LASKUPAIVA");
    o.KASSAPAIVA = GetDay(*this, "KASSAPAIVA");
    o.NETTOPAIVA = GetDay(*this, "NETTOPAIVA");
    o.EROTUS = GetFloat(*this, "EROTUS");
    o.AVOIMENA = GetFloat(*this, "AVOIMENA");
    o.NETTOPAIVIA = int16_t(GetFieldInt("NETTOPAIVIA"));
    o.KASSAPAIVIA = int16_t(GetFieldInt("KASSAPAIVIA"));
    // KASSAPROS sits in a smallint column, unlike the float amounts, and has its own helper pair;
    // GetPercent here must stay matched with SetPercent in the other map.
    o.KASSAPROS = GetPercent(*this, "KASSAPROS");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
    o.LASKUVALTUNNUS = GetText(*this, "LASKUVALTUNNUS");
}

void TDB3Ostolama::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Ostolama&>(*object);
    SetFieldInt("OMALASKUNO", o.OMALASKUNO);
    SetFieldInt("TOSITE", o.TOSITE);
    SetDay(*this, "MAKSUPAIVA", o.MAKSUPAIVA);
    SetFloat(*this, "MAKSETTU", o.MAKSETTU);
    SetFieldInt("PANKKITILI", o.PANKKITILI);
    SetAccountNumber(*this, "MUUKREDITTILI", o.MUUKREDITTILI);
    SetFloat(*this, "OSTOVELKA", o.OSTOVELKA);
    SetFloat(*this, "KASSAALEN", o.KASSAALEN);
    SetFloat(*this, "KORKO", o.KORKO);
    SetFloat(*this, "KURSSIERO", o.KURSSIERO);
    SetFloat(*this, "PERINTAKULUT", o.PERINTAKULUT);
    SetAccountNumber(*this, "MUUDEBETTILI", o.MUUDEBETTILI);
    SetFloat(*this, "MUUDEBETSUMMA", o.MUUDEBETSUMMA);
    SetFieldInt("TOIMITTAID", o.TOIMITTAID);
    SetFieldInt("VIESTITYYPPI", o.VIESTITYYPPI);
    SetText(*this, "VIESTI1", o.VIESTI1);
    SetText(*this, "VIESTI2", o.VIESTI2);
    SetFieldInt("OSTOLISTA", o.OSTOLISTA);
    SetText(*this, "TOIMITTANIMI1", o.TOIMITTANIMI1);
    SetText(*this, "TOIMLASKUNO", o.TOIMLASKUNO);
    SetFloat(*this, "LASKUSUMMA", o.LASKUSUMMA);
    SetFloat(*this, "LASKUKASSAALEN", o.LASKUKASSAALEN);
    SetFloat(*this, "MAKSETTAVA", o.MAKSETTAVA);
    SetDay(*this, "LASKUPAIVA", o.LASKUPAIVA);
    SetDay(*this, "KASSAPAIVA", o.KASSAPAIVA);
    SetDay(*this, "NETTOPAIVA", o.NETTOPAIVA);
    SetFloat(*this, "EROTUS", o.EROTUS);
    SetFloat(*this, "AVOIMENA", o.AVOIMENA);
    SetFieldInt("NETTOPAIVIA", o.NETTOPAIVIA);
    SetFieldInt("KASSAPAIVIA", o.KASSAPAIVIA);
    SetPercent(*this, "KASSAPROS", o.KASSAPROS);
    // Taken from the database at the moment of mapping, so the number that the object read earlier
    // is not written back.
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
    SetText(*this, "LASKUVALTUNNUS", o.LASKUVALTUNNUS);
}
