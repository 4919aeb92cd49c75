#include "sales/lists/TLPxLaskutus.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Ckvl3virhe.h"
#include "forms/ListCommands.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "sales/editor/TEPxMyyntilaLA.h"

namespace tlpxlaskutus {

constexpr int kErrorNotPossible = 23;
constexpr int kErrorOtherCustomer = 36;
constexpr int kErrorCombining = 37;
constexpr int kQuestionPrintInvoice = 6;
constexpr int kInvoiceOutput = 2;
constexpr int kCombiningMode = 2;
constexpr int16_t kReturnedFromReceivables = 0x20;
// The Toiminta bits a combined invoice keeps: periodic mode, euros, built.
constexpr int16_t kCombinedKeptBits = 0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x100 | 0x200;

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
}

void TLPxLaskutus::MenuPYhdistaClick(QObject*) {
    using namespace tlpxlaskutus;
    if (HasOpenEditor() || ListIsEmpty(TableForm.get())) return;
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
        CancelTableEdit();
        if (!read) return;
        if (i == 0) customer = rec.LaskuasID;
        if ((rec.Toiminta & kReturnedFromReceivables) != 0)
            error = kErrorNotPossible;
        else if (rec.LaskuasID != customer && error == 0)
            error = kErrorOtherCustomer;
        if ((rec.Toiminta & kCombinedClosingPending) != 0) {
            pending.push_back(rec.Lista);
            pendingCustomer = rec.LaskuasID;
        }
    }
    if (error != 0) {
        ShowError(error, "");
        return;
    }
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

void TLPxLaskutus::PrepareCombinedInvoice(TEPxMyyntilaLA& combined, double deliveryCosts) {
    BC1Myyntila& order = *combined.Order;
    order.Myyntilista = 0;
    order.MyyntilistaOrg = 0;
    order.Lahnumero = 0;
    order.Laskunumero = 0;
    order.PhaseRecord.Lista = 0;
    order.PhaseRecord.Lahete = 0;
    order.PhaseRecord.Lasku = 0;
    order.PhaseRecord.Toiminta = int16_t(order.PhaseRecord.Toiminta & tlpxlaskutus::kCombinedKeptBits);
    order.Toimkulut = deliveryCosts;
    combined.NumToimkulu->SetAsFloat(deliveryCosts);
    combined.RedrawRows();
    combined.OutputKind = tlpxlaskutus::kInvoiceOutput;
    order.WriteRowLog = 0;
    // A new order: nothing of it is stored in any phase yet.
    combined.StoredPhase = 0;
}

int TLPxLaskutus::CombineSelected(int32_t customerId, std::vector<int32_t>& lists) {
    using namespace tlpxlaskutus;
    const std::vector<vcl::TBookmark> rows = GridForm->SelectedRows().Items();
    if (rows.empty()) return 1;
    TableForm->GotoBookmark(rows.front());
    MyynkeytRec first{};
    if (!ReadCurrent(first, true)) return 1;
    CancelTableEdit();
    if (first.LaskuasID != customerId) {
        ShowError(kErrorCombining, "");
        return 1;
    }
    std::unique_ptr<TEPxMyyntilaLA> combined(ui::CreateForm<TEPxMyyntilaLA>(this, "", kPhaseInvoicing));
    if (combined->OpenOrder(first) != 0) return 1;
    combined->Order->Rows.Clear();
    combined->ClearRows();
    const int mode = combined->Order->BillingCustomer ? combined->Order->BillingCustomer->RIVIYHDIS : 0;
    double deliveryCosts = 0;
    for (const vcl::TBookmark& mark : rows) {
        TableForm->GotoBookmark(mark);
        MyynkeytRec rec{};
        const bool read = ReadCurrent(rec, true);
        CancelTableEdit();
        if (!read) return 1;
        if (rec.LaskuasID != customerId) {
            ShowError(kErrorCombining, "");
            return 1;
        }
        std::unique_ptr<TEPxMyyntilaLA> order(ui::CreateForm<TEPxMyyntilaLA>(this, "", kPhaseInvoicing));
        if (order->OpenOrder(rec) != 0) return 1;
        order->Order->AppendToCombinedInvoice(combined->Order->Rows, mode);
        deliveryCosts += order->Order->Toimkulut;
        lists.push_back(rec.Lista);
    }
    PrepareCombinedInvoice(*combined, deliveryCosts);
    combined->BatchSave = 0;
    const int result = combined->SaveOrder(0, kPhaseReceivable);
    const int32_t invoice = combined->Order->PhaseRecord.Lasku;
    combined.reset();
    if (result != 0) return result;
    GridForm->SelectedRows().Clear();
    return MarkBilled(lists, invoice);
}

int TLPxLaskutus::MarkBilled(const std::vector<int32_t>& lists, int32_t invoice) {
    int result = 1;
    try {
        LegacyTransaction transaction({TableForm.get()});
        TDB1AMyynkeyt frame(TableForm.get());
        for (int32_t list : lists) {
            MyynkeytRec rec{};
            if (!frame.Locate("Lista", list) || frame.ReadRec(&rec, 1) != 0)
                throw std::runtime_error("order row gone");
            rec.Toiminta = int16_t(rec.Toiminta | kCombinedClosingPending);
            rec.Lasku = invoice;
            if (frame.WriteRec(&rec, 1) != 0) throw std::runtime_error("order row not written");
        }
        transaction.Commit();
        result = 0;
    } catch (const std::exception&) {
        CancelTableEdit();
        ShowError(tlpxlaskutus::kErrorCombining, "");
    }
    return result;
}
