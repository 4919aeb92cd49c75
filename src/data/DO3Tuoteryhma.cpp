/*
 * Keeps a group's code, name and figures together with an owned VAT code and two owned accounts.
 * Init frees these three, Clear empties those that exist, and Assign copies them one by one, so
 * the target shares nothing with its source.
 */
#include "data/DO3Tuoteryhma.h"

#include "data/RecordRefs.h"

void DO3Tuoteryhma::Init() {
    Alvkoodi.reset();
    Tili1.reset();
    Tili2.reset();
}

void DO3Tuoteryhma::Clear() {
    DA3QuorvDbObj::Clear();
    RyhmaTunnus.clear();
    RyhmaNimi.clear();
    Numero = 0;
    Arvo1 = 0;
    Arvo2 = 0;
    if (Alvkoodi) Alvkoodi->Clear();
    if (Tili1) Tili1->Clear();
    if (Tili2) Tili2->Clear();
}

void DO3Tuoteryhma::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Tuoteryhma*>(source);
    // Copying onto itself ends here, before the fields and sub-records.
    if (!other || other == this) return;
    RyhmaTunnus = other->RyhmaTunnus;
    RyhmaNimi = other->RyhmaNimi;
    Numero = other->Numero;
    Arvo1 = other->Arvo1;
    Arvo2 = other->Arvo2;
    // A sub-record missing in the source is removed from the target too, so a stale VAT code or
    // account cannot remain after the copy.
    CopySubRecord(Alvkoodi, other->Alvkoodi.get());
    CopySubRecord(Tili1, other->Tili1.get());
    CopySubRecord(Tili2, other->Tili2.get());
}

int32_t DO3Tuoteryhma::IdOf(const DO3Tuoteryhma* object) {
    return RecordIdOf(object);
}

void DO3Tuoteryhma::SetIdOf(std::unique_ptr<DO3Tuoteryhma>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Tuoteryhma* DO3Tuoteryhma::Ensure(std::unique_ptr<DO3Tuoteryhma>& object) {
    return EnsureRecord(object);
}

void DO3Tuoteryhma::AssignFrom(std::unique_ptr<DO3Tuoteryhma>& target, DO3Tuoteryhma* source,
                               uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
