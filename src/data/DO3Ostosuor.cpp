/*
 * Resets and copies a payment. DO3Ostolama builds on both methods, so a field added here reaches
 * that class too once Clear and Assign handle it.
 */
#include "data/DO3Ostosuor.h"

void DO3Ostosuor::Init() {}

void DO3Ostosuor::Clear() {
    // The base goes first, then the key, the sums and accounts, and the message texts; a field
    // missing from this list would carry over into the next payment held by the same object.
    DA3QuorvDbObj::Clear();
    KPKAUSI = 0;
    TOSITE = 0;
    OMALASKUNO = 0;
    MAKSUPAIVA = 0;
    MAKSETTU = 0;
    PANKKITILI = 0;
    MUUKREDITTILI = 0;
    OSTOVELKA = 0;
    KASSAALEN = 0;
    KORKO = 0;
    KURSSIERO = 0;
    PERINTAKULUT = 0;
    MUUDEBETTILI = 0;
    MUUDEBETSUMMA = 0;
    TOIMITTAID = 0;
    OSTOLISTA = 0;
    VIESTITYYPPI = 0;
    VIESTI1.clear();
    VIESTI2.clear();
    SIIRTOTIED.clear();
    LASKUVALTUNNUS.clear();
    Lisatieto = 0;
}

void DO3Ostosuor::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    // The cast also succeeds for a derived DO3Ostolama, so a chosen invoice can be the source of a
    // plain payment; its additional invoice fields are then left behind.
    const auto* other = dynamic_cast<const DO3Ostosuor*>(source);
    if (!other) return;
    KPKAUSI = other->KPKAUSI;
    TOSITE = other->TOSITE;
    OMALASKUNO = other->OMALASKUNO;
    MAKSUPAIVA = other->MAKSUPAIVA;
    MAKSETTU = other->MAKSETTU;
    PANKKITILI = other->PANKKITILI;
    MUUKREDITTILI = other->MUUKREDITTILI;
    OSTOVELKA = other->OSTOVELKA;
    KASSAALEN = other->KASSAALEN;
    KORKO = other->KORKO;
    KURSSIERO = other->KURSSIERO;
    PERINTAKULUT = other->PERINTAKULUT;
    MUUDEBETTILI = other->MUUDEBETTILI;
    MUUDEBETSUMMA = other->MUUDEBETSUMMA;
    TOIMITTAID = other->TOIMITTAID;
    OSTOLISTA = other->OSTOLISTA;
    VIESTITYYPPI = other->VIESTITYYPPI;
    VIESTI1 = other->VIESTI1;
    VIESTI2 = other->VIESTI2;
    SIIRTOTIED = other->SIIRTOTIED;
    LASKUVALTUNNUS = other->LASKUVALTUNNUS;
    Lisatieto = other->Lisatieto;
}
