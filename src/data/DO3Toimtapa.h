// A delivery method (row of TOIMTAPA).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Toimtapa : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Toimtapa* object);
    static void SetIdOf(std::unique_ptr<DO3Toimtapa>& object, int32_t id);
    static DO3Toimtapa* Ensure(std::unique_ptr<DO3Toimtapa>& object);
    static void AssignFrom(std::unique_ptr<DO3Toimtapa>& target, DO3Toimtapa* source, uint8_t freeSource);

    std::string TOIMTAPATUNNUS;
    std::string TOIMTAPATEXT;
    // Bit 0 of VALINNAT.
    bool Pikatoimitus = false;
};
