/*
 * Clears and copies a print form choice, running the base class step first and then the two fields
 * declared here.
 */
#include "data/DO3Sidoslomake.h"

void DO3Sidoslomake::Init() {}

void DO3Sidoslomake::Clear() {
    DA3QuorvDbObj::Clear();
    TULOSTE = 0;
    LOMAKEID = 0;
}

void DO3Sidoslomake::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Sidoslomake*>(source);
    if (!other) return;
    TULOSTE = other->TULOSTE;
    LOMAKEID = other->LOMAKEID;
}
