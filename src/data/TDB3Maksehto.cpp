#include "data/TDB3Maksehto.h"

#include "data/DO3Maksehto.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Maksehto::Definition() {
    static const TKVL3TableDef definition{
        "MAKSEHTO",
        {{"MAKSEHTOID", vcl::ftInteger, 0, true},
         {"MAKSEHTOTUNNUS", vcl::ftString, 3, true},
         {"MAKSEHTOTEXT", vcl::ftString, 25, false},
         {"KASSAPAIVIA", vcl::ftSmallint, 0, false},
         {"NETTOPAIVIA", vcl::ftSmallint, 0, false},
         {"KASSAPROS", vcl::ftSmallint, 0, false},
         {"TILA", vcl::ftInteger, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false}},
        "MAKSEHTOID",
        {{"UNQ_MAKSEHTO", "MAKSEHTOTUNNUS;TILA", true}, {"IDX_MAKSEHTO_TEXT", "MAKSEHTOTEXT", false}}};
    return definition;
}

void TDB3Maksehto::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Maksehto&>(*object);
    o.RecordId = GetFieldInt("MAKSEHTOID");
    o.MAKSEHTOTUNNUS = GetText(*this, "MAKSEHTOTUNNUS");
    o.MAKSEHTOTEXT = GetText(*this, "MAKSEHTOTEXT");
    o.KASSAPAIVIA = int16_t(GetFieldInt("KASSAPAIVIA"));
    o.NETTOPAIVIA = int16_t(GetFieldInt("NETTOPAIVIA"));
    o.KASSAPROS = GetPercent(*this, "KASSAPROS");
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Maksehto::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Maksehto&>(*object);
    SetFieldInt("MAKSEHTOID", o.RecordId);
    SetText(*this, "MAKSEHTOTUNNUS", o.MAKSEHTOTUNNUS);
    SetText(*this, "MAKSEHTOTEXT", o.MAKSEHTOTEXT);
    SetFieldInt("KASSAPAIVIA", o.KASSAPAIVIA);
    SetFieldInt("NETTOPAIVIA", o.NETTOPAIVIA);
    SetPercent(*this, "KASSAPROS", o.KASSAPROS);
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
