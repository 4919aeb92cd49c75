// A sales district (row of MYYNPIIRI).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Myynpiiri : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Myynpiiri* object);
    static void SetIdOf(std::unique_ptr<DO3Myynpiiri>& object, int32_t id);
    static DO3Myynpiiri* Ensure(std::unique_ptr<DO3Myynpiiri>& object);
    static void AssignFrom(std::unique_ptr<DO3Myynpiiri>& target, DO3Myynpiiri* source, uint8_t freeSource);

    std::string MYYNPIIRITUNNUS;
    std::string MYYNPIIRINIMI;
};
