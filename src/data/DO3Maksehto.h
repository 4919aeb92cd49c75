// A payment term (row of MAKSEHTO).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Maksehto : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Maksehto* object);
    static void SetIdOf(std::unique_ptr<DO3Maksehto>& object, int32_t id);
    static DO3Maksehto* Ensure(std::unique_ptr<DO3Maksehto>& object);
    static void AssignFrom(std::unique_ptr<DO3Maksehto>& target, DO3Maksehto* source, uint8_t freeSource);

    std::string MAKSEHTOTUNNUS;
    std::string MAKSEHTOTEXT;
    int16_t KASSAPAIVIA = 0;
    int16_t NETTOPAIVIA = 0;
    double KASSAPROS = 0;
};
