/*
 * Resets and copies a material's two texts, and creates or assigns one held in an owner's pointer
 * through the shared helpers.
 */
#include "data/DO3Materiaali.h"

#include "data/RecordRefs.h"

void DO3Materiaali::Clear() {
    DA3QuorvDbObj::Clear();
    MATERIAALITUNNUS.clear();
    MATERIAALITEXT.clear();
}

void DO3Materiaali::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Materiaali*>(source);
    // Any other kind of record gives only its base part.
    if (!other) return;
    MATERIAALITUNNUS = other->MATERIAALITUNNUS;
    MATERIAALITEXT = other->MATERIAALITEXT;
}

DO3Materiaali* DO3Materiaali::Ensure(std::unique_ptr<DO3Materiaali>& object) {
    return EnsureRecord(object);
}

// freeSource goes on unchanged; what happens to the source object is settled in AssignRecordFrom.
void DO3Materiaali::AssignFrom(std::unique_ptr<DO3Materiaali>& target, DO3Materiaali* source,
                               uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
