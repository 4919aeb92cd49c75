/*
 * Resets and copies a staff record and builds a full name from it. The record holds plain values
 * only, so Init has nothing to set up and Assign needs no sub-record copying. The static
 * operations pass on to the shared record helpers.
 */
#include "data/DO3Henkkunta.h"

#include "data/RecordRefs.h"

void DO3Henkkunta::Init() {}

void DO3Henkkunta::Clear() {
    DA3QuorvDbObj::Clear();
    TUNNUS.clear();
    SUKUNIMI.clear();
    ETUNIMET.clear();
    LAHIOSOITE.clear();
    POSTITOIMI.clear();
    PUHELIN.clear();
    MATKAPUH.clear();
    FAKSI.clear();
    EMAIL.clear();
    PROVISIOPROS = 0;
    LASKENTATAPA = 0;
    SOTU.clear();
    Merkkipaiva = 0;
}

void DO3Henkkunta::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Henkkunta*>(source);
    // With another record class as source the base fields are already copied, and the staff fields
    // stay as they were.
    if (!other) return;
    TUNNUS = other->TUNNUS;
    SUKUNIMI = other->SUKUNIMI;
    ETUNIMET = other->ETUNIMET;
    LAHIOSOITE = other->LAHIOSOITE;
    POSTITOIMI = other->POSTITOIMI;
    PUHELIN = other->PUHELIN;
    MATKAPUH = other->MATKAPUH;
    FAKSI = other->FAKSI;
    EMAIL = other->EMAIL;
    PROVISIOPROS = other->PROVISIOPROS;
    LASKENTATAPA = other->LASKENTATAPA;
    SOTU = other->SOTU;
    // Copied although no column holds it, so an edited value survives copying between objects.
    Merkkipaiva = other->Merkkipaiva;
}

int32_t DO3Henkkunta::IdOf(const DO3Henkkunta* object) {
    return RecordIdOf(object);
}

void DO3Henkkunta::SetIdOf(std::unique_ptr<DO3Henkkunta>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Henkkunta* DO3Henkkunta::Ensure(std::unique_ptr<DO3Henkkunta>& object) {
    return EnsureRecord(object);
}

void DO3Henkkunta::AssignFrom(std::unique_ptr<DO3Henkkunta>& target, DO3Henkkunta* source,
                              uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}

std::string StaffFullName(const DO3Henkkunta& staff) {
    // Without first names the surname stands alone, with no trailing blank.
    if (staff.ETUNIMET.empty()) return staff.SUKUNIMI;
    return staff.SUKUNIMI + " " + staff.ETUNIMET;
}
