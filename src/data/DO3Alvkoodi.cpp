/*
 * Resets and copies a VAT code with its two account records, and passes the static family
 * operations on to the shared record helpers. Init drops the accounts, while Clear keeps their
 * objects and empties them.
 */
#include "data/DO3Alvkoodi.h"

#include "data/RecordRefs.h"

void DO3Alvkoodi::Init() {
    MyyntiTili.reset();
    OstoTili.reset();
}

void DO3Alvkoodi::Clear() {
    DA3QuorvDbObj::Clear();
    ALVTUNNUS = 0;
    ALVKUVAUS.clear();
    ALVTEXT.clear();
    ALVPROS = 0;
    ALVSISPROS = 0;
    VATCODE.clear();
    // An account object made earlier survives, so after Clear a non-null pointer does not mean
    // that an account is chosen.
    if (MyyntiTili) MyyntiTili->Clear();
    if (OstoTili) OstoTili->Clear();
}

void DO3Alvkoodi::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Alvkoodi*>(source);
    // A source of another record class gives only the base fields.
    if (!other) return;
    ALVTUNNUS = other->ALVTUNNUS;
    ALVKUVAUS = other->ALVKUVAUS;
    ALVTEXT = other->ALVTEXT;
    ALVPROS = other->ALVPROS;
    ALVSISPROS = other->ALVSISPROS;
    VATCODE = other->VATCODE;
    CopySubRecord(MyyntiTili, other->MyyntiTili.get());
    CopySubRecord(OstoTili, other->OstoTili.get());
}

int32_t DO3Alvkoodi::IdOf(const DO3Alvkoodi* object) {
    return RecordIdOf(object);
}

void DO3Alvkoodi::SetIdOf(std::unique_ptr<DO3Alvkoodi>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Alvkoodi* DO3Alvkoodi::Ensure(std::unique_ptr<DO3Alvkoodi>& object) {
    return EnsureRecord(object);
}

void DO3Alvkoodi::AssignFrom(std::unique_ptr<DO3Alvkoodi>& target, DO3Alvkoodi* source, uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
