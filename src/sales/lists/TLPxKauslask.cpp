/*
 * Shows one customer's periodic orders and turns them into a combined invoice. ShowCustomer
 * narrows the table to the customer, and BuildCombinedInvoice then walks whatever rows are in
 * view, so the two must be called in that order with the same id. The builder saves the invoice
 * and marks its orders as billed; closing them is left to the caller, who gets their list numbers
 * back.
 */
#include "sales/lists/TLPxKauslask.h"

#include <exception>
#include <vector>

#include "common/Ckvl3virhe.h"
#include "forms/ListCommands.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "sales/lists/CombinedInvoice.h"

namespace tlpxkauslask {

constexpr int kErrorPeriodic = 35;

}  // namespace tlpxkauslask

TLPxKauslask::TLPxKauslask(ui::TForm* owner, TKVL1Database* module)
    : TLPxMyynkeytE(owner, kWindowId, module, "") {
    SetCaption("Kausilaskutus");
    PhaseCode = kPhasePeriodic;
    TableForm->SetTableName(SalesPhaseTable(kPhasePeriodic));
    GridForm->AddColumn("Tilapaiva", "Toim.päivä", 70);
    GridForm->AddColumn("Lahete", "Lähete", 60, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Lista", "Myyntilista", 70, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Toimasnum", "Toim.asno", 60, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Toimnimi", "Toimitusnimi", 160);
    GridForm->AddColumn("Laskusumma", "Summa", 80, vcl::TAlignment::taRightJustify).DisplayFormat = "0.00";
    GridForm->LayoutChanged();
    MenuHLasku->SetVisible(false);
    MenuV->SetVisible(false);
}

TLPxKauslask::~TLPxKauslask() {
    // An exception leaving a destructor would end the program, so a failing CancelRange is
    // swallowed.
    try {
        if (TableForm->Active()) TableForm->CancelRange();
    } catch (const std::exception&) {
    }
}

void TLPxKauslask::ShowCustomer(int32_t customerId) {
    TableForm->SetRange({vcl::Variant(customerId)}, {vcl::Variant(customerId)});
    TableForm->First();
}

// Returns 0 on success and another value on failure. The list numbers are appended to lists, so
// the caller passes an empty vector for each customer.
int TLPxKauslask::BuildCombinedInvoice(int32_t customerId, std::vector<int32_t>& lists) {
    using namespace tlpxkauslask;
    if (ListIsEmpty(TableForm.get())) return 1;
    TableForm->First();
    std::vector<MyynkeytRec> orders;
    std::vector<int32_t> toBill;
    for (bool first = true; !TableForm->Eof(); TableForm->Next(), first = false) {
        MyynkeytRec rec{};
        if (!ReadCurrent(rec, !first)) return 1;
        // The row is copied into rec, so its edit can be dropped before the walk moves on.
        CancelTableEdit();
        if ((first ? rec.Index : rec.LaskuasID) != customerId) {
            ShowError(kErrorPeriodic, first ? "Vaihe2" : "Vaihe3");
            return 1;
        }
        // Added before the pending test, so orders billed earlier are closed too. With 11 pending
        // and 12 and 13 new, lists gets 11, 12, 13 and toBill only 12, 13.
        lists.push_back(+rec.Lista);  // a packed member: by value
        if ((rec.Toiminta & kCombinedClosingPending) != 0) continue;
        orders.push_back(rec);
        toBill.push_back(+rec.Lista);
    }
    if (orders.empty()) return 0;
    int32_t invoice = 0;
    const int result = SaveCombinedInvoice(this, kPhasePeriodic, orders, invoice);
    if (result != 0) return result;
    // The mark is what makes a later run skip these orders at the pending test above, so it
    // follows the save directly.
    if (MarkCombinedOrdersBilled(*TableForm, toBill, invoice) != 0) {
        ShowError(kErrorPeriodic, "Vaihe5");
        return 1;
    }
    return 0;
}
