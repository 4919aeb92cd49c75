// The base of the modal OK/cancel dialogs: a panel for the dialog's own fields, the
// buttons "OK" (modal result OK) and "Peruuta" (Cancel) and a popup whose F5 item
// "&Valitse kenttään" a dialog with lookups binds.
//
// Keys: Escape closes the dialog with Cancel. Enter moves to the next field when the
// Enter-as-Tab flag is 1 (the workstation setting TABEHTO at construction); otherwise
// it presses OK.
//
// A dialog that opens a lookup list hears of it through OnLookupAccepted (the list's
// lookup id) and OnChildClosed (a window closed without a choice); both do nothing
// here.
#pragma once

#include <cstdint>

#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TForm.h"

class TKVL3OK : public ui::TForm {
  public:
    explicit TKVL3OK(ui::TForm* owner);

    // The button "OK" is the default button exactly when the flag is not 1.
    void SetEnterAsTab(uint8_t flag);
    uint8_t EnterAsTabFlag() const { return enterAsTab_; }

    ui::TPanel* PanelForm;
    ui::TButton* ButtonOk;
    ui::TButton* ButtonPer;
    ui::TEntryController ControllerOK;
    ui::TPopupMenu PopupOK;
    ui::TMenuItem* MenuF5;

  protected:
    virtual void OnLookupAccepted(ui::TMessage& message) { (void)message; }
    virtual void OnChildClosed(ui::TMessage& message) { (void)message; }
    virtual void FormKeyPress(std::string& key);

  private:
    uint8_t enterAsTab_ = 0;
};
