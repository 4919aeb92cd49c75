// A mailing list (row of POSTLISTA).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Postlista : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Postlista* object);
    static void SetIdOf(std::unique_ptr<DO3Postlista>& object, int32_t id);
    static DO3Postlista* Ensure(std::unique_ptr<DO3Postlista>& object);
    static void AssignFrom(std::unique_ptr<DO3Postlista>& target, DO3Postlista* source, uint8_t freeSource);

    std::string POSTLISTANIMI;
};
