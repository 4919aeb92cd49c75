/*
 * Resets and copies a sales district, with static functions that work on a district held in an
 * owner's unique_ptr and leave the work to the shared record helpers.
 */
#include "data/DO3Myynpiiri.h"

#include "data/RecordRefs.h"

void DO3Myynpiiri::Init() {}

void DO3Myynpiiri::Clear() {
    DA3QuorvDbObj::Clear();
    MYYNPIIRITUNNUS.clear();
    MYYNPIIRINIMI.clear();
}

void DO3Myynpiiri::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Myynpiiri*>(source);
    // A source that is no district has changed the base part only; both texts stay.
    if (!other) return;
    MYYNPIIRITUNNUS = other->MYYNPIIRITUNNUS;
    MYYNPIIRINIMI = other->MYYNPIIRINIMI;
}

int32_t DO3Myynpiiri::IdOf(const DO3Myynpiiri* object) {
    return RecordIdOf(object);
}

void DO3Myynpiiri::SetIdOf(std::unique_ptr<DO3Myynpiiri>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

// The caller borrows the result, since the unique_ptr passed in remains the owner.
DO3Myynpiiri* DO3Myynpiiri::Ensure(std::unique_ptr<DO3Myynpiiri>& object) {
    return EnsureRecord(object);
}

void DO3Myynpiiri::AssignFrom(std::unique_ptr<DO3Myynpiiri>& target, DO3Myynpiiri* source,
                              uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
