// The grid frame of the layer-3 list windows: a data source and a data grid filling the
// frame, with the multi-select helpers. The grid reads through the dataset's record
// buffers (ui::TDBGrid), so a list over any number of rows reads about a screen of them.
// A double-click posts the grid double-click message to the form the frame lies on.
// Multi-select keeps its selection as bookmarks; CollectSelected turns it into record
// objects, owned by the frame until the next call. GUI thread only.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "data/CKVL3Oblist.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/TDataSource.h"

class CKVL3Dao;

// The background of a selected row in a multi-select grid (colour value 32768).
inline const QColor kSelectedRowColour(0, 128, 0);

class GridFrameBase : public QWidget {
  public:
    explicit GridFrameBase(QWidget* parent);
    ~GridFrameBase() override;

    vcl::TDataSource* Source() { return &source_; }
    ui::TDBGrid* DBGrid;
    uint8_t MultiSelect = 0;

    // Adds a column: a text column's title is left-justified, any other right-justified.
    void AddColumn(const std::string& fieldName, uint8_t textColumn, int width, const std::string& title);
    void DBGridDblClick();
    // Paints the current row green when it is selected in multi-select mode.
    void DBGridGetCellParams(QColor& background);

  private:
    vcl::TDataSource source_;
};

class TKVL3Grid : public GridFrameBase {
  public:
    explicit TKVL3Grid(QWidget* parent);
    ~TKVL3Grid() override;

    vcl::TDataSource& KVLSource = *Source();

    void EnableMultiSelect();
    void ToggleRow();
    bool IsRowSelected();
    void SelectRowIfNot();
    void UnselectRow();
    void SelectAll();
    void UnselectAll();
    // The record objects of the selected rows, in the dataset's order, read through the
    // DAO's table; the list belongs to the frame. The current record is kept.
    CKVL3Oblist* CollectSelected(CKVL3Dao& dao);
    CKVL3Oblist* Selection() const { return selection_.get(); }

  private:
    std::unique_ptr<CKVL3Oblist> selection_;
};
