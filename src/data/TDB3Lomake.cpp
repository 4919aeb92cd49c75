#include "data/TDB3Lomake.h"

#include "data/DO3Lomake.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"
#include "platform/vcl/SysUtils.h"

const TKVL3TableDef& TDB3Lomake::Definition() {
    static const TKVL3TableDef definition{"LOMAKE",
                                          {{"LOMAKEID", vcl::ftInteger, 0, true},
                                           {"TULOSTE", vcl::ftSmallint, 0, true},
                                           {"LOMAKENO", vcl::ftSmallint, 0, true},
                                           {"LOMAKENIMI", vcl::ftString, 30, false},
                                           {"VALINNAT", vcl::ftSmallint, 0, false},
                                           {"TILA", vcl::ftInteger, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "LOMAKEID",
                                          {{"UNQ_LOMAKE", "TULOSTE;LOMAKENO;TILA", true}}};
    return definition;
}

void TDB3Lomake::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Lomake&>(*object);
    o.RecordId = GetFieldInt("LOMAKEID");
    o.TULOSTE = int16_t(GetFieldInt("TULOSTE"));
    o.LOMAKENO = int16_t(GetFieldInt("LOMAKENO"));
    o.LOMAKENIMI = GetText(*this, "LOMAKENIMI");
    o.Valinta = (GetFieldInt("VALINNAT") & 1) != 0;
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Lomake::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Lomake&>(*object);
    if (o.TULOSTE == 0) throw vcl::Exception("Tulostetyyppi puuttuu !!!");
    SetFieldInt("LOMAKEID", o.RecordId);
    SetFieldInt("TULOSTE", o.TULOSTE);
    SetFieldInt("LOMAKENO", o.LOMAKENO);
    SetText(*this, "LOMAKENIMI", o.LOMAKENIMI);
    // Only bit 0 is the form's flag; the other bits keep what the row holds (0 for a new row).
    SetFieldInt("VALINNAT", (GetFieldInt("VALINNAT") & ~1) | (o.Valinta ? 1 : 0));
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
