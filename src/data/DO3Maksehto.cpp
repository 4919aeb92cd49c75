/*
 * Resets and copies a payment term, and lets owners of a term pointer read or set its id, create
 * it or assign to it. Those static functions take the owner's unique_ptr by reference where they
 * may have to fill it.
 */
#include "data/DO3Maksehto.h"

#include "data/RecordRefs.h"

void DO3Maksehto::Init() {}

void DO3Maksehto::Clear() {
    DA3QuorvDbObj::Clear();
    MAKSEHTOTUNNUS.clear();
    MAKSEHTOTEXT.clear();
    KASSAPAIVIA = 0;
    NETTOPAIVIA = 0;
    KASSAPROS = 0;
}

void DO3Maksehto::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Maksehto*>(source);
    // The base part is already copied at this point; a source that is not a payment term leaves
    // the days and the percentage untouched.
    if (!other) return;
    MAKSEHTOTUNNUS = other->MAKSEHTOTUNNUS;
    MAKSEHTOTEXT = other->MAKSEHTOTEXT;
    KASSAPAIVIA = other->KASSAPAIVIA;
    NETTOPAIVIA = other->NETTOPAIVIA;
    KASSAPROS = other->KASSAPROS;
}

int32_t DO3Maksehto::IdOf(const DO3Maksehto* object) {
    return RecordIdOf(object);
}

void DO3Maksehto::SetIdOf(std::unique_ptr<DO3Maksehto>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

// The returned pointer is for use only: the object belongs to the unique_ptr passed in and goes
// when that is reset.
DO3Maksehto* DO3Maksehto::Ensure(std::unique_ptr<DO3Maksehto>& object) {
    return EnsureRecord(object);
}

void DO3Maksehto::AssignFrom(std::unique_ptr<DO3Maksehto>& target, DO3Maksehto* source, uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
