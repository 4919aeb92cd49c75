// A document's free text (row of TARJOUSTEXT); the record id is the document's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Tilaustext : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // Family operations: each may create the object, which lands in the given pointer.
    static DO3Tilaustext* Ensure(std::unique_ptr<DO3Tilaustext>& object);
    static void AssignFrom(std::unique_ptr<DO3Tilaustext>& target, DO3Tilaustext* source, uint8_t freeSource);

    std::string MUISTIO;
    // 1 memo, 2 opening text, 3 closing text.
    int16_t TEXTTYPE = 0;
};
