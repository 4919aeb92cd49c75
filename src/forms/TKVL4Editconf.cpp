#include "forms/TKVL4Editconf.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

#include "common/Ckvl3setup.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"

namespace {

// Where a dialog opens against its owner, and its margins from the screen's edges.
constexpr int kOwnerOffsetLeft = 10;
constexpr int kOwnerOffsetTop = 101;
constexpr int kScreenBottomMargin = 25;
constexpr int kScreenRightMargin = 1;

}  // namespace

TKVL4Editconf::TKVL4Editconf(ui::TForm* owner, uint8_t pageCaption, const std::string& caption)
    : ui::TForm(owner), PopupEdit(this) {
    SetCaption(caption);
    Position = ui::TPosition::poDesigned;
    KeyPreview = true;
    ControllerEdit.Epoch = 1950;
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);

    auto* layout = new QVBoxLayout(this);
    PanelForm = new ui::TPanel(this, ui::TBevelCut::bvLowered, ui::TBevelCut::bvLowered);
    auto* panelLayout = new QVBoxLayout(PanelForm);
    PageControl = new ui::TPageControl(PanelForm);
    TabSivu1 = PageControl->AddPage(pageCaption == 1 ? caption : "Sivu");
    panelLayout->addWidget(PageControl);
    layout->addWidget(PanelForm, 1);
    auto* buttons = new QHBoxLayout;
    BtnOK = new ui::TButton(this, "&Taltioi", ui::mrOk);
    BtnSulje = new ui::TButton(this, "&Sulje", ui::mrCancel);
    BtnApua = new ui::TButton(this, "&Apua");
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnSulje);
    buttons->addStretch();
    buttons->addWidget(BtnApua);
    layout->addLayout(buttons);
    BtnOK->OnClick = [this](QObject*) { BtnOKClick(); };
    BtnSulje->OnClick = [this](QObject*) { MenuSuljeClick(); };

    MenuTaltioi = PopupEdit.Add("&Taltioi", QKeySequence(Qt::Key_F9));
    PopupEdit.AddSeparator();
    MenuSulje = PopupEdit.Add("&Sulje ikkuna", QKeySequence(Qt::Key_Escape));
    MenuTaltioi->OnClick = [this](QObject*) { MenuTaltioiClick(); };
    MenuSulje->OnClick = [this](QObject*) { MenuSuljeClick(); };
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupEdit.Popup(mapToGlobal(at).x(), mapToGlobal(at).y()); });

    OnCloseQuery = [this](ui::TForm*, bool& canClose) { FormCloseQuery(canClose); };
    PageControl->SetActivePage(TabSivu1);
    enterAsTab_ = ::EnterAsTab ? 1 : 0;
    EnterAsTab = enterAsTab_ == 1;
    // Taltioi stays the default button: with Enter as Tab it takes Enter in the last field.
    BtnOK->SetDefault(true);

    resize(480, 360);
    if (owner != nullptr)
        PlaceClamped(owner->Left() + kOwnerOffsetLeft, owner->Top() + kOwnerOffsetTop, kScreenBottomMargin,
                     kScreenRightMargin);
}

void TKVL4Editconf::MenuTaltioiClick() {
    saveRequested_ = 1;
    SetModalResult(ui::mrOk);
}

void TKVL4Editconf::MenuSuljeClick() {
    saveRequested_ = 0;
    SetModalResult(ui::mrCancel);
}

bool TKVL4Editconf::ValidateAndStore() {
    if (IsValid() != 1) return false;
    ControlsToSettings();
    return StoreSettings() == 0;
}

void TKVL4Editconf::FormCloseQuery(bool& canClose) {
    if (saveRequested_ != 0) {
        canClose = ValidateAndStore();
    } else {
        changed_ = IsChanged() ? 1 : 0;
        if (changed_ != 0) {
            switch (ShowWarningYesNoCancel(1, "")) {
                case IDYES:
                    canClose = ValidateAndStore();
                    break;
                case IDNO:
                    break;
                default:
                    canClose = false;
            }
        }
    }
    saveRequested_ = 0;
}

int TKVL4Editconf::SaveIni() {
    try {
        WriteIniSettings();
        return 0;
    } catch (const std::exception& e) {
        // The dialog stays open; without this the user would not know why.
        ShowError(0, e.what());
        return 1;
    } catch (...) {
        return 1;
    }
}
