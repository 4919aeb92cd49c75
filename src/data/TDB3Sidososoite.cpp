/*
 * Maps addresses between SIDOSOSOITE rows and DO3Sidososoite objects, and defines the table.
 * Writing also settles the id of the address, so the object can come back changed.
 */
#include "data/TDB3Sidososoite.h"

#include "data/DO3Sidososoite.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Sidososoite::Definition() {
    // The id is the sole key and no other index is declared, so two rows may hold the same address
    // texts.
    static const TKVL3TableDef definition{"SIDOSOSOITE",
                                          {{"SIDOSOSOITEID", vcl::ftInteger, 0, true},
                                           {"LAHIOSOITE", vcl::ftString, 30, false},
                                           {"POSTIOSOITE", vcl::ftString, 30, false},
                                           {"MAA", vcl::ftString, 30, false},
                                           {"VERSIO", vcl::ftInteger, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "SIDOSOSOITEID",
                                          {}};
    return definition;
}

void TDB3Sidososoite::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidososoite&>(*object);
    o.RecordId = GetFieldInt("SIDOSOSOITEID");
    o.LAHIOSOITE = GetText(*this, "LAHIOSOITE");
    // Set through the setter, unlike the other texts, so a change to SetPostiosoite also affects
    // addresses loaded from the table.
    o.SetPostiosoite(GetText(*this, "POSTIOSOITE"));
    o.MAA = GetText(*this, "MAA");
    o.VERSIO = GetFieldInt("VERSIO");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

// A new address gets its id here, inside the writer's transaction when one
// is open; when none can be taken the write fails before the row is posted.
void TDB3Sidososoite::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidososoite&>(*object);
    // The id is stored in the object first and then copied to the key field, so the object and its
    // row agree and later references to this address can use the id. Taking it before any field is
    // set means a failure here leaves the fields as they were.
    o.RecordId = IdForWrite(o.RecordId);
    SetFieldInt("SIDOSOSOITEID", o.RecordId);
    SetText(*this, "LAHIOSOITE", o.LAHIOSOITE);
    SetText(*this, "POSTIOSOITE", o.POSTIOSOITE);
    SetText(*this, "MAA", o.MAA);
    SetFieldInt("VERSIO", o.VERSIO);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
