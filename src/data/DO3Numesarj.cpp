/*
 * Resets and copies a number series.
 */
#include "data/DO3Numesarj.h"

void DO3Numesarj::Clear() {
    DA3QuorvDbObj::Clear();
    SELITE.clear();
    LUKUARVO = 0;
    MAXARVO = 0;
    HALYTYSRAJA = 0;
}

void DO3Numesarj::Assign(const DA3QuorvObj* source) {
    // A null source goes to the base as well; dynamic_cast then yields null, so the series fields
    // stay.
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Numesarj*>(source);
    if (!other) return;
    SELITE = other->SELITE;
    LUKUARVO = other->LUKUARVO;
    MAXARVO = other->MAXARVO;
    HALYTYSRAJA = other->HALYTYSRAJA;
}
