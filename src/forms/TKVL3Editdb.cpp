/*
 * Runs a record editor that never stores anything itself: save, next and previous are sent as
 * messages to the owner form, and the numeric answer decides whether the editor closes. Buttons
 * and menu items share the same handlers. AskOnClose links saving and closing: it holds the
 * owner's save answer, where 0 means saved, and otherwise stays nonzero so that FormCloseQuery
 * asks about changed fields. A concrete editor supplies the field work through the pure virtual
 * methods.
 */
#include "forms/TKVL3Editdb.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/DA3QuorvObj.h"
#include "forms/OwnerMessages.h"
#include "platform/ui/WindowMessages.h"

namespace {

// Message codes of the editor's boxes.
constexpr int kRequiredFieldsError = 5;
constexpr int kUnsavedChangesWarning = 1;
// Where an editor appears below its owner's top, and the margins that keep it on screen.
constexpr int kBelowOwnerTop = 101;
constexpr int kBottomMargin = 25;
constexpr int kRightMargin = 1;

}  // namespace

// The handlers set here run only on later events, so they reach the concrete editor's overrides;
// the constructor itself must call none of the pure virtual methods.
TKVL3Editdb::TKVL3Editdb(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag)
    : ui::TForm(owner), PopupForm(this), AddFlag(addFlag), RecordObject(object) {
    KeyPreview = true;
    Position = ui::TPosition::poDefaultPosOnly;
    resize(460, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    PageForm = new ui::TPageControl(this);
    TabSivu1 = PageForm->AddPage("Sivu");
    BtnPopup = new ui::TButton(TabSivu1, "");
    BtnPopup->SetHint("Näytä valikko");
    BtnPopup->setVisible(false);
    layout->addWidget(PageForm, 1);
    buttonRow_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(buttonRow_);
    buttons->setContentsMargins(0, 0, 0, 0);
    BtnTalt = new ui::TButton(buttonRow_, "Taltioi");
    BtnPer = new ui::TButton(buttonRow_, "Peruuta");
    BtnSeur = new ui::TButton(buttonRow_, "Seur. F3");
    BtnEdel = new ui::TButton(buttonRow_, "Edel. F4");
    BtnApua = new ui::TButton(buttonRow_, "Apua");
    for (ui::TButton* b : {BtnTalt, BtnPer, BtnSeur, BtnEdel, BtnApua}) buttons->addWidget(b);
    layout->addWidget(buttonRow_);

    MenuEsc = PopupForm.Add("&Peruuta", QKeySequence(Qt::Key_Escape));
    MenuPopupN1 = PopupForm.AddSeparator();
    MenuF3 = PopupForm.Add("&Seuraava", QKeySequence(Qt::Key_F3));
    MenuF4 = PopupForm.Add("&Edellinen", QKeySequence(Qt::Key_F4));
    MenuPopupN2 = PopupForm.AddSeparator();
    MenuF9 = PopupForm.Add("&Taltioi", QKeySequence(Qt::Key_F9));

    BtnTalt->OnClick = [this](QObject* sender) { BtnTaltClick(sender); };
    MenuF9->OnClick = [this](QObject* sender) { BtnTaltClick(sender); };
    BtnPer->OnClick = [this](QObject* sender) { BtnPerClick(sender); };
    MenuEsc->OnClick = [this](QObject* sender) { BtnPerClick(sender); };
    BtnSeur->OnClick = [this](QObject* sender) { BtnSeurClick(sender); };
    MenuF3->OnClick = [this](QObject* sender) { BtnSeurClick(sender); };
    BtnEdel->OnClick = [this](QObject* sender) { BtnEdelClick(sender); };
    MenuF4->OnClick = [this](QObject* sender) { BtnEdelClick(sender); };
    BtnPopup->OnClick = [this](QObject* sender) { BtnPopupClick(sender); };
    OnCloseQuery = [this](ui::TForm*, bool& canClose) { FormCloseQuery(canClose); };
    HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { OnChildClosed(m); });
    HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) { OnLookupAccepted(m); });

    // Set-up.
    if (AddFlag == 1) {
        // A new record has no neighbours to step to, so both buttons and both menu items go,
        // together with the separator above them.
        BtnSeur->setEnabled(false);
        BtnEdel->setEnabled(false);
        BtnPer->SetCaption("Sulje Esc");
        MenuEsc->SetCaption("S&ulje");
        for (ui::TMenuItem* item : {MenuF3, MenuF4}) {
            item->SetEnabled(false);
            item->SetVisible(false);
        }
        MenuPopupN1->SetVisible(false);
    }
    PageForm->SetActivePage(TabSivu1);
    // The global setting is copied once; a later change does not reach an editor that already
    // exists.
    EnterAsTabFlag = ::EnterAsTab ? 1 : 0;
    this->EnterAsTab = EnterAsTabFlag == 1;
    // Taltioi stays the default button: with Enter as Tab it takes Enter in the last field.
    BtnTalt->SetDefault(true);
    AskOnClose = 1;
    PlaceBesideOwner();
}

