/*
 * Keeps an address record and tells whether a change of its texts made a new version. SetAddress
 * compares, stores and counts the version, while SetPostiosoite also derives the postal code and
 * town but leaves VERSIO alone.
 */
#include "data/DO3Sidososoite.h"

#include "common/Ckvl3lib.h"
#include "data/RecordRefs.h"

namespace {

// True for an empty text too, since the search then finds nothing. Only spaces and tabs count as
// blank.
bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

// Stores the value; true when it differed.
bool StoreAddressField(std::string& field, const std::string& value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

void DO3Sidososoite::Init() {}

void DO3Sidososoite::Clear() {
    DA3QuorvDbObj::Clear();
    LAHIOSOITE.clear();
    POSTIOSOITE.clear();
    MAA.clear();
    MAAKOODI.clear();
    POSTINO = 0;
    POSTITOIMI.clear();
}

void DO3Sidososoite::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Sidososoite*>(source);
    if (!other) return;
    LAHIOSOITE = other->LAHIOSOITE;
    POSTIOSOITE = other->POSTIOSOITE;
    MAA = other->MAA;
    MAAKOODI = other->MAAKOODI;
    POSTINO = other->POSTINO;
    POSTITOIMI = other->POSTITOIMI;
}

int32_t DO3Sidososoite::IdOf(const DO3Sidososoite* object) {
    return RecordIdOf(object);
}

void DO3Sidososoite::SetIdOf(std::unique_ptr<DO3Sidososoite>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Sidososoite* DO3Sidososoite::Ensure(std::unique_ptr<DO3Sidososoite>& object) {
    return EnsureRecord(object);
}

void DO3Sidososoite::AssignFrom(std::unique_ptr<DO3Sidososoite>& target, DO3Sidososoite* source,
                                uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}

bool DO3Sidososoite::SetAddress(const std::string& street, const std::string& postalLine,
                                const std::string& country, const std::string& countryCode) {
    bool changed = StoreAddressField(LAHIOSOITE, street);
    // The store call stands before the || on purpose: with changed first, an earlier difference
    // would short-circuit it and the field would not be stored.
    changed = StoreAddressField(POSTIOSOITE, postalLine) || changed;
    changed = StoreAddressField(MAA, country) || changed;
    changed = StoreAddressField(MAAKOODI, countryCode) || changed;
    // One step per call, however many of the four texts differed.
    if (changed) ++VERSIO;
    return changed;
}

void DO3Sidososoite::SetPostiosoite(const std::string& postalLine) {
    POSTIOSOITE = postalLine;
    SplitPostalAddress(postalLine, POSTINO, POSTITOIMI);
}

// The country code is not looked at, so an address holding only MAAKOODI counts as empty.
bool DO3Sidososoite::IsEmpty() const {
    return Blank(LAHIOSOITE) && Blank(POSTIOSOITE) && Blank(MAA);
}
