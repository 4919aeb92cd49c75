/*
 * Shows a customer's memo in the shared PartyMemo window and writes the choice to show it back to
 * the customer's record.
 */
#include "parties/TUIM3Asiakas.h"

#include <exception>

#include "data/CDAO3Asiakas.h"
#include "parties/TUIL3Asiakas.h"

TUIM3Asiakas::TUIM3Asiakas(ui::TForm* owner)
    : PartyMemo(owner, kAsiakasMemoWindowId, "Asiakkaan muistio", "Asiakas",
                "Näytä avattaessa myyntitilaus") {}

TUIM3Asiakas::~TUIM3Asiakas() = default;

int TUIM3Asiakas::SetCustomer(const DO3Asiakas* customer) {
    if (!customer) return 0;
    try {
        // A copy of its own, so the window does not depend on the caller's record.
        customer_ = CreateRecord<DO3Asiakas>();
        customer_->Assign(customer);
        customer_->RecordId = customer->RecordId;
    } catch (const std::exception&) {
        return 1;
    }
    return LoadMemo(customer_->RecordId, customer_->NIMI + " " + customer_->NIMI2, customer_->Muistio);
}

int TUIM3Asiakas::WriteChoice(int32_t sidosId, bool shown) {
    return CDAO3Asiakas::SetMemoFlag(sidosId, shown);
}

void TUIM3Asiakas::ChoiceSaved(bool shown) {
    // Keeps the copy's flag in line with the saved choice.
    if (customer_) customer_->Muistio = shown;
}
