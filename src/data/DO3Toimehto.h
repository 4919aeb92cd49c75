// A delivery term (row of TOIMEHTO).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Toimehto : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Toimehto* object);
    static void SetIdOf(std::unique_ptr<DO3Toimehto>& object, int32_t id);
    static DO3Toimehto* Ensure(std::unique_ptr<DO3Toimehto>& object);
    static void AssignFrom(std::unique_ptr<DO3Toimehto>& target, DO3Toimehto* source, uint8_t freeSource);

    std::string TOIMEHTOTUNNUS;
    std::string TOIMEHTOTEXT;
};
