/*
 * Resets and copies a mailing list's name and gives owners of a list pointer the usual id, create
 * and assign functions.
 */
#include "data/DO3Postlista.h"

#include "data/RecordRefs.h"

void DO3Postlista::Init() {}

void DO3Postlista::Clear() {
    DA3QuorvDbObj::Clear();
    POSTLISTANIMI.clear();
}

void DO3Postlista::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Postlista*>(source);
    // A source of another class leaves the name as it was.
    if (!other) return;
    POSTLISTANIMI = other->POSTLISTANIMI;
}

int32_t DO3Postlista::IdOf(const DO3Postlista* object) {
    return RecordIdOf(object);
}

// The pointer comes by reference because the helper may have to put a new object in it.
void DO3Postlista::SetIdOf(std::unique_ptr<DO3Postlista>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Postlista* DO3Postlista::Ensure(std::unique_ptr<DO3Postlista>& object) {
    return EnsureRecord(object);
}

void DO3Postlista::AssignFrom(std::unique_ptr<DO3Postlista>& target, DO3Postlista* source,
                              uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
