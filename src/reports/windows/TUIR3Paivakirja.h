// The journal "Päiväkirja": the posting rows of the invoices one voucher after
// another, each voucher a group with its debit and credit sums and one item
// per row (voucher, account, account name, debit, credit), and the total line
// "Yhteensä" of all rows added. Sums are whole cents. Shown modally by its opener.
#pragma once

#include <cstdint>
#include <map>

#include "reportframework/TKVL3ReportView.h"

class CKVL3Oblist;

class TUIR3Paivakirja : public TKVL3ReportView {
  public:
    explicit TUIR3Paivakirja(ui::TForm* owner);

    // The posting rows (COB1Tilirivi) of one or more vouchers; the list stays the caller's.
    void AddRows(const CKVL3Oblist& rows);
    void AddTotal();

    int64_t DebitCents() const { return debit_; }
    int64_t CreditCents() const { return credit_; }

  private:
    struct Group {
        QTreeWidgetItem* Row = nullptr;
        int64_t Debit = 0, Credit = 0;
    };
    std::map<int32_t, Group> vouchers_;
    int64_t debit_ = 0, credit_ = 0;
};
