// The sales order editor every caller creates (lists, the main menu, the till,
// the offers, interest invoicing and the VAT-rate change).
#pragma once

#include <cstdint>
#include <string>

#include "sales/editor/TEPxMyyntilaLP.h"

class TEPxMyyntilaLA : public TEPxMyyntilaLP {
  public:
    TEPxMyyntilaLA(ui::TForm* owner, const std::string& caption, int32_t sourcePhase)
        : TEPxMyyntilaLP(owner, caption, sourcePhase) {}
};
