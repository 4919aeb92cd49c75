// The product of a document row as its own object; its id is the row's TUOTEID.
#pragma once

#include <cstdint>
#include <memory>

#include "data/DO3Tuote.h"

class DO3Tilaustuote : public DO3Tuote {
  public:
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static int32_t IdOf(const DO3Tilaustuote* object);
    static void SetIdOf(std::unique_ptr<DO3Tilaustuote>& object, int32_t id);
    static DO3Tilaustuote* Ensure(std::unique_ptr<DO3Tilaustuote>& object);
    static void AssignFrom(std::unique_ptr<DO3Tilaustuote>& target, DO3Tilaustuote* source,
                           uint8_t freeSource);
};
