/*
 * Maps party groups between SIDOSLAJI rows and DO3Sidoslaji objects and defines the table behind
 * them. The two maps mirror each other column by column, so a new column needs a line in the
 * definition and in both maps.
 */
#include "data/TDB3Sidoslaji.h"

#include "data/DO3Sidoslaji.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Sidoslaji::Definition() {
    // The unique key joins code, kind and TILA: code 5 may exist once for kind 1 and once for kind
    // 2 with the same TILA, while a second (5, 1) with that TILA is refused.
    static const TKVL3TableDef definition{"SIDOSLAJI",
                                          {{"SIDOSLAJIID", vcl::ftInteger, 0, true},
                                           {"SIDOSLAJITUNNUS", vcl::ftSmallint, 0, true},
                                           {"SIDOSLAJINIMI", vcl::ftString, 30, false},
                                           {"SIDOSTYYPPI", vcl::ftSmallint, 0, true},
                                           {"TILA", vcl::ftInteger, 0, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "SIDOSLAJIID",
                                          // A group code is unique among the active groups of one kind.
                                          {{"UNQ_SIDOSLAJI", "SIDOSLAJITUNNUS;SIDOSTYYPPI;TILA", true}}};
    return definition;
}

void TDB3Sidoslaji::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidoslaji&>(*object);
    o.RecordId = GetFieldInt("SIDOSLAJIID");
    // Fields are read as int, so the cast narrows to the object's 16 bits; the column is a
    // smallint and its values fit.
    o.SIDOSLAJITUNNUS = int16_t(GetFieldInt("SIDOSLAJITUNNUS"));
    o.SIDOSLAJINIMI = GetText(*this, "SIDOSLAJINIMI");
    o.SIDOSTYYPPI = int16_t(GetFieldInt("SIDOSTYYPPI"));
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Sidoslaji::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Sidoslaji&>(*object);
    SetFieldInt("SIDOSLAJIID", o.RecordId);
    SetFieldInt("SIDOSLAJITUNNUS", o.SIDOSLAJITUNNUS);
    SetText(*this, "SIDOSLAJINIMI", o.SIDOSLAJINIMI);
    SetFieldInt("SIDOSTYYPPI", o.SIDOSTYYPPI);
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
