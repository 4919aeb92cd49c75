// The data of the report "Paras tuote": one row per product (LISTA its id,
// RIVI 0) of the sales rows of invoiced orders (open receivables MYYNSAAT or
// paid MAKSETUT) that the row filter selects, with the product number, name
// and group of its first row met, the summed quantity (SUMMA1), sales without
// VAT (SUMMA4) and margin (SUMMA5) in euro, the margin percent of the sums
// (SUMMA6) and its negation (SUMMA3). Rows without a product and rows of orders
// not yet invoiced are left out. The window sorts and adds the till's sales.
//
// Errors: an engine error ends the build with Built 0, the rows written so far
// stay; no message. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class COB1Myynrivi;
class TKVL1Database;

class TDR3Tuoteparas : public TDR3Raportti {
  public:
    explicit TDR3Tuoteparas(vcl::TComponent* owner);

    // Null module: the session's report database.
    void Build(const std::string& rowFilter, TKVL1Database* module = nullptr);
    // Adds one sales row into its product's row.
    void AddRow(const COB1Myynrivi& row, int16_t euroCostFlag);
    // Sets the display decimals of the amount columns on the open table.
    void SetAmountDecimals();

  private:
    static constexpr int32_t kSums = raportti::AddSumma1 | raportti::AddSumma4 | raportti::AddSumma5;
    // The product's row of one sales row: keys, texts and the row's amounts.
    static void FillRow(DO3Raportti& line, const COB1Myynrivi& row, int16_t euroCostFlag);
};
