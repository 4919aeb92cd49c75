// The data of the report "Myyjän laskut": one row per invoice of a salesperson
// in the open receivables (MYYNSAAT) and the paid invoices (MAKSETUT) that the
// filter selects and whose order header exists, with the delivery name, net
// sales, VAT, margin and margin percent in euro. Totals: Total1 net sales,
// Total2 margin. Rows in invoice-number order.
//
// An order listed in both phase tables is listed and totalled once.
// Errors: as TDR3Myynmyynti. GUI thread only.
#pragma once

#include <string>

#include "reportframework/TDR3Raportti.h"

class TKVL1Database;

class TDR3Myyjalasku : public TDR3Raportti {
  public:
    explicit TDR3Myyjalasku(vcl::TComponent* owner);

    // An empty filter does nothing at all. Null module: the session's report database.
    void Build(const std::string& phaseFilter, TKVL1Database* module = nullptr);
    void AddInvoice(int32_t lista, const COB1Myyntila& header);
};
