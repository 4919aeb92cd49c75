// A window of the oldest generation over its own legacy table (TableForm), with the
// list side of the list/edit window protocol: the concrete list opens its editor
// (ShowEditor), and on the editor's save request the list appends when adding, writes
// the editor's fields straight into the current record (StoreEditForm) and posts it.
// A save that fails leaves no half-made record behind. Next and previous release the
// row, move and lock the next one; 0 keeps the editor (also at either end).
// Ctrl+Delete asks with the name word and deletes the row physically; a failed delete
// says so and leaves the list as it was.
//
// The table opens in the creation step, after the concrete window has set its name
// and PrepareTable has run. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVLEditdb.h"
#include "forms/TKVLFormdb.h"
#include "platform/legacydb/TTable.h"

class TKVL1Database;

class TKVLPXTable : public TKVLFormdb {
  public:
    // An empty database name leaves the table's own.
    TKVLPXTable(ui::TForm* owner, int32_t windowId, TKVL1Database* module, std::string databaseName);
    ~TKVLPXTable() override;

    std::unique_ptr<legacydb::TTable> TableForm;
    uint8_t DeletedFlag = 0;
    TKVL1Database* DatabaseModule;
    uint8_t ErrorShown = 0;

    // Sets field sizes or makes a work table before the table opens.
    virtual void PrepareTable(const std::string& databaseName) { (void)databaseName; }
    // The current record into the editor; 0 = success.
    virtual int LoadEditForm() = 0;
    // The editor's fields into the table's current record; 0 = success.
    virtual int StoreEditForm() = 0;
    virtual bool IsAdding();
    virtual void PrepareNextNew();
    virtual void AfterSave();
    virtual bool IsEditFormOpen();
    virtual void OnNextRequest(ui::TMessage& message);
    virtual void OnPriorRequest(ui::TMessage& message);
    virtual void OnChildClosed(ui::TMessage& message) { (void)message; }

    TKVLEditdb* EditForm() const { return editForm_.get(); }
    void UpdateMenus();
    void SetLookupMode(bool on, int32_t lookupId) override;
    // 0 keeps a bookmark with the controls disabled and the hourglass; 1 goes back to it
    // and frees it; 2 only enables; 3 frees it without moving.
    void WithBookmark(int mode);
    bool LocateValue(const std::string& field, const vcl::Variant& value);
    // Case-insensitive; mode 5 also on a partial key.
    bool LocateText(const std::string& fields, const std::string& text, int mode);
    // From the current record on, the first whose field contains the text (any case).
    // Without one: back to where it started, one record back, and error 10.
    bool FindNextContaining(const std::string& field, const std::string& text);

    void FormCreate() override;
    void FormActivate();
    void MenuMPoistaClick(QObject* sender) override;
    void TableFormAfterOpen();

  protected:
    // Shows a record editor modally: prepares a new record, or locks and loads the
    // current one; then releases the row and frees the editor. Nothing while one is open.
    void ShowEditor(std::unique_ptr<TKVLEditdb> editor);
    void ReopenIfIdle();
    bool HoldsEditWindow() override { return IsEditFormOpen(); }
    // The save request of the window's own editor.
    void OnSaveRequest(ui::TMessage& message);

  private:
    void Step(ui::TMessage& message, bool forward);
    void DropAppended(bool posted);

    std::string databaseName_;
    std::unique_ptr<TKVLEditdb> editForm_;
    vcl::TBookmark bookmark_;
};
