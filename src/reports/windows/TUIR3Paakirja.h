// The general ledger "Pääkirja": the posting rows of the invoices grouped by
// account in account order, each account a group with its debit and credit
// sums and one item per posting row (voucher, debit, credit), and the total
// line "Yhteensä" of all rows added. Sums are whole cents. Shown modally.
#pragma once

#include <cstdint>
#include <map>

#include "reportframework/TKVL3ReportView.h"

class CKVL3Oblist;

class TUIR3Paakirja : public TKVL3ReportView {
  public:
    explicit TUIR3Paakirja(ui::TForm* owner);

    // The posting rows (COB1Tilirivi); the list stays the caller's.
    void AddRows(const CKVL3Oblist& rows);
    void AddTotal();

    int64_t DebitCents() const { return debit_; }
    int64_t CreditCents() const { return credit_; }

  private:
    struct Group {
        QTreeWidgetItem* Row = nullptr;
        std::string Name;
        int64_t Debit = 0, Credit = 0;
    };
    std::map<int32_t, Group> accounts_;
    int64_t debit_ = 0, credit_ = 0;
};
