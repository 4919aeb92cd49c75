/*
 * Shows one drop-down per label item and copies the chosen lines back into the caller's layout.
 * The item number ties everything together: it indexes the captions, the boxes and the layout
 * alike. The layout is held by pointer and must outlive the dialog; nothing is written to it
 * before ButtonOkClick.
 */
#include "parties/TUIP3SidostarraJarj.h"

#include <QGridLayout>
#include <string>

#include "platform/ui/Controls.h"

TUIP3SidostarraJarj::TUIP3SidostarraJarj(ui::TForm* owner, DT3SidostarraJarj* layout)
    : TKVL3OK(owner), layout_(layout) {
    SetCaption("Valitse kentät");
    // The order has to follow the item numbers of DT3SidostarraJarj, or a caption would stand
    // beside another item's box.
    static const char* const captions[DT3SidostarraJarj::ItemCount] = {
        "Titteli", "Henkilö", "Yritysnimi", "Nimen osa 2", "Nimen osa 3", "Lähiosoite", "Postiosoite", "Maa"};
    auto* grid = new QGridLayout(PanelForm);
    for (int item = 0; item < DT3SidostarraJarj::ItemCount; ++item) {
        grid->addWidget(new ui::TLabel(PanelForm, captions[item]), item, 0);
        auto* box = new QComboBox(PanelForm);
        // A typed line number matching no entry would have no index.
        box->setEditable(false);
        box->clear();
        box->addItem(QString::fromUtf8("Ei tulosteta"));
        for (int line = 1; line <= 8; ++line)
            box->addItem(QString::fromUtf8(("Tarran riville " + std::to_string(line)).c_str()));
        // The entry index is the line number itself: entry 0 is "Ei tulosteta" and entry 3 is
        // "Tarran riville 3". No entry may be put in between.
        box->setCurrentIndex(layout_->Line(item));
        grid->addWidget(box, item, 1);
        boxes_[item] = box;
    }
    CBoxTitteli = boxes_[DT3SidostarraJarj::Titteli];
    CBoxHenknimi = boxes_[DT3SidostarraJarj::Henknimi];
    CBoxNimi = boxes_[DT3SidostarraJarj::Nimi];
    CBoxNimi2 = boxes_[DT3SidostarraJarj::Nimi2];
    CBoxNimi3 = boxes_[DT3SidostarraJarj::Nimi3];
    CBoxLahiosoite = boxes_[DT3SidostarraJarj::Lahiosoite];
    CBoxPostiosoite = boxes_[DT3SidostarraJarj::Postiosoite];
    CBoxMaa = boxes_[DT3SidostarraJarj::Maa];
    ButtonOk->ModalResult = 0;
    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };
    resize(340, 300);
}

void TUIP3SidostarraJarj::ButtonOkClick() {
    // A box without a selection has index -1, which is stored as 0, not printed.
    for (int item = 0; item < DT3SidostarraJarj::ItemCount; ++item)
        layout_->SetLine(item, boxes_[item]->currentIndex() < 0 ? 0 : boxes_[item]->currentIndex());
    SetModalResult(ui::mrOk);
}
