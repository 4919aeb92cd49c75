// The goods that came for a purchase order: one line per product row with the
// quantity ordered and a field for the quantity that came, preset to the whole
// row. OK receives what the fields say; rows left at zero wait as a back order.
#pragma once

#include <vector>

#include "forms/TKVL3OK.h"
#include "purchasing/CLK1Vastaanotto.h"

class CLK1Ostotilaus;

class TUIP3Vastaanotto : public TKVL3OK {
  public:
    // The order as it was loaded; its product rows become the dialog's lines.
    TUIP3Vastaanotto(ui::TForm* owner, CLK1Ostotilaus& order);

    // The quantities of the fields, checked; false (shown) when one is not a number.
    bool ReadArrivals(std::vector<CLK1Vastaanotto::Arrival>& arrivals) const;

    // One field per product row, in row order.
    std::vector<ui::TEntryField*> NumSaapui;

  private:
    std::vector<CLK1Vastaanotto::Arrival> rows_;
};
