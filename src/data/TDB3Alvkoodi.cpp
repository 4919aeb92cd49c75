#include "data/TDB3Alvkoodi.h"

#include "data/DO3Alvkoodi.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Alvkoodi::Definition() {
    static const TKVL3TableDef definition{
        "ALVKOODI",
        {{"ALVKOODIID", vcl::ftInteger, 0, true},
         {"ALVTUNNUS", vcl::ftSmallint, 0, true},
         {"ALVKUVAUS", vcl::ftString, 25, false},
         {"ALVTEXT", vcl::ftString, 25, false},
         {"ALVPROS", vcl::ftSmallint, 0, false},
         {"ALVSISPROS", vcl::ftSmallint, 0, false},
         {"MYYNKPTILIID", vcl::ftInteger, 0, false},
         {"OSTOKPTILIID", vcl::ftInteger, 0, false},
         {"TILA", vcl::ftInteger, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false},
         {"VATCODE", vcl::ftString, 10, false}},
        "ALVKOODIID",
        {{"UNQ_ALVKOODI", "ALVTUNNUS;TILA", true}, {"IDX_ALVKOODI_TEXT", "ALVKUVAUS", false}}};
    return definition;
}

void TDB3Alvkoodi::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Alvkoodi&>(*object);
    o.RecordId = GetFieldInt("ALVKOODIID");
    o.ALVTUNNUS = int16_t(GetFieldInt("ALVTUNNUS"));
    o.ALVKUVAUS = GetText(*this, "ALVKUVAUS");
    o.ALVTEXT = GetText(*this, "ALVTEXT");
    o.ALVPROS = GetPercent(*this, "ALVPROS");
    o.ALVSISPROS = GetPercent(*this, "ALVSISPROS");
    DO3Kptili::SetIdOf(o.MyyntiTili, GetFieldInt("MYYNKPTILIID"));
    DO3Kptili::SetIdOf(o.OstoTili, GetFieldInt("OSTOKPTILIID"));
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
    o.VATCODE = GetText(*this, "VATCODE");
}

void TDB3Alvkoodi::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Alvkoodi&>(*object);
    SetFieldInt("ALVKOODIID", o.RecordId);
    SetFieldInt("ALVTUNNUS", o.ALVTUNNUS);
    SetText(*this, "ALVKUVAUS", o.ALVKUVAUS);
    SetText(*this, "ALVTEXT", o.ALVTEXT);
    SetPercent(*this, "ALVPROS", o.ALVPROS);
    SetPercent(*this, "ALVSISPROS", o.ALVSISPROS);
    SetFieldInt("MYYNKPTILIID", DO3Kptili::IdOf(o.MyyntiTili.get()));
    SetFieldInt("OSTOKPTILIID", DO3Kptili::IdOf(o.OstoTili.get()));
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
    SetText(*this, "VATCODE", o.VATCODE);
}
