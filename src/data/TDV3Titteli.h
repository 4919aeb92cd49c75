// View module of TITTELI for its list: the active titles.
#pragma once

#include <cstdint>

#include "data/TDB3Titteli.h"

class TDV3Titteli : public TDB3Titteli {
  public:
    explicit TDV3Titteli(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Titteli(TKVL3Database* database, uint8_t openFlag);

  private:
    void AddViewFields();
};
