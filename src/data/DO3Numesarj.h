// A document number series (row of NUMESARJ); the record id is NUMESARJID.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Numesarj : public DA3QuorvDbObj {
  public:
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    std::string SELITE;
    // The next number the series hands out.
    int32_t LUKUARVO = 0;
    // Highest number the series may hand out; 0: no maximum.
    int32_t MAXARVO = 0;
    // From this number on, every take warns that the series is running out; 0: no warning.
    int32_t HALYTYSRAJA = 0;
};
