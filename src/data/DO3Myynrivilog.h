// A sales row's history: one object for the event rows of MYYNTIRIVILOG and
// the definition rows of MYYNTIRIVIDEF. The record id is MYYNRIVIID.
#pragma once

#include <cstdint>

#include "data/DA3QuorvDbObj.h"

class DO3Myynrivilog : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    double AIKALEIMA = 0;
    int32_t MYYNLISTA = 0;
    int32_t MYYNLISTAORG = 0;
    int32_t MYYNRIVIIDORG = 0;
    int16_t AKTIVITEETTI = 0;
    double MAARATILAT = 0;
    double MAARATOIM = 0;
    double MAARAJALK = 0;
    double MAARAPERUTTU = 0;
    // MYYNTIRIVIDEF only.
    int32_t LISTA = 0;
    double TOIMPAIVA = 0;
};
