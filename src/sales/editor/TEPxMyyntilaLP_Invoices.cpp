// The customer's invoices from the order's header page: the account statement
// of the billing customer, and the open and paid invoices of the delivery
// customer. Each window is made once and shown again; it frees itself when it
// closes, which clears the editor's pointer.
#include <QPointer>

#include "data/DO3Asiakas.h"
#include "sales/editor/TEPxMyyntilaLP.h"
#include "sales/lists/TLPxAsvalask.h"

namespace tepxmyyntilalp_invoices {

// A window shown from the editor frees itself on its close, after its own handler.
template <typename Window>
void FreeOnClose(Window& window) {
    auto own = window.OnClose;
    window.OnClose = [own](ui::TForm* form, ui::TCloseAction& action) {
        if (own) own(form, action);
        action = ui::TCloseAction::caFree;
    };
}

int32_t PartyId(const std::unique_ptr<DO3Asiakas>& party) {
    return party ? DO3Sidos::IdOf(party.get()) : 0;
}

}  // namespace tepxmyyntilalp_invoices

void TEPxMyyntilaLP::WireInvoiceListCommands() {
    if (MenuNaytaM == nullptr) return;
    MenuNTiliote = MenuNaytaM->Add("&Asiakkaan tiliote");
    MenuNVanhat = MenuNaytaM->Add("Asiakkaan &vanhat laskut");
    MenuNMyynsaatavista = MenuNVanhat->Add("&Myynsaatavista");
    MenuNMaksetuista = MenuNVanhat->Add("M&aksetuista");
    MenuNTiliote->OnClick = [this](QObject*) { MenuNTilioteClick(); };
    MenuNMyynsaatavista->OnClick = [this](QObject*) { MenuNMyynsaatavistaClick(); };
    MenuNMaksetuista->OnClick = [this](QObject*) { MenuNMaksetuistaClick(); };
}

void TEPxMyyntilaLP::MenuNTilioteClick() {
    using namespace tepxmyyntilalp_invoices;
    if (PartyId(Order->BillingCustomer) == 0) return;
    if (StatementWindow.isNull()) {
        StatementWindow = ui::CreateForm<TLPxAstiliot>(this, nullptr);
        FreeOnClose(*StatementWindow);
    }
    StatementWindow->ShowStatement(*Order->BillingCustomer);
    StatementWindow->show();
    StatementWindow->raise();
}

void TEPxMyyntilaLP::ShowInvoiceList(QPointer<TLPxAsvalask>& window, int32_t mode) {
    using namespace tepxmyyntilalp_invoices;
    if (PartyId(Order->DeliveryCustomer) == 0) return;
    if (window.isNull()) {
        window = ui::CreateForm<TLPxAsvalask>(this, nullptr, mode);
        FreeOnClose(*window);
    }
    window->SetCustomer(*Order->DeliveryCustomer);
    window->show();
    window->raise();
}

void TEPxMyyntilaLP::MenuNMyynsaatavistaClick() {
    ShowInvoiceList(OpenInvoicesWindow, TLPxAsvalask::kOpenInvoices);
}

void TEPxMyyntilaLP::MenuNMaksetuistaClick() {
    ShowInvoiceList(PaidInvoicesWindow, TLPxAsvalask::kPaidInvoices);
}
