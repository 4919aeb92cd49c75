// View module of KIERMAKSU for its list: the active recycling fees, the fee with two decimals.
#pragma once

#include <cstdint>

#include "data/TDB3Kiermaksu.h"

class TDV3Kiermaksu : public TDB3Kiermaksu {
  public:
    explicit TDV3Kiermaksu(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Kiermaksu(TKVL3Database* database, uint8_t openFlag);

  private:
    void AddViewFields();
};
