// The posting generator of purchase invoices, on OSLATILI. See CBS1Tilirivi.h.
#pragma once

#include <string>

#include "finance/CBS1Tilirivi.h"

class CBS1Oslatiliointi : public CBS1Tilirivi {
  public:
    CBS1Oslatiliointi();

  protected:
    // The purchase document of the row's LISTA: each product row's net debited
    // to its account, each VAT code's VAT to the code's purchase account (the
    // row's own VAT account when the code names none), the total (LASKUSUMMA)
    // credited to the payables or, for a cash invoice, the cash account; in
    // whole cents that add up to the document's total.
    bool Generate(const DO3Raportti& row, Amounts& amounts, std::string& reason) override;
};
