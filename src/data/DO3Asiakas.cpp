/*
 * Resets and copies a customer on top of the shared party details, and turns its option flags into
 * the stored VALINNAT word and back. The flag table drives all three flag methods, so a flag's
 * position there is its bit, and moving an entry would change what stored words mean. Assign
 * carries the flags across as one word, and pairs the print forms with their print types by
 * position.
 */
#include "data/DO3Asiakas.h"

#include "data/RecordRefs.h"

namespace {

// VALINNAT bit i is the flag at index i.
bool DO3Asiakas::*const kFlags[] = {
    &DO3Asiakas::Muistio,
    &DO3Asiakas::Asiakashinnat,
    &DO3Asiakas::Pienlaskutuslisa,
    &DO3Asiakas::ViivakoodiLahetteessa,
    &DO3Asiakas::Verkkolasku,
    &DO3Asiakas::VerkkolaskuValittajanKautta,
    &DO3Asiakas::ViivakoodiTilausvahvistuksessa,
    &DO3Asiakas::ToimipisteYhteyshenkilossa,
    &DO3Asiakas::EiCdataOsioita,
    &DO3Asiakas::Factoring,
    &DO3Asiakas::Valinta10,
};

// In the order of the form arrays in Assign: index 2 holds 8, for LomakeKateislasku. A new form
// needs the same index in all three arrays.
constexpr int16_t kPrintTypes[] = {1, 2, 8, 7, 3, 6};

}  // namespace

void DO3Asiakas::Init() {
    DO3Sidosdet::Init();
    Sidoslaji.reset();
    Myyja.reset();
    Myynpiiri.reset();
    LomakeLahete.reset();
    LomakeLasku.reset();
    LomakeKateislasku.reset();
    LomakeOsoitekortti.reset();
    LomakeTilausvahvistus.reset();
    LomakeTarjous.reset();
}

void DO3Asiakas::Clear() {
    DO3Sidosdet::Clear();
    // Set after the base Clear, so the customer type stands whatever the base left there.
    SIDOSTYYPPI = kSidostyyppiAsiakas;
    ASIAKASNO = 0;
    MYYNTYYPPI = 0;
    LISATEKSTI.clear();
    RIVIALENNUS.clear();
    LASKUAL1PROS = 0;
    LASKUAL2PROS = 0;
    HINTARYHMA = 0;
    KAUSILASKUTUS = 0;
    RIVIYHDIS = 0;
    TOIMTUNNISTE.clear();
    // 4 + 256 sets bits 2 and 8, Pienlaskutuslisa and EiCdataOsioita, and turns the other nine
    // flags off.
    SetValinnat(4 | 256);
    if (Sidoslaji) Sidoslaji->Clear();
    if (Myyja) Myyja->Clear();
    if (Myynpiiri) Myynpiiri->Clear();
    for (DO3Lomake* form : {LomakeLahete.get(), LomakeLasku.get(), LomakeKateislasku.get(),
                            LomakeOsoitekortti.get(), LomakeTilausvahvistus.get(), LomakeTarjous.get()})
        if (form) form->Clear();
}

void DO3Asiakas::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DO3Sidosdet::Assign(source);
    const auto* other = dynamic_cast<const DO3Asiakas*>(source);
    if (!other) return;
    ASIAKASNO = other->ASIAKASNO;
    MYYNTYYPPI = other->MYYNTYYPPI;
    LISATEKSTI = other->LISATEKSTI;
    RIVIALENNUS = other->RIVIALENNUS;
    LASKUAL1PROS = other->LASKUAL1PROS;
    LASKUAL2PROS = other->LASKUAL2PROS;
    HINTARYHMA = other->HINTARYHMA;
    KAUSILASKUTUS = other->KAUSILASKUTUS;
    RIVIYHDIS = other->RIVIYHDIS;
    TOIMTUNNISTE = other->TOIMTUNNISTE;
    SetValinnat(other->Valinnat());
    CopySubRecord(Sidoslaji, other->Sidoslaji.get());
    CopySubRecord(Myyja, other->Myyja.get());
    CopySubRecord(Myynpiiri, other->Myynpiiri.get());
    std::unique_ptr<DO3Lomake>* mine[] = {&LomakeLahete,       &LomakeLasku,           &LomakeKateislasku,
                                          &LomakeOsoitekortti, &LomakeTilausvahvistus, &LomakeTarjous};
    const std::unique_ptr<DO3Lomake>* theirs[] = {&other->LomakeLahete,          &other->LomakeLasku,
                                                  &other->LomakeKateislasku,     &other->LomakeOsoitekortti,
                                                  &other->LomakeTilausvahvistus, &other->LomakeTarjous};
    // Ensure takes the print type, so the forms are copied here one by one; where the source has
    // none, the target's form is dropped, not just emptied.
    for (size_t i = 0; i < std::size(mine); ++i) {
        if (*theirs[i])
            DO3Lomake::Ensure(*mine[i], kPrintTypes[i])->Assign(theirs[i]->get());
        else
            mine[i]->reset();
    }
}

void DO3Asiakas::SetIdOf(std::unique_ptr<DO3Asiakas>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Asiakas* DO3Asiakas::Ensure(std::unique_ptr<DO3Asiakas>& object) {
    return EnsureRecord(object);
}

void DO3Asiakas::AssignFrom(std::unique_ptr<DO3Asiakas>& target, DO3Asiakas* source, uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}

int16_t DO3Asiakas::Valinnat() const {
    int value = 0;
    for (size_t bit = 0; bit < std::size(kFlags); ++bit)
        if (this->*kFlags[bit]) value |= 1 << bit;
    return int16_t(value);
}

void DO3Asiakas::SetValinnat(int16_t value) {
    // Writes every flag, so a zero bit turns its flag off. Bits 11 to 15 have no flag and are
    // lost: 2052 (2048 + 4) reads back as 4.
    for (size_t bit = 0; bit < std::size(kFlags); ++bit) this->*kFlags[bit] = (uint16_t(value) >> bit) & 1;
}

// Compares whole values, so a combination such as 3 gives null, while 4 gives Pienlaskutuslisa.
// The pointer leads into this object and must not outlive it.
bool* DO3Asiakas::FlagOfBit(int32_t bit) {
    for (size_t i = 0; i < std::size(kFlags); ++i)
        if (bit == (1 << i)) return &(this->*kFlags[i]);
    return nullptr;
}
