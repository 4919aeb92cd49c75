// The data of the report "Paras asiakas": one row per invoicing customer
// (LISTA its party id, RIVI 0) of the invoices that the filter selects in the
// open receivables (MYYNSAAT) and the paid invoices (MAKSETUT), with the
// customer number (LUKU2), the invoicing name of its first invoice (NIMI), the
// summed sales without VAT (LASKUSUMMA) and margin (SUMMA1) in euro and the
// margin percent of the sums (SUMMA2). The sort code ranks the rows.
//
// A customer-group range (0 = no bound) keeps only the invoices whose invoicing
// customer is in the register with a group code inside it, both ends included;
// the full code is compared. An order listed in both phase tables counts once.
//
// Errors: an engine error ends the build with Built 0, the rows written so far
// stay; no message. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class COB1Myyntila;
class TKVL1Database;

class TDR3Asiakparas : public TDR3Raportti {
  public:
    explicit TDR3Asiakparas(vcl::TComponent* owner);

    // Null module: the session's report database.
    void Build(const std::string& phaseFilter, int32_t sortCode, int32_t groupFrom, int32_t groupTo,
               TKVL1Database* module = nullptr);
    // Adds one invoice of that customer into the customer's row.
    void AddInvoice(int32_t customerId, const COB1Myyntila& header);
    // True when the code lies in the range; a bound of 0 is no bound.
    static bool GroupInRange(int32_t code, int32_t groupFrom, int32_t groupTo);
};
