// The data of the report "Myyjän provisiolaskenta": one row per sales row of a
// salesperson's invoices and per row of the salesperson's till receipts, with
// the commission base, the percentage that applies (the order's, the product's
// "%" price level 6, the product group's, the salesperson's) and the
// commission by the salesperson's calculation method (0 to 5: without VAT,
// with VAT or margin, as invoiced or, from 3 up, only once paid).
//
// Invoice and receipt numbers are separate series, so a row's key is its list
// or receipt number with a running number; the row number shown is in LUKU3.
//
// Errors: a failure while reading ends that step with Built 0 and no message;
// rows that cannot be read are skipped. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class CDAO3Asiakas;
class DO3Henkkunta;
class TDB1AKassmyyn;
class TDB1AKassrivi;
class TDB1AMyynkeyt;
class TDB1AMyyntila;
class TDB1AMyynrivi;
class TKVL1Database;

class TDR3Myyjaprov : public TDR3Raportti {
  public:
    explicit TDR3Myyjaprov(vcl::TComponent* owner);

    // Null module: the session's report database.
    void BuildInvoiceRows(const std::string& filter, const DO3Henkkunta& salesperson,
                          TKVL1Database* module = nullptr);
    void AddCashSales(const std::string& filter, const DO3Henkkunta& salesperson,
                      TKVL1Database* module = nullptr);
    // The percentage and commission of every row; Total2 the bases, Total5 the commissions.
    void ApplyCommission(const DO3Henkkunta& salesperson, TKVL1Database* module = nullptr);
    // SUMMA3 := percent, SUMMA4 the commission of the row by the method.
    static bool CalcRowCommission(DO3Raportti& row, int16_t method, double percent);

  private:
    void AddInvoiceRows(TDB1AMyynkeyt& phases, TDB1AMyyntila& headers, TDB1AMyynrivi& rows, int16_t method);
    void AddReceiptRows(TDB1AKassmyyn& receipts, TDB1AKassrivi& rows, CDAO3Asiakas& customers,
                        int16_t method);
};
