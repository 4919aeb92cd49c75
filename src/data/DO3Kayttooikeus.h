// The levels a table window asks of its user for modify, edit, add and delete;
// nothing loads them from storage, so they stay 9.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvDbObj.h"

class DO3Kayttooikeus : public DA3QuorvDbObj {
  public:
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t Value1 = 0;
    int32_t Value2 = 0;
    std::string Text;
    int32_t ModifyLevel = 9;
    // Handed by a list to each edit window it creates.
    int32_t EditorLevel = 9;
    int32_t AddLevel = 9;
    int32_t DeleteLevel = 9;
};
