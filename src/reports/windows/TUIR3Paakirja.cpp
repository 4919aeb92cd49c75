/*
 * Builds the general ledger tree from posting rows. AddRows can be called once per list, since
 * accounts_ and the running totals carry over between calls. AddTotal then writes those totals and
 * has to come last, because rows added later do not change its line.
 */
#include "reports/windows/TUIR3Paakirja.h"

#include <QTreeWidgetItem>
#include <string>

#include "data/CKVL3Oblist.h"
#include "finance/CLK1Tilirivi.h"

TUIR3Paakirja::TUIR3Paakirja(ui::TForm* owner) : TKVL3ReportView(owner) {
    SetCaption("Pääkirja");
    SetColumns({{"Tili", 95, false},
                {"Tilin nimi", 230, false},
                {"Tosite", 80, true},
                {"Debet", 100, true},
                {"Kredit", 100, true}});
}

void TUIR3Paakirja::AddRows(const CKVL3Oblist& rows) {
    for (int i = 0; i < rows.Count(); ++i) {
        const auto* row = dynamic_cast<const COB1Tilirivi*>(rows.Items(i));
        if (row == nullptr) continue;
        auto [found, added] = accounts_.try_emplace(row->Tilino);
        Group& group = found->second;
        if (added) {
            // Accounts stay in number order whatever order their rows come in.
            const int index = static_cast<int>(std::distance(accounts_.begin(), found));
            group.Name = row->Teksti;
            // The distance in the sorted map equals the place in the tree: with accounts 1700 and
            // 4000 shown, a first row for 3000 gets index 1 and lands between them.
            group.Row = AddTopLevel({std::to_string(row->Tilino), row->Teksti}, index);
            MakeBold(group.Row);
        }
        const int64_t debit = PostingCents(row->Debet);
        const int64_t credit = PostingCents(row->Kredit);
        AddItem(group.Row, {"", "", std::to_string(row->Tosite), CentsText(debit), CentsText(credit)});
        group.Debit += debit;
        group.Credit += credit;
        // Rewritten after each row, so the group line keeps up with its items: debits of 10000 and
        // then 2400 cents make it 12400.
        SetCells(group.Row, {std::to_string(row->Tilino), group.Name, "", CentsText(group.Debit, false),
                             CentsText(group.Credit, false)});
        debit_ += debit;
        credit_ += credit;
    }
}

void TUIR3Paakirja::AddTotal() {
    MakeBold(AddTopLevel({"Yhteensä", "", "", CentsText(debit_, false), CentsText(credit_, false)}));
}
