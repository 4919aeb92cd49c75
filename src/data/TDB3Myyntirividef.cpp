/*
 * Moves a MYYNTIRIVIDEF row to and from a DO3Myynrivilog, the record class that the MYYNTIRIVILOG
 * module uses too, and defines the table. Only the five columns here are mapped, so the object's
 * other members keep whatever they held. Neither map contains an Edit or Post; that is left to the
 * code around them.
 */
#include "data/TDB3Myyntirividef.h"

#include "data/DO3Myynrivilog.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Myyntirividef::Definition() {
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // until the program ends.
    static const TKVL3TableDef definition{"MYYNTIRIVIDEF",
                                          {{"MYYNRIVIID", vcl::ftInteger, 0, true},
                                           {"LISTA", vcl::ftInteger, 0, true},
                                           {"MAARATILAT", vcl::ftFloat, 0, false},
                                           {"TOIMPAIVA", vcl::ftDateTime, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "MYYNRIVIID",
                                          {}};
    return definition;
}

void TDB3Myyntirividef::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Myynrivilog&>(*object);
    o.RecordId = GetFieldInt("MYYNRIVIID");
    o.LISTA = GetFieldInt("LISTA");
    o.MAARATILAT = GetFloat(*this, "MAARATILAT");
    o.TOIMPAIVA = GetDateTime(*this, "TOIMPAIVA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Myyntirividef::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Myynrivilog&>(*object);
    SetFieldInt("MYYNRIVIID", o.RecordId);
    SetFieldInt("LISTA", o.LISTA);
    SetFloat(*this, "MAARATILAT", o.MAARATILAT);
    SetDateTime(*this, "TOIMPAIVA", o.TOIMPAIVA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
