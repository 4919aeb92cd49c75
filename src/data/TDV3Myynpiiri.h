// View module of MYYNPIIRI for its list: the active sales districts.
#pragma once

#include <cstdint>

#include "data/TDB3Myynpiiri.h"

class TDV3Myynpiiri : public TDB3Myynpiiri {
  public:
    explicit TDV3Myynpiiri(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Myynpiiri(TKVL3Database* database, uint8_t openFlag);

  private:
    void AddViewFields();
};
