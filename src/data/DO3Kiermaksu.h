// A recycling fee (row of KIERMAKSU).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

// Plain values with no owned sub-record, so Clear and Assign treat them one by one and Init builds
// nothing.
class DO3Kiermaksu : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int16_t KIERMAKSUTUNNUS = 0;
    std::string KIERMAKSUNIMI;
    double KIERMAKSU = 0;
};
