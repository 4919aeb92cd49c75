// View module of SIDOSLAJI for its list: the active supplier groups.
#pragma once

#include <cstdint>

#include "data/TDB3Sidoslaji.h"

class TDV3Toimryhm : public TDB3Sidoslaji {
  public:
    explicit TDV3Toimryhm(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Toimryhm(TKVL3Database* database, uint8_t openFlag);

  private:
    void AddViewFields();
};
