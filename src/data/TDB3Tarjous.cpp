/*
 * Maps the head of an offer between a TARJOUS row and a DO3Tarjous object, and defines the table.
 * Customer, contact, handler, terms and currency are separate objects on the offer but plain ids
 * in the row, so reading sets ids on the references and writing takes them back out. Dates,
 * percentages, amounts and texts pass through paired helpers, and a column must use the same pair
 * in both directions. The rows of the offer are not touched here.
 */
#include "data/TDB3Tarjous.h"

#include "data/DO3Tarjous.h"
#include "data/RecordRefs.h"
#include "data/TDB3DayFields.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Tarjous::Definition() {
    // TARJOUSNO is unique by itself, without TILA in the key, so a number stays taken whatever the
    // TILA of the offer that holds it. The index on TILA allows duplicates.
    static const TKVL3TableDef definition{
        "TARJOUS",
        {{"TARJOUSID", vcl::ftInteger, 0, true},      {"TARJOUSNO", vcl::ftString, 12, true},
         {"MYYNTYYPPI", vcl::ftSmallint, 0, false},   {"TARJOUSPAIVA", vcl::ftDate, 0, false},
         {"TOIMPAIVA", vcl::ftDate, 0, false},        {"SIDOSID", vcl::ftInteger, 0, false},
         {"SIDOSNIMIID", vcl::ftInteger, 0, false},   {"SIDOSHENKID", vcl::ftInteger, 0, false},
         {"TILAPAIVA", vcl::ftDate, 0, false},        {"PROJEKTI", vcl::ftString, 12, false},
         {"KUSTPAIKKA", vcl::ftString, 12, false},    {"KULJVAK", vcl::ftString, 1, false},
         {"ALVPROS", vcl::ftSmallint, 0, false},      {"TOIMKULUT", vcl::ftFloat, 0, false},
         {"VEROTONSUMMA", vcl::ftFloat, 0, false},    {"ALVSUMMA", vcl::ftFloat, 0, false},
         {"TARJOUSYHT", vcl::ftFloat, 0, false},      {"VALKURSSI", vcl::ftFloat, 0, false},
         {"VAIHTELURAJA", vcl::ftFloat, 0, false},    {"HYVITYSPROS", vcl::ftSmallint, 0, false},
         {"KASITTELIJAID", vcl::ftInteger, 0, false}, {"MAKSEHTOID", vcl::ftInteger, 0, false},
         {"TOIMEHTOID", vcl::ftInteger, 0, false},    {"TOIMTAPAID", vcl::ftInteger, 0, false},
         {"VALUUTTAID", vcl::ftInteger, 0, false},    {"TILA", vcl::ftInteger, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false}},
        "TARJOUSID",
        {{"UNQ_TARJOUS", "TARJOUSNO", true}, {"IDX_TARJOUS_TILA", "TILA", false}}};
    return definition;
}

