// The sales order editor behind the order terminal's update: the order of a
// phase record opened in a hidden editor that saves without asking.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/TerminalOrderEntry.h"

namespace ui {
class TForm;
}
struct MyynkeytRec;

std::unique_ptr<TerminalOrderEntry> NewSalesTerminalOrderEntry(ui::TForm* owner, int32_t phase,
                                                               const MyynkeytRec& order);
