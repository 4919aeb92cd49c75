// The product list as a pick list (lookup id 27): made on the given module (the
// session's lookup module when null), in pick mode with multi-pick; null when it could
// not be made. The caller shows it and frees it. GUI thread only.
#pragma once

#include "products/TLPxTuotteet.h"

TLPxTuotteet* CreateTuotteetLookup(ui::TForm* owner, TKVL1Database* module = nullptr);
