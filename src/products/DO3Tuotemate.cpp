/*
 * Keeps a link record and its two owned sub-objects in step: clearing empties them in place, and
 * assigning gives this record its own product object instead of sharing the source's.
 */
#include "products/DO3Tuotemate.h"

void DO3Tuotemate::Init() {
    Tuote = std::make_unique<COB1Tuotteet>();
    Materiaali = CreateRecord<DO3Materiaali>();
}

void DO3Tuotemate::Clear() {
    DA3QuorvDbObj::Clear();
    if (Tuote) Tuote->Clear();
    if (Materiaali) Materiaali->Clear();
}

void DO3Tuotemate::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Tuotemate*>(source);
    // A source of another type has contributed only its base part by now.
    if (!other || other == this) return;
    if (other->Tuote) {
        if (!Tuote) Tuote = std::make_unique<COB1Tuotteet>();
        Tuote->Assign(other->Tuote.get());
    } else {
        Tuote.reset();
    }
    DO3Materiaali::AssignFrom(Materiaali, other->Materiaali.get(), 0);
}
