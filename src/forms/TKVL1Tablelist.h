// A list directly over a dataset (table or query) that the concrete window sets; the
// concrete window reads the editor's record, writes it back and deletes. See
// TKVL2Tablelist.h. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "forms/TKVL2Tablelist.h"

class TKVL1Tablelist : public TableWindow<TKVL2Listform> {
  public:
    explicit TKVL1Tablelist(ui::TForm* owner);
    ~TKVL1Tablelist() override;

    // Set by the concrete window; not owned.
    ui::TDBGrid* Grid = nullptr;
    vcl::TDataSet* Dataset = nullptr;

    void UpdateMenus(bool empty) override;
    // The text of the delete question.
    virtual void DeleteText(std::string& text) = 0;
    // Deletes the current record: 0 when it was deleted.
    virtual int DeleteRecord() = 0;
    virtual void SetErrorShown(uint8_t flag) = 0;
    virtual uint8_t ErrorShown() = 0;
    void MenuMPoistaClick(QObject* sender) override;
    void WithBusyCursor(const std::function<void()>& operation);

  protected:
    TKVL3Table* ListTable() override { return nullptr; }
    ui::TDBGrid* ListGrid() override { return Grid; }
    vcl::TDataSet* DataSet() override { return Dataset; }
    bool TableErrorShown() override { return ErrorShown() != 0; }
    void ClearTableError() override { SetErrorShown(0); }
};
