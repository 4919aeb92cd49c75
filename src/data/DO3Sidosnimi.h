// A frozen copy of a party's names and address at one VERSIO (row of
// SIDOSNIMI), which documents point to so that later changes of the party
// leave them as they were. The inherited id is the party's SIDOSID; the
// version's own key is SIDOSNIMIID, and a reference to a name version (IdOf,
// SetIdOf) is that key.
#pragma once

#include <cstdint>
#include <memory>

#include "data/DO3Sidos.h"

class DO3Sidosnimi : public DO3Sidos {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations on SIDOSNIMIID: each may create the object, which
    // lands in the given pointer.
    static int32_t IdOf(const DO3Sidosnimi* object);
    static void SetIdOf(std::unique_ptr<DO3Sidosnimi>& object, int32_t id);
    static DO3Sidosnimi* Ensure(std::unique_ptr<DO3Sidosnimi>& object);
    static void AssignFrom(std::unique_ptr<DO3Sidosnimi>& target, DO3Sidosnimi* source, uint8_t freeSource);

    int32_t SIDOSNIMIID = 0;
};
