/*
 * Fills a tree view with one line per account from posting rows and closes it with a bold line of
 * the debit and credit sums.
 */
#include "reports/windows/TUIR3Kptosite.h"

#include <QTreeWidgetItem>
#include <memory>
#include <string>

#include "data/CKVL3Oblist.h"
#include "finance/CBS1Tilirivi.h"

TUIR3Kptosite::TUIR3Kptosite(ui::TForm* owner) : TKVL3ReportView(owner) {
    SetCaption("Yhteenvetotosite");
    SetColumns(
        {{"Tili", 95, false}, {"Tilin nimi", 260, false}, {"Debet", 110, true}, {"Kredit", 110, true}});
}

void TUIR3Kptosite::AddRows(const CKVL3Oblist& rows) {
    // The merged list is a separate one owned here, so the caller's rows stay as they were.
    std::unique_ptr<CKVL3Oblist> merged = CBS1Tilirivi::MergeRows(rows);
    for (int i = 0; i < merged->Count(); ++i) {
        const auto& row = *static_cast<const COB1Tilirivi*>(merged->Items(i));
        const int64_t debit = PostingCents(row.Debet);
        const int64_t credit = PostingCents(row.Kredit);
        AddTopLevel({std::to_string(row.Tilino), row.Teksti, CentsText(debit), CentsText(credit)});
        // Adding whole cents keeps the sums exact: 1010 and 2020 give 3030. The sums are members,
        // so a second call would go on from the first call's totals.
        debit_ += debit;
        credit_ += credit;
    }
    MakeBold(AddTopLevel({"Yhteensä", "", CentsText(debit_, false), CentsText(credit_, false)}));
}
