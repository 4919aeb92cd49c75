// A product group as a row refers to it (TUOTERYHMAID): its code and name, and
// the number, values, VAT code and accounts a group carries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Alvkoodi.h"
#include "data/DO3Kptili.h"

class DO3Tuoteryhma : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Tuoteryhma* object);
    static void SetIdOf(std::unique_ptr<DO3Tuoteryhma>& object, int32_t id);
    static DO3Tuoteryhma* Ensure(std::unique_ptr<DO3Tuoteryhma>& object);
    static void AssignFrom(std::unique_ptr<DO3Tuoteryhma>& target, DO3Tuoteryhma* source, uint8_t freeSource);

    std::string RyhmaTunnus;
    std::string RyhmaNimi;
    int16_t Numero = 0;
    double Arvo1 = 0;
    double Arvo2 = 0;
    std::unique_ptr<DO3Alvkoodi> Alvkoodi;
    std::unique_ptr<DO3Kptili> Tili1;
    std::unique_ptr<DO3Kptili> Tili2;
};
