/*
 * Builds the parcel-label dialog with three numeric entries that start at 1, and keeps the label
 * count in step with the parcel count.
 */
#include "printing/TUIP3Kollitarra.h"

#include <QGridLayout>

namespace {

ui::TEntryField* KollitarraCount(ui::TPanel* panel, QGridLayout* grid, ui::TEntryController& controller,
                                 ui::TLabel*& label, const std::string& caption, int row) {
    label = new ui::TLabel(panel, caption);
    auto* field = new ui::TEntryField(panel, ui::TEntryDataType::Numeric, &controller);
    // The mask bounds the entry to six digits.
    field->SetPictureMask("iiiiii");
    field->SetAsFloat(1);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

}  // namespace

TUIP3Kollitarra::TUIP3Kollitarra(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Kollitarrat");
    auto* grid = new QGridLayout(PanelForm);
    LblNimi = new ui::TLabel(PanelForm, "");
    LblOsasto = new ui::TLabel(PanelForm, "");
    grid->addWidget(LblNimi, 0, 0, 1, 2);
    grid->addWidget(LblOsasto, 1, 0, 1, 2);
    NumKolleja = KollitarraCount(PanelForm, grid, ControllerOK, LblKolleja, "Kolleja kpl", 2);
    NumTarroja = KollitarraCount(PanelForm, grid, ControllerOK, LblTarroja, "Tarroja", 3);
    NumEnsitarra = KollitarraCount(PanelForm, grid, ControllerOK, LblEnsitarra, "Ensimmäinen tarra nro", 4);
    // Qt emits editingFinished on Enter as well as on leaving the entry, so each of these copies
    // the count again and replaces a label count typed earlier.
    QObject::connect(NumKolleja, &QLineEdit::editingFinished, this, [this] { NumKollejaAfterExit(); });
    SetActiveControl(NumKolleja);
}

void TUIP3Kollitarra::NumKollejaAfterExit() {
    // An invalid parcel count leaves the label count alone; a valid 12 sets it to 12, which the
    // user may then change.
    if (!NumKolleja->EntryError().empty()) return;
    NumTarroja->SetAsFloat(NumKolleja->AsInteger());
}
