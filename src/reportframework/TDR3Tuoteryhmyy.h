// The data of the report "Tuoteryhmän vuosimyynti alv 0 %": a product group's
// quantity, net sales and margin per month beside the same month a year
// earlier, as the product's report computes them over the rows its MYYNRIVI
// filter selects, with KATEMUUTOS (the change of margin, percent) besides.
//
// Errors: as TDR3Tuotemyynti. GUI thread only.
#pragma once

#include "reportframework/TDR3Tuotemyynti.h"

class TDR3Tuoteryhmyy : public TDR3Tuotemyynti {
  public:
    explicit TDR3Tuoteryhmyy(vcl::TComponent* owner) : TDR3Tuotemyynti(owner, true) {}
};
