// The data of the cash-register sales report "Kassamyyntiraportti": one row per
// receipt of KASSMYYN that the filter selects, in receipt-number order, with the
// receipt's total and its split into cash, bank card, credit card and lunch
// vouchers. Totals: Total7 the unrounded receipt totals, Total2 to Total5 the
// four payment kinds. Cash-sale amounts are euros and are not converted.
//
// Errors: a receipt table that cannot be opened shows the engine's message once
// and leaves Built 0; a receipt that cannot be read is skipped. GUI thread.
#pragma once

#include <string>

#include "reportframework/TDR3Raportti.h"

class TDB1AKassmyyn;
class TKVL1Database;

class TDR3Kassamyynti : public TDR3Raportti {
  public:
    explicit TDR3Kassamyynti(vcl::TComponent* owner);

    // Null module: the session's report database.
    void Build(const std::string& receiptFilter, TKVL1Database* module = nullptr);
    // One row per receipt of the (filtered) table, added to the totals.
    void AddReceipts(TDB1AKassmyyn& receipts);
};
