#include "reportframework/TUIP3TilkanLaj.h"

#include <QVBoxLayout>

TUIP3TilkanVal::TUIP3TilkanVal(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Lajittelu");
    auto* layout = new QVBoxLayout(PanelForm);
    GroupTilauskanta = new ui::TGroupBox(PanelForm, "Tilauskantaan huomioidaan");
    auto* checks = new QVBoxLayout(GroupTilauskanta);
    CBLahelupa = new ui::TCheckBox(GroupTilauskanta, "Lähetysluvan tilaukset");
    CBJalktoim = new ui::TCheckBox(GroupTilauskanta, "Jälkitoim. tilaukset");
    CBLasklupa = new ui::TCheckBox(GroupTilauskanta, "Laskutusluvan tilaukset");
    CBLaskutus = new ui::TCheckBox(GroupTilauskanta, "Laskutuksen tilaukset");
    for (ui::TCheckBox* box : {CBLahelupa, CBJalktoim, CBLasklupa, CBLaskutus}) checks->addWidget(box);
    layout->addWidget(GroupTilauskanta);
}

TUIP3TilkanLaj::TUIP3TilkanLaj(ui::TForm* owner) : TUIP3TilkanVal(owner) {
    RGTuote = new ui::TRadioGroup(
        PanelForm, "Tuoterivien valinta",
        {"Varastotuotteet", "Varastotuotteet yht.", "Kaikki tuoterivit", "Kaikki tuoterivit yht."});
    RGTuote->SetItemIndex(0);
    RGLajittelu = new ui::TRadioGroup(
        PanelForm, "Lajittelu",
        {"Tuotenumeron mukaan", "Tuotenimen mukaan", "Toimituspäivän mukaan", "Myyntilistan mukaan"}, 2);
    RGLajittelu->SetItemIndex(0);
    PanelForm->layout()->addWidget(RGTuote);
    PanelForm->layout()->addWidget(RGLajittelu);
}

TUIP3TilkanTuoLaj::TUIP3TilkanTuoLaj(ui::TForm* owner) : TUIP3TilkanVal(owner) {
    RGTuote = new ui::TRadioGroup(PanelForm, "Tuoterivien valinta", {"Eriteltynä", "Yhteenlaskettuna"});
    RGTuote->SetItemIndex(0);
    RGLajittelu = new ui::TRadioGroup(PanelForm, "Lajittelu",
                                      {"Asiakkaan mukaan", "Toimituspäivän mukaan", "Myyntilistan mukaan"});
    RGLajittelu->SetItemIndex(0);
    PanelForm->layout()->addWidget(RGTuote);
    PanelForm->layout()->addWidget(RGLajittelu);
}
