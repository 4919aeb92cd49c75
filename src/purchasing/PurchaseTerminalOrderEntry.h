// The purchase order editor behind the order terminal's update: the order of a
// phase record opened in a hidden editor that asks nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/TerminalOrderEntry.h"

namespace ui {
class TForm;
}
class COB1Ostokeyt;

std::unique_ptr<TerminalOrderEntry> NewPurchaseTerminalOrderEntry(ui::TForm* owner, int32_t phase,
                                                                  const COB1Ostokeyt& order);
