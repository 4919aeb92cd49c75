// View module of POSTLISTA for its list: every mailing list.
#pragma once

#include <cstdint>

#include "data/TDB3Postlista.h"

class TDV3Postlista : public TDB3Postlista {
  public:
    explicit TDV3Postlista(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Postlista(TKVL3Database* database, uint8_t openFlag);

  private:
    void AddViewFields();
};
