// The data of "Asiakasryhmän tuoteryhmäkohtainen myynti": as the customer's
// product-group sales (TDR3AsiakryhmaA), over the invoices billed to the
// customers of one customer group. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3AsiakryhmaA.h"

class TDR3AsiakryhmaR : public TDR3AsiakryhmaA {
  public:
    explicit TDR3AsiakryhmaR(vcl::TComponent* owner);

    // The filter is the period only, not applied when empty; groupCode is the
    // customer group's SIDOSLAJITUNNUS, compared in full.
    void Build(const std::string& phaseFilter, int32_t groupCode, TKVL1Database* module = nullptr);
};
