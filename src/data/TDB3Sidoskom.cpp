/*
 * Carries the memo text of a party between its SIDOSKOM row and a DO3Sidoskom object, and defines
 * that table.
 */
#include "data/TDB3Sidoskom.h"

#include "data/DO3Sidoskom.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Sidoskom::Definition() {
    // The party's id is the whole primary key, so a party has at most one memo row and no further
    // index is declared.
    static const TKVL3TableDef definition{"SIDOSKOM",
                                          {{"SIDOSID", vcl::ftInteger, 0, true},
                                           {"MUISTIO", vcl::ftMemo, 0, false},
                                           {"TILA", vcl::ftInteger, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "SIDOSID",
                                          {}};
    return definition;
}

void TDB3Sidoskom::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidoskom&>(*object);
    // The key goes to SIDOSID; RecordId is not set here, unlike in the maps of the other party
    // tables.
    o.SIDOSID = GetFieldInt("SIDOSID");
    o.MUISTIO = GetText(*this, "MUISTIO");
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Sidoskom::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidoskom&>(*object);
    SetFieldInt("SIDOSID", o.SIDOSID);
    SetText(*this, "MUISTIO", o.MUISTIO);
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
