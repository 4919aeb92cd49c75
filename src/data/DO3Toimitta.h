// A supplier: the TOIMITTA row on the shared details of DO3Sidosdet. Of
// VALINNAT only bits 0, 1, 4 and 5 are kept; the others are stored as 0.
#pragma once

#include <cstdint>
#include <memory>

#include "data/DO3Lomake.h"
#include "data/DO3Sidosdet.h"
#include "data/DO3Sidoslaji.h"

class DO3Toimitta : public DO3Sidosdet {
  public:
    void Init() override;
    // SIDOSTYYPPI 2.
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static DO3Toimitta* Ensure(std::unique_ptr<DO3Toimitta>& object);
    static void AssignFrom(std::unique_ptr<DO3Toimitta>& target, DO3Toimitta* source, uint8_t freeSource);

    // The flags as the VALINNAT word, and back.
    int16_t Valinnat() const;
    void SetValinnat(int16_t value);

    int32_t TOIMITTANO = 0;
    // 0 domestic, 1 EU, 2 abroad.
    int16_t OSTOTYYPPI = 0;
    // VALINNAT bit 0: the supplier has a memo.
    bool Muistio = false;
    // Bits 1, 4 and 5, written back as read.
    bool Valinta1 = false;
    bool Valinta4 = false;
    bool Valinta5 = false;
    // SIDOSLAJIID; its code is stored as SIDOSLAJITUNNUS too.
    std::unique_ptr<DO3Sidoslaji> Sidoslaji;
    // The purchase-order form (print type 5).
    std::unique_ptr<DO3Lomake> Lomake;
    // HUOLITSIJAID: the forwarder.
    std::unique_ptr<DO3Sidosdet> Huolitsija;
    // KULJLIIKEID: the carrier.
    std::unique_ptr<DO3Sidosdet> Kuljliike;
};
