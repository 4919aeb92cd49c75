// A ledger account (row of KPTILI).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Kptili : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Kptili* object);
    static void SetIdOf(std::unique_ptr<DO3Kptili>& object, int32_t id);
    static DO3Kptili* Ensure(std::unique_ptr<DO3Kptili>& object);
    static void AssignFrom(std::unique_ptr<DO3Kptili>& target, DO3Kptili* source, uint8_t freeSource);

    int32_t KPKAUSIID = 0;
    int32_t TILINO = 0;
    int16_t TILIKOODI = 0;
    std::string TILINIMI;
    // ALVKPTILIID; null: none.
    std::unique_ptr<DO3Kptili> AlvTili;
};
