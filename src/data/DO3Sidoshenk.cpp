/*
 * Resets and copies a contact person of a party, including the owned Titteli record. The static
 * functions do the same work for a person held in an owner's pointer by calling the shared
 * helpers.
 */
#include "data/DO3Sidoshenk.h"

#include "data/RecordRefs.h"

void DO3Sidoshenk::Init() {
    // Drops the object, whereas Clear only empties it; a raw pointer into Titteli outlives Clear
    // but not Init.
    Titteli.reset();
}

void DO3Sidoshenk::Clear() {
    DA3QuorvDbObj::Clear();
    SIDOSTYYPPI = 0;
    SIDOSID = 0;
    NIMI.clear();
    PUHELIN.clear();
    MATKAPUH.clear();
    FAKSI.clear();
    EMAIL.clear();
    MERKKIPAIVA = 0;
    if (Titteli) Titteli->Clear();
}

void DO3Sidoshenk::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Sidoshenk*>(source);
    // A source of another class stops here, before the person's fields and Titteli are touched.
    if (!other) return;
    SIDOSTYYPPI = other->SIDOSTYYPPI;
    SIDOSID = other->SIDOSID;
    NIMI = other->NIMI;
    PUHELIN = other->PUHELIN;
    MATKAPUH = other->MATKAPUH;
    FAKSI = other->FAKSI;
    EMAIL = other->EMAIL;
    MERKKIPAIVA = other->MERKKIPAIVA;
    // other is const and keeps its own Titteli; the helper gets a plain pointer, null when the
    // source has none.
    CopySubRecord(Titteli, other->Titteli.get());
}

int32_t DO3Sidoshenk::IdOf(const DO3Sidoshenk* object) {
    return RecordIdOf(object);
}

void DO3Sidoshenk::SetIdOf(std::unique_ptr<DO3Sidoshenk>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Sidoshenk* DO3Sidoshenk::Ensure(std::unique_ptr<DO3Sidoshenk>& object) {
    return EnsureRecord(object);
}

void DO3Sidoshenk::AssignFrom(std::unique_ptr<DO3Sidoshenk>& target, DO3Sidoshenk* source,
                              uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
