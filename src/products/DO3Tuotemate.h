// A product's link to a material (row of TUOTEMATE). The product is a product
// of the older-generation register, held by its TuoteID only; both sub-objects
// always exist.
#pragma once

#include <memory>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Materiaali.h"
#include "paradox/TDB1ATuotteet.h"

class DO3Tuotemate : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // The record id is TUOTEMATEID.
    std::unique_ptr<COB1Tuotteet> Tuote;
    std::unique_ptr<DO3Materiaali> Materiaali;
};
