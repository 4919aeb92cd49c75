/*
 * Combines selected orders of one billing customer into one invoice. The menu command first reads
 * every selected row and only then decides: refuse, finish closing orders already billed, or build
 * a new invoice. For a new invoice CombineSelected reads the rows again, saves the invoice and
 * marks the orders, and CloseCombinedOrders then works from the list numbers it collected. Because
 * the marks are written before the closing, an interrupted run can be continued from the same
 * command.
 */
#include "sales/lists/TLPxLaskutus.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Ckvl3virhe.h"
#include "forms/ListCommands.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "sales/lists/TLPxMyynkeyt_Payments.h"

namespace tlpxlaskutus {

constexpr int kErrorNotPossible = 23;
constexpr int kErrorOtherCustomer = 36;
constexpr int kErrorCombining = 37;
constexpr int kQuestionPrintInvoice = 6;
constexpr int kCombiningMode = 2;
constexpr int16_t kReturnedFromReceivables = 0x20;

}  // namespace tlpxlaskutus

TLPxLaskutus::TLPxLaskutus(ui::TForm* owner, TKVL1Database* module)
    : TLPxMyynkeytE(owner, kWindowId, module, "") {
    SetCaption("Laskutus");
    PhaseCode = kPhaseInvoicing;
    TableForm->SetTableName(SalesPhaseTable(kPhaseInvoicing));
    GridForm->AddColumn("Tilapaiva", "Toim.päivä", 70);
    GridForm->AddColumn("Lahete", "Lähete", 60, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Lista", "Myyntilista", 70, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Toimasnum", "Toim.asno", 60, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Toimnimi", "Toimitusnimi", 160);
    GridForm->AddColumn("Laskuasnum", "Laskuasno", 60, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Laskunimi", "Laskutusnimi", 160);
    GridForm->LayoutChanged();
    MenuHLasku->SetVisible(false);
    MenuSiirto->SetVisible(true);
    MenuPPalaulupa->SetVisible(true);
    MenuPNaytteet->SetVisible(true);
    MenuPTakuu->SetVisible(true);
    MenuPYhdista = MenuSiirto->Add("&Yhdistä laskut");
    MenuPYhdista->OnClick = [this](QObject* s) { MenuPYhdistaClick(s); };
    AddInterestRowsCommand(*this);
}

void TLPxLaskutus::MenuPYhdistaClick(QObject*) {
    using namespace tlpxlaskutus;
    if (HasOpenEditor() || ListIsEmpty(TableForm.get())) return;
    // A copy of the bookmarks, so moving through the table does not depend on the grid's
    // selection.
    const std::vector<vcl::TBookmark> rows = GridForm->SelectedRows().Items();
    if (rows.empty()) return;
    if (int(rows.size()) > kMaxCombinedOrders) {
        ShowError(0, kTooManyCombinedText);
        return;
    }
    int32_t customer = 0;
    int error = 0;
    std::vector<int32_t> pending;
    int32_t pendingCustomer = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        TableForm->GotoBookmark(rows[i]);
        MyynkeytRec rec{};
        const bool read = ReadCurrent(rec, true);
        // The row is read for edit and released at once, so no row is left in edit when the loop
        // moves on. An unreadable row ends the command with nothing changed.
        CancelTableEdit();
        if (!read) return;
        if (i == 0) customer = rec.LaskuasID;
        // This error replaces an earlier customer mismatch, but not the other way round. With
        // customers 5 and 7 and then a row flagged 0x20, error goes from 36 to 23 and 23 is shown.
        if ((rec.Toiminta & kReturnedFromReceivables) != 0)
            error = kErrorNotPossible;
        else if (rec.LaskuasID != customer && error == 0)
            error = kErrorOtherCustomer;
        if ((rec.Toiminta & kCombinedClosingPending) != 0) {
            pending.push_back(+rec.Lista);  // a packed member: by value
            pendingCustomer = rec.LaskuasID;
        }
    }
    if (error != 0) {
        ShowError(error, "");
        return;
    }
    // One marked order is enough to come here. Only the marked ones are closed; unmarked rows in
    // the same selection are left for a later run. Their customer is the common one, since a mix
    // was refused above.
    if (!pending.empty()) {
        // Billed already by a saved combined invoice: only the closing is left.
        CloseCombinedOrders(pendingCustomer, pending, kCombiningMode);
        return;
    }
    if (ShowQuestion(kQuestionPrintInvoice, "") != IDYES) return;
    std::vector<int32_t> lists;
    if (CombineSelected(customer, lists) != 0) return;
    CloseCombinedOrders(customer, lists, kCombiningMode);
}

// Returns 0 only when the invoice is saved and its orders are marked. The caller closes orders
// only after a 0.
int TLPxLaskutus::CombineSelected(int32_t customerId, std::vector<int32_t>& lists) {
    using namespace tlpxlaskutus;
    const std::vector<vcl::TBookmark> rows = GridForm->SelectedRows().Items();
    std::vector<MyynkeytRec> orders;
    for (const vcl::TBookmark& mark : rows) {
        TableForm->GotoBookmark(mark);
        MyynkeytRec rec{};
        const bool read = ReadCurrent(rec, true);
        CancelTableEdit();
        if (!read) return 1;
        // The question was on screen since the first check, so each row is read and its customer
        // compared again.
        if (rec.LaskuasID != customerId) {
            ShowError(kErrorCombining, "");
            return 1;
        }
        orders.push_back(rec);
        lists.push_back(+rec.Lista);
    }
    int32_t invoice = 0;
    // On success invoice holds the number that the orders are marked with below.
    const int result = SaveCombinedInvoice(this, kPhaseInvoicing, orders, invoice);
    if (result != 0) return result;
    // The orders are about to leave this table, so the bookmarks to them are dropped.
    GridForm->SelectedRows().Clear();
    if (MarkCombinedOrdersBilled(*TableForm, lists, invoice) != 0) {
        ShowError(kErrorCombining, "");
        return 1;
    }
    return 0;
}
