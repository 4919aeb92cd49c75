/*
 * Builds a text window whose menu and tool bar share the same save and close handlers. The
 * concrete window supplies SaveMemo, whose result decides whether a close that saves may go on.
 * Closing runs the question first and then posts the window id to the owner.
 */
#include "forms/TKVL3Memo.h"

#include <QLayout>

#include "common/Ckvl3virhe.h"
#include "forms/FormWindowState.h"

TKVL3Memo::TKVL3Memo(ui::TForm* owner) : ui::TForm(owner), MenuForm(this) {
    ControllerForm.Epoch = 2000;
    MenuTiedosto = MenuForm.Add("&Tiedosto");
    MenuTTaltioi = MenuTiedosto->Add("T&altioi", QKeySequence(Qt::CTRL | Qt::Key_S));
    MenuTTaltioi->SetImageIndex(7);
    MenuTiedosto->AddSeparator();
    MenuTEsikat = MenuTiedosto->Add("&Esikatselu");
    MenuTEsikat->Tag = 2;
    MenuTTulosta = MenuTiedosto->Add("&Tulosta", QKeySequence(Qt::CTRL | Qt::Key_P));
    MenuTTulosta->Tag = 1;
    MenuTiedosto->AddSeparator();
    MenuTSulje = MenuTiedosto->Add("&Sulje ikkuna", QKeySequence(Qt::CTRL | Qt::Key_F4));
    MenuTSulje->SetImageIndex(0);
    MenuTTaltioi->OnClick = [this](QObject*) { MenuTTaltioiClick(); };
    MenuTSulje->OnClick = [this](QObject*) { MenuTSuljeClick(); };

    ToolBarB1 = new ui::TToolBar(this);
    TBSulje = ToolBarB1->AddButton(0, "Sulje");
    ToolBarB1->AddSeparator();
    TBTulosta = ToolBarB1->AddButton(1, "Tulosta");
    ToolBarB1->AddSeparator();
    TBTaltioi = ToolBarB1->AddButton(7, "Taltioi");
    TBSulje->OnClick = [this](QObject*) { MenuTSuljeClick(); };
    TBTaltioi->OnClick = [this](QObject*) { MenuTTaltioiClick(); };
    layout()->addWidget(ToolBarB1);

    PanelMemo = new ui::TPanel(this, ui::TBevelCut::bvNone, ui::TBevelCut::bvRaised);
    layout()->addWidget(PanelMemo);
    EditMemo = new ui::TMemo(this);
    layout()->addWidget(EditMemo);
    resize(520, 400);

    // Run at creation and not in the constructor, where the virtual call would not reach the
    // concrete window that sets the id.
    OnCreate = [this](ui::TForm*) { InitWindowState(); };
    OnCloseQuery = [this](ui::TForm*, bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](ui::TForm*, ui::TCloseAction&) {
        // The id is read when the window closes, so the value set after construction is the one
        // sent.
        ui::PostMessage(Owner(), ui::kMsgChildClosed, windowId_, 0);
    };
}

void TKVL3Memo::InitWindowState() {
    StateForm = KeepWindowState(*this, windowId_);
}

void TKVL3Memo::FormCloseQuery(bool& canClose) {
    if (!EditMemo->Modified() && IsChangedExtra() == 0) return;
    switch (ShowWarningYesNoCancel(1, "")) {
        case IDYES:
            // SaveMemo returns 0 on success; any other result keeps the window open with its text.
            canClose = SaveMemo() == 0;
            break;
        case IDNO:
            break;
        // Any answer other than Yes or No counts as Cancel.
        default:
            canClose = false;
    }
}
