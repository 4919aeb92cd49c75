// View module of KAYTTAJA for its list: the active users with the names of
// their staff members.
#pragma once

#include <cstdint>
#include <memory>

#include "data/TDB3Henkkunta.h"
#include "data/TDB3Kayttaja.h"

class TDV3Kayttaja : public TDB3Kayttaja {
  public:
    explicit TDV3Kayttaja(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Kayttaja(TKVL3Database* database, uint8_t openFlag);
    ~TDV3Kayttaja() override;

    // The staff members the names are looked up in; opened by the constructors.
    std::unique_ptr<TDB3Henkkunta> DL3Henkkunta;

  private:
    void AddViewFields();
};
