// A customer or supplier group (row of SIDOSLAJI).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Sidoslaji : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Sidoslaji* object);
    static void SetIdOf(std::unique_ptr<DO3Sidoslaji>& object, int32_t id);
    static DO3Sidoslaji* Ensure(std::unique_ptr<DO3Sidoslaji>& object);
    static void AssignFrom(std::unique_ptr<DO3Sidoslaji>& target, DO3Sidoslaji* source, uint8_t freeSource);
    // The group code; 0 for null.
    static int16_t CodeOf(const DO3Sidoslaji* object);

    int16_t SIDOSLAJITUNNUS = 0;
    std::string SIDOSLAJINIMI;
    // 1 customer group, 2 supplier group.
    int16_t SIDOSTYYPPI = 0;
};
