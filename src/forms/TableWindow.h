// The part of the list/edit window protocol that the table lists of both layers share,
// on top of either list base (TKVL3Listform or TKVL4Listform):
//
//   Insert / F9 / Enter / double-click  AddOrModify: one edit window at a time. A
//                                       record editor is shown modally and freed when
//                                       it closes; an order-style window stays open
//                                       until it reports the child-closed message 200.
//   save request (from the editor)      StoreEditForm; 0 = saved, and in add mode the
//                                       editor gets a fresh record.
//   next / prior record (from editor)   release the row, move, lock and load the next
//                                       one; 0 = the editor stays (also at either end).
//   lookup mode                         Space or the accept command posts the lookup-
//                                       accepted message with the lookup id to the
//                                       owner; Enter opens nothing. Print is disabled.
//
// While an edit window shows a record the list's table sits in edit state on it (the
// row is locked for other workstations); CloseEditForm releases it. Messages that
// arrive for an edit window that is no longer open are answered with a failure and
// change nothing. The layers add how the table is reached (business object or facade),
// the menus' rules and the delete. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "forms/ListCommands.h"
#include "forms/ListWindowBase.h"

class TKVL3Table;
namespace ui {
class TDBGrid;
}

template <class Base>
class TableWindow : public Base {
  public:
    template <class... Args>
    explicit TableWindow(Args&&... args) : Base(std::forward<Args>(args)...) {
        BuildCommands();
    }
    ~TableWindow() override;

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

    int32_t LastDeleteResult = 1;
    uint8_t OrderWindowShown = 1;

    ui::TForm* EditForm() const { return editForm_.get(); }

    int RefreshOnActivate() override;
    void NextRecord() override;
    void PriorRecord() override;
    virtual void AddOrModify(uint8_t addFlag);
    virtual int StoreEditForm() = 0;
    virtual int LoadEditForm() = 0;
    virtual void EnableEditing(bool flag);
    virtual void UpdateMenus(bool empty) = 0;
    virtual void PrintTitle(std::string& text) { text.clear(); }
    virtual void AdjustLookupMode(uint8_t flag) { (void)flag; }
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
    // UpdateMenus by whether the list is empty.
    virtual void RefreshMenus();

    // Prints or previews what the grid shows, titled by the caption and PrintTitle.
    void MenuTTulostaClick(QObject* sender) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MenuMLisaaClick(QObject* sender);
    void MenuMMuutaClick(QObject* sender);
    virtual void MenuMPoistaClick(QObject* sender) = 0;
    void MenuHyvaksyClick(QObject* sender);

  protected:
    bool HoldsEditWindow() const override { return editForm_ != nullptr; }
    // The table frame behind the list; null while none is bound.
    virtual TKVL3Table* ListTable() = 0;
    // The grid the print commands print; null while none is set.
    virtual ui::TDBGrid* ListGrid() = 0;
    // The dataset the list shows: the table frame's, unless a layer reaches it otherwise.
    virtual vcl::TDataSet* DataSet();
    // The table frame's flag that an engine error was shown, and its clearing on refresh.
    virtual bool TableErrorShown();
    virtual void ClearTableError();
    // Releases the row an edit window held.
    virtual void CancelRecord();
    // Readies a record editor before it is filled (the layer-4 lists give it the rights level).
    virtual void PrepareEditor(ui::TForm& editor) { (void)editor; }
    // Frees an open edit window without touching the table (a closing list).
    void DropEditForm() { editForm_.reset(); }

  private:
    void BuildCommands();
    void Step(ui::TMessage& message, bool forward);
    void ChildClosed(ui::TMessage& message);
    void ReleaseRecordQuietly();

    std::unique_ptr<ui::TForm> editForm_;
};
