// The oldest window generation: windows that work directly on a legacy table placed on
// the window.
//   TKVLFormdb   the window: one tool bar, the file, edit, search and accept menus, the
//                window's place kept under "Ikkuna" + window id, type-to-search (digits
//                and the letters of codes 65 to 127 only), Enter opens, F8 prints, Space
//                accepts in lookup mode. Closing posts the child-closed message with the
//                window id to the owner unless the window is embedded in another one;
//                an embedded window does not close by its close command either.
// Made with ui::CreateForm: the creation step (FormCreate) runs once the concrete window
// is whole. GUI thread only.
#pragma once

#include <QAction>
#include <cstdint>
#include <string>

#include "platform/ui/DataControls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TFormState.h"
#include "platform/vcl/TDataSource.h"

class TKVLFormdb : public ui::TForm {
  public:
    // nameWord names one record in the window's messages ("Tieto").
    TKVLFormdb(ui::TForm* owner, int32_t windowId, std::string nameWord);
    ~TKVLFormdb() override;

    ui::TToolBar* ToolBarForm;
    ui::TToolButton* TBSulje;
    QAction* Separator1;
    ui::TToolButton* TBLisaa;
    ui::TToolButton* TBMuuta;
    QAction* Separator2;
    ui::TToolButton* TBHae;
    QAction* Separator3;
    ui::TToolButton* TBTulosta;
    QAction* Separator4;
    ui::TDBNavigator* NavigatorForm;
    QAction* Separator5;
    ui::TToolButton* TBHyvaksy;
    ui::TToolButton* TBCustom1;
    ui::TToolButton* TBCustom2;
    ui::TToolButton* TBCustom3;
    QAction* Separator6;
    ui::TToolButton* TBApua;
    ui::TMainMenu MenuForm;
    ui::TMenuItem* MenuTiedosto;
    ui::TMenuItem* MenuTEsikatselu;
    ui::TMenuItem* MenuTTulosta;
    ui::TMenuItem* MenuTN1;
    ui::TMenuItem* MenuTSulje;
    ui::TMenuItem* MenuMuokkaa;
    ui::TMenuItem* MenuMLisaa;
    ui::TMenuItem* MenuMMuuta;
    ui::TMenuItem* MenuMN1;
    ui::TMenuItem* MenuMPoista;
    ui::TMenuItem* MenuHae;
    ui::TMenuItem* MenuHHae;
    ui::TMenuItem* MenuHyvaksy;
    // Two-digit years typed in the window fall in 2000 to 2099.
    ui::TEntryController ControllerForm{2000};
    vcl::TDataSource DtsrcForm;
    ui::TFormState* StateForm = nullptr;

    int32_t WindowId;
    std::string SearchChar;
    uint8_t Embedded = 0;
    std::string NameWord;
    int32_t LookupId = 0;

    virtual void AddOrModify(uint8_t addFlag) { (void)addFlag; }
    virtual void SearchByNumber() {}
    virtual void SearchByText() {}
    virtual void PrintList() {}

    // Lookup mode shows the accept commands and hides the print commands; off keeps the id.
    virtual void SetLookupMode(bool on, int32_t lookupId);

    // Handlers.
    virtual void FormCreate();
    void FormClose();
    virtual void FormKeyDown(int& key, Qt::KeyboardModifiers shift);
    void FormKeyPress(std::string& ch);
    void FormDeactivate();
    void MenuTSuljeClick(QObject* sender);
    void MenuMLisaaClick(QObject* sender);
    void MenuMMuutaClick(QObject* sender);
    void MenuHHaeClick(QObject* sender);
    void MenuHyvaksyClick(QObject* sender);
    virtual void MenuMPoistaClick(QObject* sender) { (void)sender; }
    virtual void MenuTTulostaClick(QObject* sender) { (void)sender; }

  protected:
    // The area under the tool bar where the window's grid or fields go.
    QWidget* ClientArea() const { return clientArea_; }
    // True while the window must not close on losing the activation (an editor is open).
    virtual bool HoldsEditWindow() { return false; }

  private:
    QWidget* clientArea_;
    bool closingOnDeactivate_ = false;
};
