/*
 * Keeps a title's name beside the base record and lets an owner hold the title through a pointer
 * that may be null, which reads as id 0.
 */
#include "data/DO3Titteli.h"

#include "data/RecordRefs.h"

void DO3Titteli::Init() {}

void DO3Titteli::Clear() {
    DA3QuorvDbObj::Clear();
    TITTELINIMI.clear();
}

void DO3Titteli::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Titteli*>(source);
    if (!other) return;
    TITTELINIMI = other->TITTELINIMI;
}

int32_t DO3Titteli::IdOf(const DO3Titteli* object) {
    return RecordIdOf(object);
}

// On a null pointer, id 7 creates an object with RecordId 7, while id 0 creates nothing.
void DO3Titteli::SetIdOf(std::unique_ptr<DO3Titteli>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Titteli* DO3Titteli::Ensure(std::unique_ptr<DO3Titteli>& object) {
    return EnsureRecord(object);
}

void DO3Titteli::AssignFrom(std::unique_ptr<DO3Titteli>& target, DO3Titteli* source, uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
