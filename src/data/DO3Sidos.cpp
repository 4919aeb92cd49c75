/*
 * Keeps a party's names and its main address together. The address pointer starts null and Init
 * creates it, yet the other methods that touch the address also go through Ensure, so they work
 * before Init as well. SetNamesAndAddress compares before it writes and counts a version, while
 * the single setters write straight through.
 */
#include "data/DO3Sidos.h"

#include "data/RecordRefs.h"

void DO3Sidos::Init() {
    DO3Sidososoite::Ensure(Osoite);
}

void DO3Sidos::Clear() {
    DA3QuorvDbObj::Clear();
    SIDOSTYYPPI = 0;
    NIMI.clear();
    NIMI2.clear();
    NIMI3.clear();
    DO3Sidososoite::Ensure(Osoite)->Clear();
}

void DO3Sidos::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Sidos*>(source);
    if (!other) return;
    SIDOSTYYPPI = other->SIDOSTYYPPI;
    NIMI = other->NIMI;
    NIMI2 = other->NIMI2;
    NIMI3 = other->NIMI3;
    // A source with no address blanks this one instead of dropping it, which keeps Osoite from
    // becoming null.
    if (other->Osoite)
        DO3Sidososoite::Ensure(Osoite)->Assign(other->Osoite.get());
    else
        DO3Sidososoite::Ensure(Osoite)->Clear();
}

int32_t DO3Sidos::IdOf(const DO3Sidos* object) {
    return RecordIdOf(object);
}

bool DO3Sidos::SetNamesAndAddress(const std::string& nimi, const std::string& nimi2, const std::string& nimi3,
                                  const std::string& street, const std::string& postalLine,
                                  const std::string& country, const std::string& countryCode) {
    bool changed = false;
    // The pairs hold pointers, so the assignment in the loop writes to the member itself and not
    // to a copy.
    for (auto [field, value] : {std::pair{&NIMI, &nimi}, {&NIMI2, &nimi2}, {&NIMI3, &nimi3}}) {
        if (*field == *value) continue;
        *field = *value;
        changed = true;
    }
    // The call stands left of the || on purpose: with changed first, a new name would
    // short-circuit it and the address would not be stored.
    changed = DO3Sidososoite::Ensure(Osoite)->SetAddress(street, postalLine, country, countryCode) || changed;
    // One step for the whole call: with VERSIO 4, two new names and a new street give 5.
    if (changed) ++VERSIO;
    return changed;
}

void DO3Sidos::SetLahiosoite(const std::string& text) {
    DO3Sidososoite::Ensure(Osoite)->LAHIOSOITE = text;
}

void DO3Sidos::SetPostiosoite(const std::string& text) {
    DO3Sidososoite::Ensure(Osoite)->SetPostiosoite(text);
}

void DO3Sidos::SetMaa(const std::string& text) {
    DO3Sidososoite::Ensure(Osoite)->MAA = text;
}

void DO3Sidos::SetMaakoodi(const std::string& text) {
    DO3Sidososoite::Ensure(Osoite)->MAAKOODI = text;
}

void DO3Sidos::SetPostitoimi(const std::string& text) {
    DO3Sidososoite::Ensure(Osoite)->POSTITOIMI = text;
}
