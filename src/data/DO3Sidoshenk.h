// A contact person of a party (row of SIDOSHENK).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Titteli.h"

class DO3Sidoshenk : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Sidoshenk* object);
    static void SetIdOf(std::unique_ptr<DO3Sidoshenk>& object, int32_t id);
    static DO3Sidoshenk* Ensure(std::unique_ptr<DO3Sidoshenk>& object);
    static void AssignFrom(std::unique_ptr<DO3Sidoshenk>& target, DO3Sidoshenk* source, uint8_t freeSource);

    // Kind of the owning party.
    int16_t SIDOSTYYPPI = 0;
    // The owning party, as a plain key.
    int32_t SIDOSID = 0;
    std::string NIMI;
    std::string PUHELIN;
    std::string MATKAPUH;
    std::string FAKSI;
    std::string EMAIL;
    // The anniversary as a day number; 0 = none.
    int32_t MERKKIPAIVA = 0;
    // TITTELIID
    std::unique_ptr<DO3Titteli> Titteli;
};
