/*
 * Extends the shared party details with supplier fields, four flags packed in one word, and four
 * owned sub-records. Init frees the sub-records, Clear empties them in place, and Assign makes
 * separate copies, so two suppliers never share one.
 */
#include "data/DO3Toimitta.h"

#include "data/RecordRefs.h"

namespace {

constexpr int16_t kPurchaseOrderForm = 5;

}  // namespace

void DO3Toimitta::Init() {
    DO3Sidosdet::Init();
    Sidoslaji.reset();
    Lomake.reset();
    Huolitsija.reset();
    Kuljliike.reset();
}

void DO3Toimitta::Clear() {
    DO3Sidosdet::Clear();
    SIDOSTYYPPI = kSidostyyppiToimittaja;
    TOIMITTANO = 0;
    OSTOTYYPPI = 0;
    SetValinnat(0);
    if (Sidoslaji) Sidoslaji->Clear();
    if (Lomake) Lomake->Clear();
    if (Huolitsija) Huolitsija->Clear();
    if (Kuljliike) Kuljliike->Clear();
}

void DO3Toimitta::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DO3Sidosdet::Assign(source);
    const auto* other = dynamic_cast<const DO3Toimitta*>(source);
    if (!other) return;
    TOIMITTANO = other->TOIMITTANO;
    OSTOTYYPPI = other->OSTOTYYPPI;
    SetValinnat(other->Valinnat());
    CopySubRecord(Sidoslaji, other->Sidoslaji.get());
    // CopySubRecord would create the form without a print type, so a missing one is made through
    // DO3Lomake::Ensure with type 5.
    if (other->Lomake)
        DO3Lomake::Ensure(Lomake, kPurchaseOrderForm)->Assign(other->Lomake.get());
    else
        Lomake.reset();
    CopySubRecord(Huolitsija, other->Huolitsija.get());
    CopySubRecord(Kuljliike, other->Kuljliike.get());
}

DO3Toimitta* DO3Toimitta::Ensure(std::unique_ptr<DO3Toimitta>& object) {
    return EnsureRecord(object);
}

void DO3Toimitta::AssignFrom(std::unique_ptr<DO3Toimitta>& target, DO3Toimitta* source, uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}

int16_t DO3Toimitta::Valinnat() const {
    return int16_t((Muistio ? 1 : 0) | (Valinta1 ? 2 : 0) | (Valinta4 ? 16 : 0) | (Valinta5 ? 32 : 0));
}

// Bits without a flag are dropped: 55 (32+16+4+2+1) sets all four flags, and Valinnat then gives
// 51, without the 4. Clear and Assign rely on this pair, so a new flag belongs in both.
void DO3Toimitta::SetValinnat(int16_t value) {
    Muistio = value & 1;
    Valinta1 = value & 2;
    Valinta4 = value & 16;
    Valinta5 = value & 32;
}
