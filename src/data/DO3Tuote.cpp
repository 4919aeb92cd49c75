/*
 * Keeps the product texts and an owned product group. Init drops the group, while Clear keeps the
 * object and empties it.
 */
#include "data/DO3Tuote.h"

#include "data/RecordRefs.h"

void DO3Tuote::Init() {
    Tuoteryhma.reset();
}

void DO3Tuote::Clear() {
    DA3QuorvDbObj::Clear();
    Lajittelu.clear();
    TUOTETUNNUS.clear();
    TUOTENIMI.clear();
    Viivakoodi.clear();
    Lisateksti.clear();
    YKSIKKO.clear();
    if (Tuoteryhma) Tuoteryhma->Clear();
}

void DO3Tuote::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Tuote*>(source);
    if (!other || other == this) return;
    Lajittelu = other->Lajittelu;
    TUOTETUNNUS = other->TUOTETUNNUS;
    TUOTENIMI = other->TUOTENIMI;
    Viivakoodi = other->Viivakoodi;
    Lisateksti = other->Lisateksti;
    YKSIKKO = other->YKSIKKO;
    // The target gets its own group object, or loses its group when the source has none.
    CopySubRecord(Tuoteryhma, other->Tuoteryhma.get());
}

// Only the code changes; an existing group keeps its id and name.
void DO3Tuote::SetRyhmaTunnus(const std::string& code) {
    DO3Tuoteryhma::Ensure(Tuoteryhma)->RyhmaTunnus = code;
}
