/*
 * Builds six labelled entry rows in one loop, EditTeksti[i] beside the label numbered i + 1; the
 * constructor leaves the fields without texts.
 */
#include "till/terminal/TUIP3Kassteksti.h"

#include <QGridLayout>

TUIP3Kassteksti::TUIP3Kassteksti(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Kuitin vakiotekstit");
    auto* grid = new QGridLayout(PanelForm);
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new ui::TLabel(PanelForm, "Teksti rivi " + std::to_string(i + 1)), i, 0);
        EditTeksti[i] = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
        EditTeksti[i]->SetMaxLength(30);
        grid->addWidget(EditTeksti[i], i, 1);
    }
}
