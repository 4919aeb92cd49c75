/*
 * Resets and copies the state and version the records share.
 */
#include "data/DA3QuorvObj.h"

void DA3QuorvObj::Clear() {
    TILA = 0;
    VERSIO = 0;
}

void DA3QuorvObj::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    TILA = source->TILA;
    VERSIO = source->VERSIO;
}
