// The data of "Asiakasryhmän tuotekohtainen myynti": the invoiced sales rows
// billed to the customers of one customer group in a period, one report row
// per product (LISTA the product id, RIVI 0; rows without a product all go to
// the row of LISTA 0), with the product number and name (NIMI, TEKSTI1) and
// the currency of the first row met, the quantity (SUMMA1), the unit prices
// before and after the discount (SUMMA2, SUMMA3; the average net price once a
// second row came in), the sales without VAT (SUMMA4), the margin (SUMMA5)
// and the margin percent (SUMMA6). Totals: Total2 quantity, Total5 sales,
// Total6 margin, Total7 their margin percent. Rows in NIMI order.
//
// Errors: as TDR3AsiakryhmaA. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3AsiakryhmaA.h"

class TDR3AsiakryhmaT : public TDR3AsiakryhmaA {
  public:
    explicit TDR3AsiakryhmaT(vcl::TComponent* owner);

    // As TDR3AsiakryhmaR::Build.
    void Build(const std::string& phaseFilter, int32_t groupCode, TKVL1Database* module = nullptr);

  protected:
    void ClearTotals() override;
    void AddSalesRow(const COB1Myynrivi& row, const COB1Myyntila& header) override;
    void SetColumnDecimals() override;
};
