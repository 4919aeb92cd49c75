/*
 * Maps the comment rows of an offer between TARJOUSKOMM and DO3Myyntirivi, the same object type
 * that the offer's product rows use, and defines the table.
 */
#include "data/TDB3Tarjouskomm.h"

#include "data/DO3Myyntirivi.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Tarjouskomm::Definition() {
    // Offer and row number form the key together: row 2 of offer 15 is (15, 2), and the same row
    // number may occur in other offers.
    static const TKVL3TableDef definition{"TARJOUSKOMM",
                                          {{"TARJOUSID", vcl::ftInteger, 0, true},
                                           {"RIVI", vcl::ftSmallint, 0, true},
                                           {"TEKSTI", vcl::ftString, 80, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "TARJOUSID;RIVI",
                                          {}};
    return definition;
}

// The reader marks the row as a comment row.
void TDB3Tarjouskomm::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Myyntirivi&>(*object);
    // RecordId is the offer's id, not one of the row's own. Members without a column here, such as
    // price and product, keep what they held.
    o.RecordId = GetFieldInt("TARJOUSID");
    o.RIVI = int16_t(GetFieldInt("RIVI"));
    o.TEKSTI = GetText(*this, "TEKSTI");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Tarjouskomm::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Myyntirivi&>(*object);
    // Both key parts must be set in the object beforehand, as neither is assigned here.
    SetFieldInt("TARJOUSID", o.RecordId);
    SetFieldInt("RIVI", o.RIVI);
    SetText(*this, "TEKSTI", o.TEKSTI);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
