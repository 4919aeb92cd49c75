// The data of a customer's back-ordered products: one report row per order
// row of every sales order in the back-order phase (JALKTOIM) that the filter
// selects, keyed by the order row's own key, whatever the row's quantity or
// product. The amounts are copied as stored. No totals, no sort order.
//
// Columns: LISTA, RIVI, NIMI product group, TEKSTI1 product number, TEKSTI2
// product name, TEKSTI3 unit, SUMMA1 quantity, SUMMA2 unit price, LUKU1
// product index.
//
// Errors: phase rows and order rows that cannot be read are skipped; engine
// errors of opening the tables reach the caller with Built 0. GUI thread.
#pragma once

#include <string>

#include "reportframework/TDR3Raportti.h"

class TKVL1Database;

class TDR3Asiakjalk : public TDR3Raportti {
  public:
    explicit TDR3Asiakjalk(vcl::TComponent* owner);

    // The back orders the filter (over the phase table's fields) selects. The
    // caller empties the table first. Null module: the session's report database.
    void Build(const std::string& filter, TKVL1Database* module = nullptr);
};
