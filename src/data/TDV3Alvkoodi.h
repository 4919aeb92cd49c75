// View module of ALVKOODI for its list: the active VAT codes with their
// accounts' numbers and the percentages as decimals.
#pragma once

#include <cstdint>
#include <memory>

#include "data/TDB3Alvkoodi.h"
#include "data/TDB3Kptili.h"

class TDV3Alvkoodi : public TDB3Alvkoodi {
  public:
    explicit TDV3Alvkoodi(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Alvkoodi(TKVL3Database* database, uint8_t openFlag);
    ~TDV3Alvkoodi() override;

    // The accounts the account numbers are looked up in; opened by the constructors.
    std::unique_ptr<TDB3Kptili> DL3Kptili;

  private:
    void AddViewFields();
};
