// The till's sales in the product sales reports: every stored cash-sale row of
// the receipts a filter selects is merged into the report's in-memory table,
// beside the invoiced sales the report has added already.
//
// Window ids: 50 monthly product sales and 57 monthly product-group sales (a
// row per year and month; the previous-year flag moves the amounts into the
// comparison columns SUMMA4-SUMMA6 of the report year), 58 sales by product
// within a group and 51 best-selling products (a row per product). Running
// totals of the report module: 50 and 57 add SUMMA1-SUMMA6 (this year's and the
// previous year's quantity, net sales and margin) to Total2-Total7; 58 adds net
// sales and margin to Total1 and Total2. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

inline constexpr int32_t kReportProductMonths = 50;
inline constexpr int32_t kReportBestProducts = 51;
inline constexpr int32_t kReportGroupMonths = 57;
inline constexpr int32_t kReportGroupProducts = 58;

class CRP1Kassamyynti {
  public:
    // The report module is not owned.
    explicit CRP1Kassamyynti(TDR3Raportti* report) : report_(report) {}

    // True when every selected receipt was walked; the rows merged before a
    // failure stay. The filters are filter expressions the caller built on
    // KASSMYYN (the period) and KASSRIVI (may be empty).
    bool CollectSales(const std::string& receiptFilter, const std::string& rowFilter, int32_t windowId,
                      int16_t previousYear);

    void AddMonthRow(DO3Raportti& row, int16_t previousYear, int32_t windowId);
    void AddGroupProductRow(DO3Raportti& row);
    void AddBestProductRow(DO3Raportti& row);

  private:
    // The report row of the key, read; null when there is none.
    std::unique_ptr<DO3Raportti> FindRow(int32_t lista, int32_t rivi);

    TDR3Raportti* report_;
};
