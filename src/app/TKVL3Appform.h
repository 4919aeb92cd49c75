// The base of the main window: the File menu's closing items, the status bar,
// 130 numbered child slots for the windows the menus open, and the start-up
// that runs the steps its subclasses give.
//
// Start-up runs in the creation step (CreateForm), when the whole chain is
// built: ReadSettings, PrepareBde, the login decision, LoadVatCodes. A failed
// step leaves the window made; its first activation closes it without the
// closing question. A window in a slot tells its closing by posting
// kMsgChildClosed with its slot number, and this window frees it.
// GUI thread only.
#pragma once

#include <array>

#include "platform/ui/Menus.h"
#include "platform/ui/TForm.h"

namespace ui {
class TFormState;
}

inline constexpr int kChildSlots = 130;

class TKVL3Appform : public ui::TForm {
  public:
    explicit TKVL3Appform(ui::TForm* owner = nullptr);
    ~TKVL3Appform() override;

    ui::TForm* ChildAt(int slot) const;
    void SetChildAt(int slot, ui::TForm* window);
    void CloseAllChildren();

    // The form's activation and close query; public so tests drive them.
    void FormActivate();
    void FormCloseQuery(bool& canClose);
    void MenuTSuljeClick();
    void MenuTLopetaClick();

    bool AskOnClose = true;
    bool LoginDone = true;
    bool StartupOk = true;

    ui::TMainMenu MainMenu;
    ui::TMenuItem* MenuTiedosto;
    ui::TMenuItem* MenuTSulje;
    ui::TMenuItem* MenuTN1;
    ui::TMenuItem* MenuTLopeta;
    QWidget* ClientArea;
    ui::TStatusBar* StatusBar;
    // Owned by the form.
    ui::TFormState* OhjelmaPaikka;

  protected:
    virtual int Login() = 0;
    virtual int ReadSettings() = 0;
    virtual int PrepareBde() = 0;
    virtual int LoadVatCodes() = 0;
    // After the start-up steps, whatever their result.
    virtual void StartupFinished() {}
    // When logins are off: the session's user gets every right.
    virtual void StartWithoutLogin();

  private:
    void RunStartup();
    void ChildClosed(ui::TMessage& message);

    std::array<ui::TForm*, kChildSlots> children_{};
    bool inActivate_ = false;
};
