/*
 * Asks how an offer is to be printed. Ask runs the dialog modally and hands back a choice and a
 * destination; the offer button ends it, while the OK button only toggles the destination and its
 * own caption.
 */
#include "offers/TUIP3TulvalTarjous.h"

#include <QVBoxLayout>

#include "offers/CUIQ3Tarjoustulo.h"

namespace {

constexpr int kTulvalTarjousWidth = 186;
constexpr int kTulvalTarjousHeight = 99;
constexpr int kTulvalTarjousButtonWidth = 145;
constexpr int kTulvalTarjousButtonHeight = 25;
constexpr const char* kTulvalTarjousPreview = "Esikatselu";
constexpr const char* kTulvalTarjousPrinter = "Tulostimelle";

}  // namespace

TUIP3TulvalTarjous::TUIP3TulvalTarjous(ui::TForm* owner, bool allowPreview) : TKVL3OK(owner) {
    SetCaption("Valitse tulostus");
    setFixedSize(kTulvalTarjousWidth, kTulvalTarjousHeight);
    auto* column = new QVBoxLayout(PanelForm);
    column->setContentsMargins(20 - 9, 8, 0, 0);
    BtnTarjous = new ui::TButton(PanelForm, "   &1 - Tarjous         ", ui::mrOk);
    BtnTarjous->setObjectName("BtnTarjous");
    BtnTarjous->setFixedSize(kTulvalTarjousButtonWidth, kTulvalTarjousButtonHeight);
    BtnTarjous->setStyleSheet("text-align: left; padding-left: 6px;");
    BtnTarjous->OnClick = [this](QObject*) { BtnTarjousClick(); };
    column->addWidget(BtnTarjous);
    column->addStretch();
    ButtonOk->SetCaption(kTulvalTarjousPreview);
    // With mrNone a click leaves the dialog open, so the destination can be flipped repeatedly
    // before the offer button is pressed.
    ButtonOk->ModalResult = ui::mrNone;
    ButtonOk->OnClick = [this](QObject*) { ButtonOkClick(); };
    ButtonOk->setEnabled(allowPreview);
}

void TUIP3TulvalTarjous::ButtonOkClick() {
    if (Destination != kTarjousToPrinter) {
        ButtonOk->SetCaption(kTulvalTarjousPreview);
        Destination = kTarjousToPrinter;
    } else {
        ButtonOk->SetCaption(kTulvalTarjousPrinter);
        Destination = kTarjousToPreview;
    }
}

void TUIP3TulvalTarjous::FormKeyPress(std::string& key) {
    if (key == "1") {
        // Clearing the key marks it as used; other keys go on to the base form.
        key.clear();
        BtnTarjous->Click();
        return;
    }
    TKVL3OK::FormKeyPress(key);
}

// On cancel choice is 0 and destination keeps the caller's value. The final test also rejects an
// OK that came without a choice.
bool TUIP3TulvalTarjous::Ask(ui::TForm* owner, bool electronic, int32_t& choice, int32_t& destination) {
    choice = 0;
    TUIP3TulvalTarjous dialog(owner, !electronic);
    if (dialog.ShowModal() != ui::mrOk) return false;
    choice = dialog.Choice;
    destination = electronic ? kTarjousToFile : dialog.Destination;
    return choice != 0;
}
