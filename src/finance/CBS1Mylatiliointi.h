// The posting generator of sales invoices, on MYLATILI. See CBS1Tilirivi.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "finance/CBS1Tilirivi.h"

class COB1Myyntila;

// One amount of a sales invoice in euros: a product row, or a charge.
using SalesInvoiceLine = InvoiceLine;

class CBS1Mylatiliointi : public CBS1Tilirivi {
  public:
    CBS1Mylatiliointi();

    // The header and the amounts of the sales invoice of the list number in
    // whole cents of euros, adding up to its total less the cash rounding: each
    // product row reduced by the invoice discounts, then the delivery costs, the
    // invoicing surcharge and the freight insurance, each with its account, net
    // and VAT at the header's rate under that rate's VAT code. False when the
    // header or a row cannot be read, and, with the reason, when the amounts do
    // not make the invoice's total: the given total in euro cents, else the
    // header's. Comment rows are not product rows.
    static bool ReadInvoice(int32_t list, COB1Myyntila& header, std::vector<SalesInvoiceLine>& lines,
                            std::string* reason = nullptr, const int64_t* totalCents = nullptr);

  protected:
    // The invoice of the row's LISTA: the total (LASKUSUMMA) debited to the
    // receivables or, for a cash invoice (SUMMA5 1), the cash account; each
    // amount's net credited to its account, each VAT code's VAT to the code's
    // sales account, the cash rounding to the rounding account.
    bool Generate(const DO3Raportti& row, Amounts& amounts, std::string& reason) override;
};
