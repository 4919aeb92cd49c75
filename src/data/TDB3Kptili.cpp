#include "data/TDB3Kptili.h"

#include "data/DO3Kptili.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Kptili::Definition() {
    static const TKVL3TableDef definition{
        "KPTILI",
        {{"KPTILIID", vcl::ftInteger, 0, true},
         {"KPKAUSIID", vcl::ftInteger, 0, true},
         {"TILINO", vcl::ftInteger, 0, true},
         {"TILIKOODI", vcl::ftSmallint, 0, false},
         {"TILINIMI", vcl::ftString, 30, false},
         {"ALVKPTILIID", vcl::ftInteger, 0, false},
         {"TILA", vcl::ftInteger, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false}},
        "KPTILIID",
        {{"UNQ_KPTILI", "KPKAUSIID;TILINO;TILA", true}, {"IDX_KPTILI_NIMI", "TILINIMI", false}}};
    return definition;
}

void TDB3Kptili::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Kptili&>(*object);
    o.RecordId = GetFieldInt("KPTILIID");
    o.KPKAUSIID = (GetFieldInt("KPKAUSIID"));
    o.TILINO = (GetFieldInt("TILINO"));
    o.TILIKOODI = int16_t(GetFieldInt("TILIKOODI"));
    o.TILINIMI = GetText(*this, "TILINIMI");
    DO3Kptili::SetIdOf(o.AlvTili, GetFieldInt("ALVKPTILIID"));
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Kptili::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Kptili&>(*object);
    SetFieldInt("KPTILIID", o.RecordId);
    SetFieldInt("KPKAUSIID", o.KPKAUSIID);
    SetFieldInt("TILINO", o.TILINO);
    SetFieldInt("TILIKOODI", o.TILIKOODI);
    SetText(*this, "TILINIMI", o.TILINIMI);
    SetFieldInt("ALVKPTILIID", DO3Kptili::IdOf(o.AlvTili.get()));
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
