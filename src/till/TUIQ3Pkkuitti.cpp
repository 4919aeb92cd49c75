/*
 * Builds a one-page card receipt as a single header band of fixed labels and fills it from a
 * payment's merchant lines. One slot table drives both halves: the constructor creates a label for
 * each slot, and FillMerchantReceipt finds the same labels by name, so a slot added there is
 * created and filled together. Card numbers are masked on the way in.
 */
#include "till/TUIQ3Pkkuitti.h"

#include <utility>

#include "till/ReceiptLayout.h"
#include "till/terminal/CardNumberMask.h"

namespace {

constexpr double kTerminalHeaderUnits = 360;
constexpr double kCompanyLeft = 100;

// Merchant receipt line index -> label, with its designed top and left.
struct Slot {
    int Index;
    const char* Name;
    double Top;
    double Left;
};
constexpr Slot kSlots[] = {
    {0, "lblYritysnimi", 4, kCompanyLeft},
    {1, "lblKatuosoite", 21, kCompanyLeft},
    {2, "lblPostitoimi", 38, kCompanyLeft},
    {4, "lblSelite", 60, 0},
    {5, "lblKortti", 77, 0},
    {6, "lblAid", 94, 0},
    {7, "lblNumero", 111, 0},
    {8, "lblAviite", 128, 0},
    {9, "lblTunnus", 145, 0},
    {10, "lblYritys", 162, 0},
    {11, "lblViiva1", 179, 0},
    {12, "lblSumma", 196, 0},
    {13, "lblViiva2", 213, 0},
    {16, "lblKauppias", 230, 0},
};

}  // namespace

TUIQ3Pkkuitti::TUIQ3Pkkuitti(ui::TForm* owner) : PerusRaportti("PerusRaportti") {
    (void)owner;
    using till::AddLabel;
    PerusRaportti.SetTitle("Pankkipäätekuitti");
    auto& page = PerusRaportti.Page();
    page.PaperSize = report::TQRPaperSize::Custom;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    page.Width = till::UnitsToMm(till::kRollWidthUnits);
    page.Length = till::UnitsToMm(kTerminalHeaderUnits);
    header_ = &PerusRaportti.AddBand(report::TQRBandType::rbPageHeader, "BandHeader");
    header_->SetHeight(till::UnitsToMm(kTerminalHeaderUnits));
    for (const Slot& slot : kSlots) AddLabel(*header_, slot.Name, slot.Left, slot.Top);
    // The slot labels must exist before this lookup, because Label gives null for a name not yet
    // added and the result is dereferenced at once.
    Label("lblYritysnimi")->SetFont(till::CompanyNameFont());
    AddLabel(*header_, "AllekirViiva", 0, 260, "______________________________");
    AddLabel(*header_, "OtsKuittaus", 0, 277, "Kuittaus");
    AddLabel(*header_, "LblHenktunnus", 0, 294, "Henk.tunnus __________");
    AddLabel(*header_, "LblTodistus1", 0, 311, "Henk.tod  (    )    Ajokortti  (    )");
    AddLabel(*header_, "LblMuu", 0, 328, "Muu         (    )  _______________________");
}

report::TQRLabel* TUIQ3Pkkuitti::Label(const std::string& name) const {
    return dynamic_cast<report::TQRLabel*>(header_->FindItem(name));
}

void TUIQ3Pkkuitti::FillMerchantReceipt(const DO3Kassamaksu& payment) {
    static const DO3Kassamaksu::Lines kNone;
    const auto* lines = payment.MerchantReceiptIfAny();
    // A payment without merchant lines counts as an empty list, so the loop still runs and blanks
    // each slot instead of leaving an earlier payment's text.
    if (lines == nullptr) lines = &kNone;
    for (const Slot& slot : kSlots) {
        const auto index = static_cast<size_t>(slot.Index);
        // A short list is fine: with five lines, indexes 0, 1, 2 and 4 are filled and the slots
        // from 5 on become empty.
        Label(slot.Name)->SetCaption(index < lines->size() ? till::MaskCardNumbersIn((*lines)[index]) : "");
    }
}
