// The kinds of window that one area opens from another's (AreaWindows.h), each
// with what it is opened with. Ids are only told apart here; keep them unique.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/AreaWindows.h"

class COB1Ostokeyt;
class COB1Tuoteryhma;
class COB1Tuotteet;
class TKVL1Database;
class TerminalOrderEntry;
struct MyynkeytRec;

namespace ui {
class TForm;
}

namespace Ckvl3formfactory {

// The products area's.
// The product groups as a pick list on the module (the session's lookup module when
// null), lookup id kTuoteryhmaLookup; null when it could not be made.
inline constexpr AreaWindow<ui::TForm*(ui::TForm* owner, TKVL1Database* module)> kTuoteryhmaPickList{200};
// The group at the current row of such a list; null when there is none.
inline constexpr AreaWindow<std::unique_ptr<COB1Tuoteryhma>(ui::TForm& list)> kTuoteryhmaPicked{201};
// The product list as a pick list (lookup id kTuotteetLookup); null when it could not be made.
inline constexpr AreaWindow<ui::TForm*(ui::TForm* owner)> kTuotteetPickList{202};
// The product at the current row of such a list; null when there is none.
inline constexpr AreaWindow<std::unique_ptr<COB1Tuotteet>(ui::TForm& list)> kTuotteetPicked{203};

// The parties area's.
// The customer-group range dialog on the two codes (0 shows empty), modal; true after
// OK, with the codes as typed.
inline constexpr AreaWindow<bool(ui::TForm* owner, int32_t& from, int32_t& to)> kAsiaryhmRange{204};
// The customer groups as a pick list on the group's code (lookup id kAsiaryhmLookup).
inline constexpr AreaWindow<ui::TForm*(ui::TForm* owner, int16_t code)> kAsiaryhmPickList{205};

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
