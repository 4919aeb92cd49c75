#include "forms/TKVL3Slider.h"

#include <QVBoxLayout>

TKVL3Slider::TKVL3Slider(ui::TForm* owner) : TKVL3OK(owner) {
    auto* layout = new QVBoxLayout(PanelForm);
    OvcMeter1 = new ui::TProgressMeter(PanelForm);
    layout->addWidget(OvcMeter1);
    ButtonOk->hide();
    ButtonOk->SetDefault(false);
    ButtonPer->ModalResult = ui::mrNone;
    ButtonPer->OnClick = [this](QObject*) { ButtonPerClick(); };
    resize(320, 110);
}

void TKVL3Slider::ButtonPerClick() {
    cancel_ = 1;
}

void TKVL3Slider::FormKeyPress(std::string& key) {
    // Closing the window under a running job would hide it while the job ran on.
    if (key == "\x1b") {
        key.clear();
        ButtonPerClick();
    }
}
