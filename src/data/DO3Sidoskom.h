// The memo of a party (row of SIDOSKOM), of any length.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Sidoskom : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t SIDOSID = 0;
    std::string MUISTIO;
};
