// The non-modal order-style window of the QDB generation: a page for the concrete
// window's fields and the save and close buttons, both of which close it (the concrete
// window saves in its own close handling). With its notify flag set it tells its owner
// list synchronously with the child-closed message and WParam 200 when it closes; the
// list then frees it. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TForm.h"

// The child-closed WParam of an order-style window.
inline constexpr intptr_t kOrderWindowClosed = 200;

// The form both generations' order-style windows share: a page for the concrete
// window's fields, the save and close buttons (both close the window) and the popup
// menu with F9 and Escape; Enter moves on when Enter-as-Tab is set.
class OrderWindowForm : public ui::TForm {
  public:
    OrderWindowForm(ui::TForm* owner, const std::string& caption);
    ~OrderWindowForm() override;

    ui::TPanel* PanelForm;
    ui::TPageControl* PageControl;
    QWidget* TabSivu1;
    ui::TButton* BtnOK;
    ui::TButton* BtnSulje;
    ui::TButton* BtnApua;
    ui::TPopupMenu PopupEdit;
    ui::TMenuItem* MenuTaltioi;
    ui::TMenuItem* N1;
    ui::TMenuItem* MenuSulje;
    // Two-digit years of the window's date fields fall in 1950 to 2049.
    ui::TEntryController ControllerEdit{1950};

    uint8_t EnterAsTabFlag = 0;
    // Cleared at construction, for the concrete window's use.
    uint8_t Flag2 = 0;
    std::string CaptionText;

    void BtnOKClick(QObject* sender);
    void BtnSuljeClick(QObject* sender);
};

class TKVL3Tilaus : public OrderWindowForm {
  public:
    TKVL3Tilaus(ui::TForm* owner, uint8_t notifyOwner, int32_t value, const std::string& caption);
    ~TKVL3Tilaus() override;

    // Set by the owner list before it shows the window.
    uint8_t AddFlag = 0;
    int32_t Value;
    uint8_t NotifyOwner;

    // Fills the window before it is shown; 0: show it.
    virtual int PrepareWindow() = 0;

    void FormClose();
};
