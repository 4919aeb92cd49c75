// View module of KPTILI for its list: the active ledger accounts with the
// number of their VAT account.
#pragma once

#include <cstdint>
#include <memory>

#include "data/TDB3Kptili.h"

class TDV3Kptili : public TDB3Kptili {
  public:
    explicit TDV3Kptili(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Kptili(TKVL3Database* database, uint8_t openFlag);
    ~TDV3Kptili() override;

    // The accounts the VAT account's number is looked up in; opened by the constructors.
    std::unique_ptr<TDB3Kptili> DL3Kptili;

  private:
    void AddViewFields();
};
