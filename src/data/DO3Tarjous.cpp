/*
 * Adds the offer's own dates, customer, name version and two further texts to the base document.
 * Each override runs the base step first, then handles the fields added here.
 */
#include "data/DO3Tarjous.h"

#include <cmath>

#include "data/DO3Myyntirivi.h"
#include "data/RecordRefs.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr int32_t kFollowUpDays = 14;

}  // namespace

void DO3Tarjous::Init() {
    DO3Tilaus::Init();
    Asiakas.reset();
    Teksti2.reset();
    Teksti3.reset();
    Sidosnimi = CreateRecord<DO3Sidosnimi>();
}

void DO3Tarjous::Clear() {
    DO3Tilaus::Clear();
    const auto today = int32_t(std::trunc(vcl::Date()));
    TARJOUSNO.clear();
    TARJOUSPAIVA = today;
    TOIMPAIVA = today;
    // Has to come after the base Clear, which sets TILAPAIVA to 0. If today is day 45000, this
    // gives 45014.
    TILAPAIVA = today + kFollowUpDays;
    if (Asiakas) Asiakas->Clear();
    if (Sidosnimi) Sidosnimi->Clear();
    if (Teksti2) Teksti2->Clear();
    if (Teksti3) Teksti3->Clear();
}

void DO3Tarjous::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DO3Tilaus::Assign(source);
    const auto* other = dynamic_cast<const DO3Tarjous*>(source);
    if (!other || other == this) return;
    TARJOUSNO = other->TARJOUSNO;
    TARJOUSPAIVA = other->TARJOUSPAIVA;
    TOIMPAIVA = other->TOIMPAIVA;
    CopySubRecord(Asiakas, other->Asiakas.get());
    // A source without a name version leaves the present one untouched, so Sidosnimi does not
    // become null here.
    if (other->Sidosnimi) EnsureRecord(Sidosnimi)->Assign(other->Sidosnimi.get());
    CopySubRecord(Teksti2, other->Teksti2.get());
    CopySubRecord(Teksti3, other->Teksti3.get());
}

// The base class reaches this override whenever it adds or copies rows.
std::unique_ptr<DO3Tilausrivi> DO3Tarjous::CreateRow() {
    auto row = CreateRecord<DO3Myyntirivi>();
    DO3Alvkoodi::AssignFrom(row->Alvkoodi, DO3Alvkoodi::Ensure(DefaultRowVat), 0);
    return row;
}

DO3Tilaustext* DO3Tarjous::Text2() {
    return TextOf(Teksti2, 2);
}

DO3Tilaustext* DO3Tarjous::Text3() {
    return TextOf(Teksti3, 3);
}
