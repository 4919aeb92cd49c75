// The sales order editor's working level: the print and save-choice commands,
// the customer's payment history and old invoices, back-ordered rows, credit
// notes and copies, and the stock bookkeeping of the save. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "sales/editor/TEPxMyyntilaLS.h"

class TEPxMyyntilaLP : public TEPxMyyntilaLS {
  public:
    TEPxMyyntilaLP(ui::TForm* owner, const std::string& caption, int32_t sourcePhase);
    ~TEPxMyyntilaLP() override;

    // --- Back-ordered rows (TEPxMyyntilaLP_BackOrders.cpp) ---
    // --- end of back-ordered rows ---

    // --- Payment behaviour (TEPxMyyntilaLP_Payments.cpp) ---
    // "Asiakkaan &maksukäyttäytyminen": the billing customer's payment
    // behaviour in a window made once and shown again; nothing without one.
    void MenuNMaksukayttClick();
    ui::TMenuItem* MenuNMaksukaytt = nullptr;
    class PaymentBehaviourChild* PaymentBehaviour = nullptr;
    // --- end of payment behaviour ---

  private:
    // The commands whose windows live in other files, wired by those files.
    void WireBackOrderCommands();
    void WirePaymentBehaviourCommands();
};
