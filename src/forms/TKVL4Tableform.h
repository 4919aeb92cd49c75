// A layer-4 code-table list: the list/edit window protocol (TableWindow) reaching its
// table through the layer-4 facade instead of a business object. Adding, modifying (or
// only showing) and deleting follow the signed-in user's level against the list's copy
// of the rights record; deleting is soft unless HardDelete is set, and a delete that
// fails says so and leaves the list as it was. A lookup caller reads the accepted row
// with SelectedObject. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DO3Kayttooikeus.h"
#include "forms/TKVL4Listform.h"
#include "forms/TableWindow.h"

class FO4Facade;
class TKVL3Table;
class TKVL4Grid;

extern template class TableWindow<TKVL4Listform>;

class TKVL4Tableform : public TableWindow<TKVL4Listform> {
  public:
    TKVL4Tableform(ui::TForm* owner, uint8_t lookupMode);
    ~TKVL4Tableform() override;

    TKVL4Grid* Grid = nullptr;
    TKVL3Table* TableFrame = nullptr;
    uint8_t HardDelete = 0;
    DO3Kayttooikeus Rights;

    // Tool-bar positioning (the layout's), then InitWindowState.
    virtual void PlaceToolButtons();
    // Reopen; failures become a vcl::Exception with an empty text.
    virtual void RefreshList();
    virtual void SetSortIndex(const std::string& indexName);
    int StoreEditForm() override;
    int LoadEditForm() override;
    virtual void DeleteWithWarning();
    virtual std::unique_ptr<FO4Facade> CreateFacade(TKVL3Table* table) = 0;
    virtual void EntityName(std::string& text) = 0;

    void UpdateMenus(bool empty) override;
    void SetNavigatorSource(TKVL4Grid* grid);
    void BindTable(TKVL3Table* table);
    FO4Facade* Facade();
    // The current row as a new record object; null when there is none.
    std::unique_ptr<DA3QuorvObj> SelectedObject();
    void MenuMPoistaClick(QObject* sender) override;

  protected:
    TKVL3Table* ListTable() override { return TableFrame; }
    ui::TDBGrid* ListGrid() override;
    // The facade's cancel releases the row.
    void CancelRecord() override;
    // A record editor gets the editor level of the session's rights record.
    void PrepareEditor(ui::TForm& editor) override;

  private:
    void Reopen();

    std::unique_ptr<FO4Facade> facade_;
};
