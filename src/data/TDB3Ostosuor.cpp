/*
 * Maps OSTOSUOR rows to and from DO3Ostosuor and defines the table. Much of the layout matches
 * OSTOLAMA, but here a row is identified by KPKAUSI and TOSITE together, and no engine-numbered
 * column exists, so both key parts are read and written like other values. Two columns are not
 * plain copies: LISATIETO is reduced to one bit, and TAPAHTUMA is replaced on each write.
 */
#include "data/TDB3Ostosuor.h"

#include "data/DO3Ostosuor.h"
#include "data/TDB3DayFields.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Ostosuor::Definition() {
    // Both key columns are marked as required. The same TOSITE may occur again under another
    // KPKAUSI: 1;100 and 2;100 are two rows, while a second 1;100 is a duplicate key.
    static const TKVL3TableDef definition{
        "OSTOSUOR",
        {{"KPKAUSI", vcl::ftSmallint, 0, true},       {"TOSITE", vcl::ftInteger, 0, true},
         {"OMALASKUNO", vcl::ftInteger, 0, false},    {"MAKSUPAIVA", vcl::ftDate, 0, false},
         {"MAKSETTU", vcl::ftFloat, 0, false},        {"PANKKITILI", vcl::ftInteger, 0, false},
         {"MUUKREDITTILI", vcl::ftFloat, 0, false},   {"OSTOVELKA", vcl::ftFloat, 0, false},
         {"KASSAALEN", vcl::ftFloat, 0, false},       {"KORKO", vcl::ftFloat, 0, false},
         {"KURSSIERO", vcl::ftFloat, 0, false},       {"PERINTAKULUT", vcl::ftFloat, 0, false},
         {"MUUDEBETTILI", vcl::ftFloat, 0, false},    {"MUUDEBETSUMMA", vcl::ftFloat, 0, false},
         {"TOIMITTAID", vcl::ftInteger, 0, false},    {"OSTOLISTA", vcl::ftInteger, 0, false},
         {"VIESTITYYPPI", vcl::ftSmallint, 0, false}, {"VIESTI1", vcl::ftString, 35, false},
         {"VIESTI2", vcl::ftString, 35, false},       {"SIIRTOTIED", vcl::ftString, 20, false},
         {"LISATIETO", vcl::ftSmallint, 0, false},    {"TAPAHTUMA", vcl::ftInteger, 0, false},
         {"LASKUVALTUNNUS", vcl::ftString, 3, false}},
        "KPKAUSI;TOSITE",
        {}};
    return definition;
}

void TDB3Ostosuor::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Ostosuor&>(*object);
    // KPKAUSI is a smallint column, so the cast to 16 bits loses nothing.
    o.KPKAUSI = int16_t(GetFieldInt("KPKAUSI"));
    o.TOSITE = GetFieldInt("TOSITE");
    o.OMALASKUNO = GetFieldInt("OMALASKUNO");
    o.MAKSUPAIVA = GetDay(*this, "MAKSUPAIVA");
    o.MAKSETTU = GetFloat(*this, "MAKSETTU");
    o.PANKKITILI = GetFieldInt("PANKKITILI");
    // Account numbers are kept in float columns, hence the separate helper pair instead of
    // GetFloat.
    o.MUUKREDITTILI = GetAccountNumber(*this, "MUUKREDITTILI");
    o.OSTOVELKA = GetFloat(*this, "OSTOVELKA");
    o.KASSAALEN = GetFloat(*this, "KASSAALEN");
    o.KORKO = GetFloat(*this, "KORKO");
    o.KURSSIERO = GetFloat(*this, "KURSSIERO");
    o.PERINTAKULUT = GetFloat(*this, "PERINTAKULUT");
    o.MUUDEBETTILI = GetAccountNumber(*this, "MUUDEBETTILI");
    o.MUUDEBETSUMMA = GetFloat(*this, "MUUDEBETSUMMA");
    o.TOIMITTAID = GetFieldInt("TOIMITTAID");
    o.OSTOLISTA = GetFieldInt("OSTOLISTA");
    o.VIESTITYYPPI = int16_t(GetFieldInt("VIESTITYYPPI"));
    o.VIESTI1 = GetText(*this, "VIESTI1");
    o.VIESTI2 = GetText(*this, "VIESTI2");
    o.SIIRTOTIED = GetText(*this, "SIIRTOTIED");
    // Only bit 0 means anything; a clear bit leaves the mark as it was.
    if (GetFieldInt("LISATIETO") & 1) o.Lisatieto = 1;
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
    o.LASKUVALTUNNUS = GetText(*this, "LASKUVALTUNNUS");
}

void TDB3Ostosuor::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Ostosuor&>(*object);
    // The key is written from the object as well, so on an edited row a changed KPKAUSI or TOSITE
    // moves that row to a new key instead of adding a second one.
    SetFieldInt("KPKAUSI", o.KPKAUSI);
    SetFieldInt("TOSITE", o.TOSITE);
    SetFieldInt("OMALASKUNO", o.OMALASKUNO);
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
    SetFieldInt("OSTOLISTA", o.OSTOLISTA);
    SetFieldInt("VIESTITYYPPI", o.VIESTITYYPPI);
    SetText(*this, "VIESTI1", o.VIESTI1);
    SetText(*this, "VIESTI2", o.VIESTI2);
    SetText(*this, "SIIRTOTIED", o.SIIRTOTIED);
    // Any mark other than 1 is stored as 0, and the higher bits of the column are not kept: a row
    // holding 3 reads as mark 1 and is written back as 1.
    SetFieldInt("LISATIETO", o.Lisatieto == 1 ? 1 : 0);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
    SetText(*this, "LASKUVALTUNNUS", o.LASKUVALTUNNUS);
}
