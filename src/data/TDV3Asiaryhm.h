// View module of SIDOSLAJI for its list: the active customer groups.
#pragma once

#include <cstdint>

#include "data/TDB3Sidoslaji.h"

class TDV3Asiaryhm : public TDB3Sidoslaji {
  public:
    explicit TDV3Asiaryhm(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Asiaryhm(TKVL3Database* database, uint8_t openFlag);

  private:
    void AddViewFields();
};
