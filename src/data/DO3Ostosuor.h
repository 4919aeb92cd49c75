// A payment of a purchase invoice (row of OSTOSUOR), keyed by the accounting
// period and the voucher. Dates are whole day numbers, 0 = none.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Ostosuor : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int16_t KPKAUSI = 0;
    int32_t TOSITE = 0;
    int32_t OMALASKUNO = 0;
    int32_t MAKSUPAIVA = 0;
    double MAKSETTU = 0;
    int32_t PANKKITILI = 0;
    int32_t MUUKREDITTILI = 0;
    double OSTOVELKA = 0;
    double KASSAALEN = 0;
    double KORKO = 0;
    double KURSSIERO = 0;
    double PERINTAKULUT = 0;
    int32_t MUUDEBETTILI = 0;
    double MUUDEBETSUMMA = 0;
    // The supplier's SIDOSID.
    int32_t TOIMITTAID = 0;
    int32_t OSTOLISTA = 0;
    int16_t VIESTITYYPPI = 0;
    std::string VIESTI1;
    std::string VIESTI2;
    std::string SIIRTOTIED;
    std::string LASKUVALTUNNUS;
    // 1 when bit 0 of LISATIETO is set.
    int16_t Lisatieto = 0;
};
