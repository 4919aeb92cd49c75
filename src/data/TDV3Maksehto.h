// View module of MAKSEHTO for its list: the active payment terms with the
// cash-discount percent as a decimal.
#pragma once

#include <cstdint>

#include "data/TDB3Maksehto.h"

class TDV3Maksehto : public TDB3Maksehto {
  public:
    explicit TDV3Maksehto(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Maksehto(TKVL3Database* database, uint8_t openFlag);

  private:
    void AddViewFields();
};
