#include "data/TDB3Kiermaksu.h"

#include "data/DO3Kiermaksu.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Kiermaksu::Definition() {
    static const TKVL3TableDef definition{
        "KIERMAKSU",
        {{"KIERMAKSUID", vcl::ftInteger, 0, true},
         {"KIERMAKSUTUNNUS", vcl::ftSmallint, 0, true},
         {"KIERMAKSUNIMI", vcl::ftString, 30, false},
         {"KIERMAKSU", vcl::ftFloat, 0, false},
         {"TILA", vcl::ftInteger, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false}},
        "KIERMAKSUID",
        {{"UNQ_KIERMAKSU", "KIERMAKSUTUNNUS;TILA", true}, {"IDX_KIERMAKSU_NIMI", "KIERMAKSUNIMI", false}}};
    return definition;
}

void TDB3Kiermaksu::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Kiermaksu&>(*object);
    o.RecordId = GetFieldInt("KIERMAKSUID");
    o.KIERMAKSUTUNNUS = int16_t(GetFieldInt("KIERMAKSUTUNNUS"));
    o.KIERMAKSUNIMI = GetText(*this, "KIERMAKSUNIMI");
    o.KIERMAKSU = GetFloat(*this, "KIERMAKSU");
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Kiermaksu::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Kiermaksu&>(*object);
    o.RecordId = IdForWrite(o.RecordId);
    SetFieldInt("KIERMAKSUID", o.RecordId);
    SetFieldInt("KIERMAKSUTUNNUS", o.KIERMAKSUTUNNUS);
    SetText(*this, "KIERMAKSUNIMI", o.KIERMAKSUNIMI);
    SetFloat(*this, "KIERMAKSU", o.KIERMAKSU);
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
