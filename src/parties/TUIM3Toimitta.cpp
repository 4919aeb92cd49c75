/*
 * Shows a supplier's memo in the shared PartyMemo window and writes the choice to show it back to
 * the supplier's record.
 */
#include "parties/TUIM3Toimitta.h"

#include <exception>

#include "data/CDAO3Toimitta.h"

TUIM3Toimitta::TUIM3Toimitta(ui::TForm* owner)
    : PartyMemo(owner, kToimittaMemoWindowId, "Toimittajan muistio", "Toimittaja",
                "Näytä avattaessa ostotilaus") {}

TUIM3Toimitta::~TUIM3Toimitta() = default;

int TUIM3Toimitta::SetSupplier(const DO3Toimitta* supplier) {
    if (!supplier) return 0;
    try {
        // The window keeps its own copy, so the caller's record may go away.
        supplier_ = CreateRecord<DO3Toimitta>();
        supplier_->Assign(supplier);
        supplier_->RecordId = supplier->RecordId;
    } catch (const std::exception&) {
        return 1;
    }
    return LoadMemo(supplier_->RecordId, supplier_->NIMI + " " + supplier_->NIMI2, supplier_->Muistio);
}

int TUIM3Toimitta::WriteChoice(int32_t sidosId, bool shown) {
    return CDAO3Toimitta::SetMemoFlag(sidosId, shown);
}

void TUIM3Toimitta::ChoiceSaved(bool shown) {
    // Keeps the copy's flag in line with the saved choice.
    if (supplier_) supplier_->Muistio = shown;
}
