/*
 * Adds the offer's own values to what DO3Tilausrivi resets and copies.
 */
#include "data/DO3Myyntirivi.h"

void DO3Myyntirivi::Clear() {
    DO3Tilausrivi::Clear();
    KATEHINTA = 0;
    KIERMAKSU = 0;
    Valinta = false;
    MAARAJALK = 0;
    MAARAPERUTTU = 0;
}

void DO3Myyntirivi::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DO3Tilausrivi::Assign(source);
    const auto* other = dynamic_cast<const DO3Myyntirivi*>(source);
    // A source that is a plain DO3Tilausrivi fills the inherited part, and the five fields below
    // keep their old values.
    if (!other) return;
    KATEHINTA = other->KATEHINTA;
    KIERMAKSU = other->KIERMAKSU;
    Valinta = other->Valinta;
    MAARAJALK = other->MAARAJALK;
    MAARAPERUTTU = other->MAARAPERUTTU;
}
