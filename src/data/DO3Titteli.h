// A contact person's title (row of TITTELI).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Titteli : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Titteli* object);
    static void SetIdOf(std::unique_ptr<DO3Titteli>& object, int32_t id);
    static DO3Titteli* Ensure(std::unique_ptr<DO3Titteli>& object);
    static void AssignFrom(std::unique_ptr<DO3Titteli>& target, DO3Titteli* source, uint8_t freeSource);

    std::string TITTELINIMI;
};
