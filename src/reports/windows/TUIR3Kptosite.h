// The summary voucher "Yhteenvetotosite": one item per account with its debit
// and credit, in account order, then the total line "Yhteensä". Sums are whole
// cents. Shown modally.
#pragma once

#include <cstdint>

#include "reportframework/TKVL3ReportView.h"

class CKVL3Oblist;

class TUIR3Kptosite : public TKVL3ReportView {
  public:
    explicit TUIR3Kptosite(ui::TForm* owner);

    // The posting rows (COB1Tilirivi), merged per account here when they are not
    // yet; adds the total line. The list stays the caller's.
    void AddRows(const CKVL3Oblist& rows);

    int64_t DebitCents() const { return debit_; }
    int64_t CreditCents() const { return credit_; }

  private:
    int64_t debit_ = 0, credit_ = 0;
};
