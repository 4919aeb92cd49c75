/*
 * Extends the payment record with invoice data: Clear and Assign first run the DO3Ostosuor
 * version, then handle the fields added here. The two classes can be mixed as sources, with only
 * the shared part passing between them.
 */
#include "data/DO3Ostolama.h"

void DO3Ostolama::Clear() {
    DO3Ostosuor::Clear();
    TOIMITTANIMI1.clear();
    TOIMLASKUNO.clear();
    LASKUSUMMA = 0;
    LASKUKASSAALEN = 0;
    MAKSETTAVA = 0;
    LASKUPAIVA = 0;
    KASSAPAIVA = 0;
    NETTOPAIVA = 0;
    EROTUS = 0;
    AVOIMENA = 0;
    NETTOPAIVIA = 0;
    KASSAPAIVIA = 0;
    KASSAPROS = 0;
}

void DO3Ostolama::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DO3Ostosuor::Assign(source);
    const auto* other = dynamic_cast<const DO3Ostolama*>(source);
    // From a plain DO3Ostosuor the payment fields are copied, but the supplier name, sums, dates
    // and terms keep their former values; call Clear first if they must not stay.
    if (!other) return;
    TOIMITTANIMI1 = other->TOIMITTANIMI1;
    TOIMLASKUNO = other->TOIMLASKUNO;
    LASKUSUMMA = other->LASKUSUMMA;
    LASKUKASSAALEN = other->LASKUKASSAALEN;
    MAKSETTAVA = other->MAKSETTAVA;
    LASKUPAIVA = other->LASKUPAIVA;
    KASSAPAIVA = other->KASSAPAIVA;
    NETTOPAIVA = other->NETTOPAIVA;
    EROTUS = other->EROTUS;
    AVOIMENA = other->AVOIMENA;
    NETTOPAIVIA = other->NETTOPAIVIA;
    KASSAPAIVIA = other->KASSAPAIVIA;
    KASSAPROS = other->KASSAPROS;
}
