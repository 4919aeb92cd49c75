/*
 * Clears and copies a group record and answers null-tolerant questions about a pointer to one. The
 * id, creation and ownership steps are handed to the shared helpers in RecordRefs.
 */
#include "data/DO3Sidoslaji.h"

#include "data/RecordRefs.h"

void DO3Sidoslaji::Init() {}

void DO3Sidoslaji::Clear() {
    DA3QuorvDbObj::Clear();
    SIDOSLAJITUNNUS = 0;
    SIDOSLAJINIMI.clear();
    SIDOSTYYPPI = 0;
}

void DO3Sidoslaji::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Sidoslaji*>(source);
    // A record of another type still goes through the base Assign; only the fields declared here
    // are then left alone.
    if (!other) return;
    SIDOSLAJITUNNUS = other->SIDOSLAJITUNNUS;
    SIDOSLAJINIMI = other->SIDOSLAJINIMI;
    SIDOSTYYPPI = other->SIDOSTYYPPI;
}

int32_t DO3Sidoslaji::IdOf(const DO3Sidoslaji* object) {
    return RecordIdOf(object);
}

void DO3Sidoslaji::SetIdOf(std::unique_ptr<DO3Sidoslaji>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Sidoslaji* DO3Sidoslaji::Ensure(std::unique_ptr<DO3Sidoslaji>& object) {
    return EnsureRecord(object);
}

void DO3Sidoslaji::AssignFrom(std::unique_ptr<DO3Sidoslaji>& target, DO3Sidoslaji* source,
                              uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}

// Returns the group's own code, not the record id that IdOf gives.
int16_t DO3Sidoslaji::CodeOf(const DO3Sidoslaji* object) {
    return object ? object->SIDOSLAJITUNNUS : int16_t(0);
}
