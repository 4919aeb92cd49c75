#include "data/TDB3Lomkentta.h"

#include "data/DO3Lomkentta.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Lomkentta::Definition() {
    static const TKVL3TableDef definition{"LOMKENTTA",
                                          {{"LOMKENTTAID", vcl::ftInteger, 0, true},
                                           {"LOMAKEID", vcl::ftInteger, 0, true},
                                           {"KENTTANO", vcl::ftSmallint, 0, true},
                                           {"ARVO", vcl::ftSmallint, 0, false},
                                           {"VAAKA", vcl::ftSmallint, 0, false},
                                           {"PYSTY", vcl::ftSmallint, 0, false},
                                           {"TEKSTI", vcl::ftString, 25, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "LOMKENTTAID",
                                          {{"UNQ_LOMKENTTA", "LOMAKEID;KENTTANO", true}}};
    return definition;
}

void TDB3Lomkentta::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Lomkentta&>(*object);
    o.RecordId = GetFieldInt("LOMKENTTAID");
    o.LOMAKEID = (GetFieldInt("LOMAKEID"));
    o.KENTTANO = int16_t(GetFieldInt("KENTTANO"));
    o.ARVO = int16_t(GetFieldInt("ARVO"));
    o.VAAKA = int16_t(GetFieldInt("VAAKA"));
    o.PYSTY = int16_t(GetFieldInt("PYSTY"));
    o.TEKSTI = GetText(*this, "TEKSTI");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Lomkentta::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Lomkentta&>(*object);
    SetFieldInt("LOMKENTTAID", o.RecordId);
    SetFieldInt("LOMAKEID", o.LOMAKEID);
    SetFieldInt("KENTTANO", o.KENTTANO);
    SetFieldInt("ARVO", o.ARVO);
    SetFieldInt("VAAKA", o.VAAKA);
    SetFieldInt("PYSTY", o.PYSTY);
    SetText(*this, "TEKSTI", o.TEKSTI);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
