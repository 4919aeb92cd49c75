/*
 * Defines the PAATEMAKSU table and maps its rows to COB1Kassmyyn, the class that the base's
 * CreateObject makes. Only the header of a terminal payment is held here: the id, the text, the
 * sum, the time and two links.
 */
#include "till/terminal/TDB3Paatemaksu.h"

#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"
#include "paradox/TDB1AKassa.h"

const TKVL3TableDef& TDB3Paatemaksu::Definition() {
    static const TKVL3TableDef definition{"PAATEMAKSU",
                                          {{"KASSAMYYNID", vcl::ftInteger, 0, true},
                                           {"SIDOSID", vcl::ftInteger, 0, false},
                                           {"HENKKUNTAID", vcl::ftInteger, 0, false},
                                           {"TEKSTI", vcl::ftString, 48, false},
                                           {"SUMMA", vcl::ftFloat, 0, false},
                                           {"MYYNTIHETKI", vcl::ftDateTime, 0, true},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "KASSAMYYNID",
                                          {}};
    return definition;
}

// Column and field names differ, so the pairs here must match those in ObjectToRecord: SIDOSID is
// Myynlist, HENKKUNTAID is MyyjaID and SUMMA is Myyntiyht.
void TDB3Paatemaksu::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Kassmyyn&>(*object);
    o.Kasslist = GetFieldInt("KASSAMYYNID");
    o.Myynlist = GetFieldInt("SIDOSID");
    o.MyyjaID = GetFieldInt("HENKKUNTAID");
    o.Teksti = GetText(*this, "TEKSTI");
    o.Myyntiyht = GetFloat(*this, "SUMMA");
    o.Myyntihetki = GetDateTime(*this, "MYYNTIHETKI");
}

void TDB3Paatemaksu::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<COB1Kassmyyn&>(*object);
    // The id is written as the object holds it, so Kasslist must be set before the save.
    SetFieldInt("KASSAMYYNID", o.Kasslist);
    SetFieldInt("SIDOSID", o.Myynlist);
    SetFieldInt("HENKKUNTAID", o.MyyjaID);
    SetText(*this, "TEKSTI", o.Teksti);
    SetFloat(*this, "SUMMA", o.Myyntiyht);
    SetDateTime(*this, "MYYNTIHETKI", o.Myyntihetki);
    // Stamped at each write; RecordToObject does not read it back.
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
