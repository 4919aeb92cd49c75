#include "data/DO3Asiakas.h"
#include "reports/windows/TUIR3Asiakmakayt.h"
#include "sales/editor/TEPxMyyntilaLP.h"

void TEPxMyyntilaLP::WirePaymentBehaviourCommands() {
    if (MenuNaytaM == nullptr) return;
    MenuNMaksukaytt = MenuNaytaM->Add("Asiakkaan &maksukäyttäytyminen");
    MenuNMaksukaytt->OnClick = [this](QObject*) { MenuNMaksukayttClick(); };
    // A child of the editor: it goes with it, and frees the window on its closing notice.
    PaymentBehaviour = new PaymentBehaviourChild(this);
}

void TEPxMyyntilaLP::MenuNMaksukayttClick() {
    const DO3Asiakas* customer = Order->BillingCustomer.get();
    if (customer == nullptr || customer->RecordId == 0) return;
    PaymentBehaviour->Show(*customer);
}
