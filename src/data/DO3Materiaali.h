// A material (row of MATERIAALI).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Materiaali : public DA3QuorvDbObj {
  public:
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static DO3Materiaali* Ensure(std::unique_ptr<DO3Materiaali>& object);
    static void AssignFrom(std::unique_ptr<DO3Materiaali>& target, DO3Materiaali* source, uint8_t freeSource);

    std::string MATERIAALITUNNUS;
    std::string MATERIAALITEXT;
};
