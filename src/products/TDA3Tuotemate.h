// Access module of TUOTEMATE: its names and record objects.
#pragma once

#include <cstdint>

#include "data/TKVL3Table.h"

class TDA3Tuotemate : public TKVL3Table {
  public:
    explicit TDA3Tuotemate(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDA3Tuotemate(TKVL3Database* database, uint8_t openFlag);

    void SetupNames(int flag) override;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;
};
