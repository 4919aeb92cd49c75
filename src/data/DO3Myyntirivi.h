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
    // Back-ordered and cancelled parts of the quantity; not stored, and 0 on
    // offer rows. A sales row taken from this row reads them.
    double MAARAJALK = 0;
    double MAARAPERUTTU = 0;
};
