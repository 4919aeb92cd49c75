// The data of the report "Myyjän tuotteet alv 0 %": one row per product
// (LISTA product id) sold on the invoices of the open receivables (MYYNSAAT)
// and the paid invoices (MAKSETUT) that the filter selects: the product number
// and name of its first row met, the summed quantity (SUMMA1) and net sales in
// euro (SUMMA4). Rows without a product are left out; the order header is not
// needed. KESKIHINTA, the average price, is a calculated field, empty when the
// quantity is zero at two decimals. Total5: the net sales. Rows in product
// number order.
//
// Errors: as TDR3Myynmyynti. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "reportframework/TDR3Raportti.h"

class TDB1AMyynrivi;
class TKVL1Database;
namespace vcl {
class TDataSet;
}

class TDR3Myyjatuote : public TDR3Raportti {
  public:
    explicit TDR3Myyjatuote(vcl::TComponent* owner);

    // The table with its calculated field.
    void CreateTable() override;
    // An empty filter does nothing at all. Null module: the session's report database.
    void Build(const std::string& phaseFilter, TKVL1Database* module = nullptr);
    void AddPhaseTable(TDB1AMyynkeyt& phases, TDB1AMyynrivi& rows);
    void KVLTableCalcFields(vcl::TDataSet* data);

  private:
    std::map<int32_t, DO3Raportti> products_;
};
