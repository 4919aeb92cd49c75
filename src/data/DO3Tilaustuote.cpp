/*
 * Adds no fields to DO3Tuote: copying is left wholly to the base class, and the static functions
 * bind the RecordRefs templates to this type, so that objects created through them are
 * DO3Tilaustuote.
 */
#include "data/DO3Tilaustuote.h"

#include "data/RecordRefs.h"

// The base tests the source against DO3Tuote, so another kind of product can be the source too.
void DO3Tilaustuote::Assign(const DA3QuorvObj* source) {
    DO3Tuote::Assign(source);
}

int32_t DO3Tilaustuote::IdOf(const DO3Tilaustuote* object) {
    return RecordIdOf(object);
}

void DO3Tilaustuote::SetIdOf(std::unique_ptr<DO3Tilaustuote>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Tilaustuote* DO3Tilaustuote::Ensure(std::unique_ptr<DO3Tilaustuote>& object) {
    return EnsureRecord(object);
}

void DO3Tilaustuote::AssignFrom(std::unique_ptr<DO3Tilaustuote>& target, DO3Tilaustuote* source,
                                uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
