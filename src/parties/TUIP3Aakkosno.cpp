/*
 * Asks for an alphabetic key and a number in two fields and leaves storing them to the caller. The
 * caller fills the fields before showing the dialog and reads them back after OK.
 */
#include "parties/TUIP3Aakkosno.h"

#include <QGridLayout>

TUIP3Aakkosno::TUIP3Aakkosno(ui::TForm* owner, const std::string& caption, const std::string& keyLabel,
                             int keyLength, const std::string& numberLabel, int mode)
    : TKVL3OK(owner) {
    SetCaption(caption);
    auto* grid = new QGridLayout(PanelForm);
    LblAakkos = new ui::TLabel(PanelForm, keyLabel);
    EditAakkos = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    // Any character in every position, up to the caller's length.
    EditAakkos->SetPictureMask(std::string(static_cast<size_t>(keyLength > 0 ? keyLength : 1), 'X'));
    EditAakkos->SetMaxLength(keyLength);
    LblNumero = new ui::TLabel(PanelForm, numberLabel);
    NumNumero = new ui::TEntryField(PanelForm, ui::TEntryDataType::Numeric, &ControllerOK);
    // Six digit positions, so the largest number that can be typed is 999999.
    NumNumero->SetPictureMask("999999");
    grid->addWidget(LblAakkos, 0, 0);
    grid->addWidget(EditAakkos, 0, 1);
    grid->addWidget(LblNumero, 1, 0);
    grid->addWidget(NumNumero, 1, 1);
    // A disabled field still holds its value, so Number() and Key() return what the caller set
    // even when the user could not change it.
    if (mode == 1) NumNumero->setEnabled(false);
    if (mode == 2) {
        EditAakkos->setEnabled(false);
        NumNumero->setFocus();
    } else {
        EditAakkos->setFocus();
    }
    resize(420, 130);
}

void TUIP3Aakkosno::SetKey(const std::string& key) {
    if (!key.empty()) EditAakkos->SetAsString(key);
}

void TUIP3Aakkosno::SetNumber(int32_t number) {
    // Goes in as a floating-point value and comes back as an integer; a double holds every int32_t
    // exactly.
    NumNumero->SetAsFloat(number);
}

std::string TUIP3Aakkosno::Key() const {
    return EditAakkos->AsString();
}

int32_t TUIP3Aakkosno::Number() const {
    return NumNumero->AsInteger();
}
