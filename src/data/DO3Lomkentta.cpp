/*
 * Resets and copies the place, value and text of a form field.
 */
#include "data/DO3Lomkentta.h"

#include "data/RecordRefs.h"

void DO3Lomkentta::Init() {}

void DO3Lomkentta::Clear() {
    DA3QuorvDbObj::Clear();
    LOMAKEID = 0;
    KENTTANO = 0;
    // A cleared record holds 1 here, while a newly constructed one holds 0 until Clear or Assign
    // runs.
    ARVO = 1;
    VAAKA = 0;
    PYSTY = 0;
    TEKSTI.clear();
}

void DO3Lomkentta::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Lomkentta*>(source);
    // With a source of another class the position and text stay unchanged.
    if (!other) return;
    LOMAKEID = other->LOMAKEID;
    KENTTANO = other->KENTTANO;
    ARVO = other->ARVO;
    VAAKA = other->VAAKA;
    PYSTY = other->PYSTY;
    TEKSTI = other->TEKSTI;
}
