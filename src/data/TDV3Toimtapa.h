// View module of TOIMTAPA for its list: the active delivery methods.
#pragma once

#include <cstdint>

#include "data/TDB3Toimtapa.h"

class TDV3Toimtapa : public TDB3Toimtapa {
  public:
    explicit TDV3Toimtapa(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Toimtapa(TKVL3Database* database, uint8_t openFlag);

  private:
    void AddViewFields();
};
