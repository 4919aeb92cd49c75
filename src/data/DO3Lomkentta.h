// The position of one field of a print form (row of LOMKENTTA).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Lomkentta : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t LOMAKEID = 0;
    int16_t KENTTANO = 0;
    int16_t ARVO = 0;
    int16_t VAAKA = 0;
    int16_t PYSTY = 0;
    std::string TEKSTI;
};
