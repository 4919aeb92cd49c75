// A party's chosen print form for one print type (row of SIDOSLOMAKE); the
// id is the party's SIDOSID.
#pragma once

#include <cstdint>

#include "data/DA3QuorvDbObj.h"

class DO3Sidoslomake : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Print type 1..8.
    int16_t TULOSTE = 0;
    int32_t LOMAKEID = 0;
};
