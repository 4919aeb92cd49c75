/*
 * Describes TOIMEHTO and carries its current row to and from a DO3Toimehto, field by field,
 * without posting or moving the cursor.
 */
#include "data/TDB3Toimehto.h"

#include "data/DO3Toimehto.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Toimehto::Definition() {
    // Two rows may share a TOIMEHTOTEXT, whose index is not unique; TOIMEHTOTUNNUS must differ
    // between rows of equal TILA.
    static const TKVL3TableDef definition{
        "TOIMEHTO",
        {{"TOIMEHTOID", vcl::ftInteger, 0, true},
         {"TOIMEHTOTUNNUS", vcl::ftString, 3, true},
         {"TOIMEHTOTEXT", vcl::ftString, 25, false},
         {"TILA", vcl::ftInteger, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false}},
        "TOIMEHTOID",
        {{"UNQ_TOIMEHTO", "TOIMEHTOTUNNUS;TILA", true}, {"IDX_TOIMEHTO_TEXT", "TOIMEHTOTEXT", false}}};
    return definition;
}

void TDB3Toimehto::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Toimehto&>(*object);
    o.RecordId = GetFieldInt("TOIMEHTOID");
    o.TOIMEHTOTUNNUS = GetText(*this, "TOIMEHTOTUNNUS");
    o.TOIMEHTOTEXT = GetText(*this, "TOIMEHTOTEXT");
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Toimehto::ObjectToRecord(DA3QuorvObj* object) {
    // An object of another class throws std::bad_cast here, before any field of the row is set.
    auto& o = dynamic_cast<DO3Toimehto&>(*object);
    SetFieldInt("TOIMEHTOID", o.RecordId);
    SetText(*this, "TOIMEHTOTUNNUS", o.TOIMEHTOTUNNUS);
    SetText(*this, "TOIMEHTOTEXT", o.TOIMEHTOTEXT);
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
