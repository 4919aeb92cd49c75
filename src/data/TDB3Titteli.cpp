/*
 * Fills a DO3Titteli from the current TITTELI row and sets the row's fields from one, beside the
 * description the table is created from. Positioning, edit state and posting stay with the caller.
 */
#include "data/TDB3Titteli.h"

#include "data/DO3Titteli.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Titteli::Definition() {
    // TILA is part of the unique index, so one TITTELINIMI may stand in a row with TILA 0 and in
    // another with TILA 7, but not in two rows with TILA 0.
    static const TKVL3TableDef definition{"TITTELI",
                                          {{"TITTELIID", vcl::ftInteger, 0, true},
                                           {"TITTELINIMI", vcl::ftString, 30, true},
                                           {"TILA", vcl::ftInteger, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "TITTELIID",
                                          {{"UNQ_TITTELI", "TITTELINIMI;TILA", true}}};
    return definition;
}

void TDB3Titteli::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Titteli&>(*object);
    o.RecordId = GetFieldInt("TITTELIID");
    o.TITTELINIMI = GetText(*this, "TITTELINIMI");
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Titteli::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Titteli&>(*object);
    SetFieldInt("TITTELIID", o.RecordId);
    SetText(*this, "TITTELINIMI", o.TITTELINIMI);
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
