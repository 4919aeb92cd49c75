/*
 * Asks for one of two output modes with two wide buttons. Each button carries the OK result, and
 * its click handler sets Choice, so the caller reads Choice after an OK. The digit keys go through
 * the same buttons, which keeps keyboard and mouse on one path.
 */
#include "sales/TUIP3TulvalSa.h"

#include <QVBoxLayout>
#include <string>

namespace tuip3tulvalsa {

constexpr int kTulvalSaWidth = 186;
constexpr int kTulvalSaHeight = 123;
constexpr int kTulvalSaButtonWidth = 145;
constexpr int kTulvalSaButtonHeight = 25;

ui::TButton* AddChoiceButton(TUIP3TulvalSa& dialog, QVBoxLayout* column, const char* name,
                             const std::string& caption) {
    auto* button = new ui::TButton(dialog.PanelForm, caption, ui::mrOk);
    button->setObjectName(name);
    button->setFixedSize(kTulvalSaButtonWidth, kTulvalSaButtonHeight);
    // The caption sits at the left of the wide button.
    button->setStyleSheet("text-align: left; padding-left: 6px;");
    // The column ends in a stretch that must already be there: count() - 1 is the place just
    // before it, 0 for the first button and 1 for the second, so the buttons stay at the top in
    // call order.
    column->insertWidget(column->count() - 1, button);
    return button;
}

}  // namespace tuip3tulvalsa

TUIP3TulvalSa::TUIP3TulvalSa(ui::TForm* owner) : TKVL3OK(owner) {
    using namespace tuip3tulvalsa;
    SetCaption("Valitse tulostus");
    setFixedSize(kTulvalSaWidth, kTulvalSaHeight);
    auto* column = new QVBoxLayout(PanelForm);
    column->setContentsMargins(11, 8, 0, 0);
    // The gap is 32 - 25 = 7 pixels, which puts the tops of the buttons 32 pixels apart.
    column->setSpacing(32 - kTulvalSaButtonHeight);
    column->addStretch();
    BtnPaperi = AddChoiceButton(*this, column, "BtnPaperi", "&1 - Paperi");
    BtnSahko = AddChoiceButton(*this, column, "BtnSahko", "&2 - Sähköinen");
    BtnPaperi->OnClick = [this](QObject*) { BtnPaperiClick(); };
    BtnSahko->OnClick = [this](QObject*) { BtnSahkoClick(); };
    // Only the two choices close with OK.
    ButtonOk->ModalResult = ui::mrNone;
    ButtonOk->OnClick = nullptr;
}

void TUIP3TulvalSa::FormKeyPress(std::string& key) {
    if (key == "1" || key == "2") {
        ui::TButton* button = key == "1" ? BtnPaperi : BtnSahko;
        // The key is emptied before the click, so the digit is used up here and does not reach the
        // base handling.
        key.clear();
        button->Click();
        return;
    }
    TKVL3OK::FormKeyPress(key);
}
