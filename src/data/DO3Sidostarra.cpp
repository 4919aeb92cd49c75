/*
 * Manages a label's three owned sub-records: Init drops the objects, Clear empties those present
 * but keeps them allocated, and Assign copies them one by one through CopySubRecord after the base
 * part.
 */
#include "data/DO3Sidostarra.h"

#include "data/RecordRefs.h"

void DO3Sidostarra::Init() {
    Postlista.reset();
    Sidos.reset();
    Henkilo.reset();
}

void DO3Sidostarra::Clear() {
    DA3QuorvDbObj::Clear();
    if (Postlista) Postlista->Clear();
    if (Sidos) Sidos->Clear();
    if (Henkilo) Henkilo->Clear();
}

void DO3Sidostarra::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Sidostarra*>(source);
    if (!other) return;
    CopySubRecord(Postlista, other->Postlista.get());
    CopySubRecord(Sidos, other->Sidos.get());
    CopySubRecord(Henkilo, other->Henkilo.get());
}
