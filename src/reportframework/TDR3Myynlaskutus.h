// The data of the invoicing report "Laskutusraportti": one row per invoice of
// the open receivables (MYYNSAAT) and the paid invoices (MAKSETUT) that the
// filter selects and whose order header exists, with its net sales, VAT,
// margin, freight without VAT (SUMMA3) and the margin percent of the sales
// without freight (SUMMA2), its salesperson, customer and customer group
// (LUKU1). Rows in invoice-number order; the window totals them.
//
// An order listed in both phase tables is listed once.
// Freight is kept in the document's currency; a document in another currency
// has it turned into euro with the invoicing rate, as its sales are.
//
// Errors: as TDR3Myynmyynti. GUI thread only.
#pragma once

#include <string>

#include "reportframework/TDR3Raportti.h"

class CustomerGroupCodes;
class TKVL1Database;

class TDR3Myynlaskutus : public TDR3Raportti {
  public:
    explicit TDR3Myynlaskutus(vcl::TComponent* owner);

    // An empty filter does nothing at all. Null module: the session's report database.
    void Build(const std::string& phaseFilter, TKVL1Database* module = nullptr);
    // The row of one invoice.
    static void FillRow(DO3Raportti& row, const COB1Myyntila& header, int32_t lista);
};
