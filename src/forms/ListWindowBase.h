// What every list window of the QDB generation shares (the layer-3 and layer-4 list
// bases stand on it): the control bar with its three tool bars, the navigator, the file
// and search menus, the window-state store and the lookup fields, with the handlers
// that need nothing of the table behind the list.
//
// The window id is set by each concrete window before the window-state set-up runs;
// the place of the window is kept under "Ikkuna" + id in the window-state file.
// Closing posts the child-closed message with the window id to the owner form, which
// frees the window. A list in lookup mode closes itself when it loses the activation,
// unless CloseOnDeactivate was cleared or an edit window of it is open.
// GUI thread only.
#pragma once

#include <QAction>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/DataControls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TFormState.h"

class ListWindowBase : public ui::TForm {
  public:
    explicit ListWindowBase(ui::TForm* owner);
    ~ListWindowBase() override;

    QWidget* ControlBar;
    ui::TToolBar* ToolBarB1;
    ui::TToolButton* TBSulje;
    QAction* SeparatorB1;
    ui::TToolButton* TBTulosta;
    QAction* SeparatorB2;
    ui::TToolButton* TBHae;
    ui::TToolBar* ToolBarB2;
    ui::TDBNavigator* DBNavigator;
    ui::TToolBar* ToolBarB3;
    ui::TToolButton* TBCustom1;
    QAction* SeparatorB4;
    ui::TToolButton* TBCustom2;
    QAction* SeparatorB5;
    ui::TToolButton* TBHyvaksy;
    QAction* SeparatorB3;
    ui::TToolButton* TBApua;
    ui::TMainMenu MenuForm;
    ui::TMenuItem* MenuTiedosto;
    ui::TMenuItem* MenuTEsikat;
    ui::TMenuItem* MenuTTulosta;
    ui::TMenuItem* MenuTN1;
    ui::TMenuItem* MenuTSulje;
    ui::TMenuItem* MenuHae;
    ui::TMenuItem* MenuHHae;
    // Two-digit years typed in the list's entries fall in 2000 to 2099.
    ui::TEntryController ControllerForm{2000};
    // Made by the window-state set-up once the window id is known; null before.
    ui::TFormState* StateForm = nullptr;

    int32_t WindowId = 0;
    int32_t LookupId = 0;
    std::string SearchText;
    uint8_t CloseOnDeactivate = 1;
    uint8_t ActivatedOnce = 0;

    // Width of ToolBarB3 by the buttons that show on it.
    virtual void ArrangeToolBars();
    virtual void SearchByNumber() {}
    virtual void SearchByText() {}
    virtual int RefreshOnActivate() = 0;
    virtual void NextRecord() = 0;
    virtual void PriorRecord() = 0;
    // The print commands; the sender's Tag chooses print or preview.
    virtual void MenuTTulostaClick(QObject* sender) { (void)sender; }

    void SetListEmpty(bool flag);
    void EnablePrint(bool flag);
    int ToolBarB3Width() const { return toolBarB3Width_; }
    // Moves the lookup accept button onto ToolBarB3 (lookup mode).
    void ShowAcceptButton(bool enabled);

    // Handlers.
    void FormActivate();
    void FormDeactivate();
    void FormClose();
    void FormKeyPress(std::string& ch);
    void FormMouseWheelDown(bool& handled);
    void FormMouseWheelUp(bool& handled);
    void DBNavigatorClick(ui::TNavigateBtn button);
    void MenuTSuljeClick(QObject* sender);
    void MenuHHaeClick(QObject* sender);

  protected:
    // Restores the window's place from its section and keeps it there.
    void SetUpWindowState();
    // True while the list must not close on losing the activation (an editor is open).
    virtual bool HoldsEditWindow() const { return false; }
    // True when losing the activation closes the list (a lookup list).
    virtual bool ClosesWhenDeactivated() const { return LookupId != 0; }
    void SetToolBarB3Width(int width);
    // The area under the control bar where the grid frame goes.
    QWidget* ClientArea() const { return clientArea_; }
    // Keys of the list itself (the table lists' Enter and Space).
    virtual void FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
        (void)key;
        (void)shift;
    }

  private:
    QWidget* clientArea_;
    int toolBarB3Width_ = 25;
    bool closingOnDeactivate_ = false;
};

// The type-to-search classes of a typed character: a digit, a letter (codes 65 to 127
// and the Finnish and Swedish letters), or neither.
enum class SearchKey { None, Number, Text };
SearchKey ClassifySearchKey(const std::string& ch);
