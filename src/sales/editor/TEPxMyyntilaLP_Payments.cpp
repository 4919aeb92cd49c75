#include "data/DO3Asiakas.h"
#include "forms/AreaWindowKinds.h"
#include "sales/editor/TEPxMyyntilaLP.h"

void TEPxMyyntilaLP::WirePaymentBehaviourCommands() {
    if (MenuNaytaM == nullptr) return;
    MenuNMaksukaytt = MenuNaytaM->Add("Asiakkaan &maksukäyttäytyminen");
    MenuNMaksukaytt->OnClick = [this](QObject*) { MenuNMaksukayttClick(); };
    // A child of the editor: it goes with it, and frees the window on its closing notice.
    PaymentBehaviour = Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kPaymentBehaviourKeeper, this);
}

void TEPxMyyntilaLP::MenuNMaksukayttClick() {
    const DO3Asiakas* customer = Order->BillingCustomer.get();
    if (customer == nullptr || customer->RecordId == 0) return;
    Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kShowPaymentBehaviour, *PaymentBehaviour, *customer);
}
