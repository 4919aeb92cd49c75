/*
 * Builds the journal tree, with one group per voucher number. Each posting row goes under its
 * voucher's group and adds to the group's sums and to the window's, and both stay in place between
 * AddRows calls. AddTotal shows the window's sums and belongs after the last AddRows.
 */
#include "reports/windows/TUIR3Paivakirja.h"

#include <QTreeWidgetItem>
#include <string>

#include "data/CKVL3Oblist.h"
#include "finance/CLK1Tilirivi.h"

TUIR3Paivakirja::TUIR3Paivakirja(ui::TForm* owner) : TKVL3ReportView(owner) {
    SetCaption("Päiväkirja");
    SetColumns({{"Tosite", 90, false},
                {"Tili", 60, true},
                {"Tilin nimi", 230, false},
                {"Debet", 100, true},
                {"Kredit", 100, true}});
}

void TUIR3Paivakirja::AddRows(const CKVL3Oblist& rows) {
    for (int i = 0; i < rows.Count(); ++i) {
        const auto* row = dynamic_cast<const COB1Tilirivi*>(rows.Items(i));
        if (row == nullptr) continue;
        Group& group = vouchers_[row->Tosite];
        // A voucher not met before has just been created by operator[] with a null Row. Its group
        // is added without an index, so rows of vouchers 12, 7 and 12 show 12 before 7, with the
        // third row under 12.
        if (group.Row == nullptr) {
            group.Row = AddTopLevel({std::to_string(row->Tosite)});
            MakeBold(group.Row);
        }
        const int64_t debit = PostingCents(row->Debet);
        const int64_t credit = PostingCents(row->Kredit);
        AddItem(group.Row, {std::to_string(row->Tosite), std::to_string(row->Tilino), row->Teksti,
                            CentsText(debit), CentsText(credit)});
        group.Debit += debit;
        group.Credit += credit;
        SetCells(group.Row, {std::to_string(row->Tosite), "", "", CentsText(group.Debit, false),
                             CentsText(group.Credit, false)});
        debit_ += debit;
        credit_ += credit;
    }
}

void TUIR3Paivakirja::AddTotal() {
    MakeBold(AddTopLevel({"Yhteensä", "", "", CentsText(debit_, false), CentsText(credit_, false)}));
}
