// View module of TOIMEHTO for its list: the active delivery terms.
#pragma once

#include <cstdint>

#include "data/TDB3Toimehto.h"

class TDV3Toimehto : public TDB3Toimehto {
  public:
    explicit TDV3Toimehto(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Toimehto(TKVL3Database* database, uint8_t openFlag);

  private:
    void AddViewFields();
};
