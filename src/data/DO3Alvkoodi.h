// A VAT code (row of ALVKOODI); percentages in percent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Kptili.h"

class DO3Alvkoodi : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Alvkoodi* object);
    static void SetIdOf(std::unique_ptr<DO3Alvkoodi>& object, int32_t id);
    static DO3Alvkoodi* Ensure(std::unique_ptr<DO3Alvkoodi>& object);
    static void AssignFrom(std::unique_ptr<DO3Alvkoodi>& target, DO3Alvkoodi* source, uint8_t freeSource);

    int16_t ALVTUNNUS = 0;
    std::string ALVKUVAUS;
    std::string ALVTEXT;
    double ALVPROS = 0;
    double ALVSISPROS = 0;
    std::string VATCODE;
    // MYYNKPTILIID; null: none.
    std::unique_ptr<DO3Kptili> MyyntiTili;
    // OSTOKPTILIID; null: none.
    std::unique_ptr<DO3Kptili> OstoTili;
};
