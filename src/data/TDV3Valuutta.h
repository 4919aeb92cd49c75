// View module of VALUUTTA for its list: the active currencies, rates with six decimals.
#pragma once

#include <cstdint>

#include "data/TDB3Valuutta.h"

class TDV3Valuutta : public TDB3Valuutta {
  public:
    explicit TDV3Valuutta(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Valuutta(TKVL3Database* database, uint8_t openFlag);

  private:
    void AddViewFields();
};