void TDB3Tarjous::RecordToObject(DA3QuorvObj* object) {
    // An object of another class throws std::bad_cast here, before any member is changed.
    auto& o = dynamic_cast<DO3Tarjous&>(*object);
    o.RecordId = GetFieldInt("TARJOUSID");
    o.TARJOUSNO = GetText(*this, "TARJOUSNO");
    o.MYYNTYYPPI = int16_t(GetFieldInt("MYYNTYYPPI"));
    o.TARJOUSPAIVA = GetDay(*this, "TARJOUSPAIVA");
    o.TOIMPAIVA = GetDay(*this, "TOIMPAIVA");
    // Just the ids of the referenced objects come from this row; names and other details have to
    // be loaded separately by whoever needs them.
    SetRecordIdOf(o.Asiakas, GetFieldInt("SIDOSID"));
    // Refers to a version of the party's name and address, while SIDOSID above refers to the party
    // itself.
    SetRecordIdOf(o.Sidosnimi, GetFieldInt("SIDOSNIMIID"));
    SetRecordIdOf(o.Yhteyshenkilo, GetFieldInt("SIDOSHENKID"));
    o.TILAPAIVA = GetDay(*this, "TILAPAIVA");
    o.PROJEKTI = GetText(*this, "PROJEKTI");
    o.KUSTPAIKKA = GetText(*this, "KUSTPAIKKA");
    o.KULJVAK = GetText(*this, "KULJVAK");
    // Percentages sit in smallint columns and have helpers of their own; the amounts below are
    // float columns.
    o.ALVPROS = GetPercent(*this, "ALVPROS");
    o.TOIMKULUT = GetFloat(*this, "TOIMKULUT");
    // The sums are taken as stored and are not recalculated from the offer's rows or checked
    // against each other.
    o.VEROTONSUMMA = GetFloat(*this, "VEROTONSUMMA");
    o.ALVSUMMA = GetFloat(*this, "ALVSUMMA");
    o.TARJOUSYHT = GetFloat(*this, "TARJOUSYHT");
    o.VALKURSSI = GetFloat(*this, "VALKURSSI");
    o.VAIHTELURAJA = GetFloat(*this, "VAIHTELURAJA");
    o.HYVITYSPROS = GetPercent(*this, "HYVITYSPROS");
    SetRecordIdOf(o.Kasittelija, GetFieldInt("KASITTELIJAID"));
    SetRecordIdOf(o.Maksehto, GetFieldInt("MAKSEHTOID"));
    SetRecordIdOf(o.Toimehto, GetFieldInt("TOIMEHTOID"));
    SetRecordIdOf(o.Toimtapa, GetFieldInt("TOIMTAPAID"));
    SetRecordIdOf(o.Valuutta, GetFieldInt("VALUUTTAID"));
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Tarjous::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Tarjous&>(*object);
    // No id is taken here, so RecordId must already be the offer's id when the object is written.
    SetFieldInt("TARJOUSID", o.RecordId);
    SetText(*this, "TARJOUSNO", o.TARJOUSNO);
    SetFieldInt("MYYNTYYPPI", o.MYYNTYYPPI);
    SetDay(*this, "TARJOUSPAIVA", o.TARJOUSPAIVA);
    SetDay(*this, "TOIMPAIVA", o.TOIMPAIVA);
    // The raw pointer is only lent for reading the id; the offer keeps its reference.
    SetFieldInt("SIDOSID", RecordIdOf(o.Asiakas.get()));
    SetFieldInt("SIDOSNIMIID", RecordIdOf(o.Sidosnimi.get()));
    SetFieldInt("SIDOSHENKID", RecordIdOf(o.Yhteyshenkilo.get()));
    SetDay(*this, "TILAPAIVA", o.TILAPAIVA);
    SetText(*this, "PROJEKTI", o.PROJEKTI);
    SetText(*this, "KUSTPAIKKA", o.KUSTPAIKKA);
    SetText(*this, "KULJVAK", o.KULJVAK);
    SetPercent(*this, "ALVPROS", o.ALVPROS);
    SetFloat(*this, "TOIMKULUT", o.TOIMKULUT);
    // Written as the object holds them, so the sums must be up to date before the offer is
    // written.
    SetFloat(*this, "VEROTONSUMMA", o.VEROTONSUMMA);
    SetFloat(*this, "ALVSUMMA", o.ALVSUMMA);
    SetFloat(*this, "TARJOUSYHT", o.TARJOUSYHT);
    SetFloat(*this, "VALKURSSI", o.VALKURSSI);
    SetFloat(*this, "VAIHTELURAJA", o.VAIHTELURAJA);
    SetPercent(*this, "HYVITYSPROS", o.HYVITYSPROS);
    SetFieldInt("KASITTELIJAID", RecordIdOf(o.Kasittelija.get()));
    SetFieldInt("MAKSEHTOID", RecordIdOf(o.Maksehto.get()));
    SetFieldInt("TOIMEHTOID", RecordIdOf(o.Toimehto.get()));
    SetFieldInt("TOIMTAPAID", RecordIdOf(o.Toimtapa.get()));
    SetFieldInt("VALUUTTAID", RecordIdOf(o.Valuutta.get()));
    SetFieldInt("TILA", o.TILA);
    // The stamp goes to the row alone; o.TAPAHTUMA still holds its earlier value after the write.
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
