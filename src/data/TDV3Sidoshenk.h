// View module of SIDOSHENK for its list: every contact person with the name
// of the title.
#pragma once

#include <cstdint>
#include <memory>

#include "data/TDB3Sidoshenk.h"
#include "data/TDB3Titteli.h"

class TDV3Sidoshenk : public TDB3Sidoshenk {
  public:
    explicit TDV3Sidoshenk(vcl::TComponent* owner);
    // Opens the table (and its lookup module) when openFlag is 1.
    TDV3Sidoshenk(TKVL3Database* database, uint8_t openFlag);
    ~TDV3Sidoshenk() override;

    // Opens the lookup module too.
    void OpenIfClosed() override;

    std::unique_ptr<TDB3Titteli> DB3Titteli1;

  private:
    void AddViewFields();
};
