/*
 * Maps which form a party uses for a kind of printout between SIDOSLOMAKE rows and DO3Sidoslomake
 * objects, and defines the table.
 */
#include "data/TDB3Sidoslomake.h"

#include "data/DO3Sidoslomake.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"
#include "platform/vcl/SysUtils.h"

const TKVL3TableDef& TDB3Sidoslomake::Definition() {
    // The key is the pair, so party 7 can have one row for TULOSTE 1 and another for TULOSTE 2,
    // but not two for the same TULOSTE.
    static const TKVL3TableDef definition{"SIDOSLOMAKE",
                                          {{"SIDOSID", vcl::ftInteger, 0, true},
                                           {"TULOSTE", vcl::ftSmallint, 0, true},
                                           {"LOMAKEID", vcl::ftInteger, 0, true},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "SIDOSID;TULOSTE",
                                          {}};
    return definition;
}

void TDB3Sidoslomake::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidoslomake&>(*object);
    // RecordId holds the party's id here, which alone does not identify a row; TULOSTE is needed
    // as well.
    o.RecordId = GetFieldInt("SIDOSID");
    o.TULOSTE = int16_t(GetFieldInt("TULOSTE"));
    o.LOMAKEID = GetFieldInt("LOMAKEID");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Sidoslomake::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidoslomake&>(*object);
    // TULOSTE is part of the key and 0 counts as not set. The check comes before the first field
    // is set, so a refused object leaves the row's fields untouched.
    if (o.TULOSTE == 0) throw vcl::Exception("Tulostetyyppi puuttuu !!!");
    SetFieldInt("SIDOSID", o.RecordId);
    SetFieldInt("TULOSTE", o.TULOSTE);
    SetFieldInt("LOMAKEID", o.LOMAKEID);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
