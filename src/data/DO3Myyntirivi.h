// An offer row (TARJOUSRIVI, or TARJOUSKOMM as a comment row).
#pragma once

#include "data/DO3Tilausrivi.h"

class DO3Myyntirivi : public DO3Tilausrivi {
  public:
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    double KATEHINTA = 0;
    double KIERMAKSU = 0;
    // Bit 0 of VALINNAT.
    bool Valinta = false;
};
