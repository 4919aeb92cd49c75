/*
 * Copies a NUMESARJ row to and from a DO3Numesarj and defines the table. NUMESARJID travels as the
 * object's RecordId, and the two maps must name the same columns as the definition, because the
 * names are plain strings that the compiler cannot check.
 */
#include "data/TDB3Numesarj.h"

#include "data/DO3Numesarj.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"

void TDB3Numesarj::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Numesarj&>(*object);
    o.RecordId = GetFieldInt("NUMESARJID");
    // Text goes straight through the table component here, while the integers use the module's own
    // accessors.
    o.SELITE = KVLTable->FieldByName("SELITE")->AsString();
    o.LUKUARVO = GetFieldInt("LUKUARVO");
    o.MAXARVO = GetFieldInt("MAXARVO");
    o.HALYTYSRAJA = GetFieldInt("HALYTYSRAJA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Numesarj::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Numesarj&>(*object);
    SetFieldInt("NUMESARJID", o.RecordId);
    KVLTable->FieldByName("SELITE")->SetAsString(o.SELITE);
    SetFieldInt("LUKUARVO", o.LUKUARVO);
    SetFieldInt("MAXARVO", o.MAXARVO);
    SetFieldInt("HALYTYSRAJA", o.HALYTYSRAJA);
    // The value in o.TAPAHTUMA is ignored, and the object keeps its old number until a row is read
    // into it again.
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}

const TKVL3TableDef& TDB3Numesarj::Definition() {
    static const TKVL3TableDef definition{"NUMESARJ",
                                          {{"NUMESARJID", vcl::ftInteger, 0, true},
                                           {"SELITE", vcl::ftString, 30, false},
                                           {"LUKUARVO", vcl::ftInteger, 0, false},
                                           {"MAXARVO", vcl::ftInteger, 0, false},
                                           {"HALYTYSRAJA", vcl::ftInteger, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "NUMESARJID",
                                          {}};
    return definition;
}
