#include "forms/TKVL3Tilaus.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/Ckvl4struc.h"
#include "platform/ui/WindowMessages.h"

OrderWindowForm::OrderWindowForm(ui::TForm* owner, const std::string& caption)
    : ui::TForm(owner), PopupEdit(this), CaptionText(caption) {
    KeyPreview = true;
    resize(640, 440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PanelForm = new ui::TPanel(this, ui::TBevelCut::bvLowered, ui::TBevelCut::bvLowered);
    auto* panel = new QVBoxLayout(PanelForm);
    PageControl = new ui::TPageControl(PanelForm);
    TabSivu1 = PageControl->AddPage("Sivu");
    panel->addWidget(PageControl, 1);
    auto* row = new QHBoxLayout();
    BtnOK = new ui::TButton(PanelForm, "Taltioi", ui::mrOk);
    BtnSulje = new ui::TButton(PanelForm, "Sulje", ui::mrCancel);
    BtnApua = new ui::TButton(PanelForm, "Apua");
    row->addStretch(1);
    for (ui::TButton* b : {BtnOK, BtnSulje, BtnApua}) row->addWidget(b);
    panel->addLayout(row);
    layout->addWidget(PanelForm);
    MenuTaltioi = PopupEdit.Add("&Taltioi", QKeySequence(Qt::Key_F9));
    N1 = PopupEdit.AddSeparator();
    MenuSulje = PopupEdit.Add("&Sulje ikkuna", QKeySequence(Qt::Key_Escape));

    // The buttons close the window through their modal results; the menu items close it here.
    MenuTaltioi->OnClick = [this](QObject* sender) { BtnOKClick(sender); };
    MenuSulje->OnClick = [this](QObject* sender) { BtnSuljeClick(sender); };

    SetCaption(caption);
    PageControl->SetActivePage(TabSivu1);
    EnterAsTabFlag = ::EnterAsTab ? 1 : 0;
    EnterAsTab = EnterAsTabFlag == 1;
    // Taltioi stays the default button: with Enter as Tab it takes Enter in the last field.
    BtnOK->SetDefault(true);
}

OrderWindowForm::~OrderWindowForm() = default;

void OrderWindowForm::BtnOKClick(QObject*) {
    Close();
}

void OrderWindowForm::BtnSuljeClick(QObject*) {
    Close();
}

TKVL3Tilaus::TKVL3Tilaus(ui::TForm* owner, uint8_t notifyOwner, int32_t value, const std::string& caption)
    : OrderWindowForm(owner, caption), Value(value), NotifyOwner(notifyOwner) {
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    OnClose = [this](ui::TForm*, ui::TCloseAction&) { FormClose(); };
}

TKVL3Tilaus::~TKVL3Tilaus() = default;

void TKVL3Tilaus::FormClose() {
    if (NotifyOwner == 1) ui::SendMessage(Owner(), ui::kMsgChildClosed, kOrderWindowClosed, 0);
}
