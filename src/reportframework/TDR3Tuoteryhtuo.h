// The data of the report "Tuoteryhmän myynti tuotteittain": one row per product
// (LISTA product id, RIVI 0) of the invoiced sales rows (their order in MYYNSAAT
// or MAKSETUT) that the caller's MYYNRIVI filter selects: product number and
// name of the first row met, the summed quantity (SUMMA1), net sales (SUMMA4)
// and margin (SUMMA5) in euro. The window lets the till's collector merge its
// rows in afterwards, then Finish puts the factory prices (SUMMA6) on every
// row, the till-only products' rows too, and sorts by product number.
//
// CALC_KATEPROS is calculated, empty when the sales are zero at two decimals.
// Totals: Total1 the net sales, Total2 the margin (the collector adds to both).
//
// Errors: a failure while reading ends the build with Built 0, the rows added
// so far kept; nothing is shown. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "reportframework/TDR3Raportti.h"

class TKVL1Database;
namespace vcl {
class TDataSet;
}

class TDR3Tuoteryhtuo : public TDR3Raportti {
  public:
    explicit TDR3Tuoteryhtuo(vcl::TComponent* owner);

    void CreateTable() override;
    // Null module: the session's report database.
    void Build(const std::string& rowFilter, TKVL1Database* module = nullptr);
    void AddSalesRow(const COB1Myynrivi& row, int16_t euroCost);
    // After every source has added its rows: the factory prices when asked, the
    // display formats and the product number order.
    void Finish(bool withFactoryPrice, TKVL1Database* module = nullptr);
    // SUMMA6 of each row from its product; a product no longer stored keeps 0.
    void FillFactoryPrices(TKVL1Database* module = nullptr);
    void KVLTableCalcFields(vcl::TDataSet* data);

  private:
    std::map<int32_t, DO3Raportti> products_;
};
