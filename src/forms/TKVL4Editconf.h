// The base of the modal settings dialogs: a page control, "&Taltioi" (F9) and
// "&Sulje" (Esc), and the rule of closing.
//
// Closing, however it is asked for: after Taltioi the entries are validated, copied
// into the settings and stored, and the dialog closes only when the store succeeded;
// an invalid entry keeps it open and stores nothing. Any other way (Sulje, Escape, the
// close box) closes at once when nothing was changed; otherwise it asks "Muutokset
// taltioimatta, taltioidaanko ?": Peruuta keeps the dialog, Kyllä saves as Taltioi
// does, Ei closes without storing.
//
// The concrete dialog fills its pages and implements the six operations; it calls
// SettingsToControls and FocusFirstField itself when it has built its fields.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TForm.h"

class TKVL4Editconf : public ui::TForm {
  public:
    // pageCaption 1 also names the first page after the caption.
    TKVL4Editconf(ui::TForm* owner, uint8_t pageCaption, const std::string& caption);

    ui::TPanel* PanelForm;
    ui::TPageControl* PageControl;
    QWidget* TabSivu1;
    ui::TButton* BtnOK;
    ui::TButton* BtnSulje;
    ui::TButton* BtnApua;
    ui::TPopupMenu PopupEdit;
    ui::TMenuItem* MenuTaltioi;
    ui::TMenuItem* MenuSulje;
    ui::TEntryController ControllerEdit;

    bool SaveRequested() const { return saveRequested_ != 0; }
    uint8_t EnterAsTabFlag() const { return enterAsTab_; }

  protected:
    virtual void SettingsToControls() = 0;
    virtual void ControlsToSettings() = 0;
    virtual bool IsChanged() = 0;
    // 1 when the entries are acceptable; the dialog says what is wrong otherwise.
    virtual int IsValid() = 0;
    // 0 when the settings were stored.
    virtual int StoreSettings() = 0;
    virtual void FocusFirstField() = 0;

    // Writes the workstation settings file: 0, or 1 after showing why it failed.
    int SaveIni();

    void BtnOKClick() { saveRequested_ = 1; }
    void MenuTaltioiClick();
    void MenuSuljeClick();

    // The last answer of IsChanged; concrete dialogs may set it themselves.
    uint8_t changed_ = 0;

  private:
    void FormCloseQuery(bool& canClose);
    bool ValidateAndStore();

    uint8_t saveRequested_ = 0;
    uint8_t enterAsTab_ = 0;
};
