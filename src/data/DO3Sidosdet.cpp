/*
 * Adds to a party its contact data, balance and owned sub-records for addresses, invoicing party,
 * terms, currency and account. Init drops the sub-records, Clear keeps and empties those that
 * exist, and Assign copies them one by one. Each step runs the DO3Sidos version first, which looks
 * after the names and the main address.
 */
#include "data/DO3Sidosdet.h"

#include "data/RecordRefs.h"

void DO3Sidosdet::Init() {
    // Needed for the main address, which the base creates; the resets below deal only with the
    // sub-records of this class.
    DO3Sidos::Init();
    PostiOsoite.reset();
    ToimOsoite.reset();
    LaskuSidos.reset();
    Alvkoodi.reset();
    Maksehto.reset();
    Toimehto.reset();
    Toimtapa.reset();
    Valuutta.reset();
    Kptili.reset();
}

void DO3Sidosdet::Clear() {
    DO3Sidos::Clear();
    AAKKOSID.clear();
    VATNUMERO.clear();
    SALDO = 0;
    LUOTTORAJA = 0;
    PUHELIN.clear();
    FAKSI.clear();
    SWIFT.clear();
    IBAN.clear();
    EMAIL.clear();
    WWWSIVU.clear();
    VAKIOVIITE.clear();
    AKTIIVI = false;
    if (PostiOsoite) PostiOsoite->Clear();
    if (ToimOsoite) ToimOsoite->Clear();
    // The invoicing party is itself a DO3Sidosdet, so this clears its sub-records in turn and ends
    // where LaskuSidos is null.
    if (LaskuSidos) LaskuSidos->Clear();
    if (Alvkoodi) Alvkoodi->Clear();
    if (Maksehto) Maksehto->Clear();
    if (Toimehto) Toimehto->Clear();
    if (Toimtapa) Toimtapa->Clear();
    // Unlike its neighbours the currency is created when missing, so after Clear it is there to
    // read even if Init had just dropped it.
    DO3Valuutta* currency = DO3Valuutta::Ensure(Valuutta);
    currency->Clear();
    // Follows Clear so that the default is what remains in the object.
    currency->SetDefault();
    if (Kptili) Kptili->Clear();
}

void DO3Sidosdet::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DO3Sidos::Assign(source);
    const auto* other = dynamic_cast<const DO3Sidosdet*>(source);
    // A source that is only a DO3Sidos has given its names and main address; the details and
    // sub-records here stay.
    if (!other) return;
    AAKKOSID = other->AAKKOSID;
    VATNUMERO = other->VATNUMERO;
    SALDO = other->SALDO;
    LUOTTORAJA = other->LUOTTORAJA;
    PUHELIN = other->PUHELIN;
    FAKSI = other->FAKSI;
    SWIFT = other->SWIFT;
    IBAN = other->IBAN;
    EMAIL = other->EMAIL;
    WWWSIVU = other->WWWSIVU;
    VAKIOVIITE = other->VAKIOVIITE;
    AKTIIVI = other->AKTIIVI;
    CopySubRecord(PostiOsoite, other->PostiOsoite.get());
    CopySubRecord(ToimOsoite, other->ToimOsoite.get());
    CopySubRecord(LaskuSidos, other->LaskuSidos.get());
    CopySubRecord(Alvkoodi, other->Alvkoodi.get());
    CopySubRecord(Maksehto, other->Maksehto.get());
    CopySubRecord(Toimehto, other->Toimehto.get());
    CopySubRecord(Toimtapa, other->Toimtapa.get());
    CopySubRecord(Valuutta, other->Valuutta.get());
    CopySubRecord(Kptili, other->Kptili.get());
}

void DO3Sidosdet::SetIdOf(std::unique_ptr<DO3Sidosdet>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Sidosdet* DO3Sidosdet::Ensure(std::unique_ptr<DO3Sidosdet>& object) {
    return EnsureRecord(object);
}

void DO3Sidosdet::AssignFrom(std::unique_ptr<DO3Sidosdet>& target, DO3Sidosdet* source, uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}

// The result stays owned by this party. With a blank delivery address it is the main address
// itself, so writing through it changes that one.
DO3Sidososoite* DO3Sidosdet::DeliveryAddress() {
    DO3Sidososoite* delivery = DO3Sidososoite::Ensure(ToimOsoite);
    if (delivery->IsEmpty()) return DO3Sidososoite::Ensure(Osoite);
    return delivery;
}
