/*
 * Describes the TARJOUSTEXT table and copies its current row into a DO3Tilaustext and back.
 * Neither copy moves the cursor or posts, so the caller positions the row, puts it in edit state
 * and posts it around them.
 */
#include "data/TDB3Tarjoustext.h"

#include "data/DO3Tilaustext.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Tarjoustext::Definition() {
    // The key is the pair, so TARJOUSID 5 can hold one row with TEXTTYPE 1 and one with TEXTTYPE
    // 2.
    static const TKVL3TableDef definition{"TARJOUSTEXT",
                                          {{"TARJOUSID", vcl::ftInteger, 0, true},
                                           {"TEXTTYPE", vcl::ftSmallint, 0, true},
                                           {"MUISTIO", vcl::ftMemo, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "TARJOUSID;TEXTTYPE",
                                          {}};
    return definition;
}

void TDB3Tarjoustext::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Tilaustext&>(*object);
    o.RecordId = GetFieldInt("TARJOUSID");
    o.TEXTTYPE = int16_t(GetFieldInt("TEXTTYPE"));
    o.MUISTIO = GetText(*this, "MUISTIO");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Tarjoustext::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Tilaustext&>(*object);
    SetFieldInt("TARJOUSID", o.RecordId);
    SetFieldInt("TEXTTYPE", o.TEXTTYPE);
    SetText(*this, "MUISTIO", o.MUISTIO);
    // The object's own TAPAHTUMA is not updated here; it shows the new number after the next read.
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
