// A currency (row of VALUUTTA).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Valuutta : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Valuutta* object);
    static void SetIdOf(std::unique_ptr<DO3Valuutta>& object, int32_t id);
    // setDefault 1: a created object is the default currency.
    static DO3Valuutta* Ensure(std::unique_ptr<DO3Valuutta>& object, uint8_t setDefault = 0);
    // A null source clears the target and makes it the default currency.
    static void AssignFrom(std::unique_ptr<DO3Valuutta>& target, DO3Valuutta* source, uint8_t freeSource);
    // EUR, "Euroopan Unioni", every rate 1.0.
    void SetDefault();

    std::string VALUUTTATUNNUS;
    std::string VALUUTTANIMI;
    double LASKUKURSSI = 0;
    double OSTOKURSSI = 0;
    double TULLIKURSSI = 0;
};
