/*
 * Lays out two group fields and leaves picking, focus and reading of the codes to groups_. The
 * lambda given to groups_ makes the supplier group list, which is what sets this range apart from
 * one of customer groups.
 */
#include "parties/TUIP3Toimitsuod.h"

#include <tuple>

#include "parties/PartyGroupWindows.h"

TUIP3Toimitsuod::TUIP3Toimitsuod(ui::TForm* owner)
    : TKVL3OK(owner), groups_(this, Ckvl3formfactory::kToimryhmLookup, [](ui::TForm* dialog, int16_t code) {
          return static_cast<ui::TForm*>(CreateToimryhmLookup(dialog, code));
      }) {
    SetCaption("Toimittajavalinta");
    auto* grid = new QGridLayout(PanelForm);
    const auto numeric = ui::TEntryDataType::Numeric;
    std::tie(NumRyhmasta, SBRyhmasta) = PartyGroupRange::AddRow(
        grid, PanelForm, &ControllerOK, "Toimittajaryhmästä", numeric, "Valitse toimittajaryhmä");
    std::tie(NumRyhmaan, SBRyhmaan) = PartyGroupRange::AddRow(
        grid, PanelForm, &ControllerOK, "Toimittajaryhmään", numeric, "Valitse toimittajaryhmä");
    NumRyhmasta->SetPictureMask("iii");
    NumRyhmaan->SetPictureMask("iii");
    // Needs both rows in place, since it is given their fields and buttons.
    groups_.Bind(NumRyhmasta, SBRyhmasta, NumRyhmaan, SBRyhmaan);
    MenuF5->OnClick = [this](QObject*) { groups_.OpenForFocused(); };
    NumRyhmasta->setFocus();
    resize(360, 120);
}
