// A layer-3 list with a table behind it, reached through a business object and its
// data access object, and the list side of the list/edit window protocol:
//
//   Insert / F9 / Enter / double-click  AddOrModify: one edit window at a time. A
//                                       record editor is shown modally and freed when
//                                       it closes; an order-style window stays open
//                                       until it reports the child-closed message 200.
//   save request (from the editor)      StoreEditForm; 0 = saved.
//   next / prior record (from editor)   release the row, move, lock and load the next
//                                       one; 0 = the editor stays (also at either end).
//   Ctrl+Delete                         asks, then the business object's Delete. A
//                                       failed delete says so and leaves the list.
//   lookup mode                         Space or the accept command posts the lookup-
//                                       accepted message with the lookup id to the
//                                       owner; Enter opens nothing.
//
// While an edit window shows a record, the table sits in edit state on it (the row is
// locked for other workstations); CloseEditForm cancels that. Messages that arrive for
// an edit window that is no longer open are answered with a failure and change nothing.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/ListCommands.h"
#include "forms/TKVL3Listform.h"

class CKVL3Business;
class TKVL3Grid;
class TKVL3Table;

class TKVL3Tablelist : public TKVL3Listform {
  public:
    explicit TKVL3Tablelist(ui::TForm* owner);
    ~TKVL3Tablelist() override;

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

    // Set by the concrete window; not owned.
    TKVL3Grid* Grid = nullptr;
    int32_t LastDeleteResult = 1;
    uint8_t ColumnsAdded = 0;
    uint8_t OrderWindowShown = 1;

    // The business object, made by CreateBusiness on first use.
    CKVL3Business* Business();
    TKVL3Table* Table();
    ui::TForm* EditForm() const { return editForm_.get(); }

    void InitWindowState() override;
    int RefreshOnActivate() override;
    void NextRecord() override;
    void PriorRecord() override;
    // Binds the DAO to the session's database and opens the table; any failure becomes
    // a vcl::Exception with an empty text.
    virtual void OpenList();
    virtual void SetIndex(const std::string& indexName);
    virtual void RefreshMenus();
    virtual int StoreEditForm();
    virtual int LoadEditForm();
    virtual void Delete();
    virtual void AddOrModify(uint8_t addFlag);
    virtual void EnableEditing(bool flag);
    virtual void UpdateMenus(bool empty);
    virtual void PrintTitle(std::string& text) { text.clear(); }
    virtual void AdjustLookupMode(uint8_t flag) { (void)flag; }
    virtual std::unique_ptr<CKVL3Business> CreateBusiness() = 0;
    virtual std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) = 0;
    virtual void DefineGridColumns() = 0;
    virtual void OnSaveRequest(ui::TMessage& message);
    virtual void OnChildClosed(ui::TMessage& message) { (void)message; }
    virtual void OnRecordChanged(ui::TMessage& message) { (void)message; }
    virtual void OnRecalculate(ui::TMessage& message) { (void)message; }
    virtual void OnNextRequest(ui::TMessage& message);
    virtual void OnPriorRequest(ui::TMessage& message);
    virtual void OnLookupAccepted(ui::TMessage& message) { (void)message; }

    void SetLookupMode(int32_t lookupId);
    void CloseEditForm();
    void WithBusyCursor(const std::function<void()>& operation);
    void AddGridColumn(const std::string& fieldName, uint8_t textColumn, int width, const std::string& title);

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
    vcl::TDataSet* DataSet();
    void Step(ui::TMessage& message, bool forward);
    void ChildClosed(ui::TMessage& message);

    std::unique_ptr<ui::TForm> editForm_;
    std::unique_ptr<CKVL3Business> business_;
};
