/*
 * Walks the list's table once and matches each order with its billing customer's total in the
 * KORKRIVI table, which RebuildInterestTotals refreshes beforehand. On a yes, ChargeOrder saves
 * the order through a temporary editor; then the receivables are deleted, and last the total. This
 * order means a failed save costs no receivables. The walk depends on the table's cursor, which
 * the save may move, so each round finds its row again before stepping on.
 */
#include "sales/ledger/InterestRows.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "common/Ckvl3virhe.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TTable.h"
#include "platform/ui/TDBGrid.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/ledger/TLPxKorkrivi.h"
#include "sales/lists/TLPxMyynkeytE.h"

namespace interestrows {

constexpr int kErrorEditorOpen = 25;

// Rebuilds the customer totals through the interest window; false on a failure.
bool RebuildInterestTotals(TLPxMyynkeytE& list) {
    std::unique_ptr<TLPxKorkrivi> window;
    try {
        window.reset(ui::CreateForm<TLPxKorkrivi>(&list, DataModule()));
        window->MenuTPaivitaClick(nullptr);
        return true;
    } catch (const std::exception&) {
        // An exception becomes false, which stops AddInterestRows before it asks about totals that
        // were not rebuilt.
        return false;
    }
}

// The order gets the customer's interest rows and is saved back into the
// list's phase; true when it was saved.
bool ChargeOrder(TLPxMyynkeytE& list, const MyynkeytRec& rec) {
    bool saved = false;
    try {
        // The editor sits in list.Editor while the order is charged, so a second AddInterestRows
        // on this list would stop at its own check. The reset below releases it after success,
        // refusal and exception alike.
        list.Editor.reset(ui::CreateForm<TEPxMyyntilaLA>(&list, "", list.PhaseCode));
        if (list.Editor->OpenOrder(rec) == 0) {
            list.Editor->AppendInterestRows(rec.LaskuasID, true);
            list.Editor->BatchSave = 1;
            saved = list.Editor->SaveOrder(list.PhaseCode, list.PhaseCode) == 0;
        }
    } catch (const std::exception&) {
        // A fault while opening, adding rows or saving counts as not saved, so the caller keeps
        // the receivables.
        saved = false;
    }
    list.Editor.reset();
    return saved;
}

}  // namespace interestrows

std::string InterestQuestionText(double total, int32_t list, const std::string& billingName) {
    char amount[64];
    // Two decimals are written even for round sums: 12.5 becomes 12.50. snprintf cuts text that
    // would not fit the buffer.
    std::snprintf(amount, sizeof amount, "%.2f", total);
    return std::string("Lisätään korkosumma ") + amount + " EUR\nMyyntilista : " + std::to_string(list) +
           "\nAsiakas     : " + billingName;
}

int AddInterestRows(TLPxMyynkeytE& list) {
    using namespace interestrows;
    // ChargeOrder replaces list.Editor, so going on would discard the order that is open there.
    if (list.Editor) {
        ShowError(kErrorEditorOpen, "");
        return 1;
    }
    if (!RebuildInterestTotals(list)) return 1;
    TDB1AMyynkeyt totals(nullptr, true, "KORKRIVI");
    legacydb::TTable* table = list.TableForm.get();
    ui::TDBGrid* grid = list.GridForm;
    table->First();
    while (!table->Eof()) {
        MyynkeytRec rec{};
        // An unreadable row, or one whose customer has no total, is passed over without a
        // question.
        if (!list.ReadCurrent(rec, false) || !totals.Locate("LaskuasID", rec.LaskuasID)) {
            table->Next();
            continue;
        }
        // The inverted mark sets the row apart while the question is open. It is cleared before
        // the next row, whatever it was at first.
        const bool wasSelected = grid->SelectedRows().CurrentRowSelected();
        grid->SelectedRows().SetCurrentRowSelected(!wasSelected);
        MyynkeytRec total{};
        bool charged = false;
        if (totals.ReadRec(&total, 1) == 0) {
            const std::string name = UnpackText(rec.Laskunimi, sizeof rec.Laskunimi);
            // Evaluated left to right: a no skips the save, and a failed save skips the deletion.
            // charged becomes true only when the deletion also returns 0.
            if (ShowQuestion(0, InterestQuestionText(total.Laskusumma, rec.Lista, name)) == IDYES &&
                ChargeOrder(list, rec))
                charged = TLPxKorkrivi::DeleteCustomerReceivables(rec.LaskuasID) == 0;
        }
        CancelPendingEdit(totals.KVLTable);
        // Removing the total is what keeps a customer from being charged twice. If orders 10 and
        // 11 share a billing customer, charging 10 makes the Locate above fail for 11; a no on 10
        // keeps the total, and 11 is asked.
        if (charged && totals.Locate("LaskuasID", rec.LaskuasID)) totals.DeleteCurrent();
        // The save may have moved the cursor: back to this order's row.
        TDB1AMyynkeyt rows(table);
        rows.Locate("Lista", rec.Lista);
        if (grid->SelectedRows().CurrentRowSelected()) grid->SelectedRows().SetCurrentRowSelected(false);
        table->Next();
    }
    table->First();
    list.UpdateMenus();
    return 0;
}
