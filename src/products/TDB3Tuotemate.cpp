/*
 * Maps link rows, each tying one product to one material, to and from DO3Tuotemate objects.
 * Reading puts the two ids into the link's nested product and material objects, and writing takes
 * them back out of there. The same class gives the table's definition, whose column names the two
 * maps have to match.
 */
#include "products/TDB3Tuotemate.h"

#include "data/RecordRefs.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"
#include "products/DO3Tuotemate.h"

const TKVL3TableDef& TDB3Tuotemate::Definition() {
    static const TKVL3TableDef definition{"TUOTEMATE",
                                          {{"TUOTEMATEID", vcl::ftInteger, 0, true},
                                           {"TUOTEID", vcl::ftInteger, 0, true},
                                           {"MATERIAALIID", vcl::ftInteger, 0, true},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "TUOTEMATEID",
                                          {{"UNQ_TUOTEMATE", "TUOTEID;MATERIAALIID", true}}};
    return definition;
}

void TDB3Tuotemate::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Tuotemate&>(*object);
    o.RecordId = GetFieldInt("TUOTEMATEID");
    if (!o.Tuote) o.Tuote = std::make_unique<COB1Tuotteet>();
    o.Tuote->TuoteID = GetFieldInt("TUOTEID");
    EnsureRecord(o.Materiaali)->RecordId = GetFieldInt("MATERIAALIID");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Tuotemate::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Tuotemate&>(*object);
    SetFieldInt("TUOTEMATEID", o.RecordId);
    // A link without a product or a material object is written with id 0 in that column.
    SetFieldInt("TUOTEID", o.Tuote ? o.Tuote->TuoteID : 0);
    SetFieldInt("MATERIAALIID", o.Materiaali ? o.Materiaali->RecordId : 0);
    // The object's own TAPAHTUMA is neither written nor refreshed here, so it keeps the value last
    // read.
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
