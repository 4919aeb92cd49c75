/*
 * Asks how many times a month periodic invoicing runs.
 */
#include "sales/lists/TUIP3Kauslask.h"

#include <QVBoxLayout>

TUIP3Kauslask::TUIP3Kauslask(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Valitse laskutuskerta");
    auto* layout = new QVBoxLayout(PanelForm);
    RGKausilaskutuskerta = new ui::TRadioGroup(PanelForm, "Kausilaskutuskerta", {"1 x kk", "2 x kk"});
    layout->addWidget(RGKausilaskutuskerta);
    // The preselected first item makes Cycle return 1 unless the user picks the second, which
    // gives 2.
    RGKausilaskutuskerta->SetItemIndex(0);
}

int TUIP3Kauslask::Cycle() const {
    return RGKausilaskutuskerta->ItemIndex() + 1;
}
