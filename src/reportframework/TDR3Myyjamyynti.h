// The data of the report "Myyjän myynti 12 kk alv 0%": a salesperson's net
// sales and margin per month (LISTA year, RIVI month) from the invoices of the
// open receivables (MYYNSAAT) and the paid invoices (MAKSETUT) that the filter
// selects, beside the same month a year earlier (SUMMA4 sales, SUMMA5 margin).
// The window lays out the month rows first (AddMonthRows) and builds twice:
// offset 0 for the period, offset 1 for the year before it, which adds into
// the rows of the later year. A month without a prepared row gets one.
//
// KATEPROS (margin percent) and MUUTOS (change from the year before, percent)
// are calculated fields of the table, empty when their divisor is zero at two
// decimals. Totals: Total1 and Total2 the period's sales and margin, Total5 and
// Total6 the earlier year's.
//
// Errors: as TDR3Myynmyynti. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "reportframework/TDR3Raportti.h"

class TKVL1Database;
namespace vcl {
class TDataSet;
}

class TDR3Myyjamyynti : public TDR3Raportti {
  public:
    explicit TDR3Myyjamyynti(vcl::TComponent* owner);

    // The table with its two calculated fields.
    void CreateTable() override;
    // An empty filter does nothing at all. Null module: the session's report database.
    void Build(const std::string& phaseFilter, int16_t yearOffset, TKVL1Database* module = nullptr);
    void AddInvoice(const COB1Myyntila& header, int16_t yearOffset);
    void KVLTableCalcFields(vcl::TDataSet* data);

  protected:
    // Whether an invoice found by the filter counts; every one by default.
    virtual bool TakesInvoice(const COB1Myyntila&) const { return true; }

  private:
    std::map<std::pair<int32_t, int32_t>, DO3Raportti> months_;
};
