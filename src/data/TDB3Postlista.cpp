/*
 * Copies a POSTLISTA row to and from a DO3Postlista, with POSTLISTAID as the object's RecordId,
 * and defines the table. Both maps handle the current record only and leave editing and posting to
 * the code around them.
 */
#include "data/TDB3Postlista.h"

#include "data/DO3Postlista.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Postlista::Definition() {
    // POSTLISTANIMI is required and unique, so saving a second row under an existing name fails
    // even with a new POSTLISTAID.
    static const TKVL3TableDef definition{"POSTLISTA",
                                          {{"POSTLISTAID", vcl::ftInteger, 0, true},
                                           {"POSTLISTANIMI", vcl::ftString, 30, true},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "POSTLISTAID",
                                          {{"UNQ_POSTLISTA", "POSTLISTANIMI", true}}};
    return definition;
}

void TDB3Postlista::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Postlista&>(*object);
    o.RecordId = GetFieldInt("POSTLISTAID");
    o.POSTLISTANIMI = GetText(*this, "POSTLISTANIMI");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Postlista::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Postlista&>(*object);
    SetFieldInt("POSTLISTAID", o.RecordId);
    SetText(*this, "POSTLISTANIMI", o.POSTLISTANIMI);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
