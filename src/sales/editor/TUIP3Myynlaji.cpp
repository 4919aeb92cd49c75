/*
 * Shows two indexes of a phase record as radio groups and, when enabled, writes the choice
 * straight back into that record on OK. The record is held by reference and must outlive the
 * dialog.
 */
#include "sales/editor/TUIP3Myynlaji.h"

#include <QGridLayout>

TUIP3Myynlaji::TUIP3Myynlaji(ui::TForm* owner, MyynkeytRec& phase, uint8_t enabled)
    : TKVL3OK(owner), phase_(phase), enabled_(enabled) {
    SetCaption("Laskulaji");
    auto* grid = new QGridLayout(PanelForm);
    RGLaskutyyppi =
        new ui::TRadioGroup(PanelForm, "Laskutyyppi", {"Kotimaanlasku", "EU-Yhteisölasku", "Ulkomaanlasku"});
    RGLaskulaji = new ui::TRadioGroup(PanelForm, "Laskutyyppi",
                                      {"Veloituslasku", "Käteislasku", "Hyvityslasku", "Korkolasku",
                                       "Kokonaan hyvitetty", "Takuutoimitus"});
    grid->addWidget(RGLaskutyyppi, 0, 0);
    grid->addWidget(RGLaskulaji, 0, 1);
    // The stored number is the button's position, so 2 selects "Ulkomaanlasku"; reordering the
    // captions would change the meaning of stored records.
    RGLaskutyyppi->SetItemIndex(phase_.Laskutyyppi);
    RGLaskulaji->SetItemIndex(phase_.Laskulaji);
    RGLaskutyyppi->setEnabled(enabled_ != 0);
    RGLaskulaji->setEnabled(enabled_ != 0);
    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };
}

void TUIP3Myynlaji::ButtonOkClick() {
    // Shown only: the values stay as they were.
    if (enabled_ == 0) return;
    // A negative index means no button is chosen, and the record keeps its value.
    if (RGLaskutyyppi->ItemIndex() >= 0) phase_.Laskutyyppi = int16_t(RGLaskutyyppi->ItemIndex());
    if (RGLaskulaji->ItemIndex() >= 0) phase_.Laskulaji = int16_t(RGLaskulaji->ItemIndex());
}
