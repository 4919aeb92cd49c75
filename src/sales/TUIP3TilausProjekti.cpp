/*
 * Shows two text fields filled from the caller's strings and writes nothing back itself, so the
 * result has to be read from the fields while the dialog object still exists.
 */
#include "sales/TUIP3TilausProjekti.h"

#include <QGridLayout>

TUIP3TilausProjekti::TUIP3TilausProjekti(ui::TForm* owner, const std::string& project,
                                         const std::string& costCentre)
    : TKVL3OK(owner) {
    SetCaption("Projekti tiedot");
    auto* grid = new QGridLayout(PanelForm);
    grid->addWidget(new ui::TLabel(PanelForm, "Projekti"), 0, 0);
    EditProjekti = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    // The limits, 8 characters here and 5 for the cost centre, are set before the values are
    // filled in.
    EditProjekti->SetMaxLength(8);
    grid->addWidget(EditProjekti, 0, 1);
    grid->addWidget(new ui::TLabel(PanelForm, "Kustannuspaikka"), 1, 0);
    EditKustpaikka = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    EditKustpaikka->SetMaxLength(5);
    grid->addWidget(EditKustpaikka, 1, 1);
    EditProjekti->SetAsString(project);
    EditKustpaikka->SetAsString(costCentre);
}
