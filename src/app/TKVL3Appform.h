// The base of the main window: the File menu's closing items, the status bar,
// 130 numbered child slots for the windows the menus open, and the start-up
// that runs the steps its subclasses give.
//
// Start-up runs in the creation step (CreateForm), when the whole chain is
// built: ReadSettings, PrepareBde, the login decision, LoadVatCodes. A failed
// step leaves the window made; its first activation closes it without the
// closing question. A window in a slot tells its closing by posting
// kMsgChildClosed with its slot number, and this window frees it once the
// window has really closed: a message that arrives after the slot was
// emptied and given to a new window (or after the closed window was shown
// again) leaves the open window alone. A window that frees itself leaves its
// slot empty. GUI thread only.
#pragma once

#include <QPointer>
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

    // The slot must lie in 0 to kChildSlots - 1 (std::out_of_range otherwise).
    ui::TForm* ChildAt(int slot) const;
    // A different window already in the slot is freed first.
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
    void FreeIfClosed(int slot, ui::TForm* window);

    std::array<QPointer<ui::TForm>, kChildSlots> children_{};
    bool inActivate_ = false;
};
