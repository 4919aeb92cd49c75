/*
 * Adds the id, transaction stamp and read result to the base's reset and copy; a source without
 * them leaves these five fields as they were.
 */
#include "data/DA3QuorvDbObj.h"

void DA3QuorvDbObj::Clear() {
    DA3QuorvObj::Clear();
    RecordId = 0;
    TAPAHTUMA = 0;
    ReadResult = 0;
    Extra1 = 0;
    Extra2 = 0;
}

void DA3QuorvDbObj::Assign(const DA3QuorvObj* source) {
    DA3QuorvObj::Assign(source);
    const auto* db = dynamic_cast<const DA3QuorvDbObj*>(source);
    if (!db) return;
    RecordId = db->RecordId;
    TAPAHTUMA = db->TAPAHTUMA;
    ReadResult = db->ReadResult;
    Extra1 = db->Extra1;
    Extra2 = db->Extra2;
}
