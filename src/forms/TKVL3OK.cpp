/*
 * Lays out a modal dialog whose two buttons carry their modal results, so no click handlers are
 * needed for them. Escape gives the same result as the cancel button, and lookup messages go to
 * virtual methods that a concrete dialog overrides.
 */
#include "forms/TKVL3OK.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/Ckvl4struc.h"

TKVL3OK::TKVL3OK(ui::TForm* owner) : ui::TForm(owner), PopupOK(this) {
    Position = ui::TPosition::poOwnerFormCenter;
    KeyPreview = true;
    ControllerOK.Epoch = 1950;
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);

    auto* layout = new QVBoxLayout(this);
    PanelForm = new ui::TPanel(this, ui::TBevelCut::bvLowered, ui::TBevelCut::bvLowered);
    layout->addWidget(PanelForm, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonOk = new ui::TButton(this, "OK", ui::mrOk);
    ButtonPer = new ui::TButton(this, "Peruuta", ui::mrCancel);
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonPer);
    layout->addLayout(buttons);
    ButtonOk->SetDefault(true);

    MenuF5 = PopupOK.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupOK.Popup(mapToGlobal(at).x(), mapToGlobal(at).y()); });

    OnKeyPress = [this](ui::TForm*, std::string& key) { FormKeyPress(key); };
    HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) { OnLookupAccepted(m); });
    HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { OnChildClosed(m); });

    // Must follow the creation of ButtonOk, which SetEnterAsTab uses.
    SetEnterAsTab(::EnterAsTab ? 1 : 0);
}

void TKVL3OK::SetEnterAsTab(uint8_t flag) {
    enterAsTab_ = flag;
    // Only the value 1 turns the mode on; any other flag is kept for the getter but leaves Enter
    // alone.
    EnterAsTab = flag == 1;
    // OK stays the default button: with Enter as Tab it takes Enter in the last field.
    ButtonOk->SetDefault(true);
}

void TKVL3OK::FormKeyPress(std::string& key) {
    if (key == "\x1b") {
        // The key is emptied so that nothing after this handler acts on Escape again.
        key.clear();
        SetModalResult(ui::mrCancel);
    }
}
