/*
 * Builds a single radio group; the order of its two texts fixes what each index means.
 */
#include "till/terminal/TUIP3Kasstuotehaku.h"

#include <QVBoxLayout>

TUIP3Kasstuotehaku::TUIP3Kasstuotehaku(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Tuotteen hakutapa");
    auto* layout = new QVBoxLayout(PanelForm);
    RGHakutapa = new ui::TRadioGroup(PanelForm, "Hakutapa", {"Tuotenumero", "Viivakoodi"});
    layout->addWidget(RGHakutapa);
}
