// A layer-3 list with a table behind it, reached through a business object and its
// data access object (the list/edit window protocol is TableWindow's). Ctrl+Delete asks
// and then runs the business object's Delete; a delete that fails says so and leaves
// the list as it was. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "forms/TKVL3Listform.h"
#include "forms/TableWindow.h"

class CKVL3Business;
class TKVL3Grid;
class TKVL3Table;

extern template class TableWindow<TKVL3Listform>;

class TKVL3Tablelist : public TableWindow<TKVL3Listform> {
  public:
    explicit TKVL3Tablelist(ui::TForm* owner);
    ~TKVL3Tablelist() override;

    // Set by the concrete window; not owned.
    TKVL3Grid* Grid = nullptr;
    uint8_t ColumnsAdded = 0;

    // The business object, made by CreateBusiness on first use.
    CKVL3Business* Business();
    TKVL3Table* Table();

    // Binds the DAO to the session's database and opens the table; any failure becomes
    // a vcl::Exception with an empty text.
    virtual void OpenList();
    virtual void SetIndex(const std::string& indexName);
    int StoreEditForm() override;
    int LoadEditForm() override;
    virtual void Delete();
    void UpdateMenus(bool empty) override;
    virtual std::unique_ptr<CKVL3Business> CreateBusiness() = 0;

    void WithBusyCursor(const std::function<void()>& operation);
    void AddGridColumn(const std::string& fieldName, uint8_t textColumn, int width, const std::string& title);
    void MenuMPoistaClick(QObject* sender) override;

  protected:
    TKVL3Table* ListTable() override { return Table(); }
    // Frees the business object now: a window whose business works on a table of
    // its own members calls this first in its destructor, before those members go.
    void ReleaseBusiness();
    ui::TDBGrid* ListGrid() override;

  private:
    std::unique_ptr<CKVL3Business> business_;
};
