// A purchase invoice chosen for payment (row of OSTOLAMA): the payment fields
// of DO3Ostosuor with the invoice's amounts, dates and terms.
#pragma once

#include <cstdint>
#include <string>

#include "data/DO3Ostosuor.h"

class DO3Ostolama : public DO3Ostosuor {
  public:
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    std::string TOIMITTANIMI1;
    std::string TOIMLASKUNO;
    double LASKUSUMMA = 0;
    double LASKUKASSAALEN = 0;
    double MAKSETTAVA = 0;
    int32_t LASKUPAIVA = 0;
    int32_t KASSAPAIVA = 0;
    int32_t NETTOPAIVA = 0;
    double EROTUS = 0;
    double AVOIMENA = 0;
    int16_t NETTOPAIVIA = 0;
    int16_t KASSAPAIVIA = 0;
    // In percent.
    double KASSAPROS = 0;
};
