#include "data/TDB3Myynpiiri.h"

#include "data/DO3Myynpiiri.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Myynpiiri::Definition() {
    static const TKVL3TableDef definition{
        "MYYNPIIRI",
        {{"MYYNPIIRIID", vcl::ftInteger, 0, true},
         {"MYYNPIIRITUNNUS", vcl::ftString, 12, true},
         {"MYYNPIIRINIMI", vcl::ftString, 30, false},
         {"TILA", vcl::ftInteger, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false}},
        "MYYNPIIRIID",
        {{"UNQ_MYYNPIIRI", "MYYNPIIRITUNNUS;TILA", true}, {"IDX_MYYNPIIRI_NIMI", "MYYNPIIRINIMI", false}}};
    return definition;
}

void TDB3Myynpiiri::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Myynpiiri&>(*object);
    o.RecordId = GetFieldInt("MYYNPIIRIID");
    o.MYYNPIIRITUNNUS = GetText(*this, "MYYNPIIRITUNNUS");
    o.MYYNPIIRINIMI = GetText(*this, "MYYNPIIRINIMI");
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Myynpiiri::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Myynpiiri&>(*object);
    SetFieldInt("MYYNPIIRIID", o.RecordId);
    SetText(*this, "MYYNPIIRITUNNUS", o.MYYNPIIRITUNNUS);
    SetText(*this, "MYYNPIIRINIMI", o.MYYNPIIRINIMI);
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
