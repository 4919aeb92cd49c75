// The data of the report "Asiakkaan tuotteet": the sales rows of the invoices
// (open receivables MYYNSAAT and paid MAKSETUT) that the filter selects, one
// report row per invoice row or one total row per product, with the product's
// barcode. Rows of quantity zero at two decimals are left out; choices 0 and 1
// leave out rows without a product, 2 and 3 keep them (3 totals them into one
// row of LISTA 0). Totals: Total2 quantity, Total5 row totals, Total6 margin,
// always equal to the sums of the rows' SUMMA1, SUMMA4 and SUMMA5.
//
// An order listed in both phase tables counts once. Errors: an engine error
// ends the build with Built 0 and no sort; no message. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class CDAO1Tuotteet;
class COB1Myynrivi;
class COB1Myyntila;
class TKVL1Database;

class TDR3Asiaktuote : public TDR3Raportti {
  public:
    // The product-row choices.
    static constexpr int kStockRows = 0;
    static constexpr int kStockTotals = 1;
    static constexpr int kAllRows = 2;
    static constexpr int kAllTotals = 3;

    explicit TDR3Asiaktuote(vcl::TComponent* owner);

    // Null module: the session's report database.
    void Build(const std::string& phaseFilter, int32_t sortCode, int choice, TKVL1Database* module = nullptr);
    // One invoice row of an invoice into the report.
    void AddInvoiceRow(const COB1Myynrivi& row, const COB1Myyntila& header, int choice,
                       CDAO1Tuotteet& products);

    static bool Totalled(int choice) { return choice == kStockTotals || choice == kAllTotals; }
};
