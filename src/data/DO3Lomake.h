// A print form (row of LOMAKE); the print type survives Clear.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Lomake : public DA3QuorvDbObj {
  public:
    explicit DO3Lomake(int16_t printType = 0) : TULOSTE(printType) {}
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Lomake* object);
    static DO3Lomake* Ensure(std::unique_ptr<DO3Lomake>& object, int16_t printType);
    static void AssignFrom(std::unique_ptr<DO3Lomake>& target, DO3Lomake* source, uint8_t freeSource,
                           int16_t printType);

    int16_t TULOSTE = 0;
    int16_t LOMAKENO = 0;
    std::string LOMAKENIMI;
    // Bit 0 of VALINNAT.
    bool Valinta = false;
};
