// View module of HENKKUNTA for its list: the active staff members.
#pragma once

#include <cstdint>

#include "data/TDB3Henkkunta.h"

class TDV3Henkkunta : public TDB3Henkkunta {
  public:
    explicit TDV3Henkkunta(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Henkkunta(TKVL3Database* database, uint8_t openFlag);

  private:
    void AddViewFields();
};
