// The posting generator of sales invoices, on MYLATILI. See CBS1Tilirivi.h.
#pragma once

#include "finance/CBS1Tilirivi.h"

class CBS1Mylatiliointi : public CBS1Tilirivi {
  public:
    CBS1Mylatiliointi();

  protected:
    // The invoice of the row's LISTA: the total (LASKUSUMMA) debited to the
    // receivables or, for a cash invoice (SUMMA5 1), the cash account; each
    // product row's net credited to its account, each VAT code's VAT to the
    // code's sales account.
    bool Generate(const DO3Raportti& row, Amounts& amounts) override;
};
