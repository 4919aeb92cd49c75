/*
 * Resets and copies an account together with the further account it may own through AlvTili, which
 * is of the same class. The static functions pass the caller's pointer on to the shared record
 * helpers.
 */
#include "data/DO3Kptili.h"

#include "data/RecordRefs.h"

void DO3Kptili::Init() {
    // Destroys the owned account, so a raw pointer taken from AlvTili earlier dangles after Init,
    // while Clear keeps the object.
    AlvTili.reset();
}

void DO3Kptili::Clear() {
    DA3QuorvDbObj::Clear();
    KPKAUSIID = 0;
    TILINO = 0;
    TILIKOODI = 0;
    TILINIMI.clear();
    // Runs this same method on the owned account and so goes down the chain until an AlvTili is
    // null.
    if (AlvTili) AlvTili->Clear();
}

void DO3Kptili::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Kptili*>(source);
    if (!other) return;
    KPKAUSIID = other->KPKAUSIID;
    TILINO = other->TILINO;
    TILIKOODI = other->TILIKOODI;
    TILINIMI = other->TILINIMI;
    CopySubRecord(AlvTili, other->AlvTili.get());
}

int32_t DO3Kptili::IdOf(const DO3Kptili* object) {
    return RecordIdOf(object);
}

void DO3Kptili::SetIdOf(std::unique_ptr<DO3Kptili>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Kptili* DO3Kptili::Ensure(std::unique_ptr<DO3Kptili>& object) {
    return EnsureRecord(object);
}

void DO3Kptili::AssignFrom(std::unique_ptr<DO3Kptili>& target, DO3Kptili* source, uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
