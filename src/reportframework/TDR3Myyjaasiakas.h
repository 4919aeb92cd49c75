// The data of the report "Myyjän asiakkaat": one row per delivery customer
// (LISTA its party id, RIVI 0) of the invoices that the filter selects in the
// open receivables (MYYNSAAT) and the paid invoices (MAKSETUT), with the
// delivery name of its first invoice (NIMI), the summed sales without VAT
// (LASKUSUMMA) and margin (SUMMA1) in euro, their margin percent (SUMMA2) and
// the number of invoices (LUKU1). Rows by name. Totals: Total1 sales, Total2
// margin, Counter and InvoiceCount the invoices.
//
// An order listed in both phase tables counts once. Errors: an engine error
// ends the build with Built 0; no message. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class COB1Myyntila;
class TKVL1Database;

class TDR3Myyjaasiakas : public TDR3Raportti {
  public:
    explicit TDR3Myyjaasiakas(vcl::TComponent* owner);

    // Null module: the session's report database.
    void Build(const std::string& phaseFilter, TKVL1Database* module = nullptr);
    void AddInvoice(int32_t deliveryCustomerId, const COB1Myyntila& header);

    // Counter as a number for the footer.
    double InvoiceCount = 0;
};
