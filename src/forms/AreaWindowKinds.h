// The kinds of window that one area opens from another's (AreaWindows.h), each
// with what it is opened with. Ids are only told apart here; keep them unique.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/AreaWindows.h"

namespace ui {
class TForm;
}
class COB1Ostokeyt;
class TerminalOrderEntry;
struct MyynkeytRec;

namespace Ckvl3formfactory {

// Sales: the order editor that the order terminal's update fills
// (forms/TerminalOrderEntry.h), for the order of the phase record in the phase.
inline constexpr AreaWindow<std::unique_ptr<TerminalOrderEntry>(ui::TForm* owner, int32_t phase,
                                                                const MyynkeytRec& order)>
    kSalesTerminalOrderEntry{400};

// Purchasing: the same for a purchase order of its phase record.
inline constexpr AreaWindow<std::unique_ptr<TerminalOrderEntry>(ui::TForm* owner, int32_t phase,
                                                                const COB1Ostokeyt& order)>
    kPurchaseTerminalOrderEntry{410};

}  // namespace Ckvl3formfactory
