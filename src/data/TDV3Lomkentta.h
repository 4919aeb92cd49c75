// View module of LOMKENTTA for its list: the field positions, of one form when filtered.
#pragma once

#include <cstdint>

#include "data/TDB3Lomkentta.h"

class TDV3Lomkentta : public TDB3Lomkentta {
  public:
    explicit TDV3Lomkentta(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Lomkentta(TKVL3Database* database, uint8_t openFlag);

    // Shows the fields of one print form (the table has no TILA).
    void FilterByLomake(int32_t lomakeId);

  private:
    void AddViewFields();
};
