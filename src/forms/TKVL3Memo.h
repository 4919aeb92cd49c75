// The base of the free-text windows of a customer and a supplier: a tool bar and the
// menu "&Tiedosto" (save, preview, print, close), a panel for the owner's heading
// fields and the text itself. The window keeps its place under its window id, which
// the concrete window sets in its InitWindowState before calling this one.
//
// Closing asks "Muutokset taltioimatta, taltioidaanko ?" when the text (or what
// IsChangedExtra reports) is unsaved: Cancel keeps the window, Yes saves and closes
// only when SaveMemo succeeded, No closes without saving. A closed window posts
// 32868 with its window id to its owner, which frees it.
#pragma once

#include <cstdint>

#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TForm.h"

namespace ui {
class TFormState;
}

class TKVL3Memo : public ui::TForm {
  public:
    explicit TKVL3Memo(ui::TForm* owner);

    int32_t WindowId() const { return windowId_; }

    ui::TMainMenu MenuForm;
    ui::TMenuItem* MenuTiedosto;
    ui::TMenuItem* MenuTTaltioi;
    ui::TMenuItem* MenuTEsikat;
    ui::TMenuItem* MenuTTulosta;
    ui::TMenuItem* MenuTSulje;
    ui::TToolBar* ToolBarB1;
    ui::TToolButton* TBSulje;
    ui::TToolButton* TBTulosta;
    ui::TToolButton* TBTaltioi;
    ui::TPanel* PanelMemo;
    ui::TMemo* EditMemo;
    ui::TEntryController ControllerForm;
    ui::TFormState* StateForm = nullptr;

  protected:
    // Sets the window-state store up on the window id; a subclass sets the id first.
    virtual void InitWindowState();
    // Stores the text; 0 on success.
    virtual int SaveMemo() = 0;
    // Unsaved changes beyond the text's own modified flag; 0 when none.
    virtual int IsChangedExtra() { return 0; }

    void MenuTTaltioiClick() { SaveMemo(); }
    void MenuTSuljeClick() { Close(); }

    int32_t windowId_ = 0;

  private:
    void FormCloseQuery(bool& canClose);
};
