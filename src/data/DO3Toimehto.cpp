/*
 * Carries two texts of a delivery term and applies the shared rules for a record held in an owning
 * pointer. Clear and Assign let the base class act first, then handle the texts.
 */
#include "data/DO3Toimehto.h"

#include "data/RecordRefs.h"

void DO3Toimehto::Init() {}

void DO3Toimehto::Clear() {
    DA3QuorvDbObj::Clear();
    TOIMEHTOTUNNUS.clear();
    TOIMEHTOTEXT.clear();
}

void DO3Toimehto::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Toimehto*>(source);
    if (!other) return;
    TOIMEHTOTUNNUS = other->TOIMEHTOTUNNUS;
    TOIMEHTOTEXT = other->TOIMEHTOTEXT;
}

int32_t DO3Toimehto::IdOf(const DO3Toimehto* object) {
    return RecordIdOf(object);
}

void DO3Toimehto::SetIdOf(std::unique_ptr<DO3Toimehto>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Toimehto* DO3Toimehto::Ensure(std::unique_ptr<DO3Toimehto>& object) {
    return EnsureRecord(object);
}

// With freeSource 1 a non-null source is deleted after the copy, so the caller must not use it
// again.
void DO3Toimehto::AssignFrom(std::unique_ptr<DO3Toimehto>& target, DO3Toimehto* source, uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
