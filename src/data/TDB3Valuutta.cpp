/*
 * Describes VALUUTTA and copies its current row, with three exchange rates, into a DO3Valuutta and
 * back. The copies go through the typed field helpers and leave positioning and posting to the
 * caller.
 */
#include "data/TDB3Valuutta.h"

#include "data/DO3Valuutta.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Valuutta::Definition() {
    // VALUUTTATUNNUS holds at most 3 characters and is unique together with TILA; VALUUTTANIMI has
    // a plain index, so names may repeat.
    static const TKVL3TableDef definition{
        "VALUUTTA",
        {{"VALUUTTAID", vcl::ftInteger, 0, true},
         {"VALUUTTATUNNUS", vcl::ftString, 3, true},
         {"VALUUTTANIMI", vcl::ftString, 25, false},
         {"LASKUKURSSI", vcl::ftFloat, 0, false},
         {"OSTOKURSSI", vcl::ftFloat, 0, false},
         {"TULLIKURSSI", vcl::ftFloat, 0, false},
         {"TILA", vcl::ftInteger, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false}},
        "VALUUTTAID",
        {{"UNQ_VALUUTTA", "VALUUTTATUNNUS;TILA", true}, {"IDX_VALUUTTA_TEXT", "VALUUTTANIMI", false}}};
    return definition;
}

void TDB3Valuutta::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Valuutta&>(*object);
    o.RecordId = GetFieldInt("VALUUTTAID");
    o.VALUUTTATUNNUS = GetText(*this, "VALUUTTATUNNUS");
    o.VALUUTTANIMI = GetText(*this, "VALUUTTANIMI");
    // A rate has to appear in the definition and in both maps; left out of one map, it would be
    // lost on the way through the object.
    o.LASKUKURSSI = GetFloat(*this, "LASKUKURSSI");
    o.OSTOKURSSI = GetFloat(*this, "OSTOKURSSI");
    o.TULLIKURSSI = GetFloat(*this, "TULLIKURSSI");
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Valuutta::ObjectToRecord(DA3QuorvObj* object) {
    // The reference cast throws std::bad_cast for an object of another class, with the row still
    // unchanged.
    auto& o = dynamic_cast<DO3Valuutta&>(*object);
    SetFieldInt("VALUUTTAID", o.RecordId);
    SetText(*this, "VALUUTTATUNNUS", o.VALUUTTATUNNUS);
    SetText(*this, "VALUUTTANIMI", o.VALUUTTANIMI);
    SetFloat(*this, "LASKUKURSSI", o.LASKUKURSSI);
    SetFloat(*this, "OSTOKURSSI", o.OSTOKURSSI);
    SetFloat(*this, "TULLIKURSSI", o.TULLIKURSSI);
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
