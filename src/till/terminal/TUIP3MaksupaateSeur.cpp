/*
 * Shows the payment traffic in a memo the user cannot edit and ties closing to cancelling: the
 * button sends the cancel through the frame and grants one close, which the next close query uses
 * up.
 */
#include "till/terminal/TUIP3MaksupaateSeur.h"

#include <QVBoxLayout>

#include "till/terminal/CardNumberMask.h"
#include "till/terminal/TKVL3MaksupaateFrame.h"

TUIP3MaksupaateSeur::TUIP3MaksupaateSeur(ui::TForm* owner, TKVL3MaksupaateFrame& frame)
    : TKVL3OK(owner), frame_(frame) {
    SetCaption("Maksupääte seuranta");
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* layout = new QVBoxLayout(PanelForm);
    ViewMemo = new ui::TMemo(PanelForm);
    ViewMemo->setEnabled(false);
    layout->addWidget(ViewMemo);
    ButtonOk->hide();
    // With mrNone the button has no modal result of its own to end the dialog with; the click
    // handler does the work.
    ButtonPer->ModalResult = ui::mrNone;
    ButtonPer->OnClick = [this](QObject*) { ButtonPerClick(); };
    OnCloseQuery = [this](ui::TForm*, bool& canClose) { FormCloseQuery(canClose); };
    SetBounds(0, 0, 420, 320);
}

void TUIP3MaksupaateSeur::AddLine(const std::string& line) {
    ViewMemo->appendPlainText(ui::ToQ(till::MaskCardNumbersIn(line)));
}

void TUIP3MaksupaateSeur::ClearLines() {
    ViewMemo->SetText("");
}

std::vector<std::string> TUIP3MaksupaateSeur::Lines() const {
    // Blank lines are dropped at the end only, so a cleared memo gives an empty list.
    std::vector<std::string> lines = ViewMemo->Lines();
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

void TUIP3MaksupaateSeur::ButtonPerClick() {
    frame_.SendCancel();
    closeAllowed_ = true;
}

void TUIP3MaksupaateSeur::FormCloseQuery(bool& canClose) {
    canClose = closeAllowed_;
    closeAllowed_ = false;
}
