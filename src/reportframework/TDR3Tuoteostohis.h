// The data of the report "Tuotteen ostohistoria": one row per purchase row of a
// product (LISTA Ostolista, RIVI Ostorivi) with the supplier's name, the invoice
// date of the purchase (LASKUPAIVA, 0 when not invoiced), the delivery date
// (PAIVA1), quantity, unit, unit price at the purchase-price decimals, discount
// and VAT percent. Total2: the quantity of the rows met.
//
// Mode 0, by delivery date: the filter, on purchase rows, selects the product
// and the period; the goods-arrival rows of SAPEIHIN and the OSTORIVI rows of
// orders not waiting, back-ordered or processed are listed, by PAIVA1. Any
// other mode, by invoice date: the filter is on the purchase invoice phase
// tables (OSTOVELK, OSTOMAKS); the product's rows of those purchases are
// listed, by LASKUPAIVA. A row whose quantity is zero at two decimals is not
// listed.
//
// Errors: a failure ends the build with Built 0, the rows added so far kept;
// nothing is shown. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "reportframework/TDR3Raportti.h"

class COB1Ostokeyt;
class TKVL1Database;

class TDR3Tuoteostohis : public TDR3Raportti {
  public:
    explicit TDR3Tuoteostohis(vcl::TComponent* owner);

    // Null module: the session's report database.
    void Build(const std::string& filter, int mode, int32_t productId, TKVL1Database* module = nullptr);
    void AddHistoryRow(const COB1Ostorivi& row, const COB1Ostokeyt& phase);

  private:
    const std::string& SupplierName(int32_t supplierId);
    int32_t supplierId_ = -1;
    std::string supplierName_;
};
