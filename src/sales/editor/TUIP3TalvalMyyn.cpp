/*
 * Each button passes its phase constant to Choose, which stores it and ends the dialog; the caller
 * then reads ChosenPhase.
 */
#include "sales/editor/TUIP3TalvalMyyn.h"

#include <QVBoxLayout>

TUIP3TalvalMyyn::TUIP3TalvalMyyn(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Taltiointi valinta");
    auto* column = new QVBoxLayout(PanelForm);
    BtnLaskutuslupa = new ui::TButton(PanelForm, "   &1 - Laskutuslupaan");
    BtnLaskutus = new ui::TButton(PanelForm, "   &2 - Laskutukseen   ");
    BtnReskontra = new ui::TButton(PanelForm, "   &3 - Reskontraan    ");
    column->addWidget(BtnLaskutuslupa);
    column->addWidget(BtnLaskutus);
    column->addWidget(BtnReskontra);
    BtnLaskutuslupa->OnClick = [this](QObject*) { Choose(kTalvalLaskutuslupa); };
    BtnLaskutus->OnClick = [this](QObject*) { Choose(kTalvalLaskutus); };
    BtnReskontra->OnClick = [this](QObject*) { Choose(kTalvalReskontra); };
    // OK carries no phase and would leave ChosenPhase at 0, so the choice is left to the three
    // buttons.
    ButtonOk->hide();
    SetActiveControl(BtnLaskutuslupa);
}

void TUIP3TalvalMyyn::Choose(int32_t phase) {
    // Stored before the modal result, so whoever sees mrOk finds the phase in place.
    ChosenPhase = phase;
    SetModalResult(ui::mrOk);
}
