// The table lists of the older generation (the list/edit window protocol is
// TableWindow's):
//   TKVL2Tablelist  over an older-generation data access object (CKVL1Dao): the DAO
//                   locks and reads the current row for the editor and appends or
//                   posts it back; Ctrl+Delete asks and removes the row physically.
//   TKVL1Tablelist  directly over a dataset of the concrete window, which reads, writes
//                   and deletes itself.
// The editing commands are hidden until a concrete window that edits shows them
// (ShowEditing). A delete that fails says so and leaves the list as it was.
// GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "forms/TKVL2Listform.h"
#include "forms/TableWindow.h"

class CKVL1Dao;
class TKVL1AFRTable;
class TKVL1Database;
class TKVL2FRGrid;

extern template class TableWindow<TKVL2Listform>;

// The menus of both older-generation lists by whether the list is empty.
void UpdateOlderListMenus(TableWindow<TKVL2Listform>& list, bool empty);
// Makes the editing commands of a list that edits visible.
void ShowEditing(TableWindow<TKVL2Listform>& list);

class TKVL2Tablelist : public TableWindow<TKVL2Listform> {
  public:
    TKVL2Tablelist(ui::TForm* owner, TKVL1Database* module);
    ~TKVL2Tablelist() override;

    // Set by the concrete window; not owned.
    TKVL2FRGrid* Grid = nullptr;
    TKVL1Database* DatabaseModule;

    // The DAO, made by CreateDao on first use.
    CKVL1Dao* Dao();
    TKVL1AFRTable* Table();

    // Opens the DAO's table on the database module; any failure becomes a
    // vcl::Exception with an empty text.
    virtual void OpenList();
    int StoreEditForm() override;
    int LoadEditForm() override;
    virtual void Delete();
    void UpdateMenus(bool empty) override;
    virtual std::unique_ptr<CKVL1Dao> CreateDao() = 0;
    void MenuMPoistaClick(QObject* sender) override;

  protected:
    TKVL3Table* ListTable() override { return nullptr; }
    ui::TDBGrid* ListGrid() override;
    vcl::TDataSet* DataSet() override;
    bool TableErrorShown() override;
    void ClearTableError() override;

  private:
    std::unique_ptr<CKVL1Dao> dao_;
};
