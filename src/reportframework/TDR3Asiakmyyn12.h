// The data of the window "Asiakkaan vuosimyynti" under the customer list: one
// customer's invoiced sales without VAT in euros (LASKUSUMMA) per month row
// that the caller laid out beforehand (AddMonthRowsToNow). The filter over the
// phase tables MYYNSAAT and MAKSETUT picks the customer; an invoice of a month
// without a row is left out. Total1 is the sum of the amounts added.
//
// Errors: a failure while reading ends the build with Built 0, the rows
// already written kept. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class TKVL1Database;

class TDR3Asiakmyyn12 : public TDR3Raportti {
  public:
    explicit TDR3Asiakmyyn12(vcl::TComponent* owner) : TDR3Raportti(owner) {}

    // An empty filter does nothing at all. Null module: the session's report database.
    void Build(const std::string& phaseFilter, TKVL1Database* module = nullptr);
    // The invoice's sum without VAT in euros, to the cent.
    static double InvoiceAmount(const COB1Myyntila& header);
};
