// Access module of OSTOLAMA: its names and record objects.
#pragma once

#include <cstdint>

#include "data/TKVL3Table.h"

class TDA3Ostolama : public TKVL3Table {
  public:
    explicit TDA3Ostolama(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDA3Ostolama(TKVL3Database* database, uint8_t openFlag);

    void SetupNames(int flag) override;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;
};
