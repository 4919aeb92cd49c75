// The group pickers: the customer groups (lookup 39) and the supplier groups
// (lookup 92), on the group code index, positioned at the code when it is not
// 0. Null when the list could not be opened.
#pragma once

#include <cstdint>

namespace ui {
class TForm;
}
class TKVL3Tablelist;

TKVL3Tablelist* CreateAsiaryhmLookup(ui::TForm* owner, int16_t code);
TKVL3Tablelist* CreateToimryhmLookup(ui::TForm* owner, int16_t code);
