/*
 * Describes TOIMTAPA and maps its current row to a DO3Toimtapa and back. VALINNAT is a set of bits
 * of which the object knows one, so the write merges that bit into the row's value.
 */
#include "data/TDB3Toimtapa.h"

#include "data/DO3Toimtapa.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

const TKVL3TableDef& TDB3Toimtapa::Definition() {
    static const TKVL3TableDef definition{
        "TOIMTAPA",
        {{"TOIMTAPAID", vcl::ftInteger, 0, true},
         {"TOIMTAPATUNNUS", vcl::ftString, 3, true},
         {"TOIMTAPATEXT", vcl::ftString, 25, false},
         {"VALINNAT", vcl::ftSmallint, 0, false},
         {"TILA", vcl::ftInteger, 0, false},
         {"TAPAHTUMA", vcl::ftInteger, 0, false}},
        "TOIMTAPAID",
        {{"UNQ_TOIMTAPA", "TOIMTAPATUNNUS;TILA", true}, {"IDX_TOIMTAPA_TEXT", "TOIMTAPATEXT", false}}};
    return definition;
}

void TDB3Toimtapa::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Toimtapa&>(*object);
    o.RecordId = GetFieldInt("TOIMTAPAID");
    o.TOIMTAPATUNNUS = GetText(*this, "TOIMTAPATUNNUS");
    o.TOIMTAPATEXT = GetText(*this, "TOIMTAPATEXT");
    // VALINNAT 6 has bit 0 clear and reads as false; with the flag then set, the write stores (6 &
    // ~1) | 1 = 7, and bits 1 and 2 survive.
    o.Pikatoimitus = (GetFieldInt("VALINNAT") & 1) != 0;
    o.TILA = GetFieldInt("TILA");
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

// The row to be changed must be current before the call, because the old VALINNAT is read from it;
// on another row, that row's bits would be merged in.
void TDB3Toimtapa::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Toimtapa&>(*object);
    SetFieldInt("TOIMTAPAID", o.RecordId);
    SetText(*this, "TOIMTAPATUNNUS", o.TOIMTAPATUNNUS);
    SetText(*this, "TOIMTAPATEXT", o.TOIMTAPATEXT);
    // Only bit 0 is the express flag; the other bits keep what the row holds (0 for a new row).
    SetFieldInt("VALINNAT", (GetFieldInt("VALINNAT") & ~1) | (o.Pikatoimitus ? 1 : 0));
    SetFieldInt("TILA", o.TILA);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
