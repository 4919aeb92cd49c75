// The posting generator of sales invoices, on MYLATILI. See CBS1Tilirivi.h.
#pragma once

#include <cstdint>
#include <vector>

#include "finance/CBS1Tilirivi.h"

class COB1Myyntila;

// One product row of a sales invoice in euros, as its postings and VAT see it.
struct SalesInvoiceLine {
    int32_t Account = 0;
    int16_t VatCode = 0;
    double VatPercent = 0;
    double Net = 0;
    double Vat = 0;
};

class CBS1Mylatiliointi : public CBS1Tilirivi {
  public:
    CBS1Mylatiliointi();

    // The header and product rows of the sales invoice of the list number, the
    // amounts turned into euros; false when the header or a row cannot be read.
    // Comment rows are not product rows.
    static bool ReadInvoice(int32_t list, COB1Myyntila& header, std::vector<SalesInvoiceLine>& lines);

  protected:
    // The invoice of the row's LISTA: the total (LASKUSUMMA) debited to the
    // receivables or, for a cash invoice (SUMMA5 1), the cash account; each
    // product row's net credited to its account, each VAT code's VAT to the
    // code's sales account.
    bool Generate(const DO3Raportti& row, Amounts& amounts) override;
};
