/*
 * Builds the main window's frame, runs the start-up steps and owns the child windows in their
 * numbered slots. The constructor only hooks up handlers; RunStartup follows from OnCreate and
 * records its result in LoginDone and StartupOk, which FormActivate acts on by logging in or
 * closing. Children leave their slots through CloseAllChildren, SetChildAt or a posted message
 * that reaches ChildClosed. The slots hold QPointers, so a window deleted elsewhere reads as null.
 */
#include "app/TKVL3Appform.h"

#include <QVBoxLayout>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "data/TO4Alvkoodi.h"
#include "forms/FormWindowState.h"
#include "platform/ui/TFormState.h"

TKVL3Appform::TKVL3Appform(ui::TForm* owner) : ui::TForm(owner), MainMenu(this) {
    Position = ui::TPosition::poDefaultPosOnly;
    resize(820, 560);
    MenuTiedosto = MainMenu.Add("&Tiedosto");
    MenuTSulje = MenuTiedosto->Add("&Sulje ikkunat");
    MenuTN1 = MenuTiedosto->AddSeparator();
    MenuTLopeta = MenuTiedosto->Add("&Lopeta", QKeySequence(Qt::ALT | Qt::Key_F4));
    MenuTSulje->OnClick = [this](QObject*) { MenuTSuljeClick(); };
    MenuTLopeta->OnClick = [this](QObject*) { MenuTLopetaClick(); };

    ClientArea = new QWidget(this);
    StatusBar = new ui::TStatusBar(this);
    StatusBar->hide();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(ClientArea, 1);
    layout->addWidget(StatusBar);

    // The main window keeps its position only, in the program's window-state store.
    OhjelmaPaikka = new ui::TFormState(this, WindowStateStoreOfProgram(), false);
    OhjelmaPaikka->SetSection("Ohjelma");
    OhjelmaPaikka->Activate();

    VatRateTable.fill(VatRate{});
    HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& message) { ChildClosed(message); });
    // Start-up calls virtual steps that subclasses supply, and a call from this constructor would
    // not reach them.
    OnCreate = [this](ui::TForm*) { RunStartup(); };
    OnActivate = [this](ui::TForm*) { FormActivate(); };
    OnCloseQuery = [this](ui::TForm*, bool& canClose) { FormCloseQuery(canClose); };
}

TKVL3Appform::~TKVL3Appform() {
    // The children go first, while the session still exists.
    CloseAllChildren();
    CKVL3Istunto::Release();
}

ui::TForm* TKVL3Appform::ChildAt(int slot) const {
    // A negative slot becomes a huge size_t in the cast, so at() throws for it as well.
    return children_.at(static_cast<size_t>(slot)).data();
}

void TKVL3Appform::SetChildAt(int slot, ui::TForm* window) {
    QPointer<ui::TForm>& held = children_.at(static_cast<size_t>(slot));
    // Never lose a window by overwriting its slot.
    if (held != nullptr && held != window) delete held.data();
    held = window;
}

void TKVL3Appform::CloseAllChildren() {
    for (QPointer<ui::TForm>& child : children_) {
        delete child.data();
        child = nullptr;
    }
}

void TKVL3Appform::RunStartup() {
    // Each step returns 0 for success, and the first other value skips the steps after it.
    // StartupFinished runs all the same.
    int result = ReadSettings();
    if (result == 0) result = PrepareBde();
    if (result == 0) {
        if (UserRestrictionsOn)
            LoginDone = false;
        else
            StartWithoutLogin();
    }
    if (result == 0) result = LoadVatCodes();
    if (result != 0) {
        // Overrides a login asked for above: after a failed start the first activation goes
        // straight to closing and shows no login.
        LoginDone = true;
        StartupOk = false;
    }
    StartupFinished();
}

void TKVL3Appform::StartWithoutLogin() {
    // A right is refused only when its required level is below the user's, so level 0 passes every
    // requirement from 0 up.
    CKVL3Istunto::Current().User().Level = 0;
}

void TKVL3Appform::FormActivate() {
    // The login's own dialog activates this window again when it closes.
    if (inActivate_) return;
    inActivate_ = true;
    // Clears the flag on every way out, the early return and exceptions included; a flag left set
    // would turn all later activations into nothing.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inActivate_};
    if (!LoginDone) {
        if (Login() != 0) {
            AskOnClose = false;
            Close();
            return;
        }
        LoginDone = true;
    }
    if (!StartupOk) {
        AskOnClose = false;
        Close();
    }
}

void TKVL3Appform::FormCloseQuery(bool& canClose) {
    // Children are checked before AskOnClose, so even a close without the question is refused
    // while a slot is filled.
    for (ui::TForm* child : children_) {
        if (child != nullptr) {
            ShowError(24, "");
            canClose = false;
            return;
        }
    }
    canClose = !AskOnClose || ShowQuestion(1, "") == IDYES;
}

void TKVL3Appform::MenuTSuljeClick() {
    CloseAllChildren();
}

void TKVL3Appform::MenuTLopetaClick() {
    Close();
}

void TKVL3Appform::ChildClosed(ui::TMessage& message) {
    const auto slot = message.WParam;
    // The number comes from a message, and ChildAt would throw on one out of range.
    if (slot < 0 || slot >= kChildSlots) return;
    ui::TForm* window = ChildAt(static_cast<int>(slot));
    if (window == nullptr) return;
    if (!window->isVisible()) {
        FreeIfClosed(static_cast<int>(slot), window);
        return;
    }
    // Still showing: either a window telling its close before it has hidden
    // (it must not be freed under its own handler), or the slot's window shown
    // again after this message was posted. Look again once the close is over.
    QPointer<ui::TForm> guarded(window);
    QMetaObject::invokeMethod(
        this,
        [this, slot, guarded] {
            if (guarded != nullptr && !guarded->isVisible())
                FreeIfClosed(static_cast<int>(slot), guarded.data());
        },
        Qt::QueuedConnection);
}

void TKVL3Appform::FreeIfClosed(int slot, ui::TForm* window) {
    if (ChildAt(slot) != window) return;
    // The slot is emptied before the delete, so code run by the window's destruction no longer
    // finds it there.
    children_[static_cast<size_t>(slot)] = nullptr;
    delete window;
}
