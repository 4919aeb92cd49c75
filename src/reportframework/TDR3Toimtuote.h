// The data of the report "Toimittajan tuotteet": the rows of one supplier's
// purchase invoices (open payables OSTOVELK, then paid OSTOMAKS) that the
// caller's filter lets through, optionally of one product group, one report row
// per purchase row or one total row per product. Amounts are the rows' own:
// no currency conversion, no VAT of the module's own.
//
// The product-row choices of the supplier reports (SupplierProductRows, shared
// with the open-deliveries report):
//   0 one row per purchase row, rows without a product left out
//   1 one total row per product, rows without a product left out
//   2 one row per purchase row, all rows
//   3 one total row per product, all rows without a product in one row
//
// Errors: a failure while reading ends the build with Built 0, the rows stored
// so far kept, nothing sorted; no message. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "reportframework/TDR3Raportti.h"

class COB1Ostokeyt;
class COB1Ostorivi;
class TDB1AOstokeyt;
class TDB1AOstorivi;
class TDB1AOstotila;
class TKVL1Database;

// Turns accepted purchase rows into report rows by the product-row choice.
// Per-row choices store each row at once (inside the caller's BuildScope);
// the totalling choices keep one row per product and store them at Finish.
class SupplierProductRows {
  public:
    SupplierProductRows(TDR3Raportti& table, int32_t choice) : table_(table), choice_(choice) {}

    bool Totalled() const { return choice_ == 1 || choice_ == 3; }
    // LISTA and RIVI of the row; false when the choice leaves the row out.
    bool SetKeys(const COB1Ostorivi& row, DO3Raportti& report);
    // Stores a per-row report row, or adds it into its product's total row.
    void Add(const DO3Raportti& report);
    // Writes the total rows; nothing for the per-row choices.
    void Finish();

  private:
    TDR3Raportti& table_;
    int32_t choice_;
    int32_t counter_ = 0;
    std::map<int32_t, DO3Raportti> totals_;
};

class TDR3Toimtuote : public TDR3Raportti {
  public:
    explicit TDR3Toimtuote(vcl::TComponent* owner);

    // The report of the invoices the filter (over the phase tables) selects; an
    // empty group code takes every group, otherwise the group regardless of case.
    // Null module: the session's report database.
    void Build(const std::string& filter, const std::string& groupCode, int32_t sortCode, int32_t choice,
               TKVL1Database* module = nullptr);
    // The order's currency code; "" when its header is missing.
    static std::string PurchaseCurrency(int32_t list, TDB1AOstotila& headers);

    // The sum of SUMMA4 over the accepted rows of the last build.
    double PurchaseTotal = 0;

  private:
    void AddPhaseRows(const std::string& groupCode, TDB1AOstokeyt& phases, TDB1AOstorivi& rows,
                      TDB1AOstotila& headers, SupplierProductRows& collect);
    void ApplyDisplayFormats();
};
