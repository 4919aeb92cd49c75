// A layer-4 code-table list: the list/edit window protocol of the layer-3 table lists,
// reaching its table through the layer-4 facade instead of a business object. Adding,
// modifying (or only showing) and deleting follow the signed-in user's level against
// the list's copy of the rights record; deleting is soft unless HardDelete is set.
// A lookup caller reads the accepted row with SelectedObject. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DO3Kayttooikeus.h"
#include "forms/ListCommands.h"
#include "forms/TKVL4Listform.h"

class FO4Facade;
class TKVL3Table;
class TKVL4Grid;

class TKVL4Tableform : public TKVL4Listform {
  public:
    TKVL4Tableform(ui::TForm* owner, uint8_t lookupMode);
    ~TKVL4Tableform() override;

    ui::TToolBar* ToolBarS1;
    ui::TToolButton* TBLisaa;
    QAction* SeparatorS1;
    ui::TToolButton* TBMuuta;
    ui::TMenuItem* MenuMuokkaa;
    ui::TMenuItem* MenuMLisaa;
    ui::TMenuItem* MenuMMuuta;
    ui::TMenuItem* MenuMN1;
    ui::TMenuItem* MenuMPoista;
    ui::TMenuItem* MenuHyvaksy;

    TKVL4Grid* Grid = nullptr;
    TKVL3Table* TableFrame = nullptr;
    int32_t LastDeleteResult = 1;
    uint8_t OrderWindowShown = 1;
    uint8_t HardDelete = 0;
    DO3Kayttooikeus Rights;

    // Tool-bar positioning (the layout's), then InitWindowState.
    virtual void PlaceToolButtons();
    int RefreshOnActivate() override;
    void NextRecord() override;
    void PriorRecord() override;
    // Reopen; failures become a vcl::Exception with an empty text.
    virtual void RefreshList();
    virtual void SetSortIndex(const std::string& indexName);
    virtual void AddOrModify(uint8_t addFlag);
    virtual int StoreEditForm();
    virtual int LoadEditForm();
    virtual void EnableEditing(bool flag);
    virtual void DeleteWithWarning();
    virtual void PrintTitle(std::string& text) { text.clear(); }
    virtual void AdjustLookupMode(uint8_t flag) { (void)flag; }
    virtual std::unique_ptr<FO4Facade> CreateFacade(TKVL3Table* table) = 0;
    virtual std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) = 0;
    virtual void EntityName(std::string& text) = 0;
    virtual void DefineGridColumns() = 0;
    virtual void OnSaveRequest(ui::TMessage& message);
    virtual void OnNextRequest(ui::TMessage& message);
    virtual void OnPriorRequest(ui::TMessage& message);
    virtual void OnChildClosed(ui::TMessage& message) { (void)message; }
    virtual void OnRecordChanged(ui::TMessage& message) { (void)message; }
    virtual void OnRecalculate(ui::TMessage& message) { (void)message; }
    virtual void OnLookupAccepted(ui::TMessage& message) { (void)message; }

    void UpdateMenus(bool empty);
    void SetNavigatorSource(TKVL4Grid* grid);
    void BindTable(TKVL3Table* table);
    void SetLookupMode(int32_t lookupId);
    FO4Facade* Facade();
    // The current row as a new record object; null when there is none.
    std::unique_ptr<DA3QuorvObj> SelectedObject();
    void CloseEditForm();
    ui::TForm* EditForm() const { return editForm_.get(); }

    // Prints or previews what the grid shows, titled by the caption and PrintTitle.
    void MenuTTulostaClick(QObject* sender) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MenuMLisaaClick(QObject* sender);
    void MenuMMuutaClick(QObject* sender);
    void MenuMPoistaClick(QObject* sender);
    void MenuHyvaksyClick(QObject* sender);

  protected:
    bool HoldsEditWindow() const override { return editForm_ != nullptr; }

  private:
    vcl::TDataSet* DataSet() const;
    void Step(ui::TMessage& message, bool forward);
    void ChildClosed(ui::TMessage& message);
    void Reopen();

    std::unique_ptr<ui::TForm> editForm_;
    std::unique_ptr<FO4Facade> facade_;
};
