// The data of a supplier's back-ordered products: one report row per row of
// every purchase order in the purchase back-order phase (OSJALKTO) that the
// filter selects, keyed by the purchase row's own key. Amounts are copied as
// stored (euros). No totals, no sort order.
//
// Columns: LISTA, RIVI, NIMI product group, TEKSTI1 product number, TEKSTI2
// product name, TEKSTI3 unit, SUMMA1 quantity, SUMMA2 unit price, LUKU1
// product id.
//
// Errors: rows that cannot be read are skipped; engine errors reach the
// caller, Built keeping its value and the rows so far staying. GUI thread.
#pragma once

#include <string>

#include "reportframework/TDR3Raportti.h"

class TKVL1Database;

class TDR3Toimjalktoim : public TDR3Raportti {
  public:
    explicit TDR3Toimjalktoim(vcl::TComponent* owner);

    // The back orders the filter (over the phase table's fields) selects. The
    // caller empties the table first. Null module: the session's report database.
    void Build(const std::string& filter, TKVL1Database* module = nullptr);
};