TKVL3Editdb::~TKVL3Editdb() = default;

void TKVL3Editdb::PlaceBesideOwner() {
    if (Owner() == nullptr) return;
    // An owner at left 200, top 50 and 800 wide gives left 600 and top 151 before the margins are
    // applied.
    PlaceClamped(Owner()->Left() + Owner()->Width() / 2, Owner()->Top() + kBelowOwnerTop, kBottomMargin,
                 kRightMargin);
}

void TKVL3Editdb::FitFormToControls(const QWidget& a, const QWidget& b, int extraWidth, int extraHeight) {
    FitToControls(a, b, extraWidth, extraHeight);
    PlaceBesideOwner();
}

void TKVL3Editdb::ClearIf(uint8_t flag) {
    if (flag != 1) return;
    // Without a record object the controls are still refilled below.
    if (RecordObject != nullptr) RecordObject->Clear();
    ObjectToControls();
}

int TKVL3Editdb::PrepareNew() {
    try {
        // Filling the controls comes before ClearModified, so a fresh record does not count as
        // changed by its own loading.
        ClearIf(1);
        ClearModified();
        UpdateCaption();
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

// A null sender means that FormCloseQuery is saving: the window is already closing, so Close is
// not called again, and the owner's answer stays in AskOnClose for the caller to read.
void TKVL3Editdb::BtnTaltClick(QObject* sender) {
    if (IsValid() != 1) {
        // AskOnClose is left as it was, so a save begun by the close question counts as failed and
        // the window stays open.
        ShowError(kRequiredFieldsError, "");
        return;
    }
    AskOnClose = static_cast<int32_t>(AskOwner(Owner(), ui::kMsgSaveRequest));
    if (AskOnClose == 0 && AddFlag == 0) {
        // AskOnClose is 0 here, so the close question lets the window go without asking.
        if (sender != nullptr) Close();
        return;
    }
    // After a refused save, or any save in add mode, the editor stays open and must ask again
    // about later changes.
    if (sender != nullptr) AskOnClose = 1;
}

void TKVL3Editdb::BtnPerClick(QObject*) {
    Close();
}

void TKVL3Editdb::FormCloseQuery(bool& canClose) {
    canClose = true;
    if (AskOnClose == 0 || !IsModified()) return;
    switch (ShowWarningYesNoCancel(kUnsavedChangesWarning, "")) {
        case IDCANCEL:
            canClose = false;
            break;
        case IDYES:
            BtnTaltClick(nullptr);
            canClose = AskOnClose == 0;
            // The flag is set again because Step also calls this method, and the editor may stay
            // open afterwards.
            AskOnClose = 1;
            break;
        default:
            break;
    }
}

// Moves to another record in three stages: the fields must be valid, unsaved changes are settled
// through the close question, and only then is the owner asked. A nonzero answer closes the
// editor; Cancel, a failed save or the answer 0 leaves it open with the focus in the first field.
void TKVL3Editdb::Step(unsigned message) {
    if (IsValid() != 1) {
        ShowError(kRequiredFieldsError, "");
        return;
    }
    bool mayLeave = true;
    FormCloseQuery(mayLeave);
    if (mayLeave && AskOwner(Owner(), message) != 0) {
        Close();
        return;
    }
    FocusFirstField();
}

void TKVL3Editdb::BtnSeurClick(QObject*) {
    Step(ui::kMsgNextRecord);
}

void TKVL3Editdb::BtnEdelClick(QObject*) {
    Step(ui::kMsgPriorRecord);
}

void TKVL3Editdb::BtnPopupClick(QObject*) {
    const QPoint at = mapToGlobal(QPoint(BtnPopup->x(), TabSivu1->y() + BtnPopup->height()));
    PopupForm.Popup(at.x(), at.y());
}
