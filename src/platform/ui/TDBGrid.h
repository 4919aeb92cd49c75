// The data grid: a table view over any dataset of the dataset framework, reading the
// records through the dataset's buffer ring, never through a copy.
//
// How it reads. The grid's data link asks the dataset to keep as many record buffers
// as the grid shows rows; the rows on screen are exactly those buffers. Painting a row
// makes its buffer the active one for the moment of reading its fields (as the
// framework's grids have always done). Scrolling moves the dataset: a row or a page at
// a time by MoveBy, which fetches only the records that come into view, and a jump (the
// scroll thumb, Ctrl+End) by RecNo, First or Last, which fetch one ring's worth. So a
// grid over a million rows reads the rows it shows, not the table. The current row of
// the grid is always the dataset's current record.
//
// The model's row count is the dataset's RecordCount when the dataset numbers its
// records (IsSequenced); otherwise the grid shows only the ring's records, and the
// wheel moves the current record instead of a scroll bar.
//
// Multi-select keeps bookmarks (TBookmarkList), so a selection survives edits,
// refreshes and moves; rows that no longer exist drop out when the list is read.
// DisableControls on the dataset freezes the grid until EnableControls.
//
// The footer row is drawn under the rows: its cells come from OnGetFooterText.
// GUI thread only; the dataset must outlive the grid's link to it.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QTableView>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/vcl/DB.h"

namespace ui {

class TDBGrid;

struct TColumn {
    std::string FieldName;
    std::string Title;  // empty: the field's display name
    int Width = 64;     // pixels
    // Alignment of the cells and the title; unset: the field's own.
    std::optional<vcl::TAlignment> Alignment;
    // A number or date format for the cells; empty: the field's DisplayText.
    std::string DisplayFormat;
    bool Visible = true;
};

// The selected rows of a multi-select grid, kept as bookmarks in bookmark order.
class TBookmarkList {
  public:
    explicit TBookmarkList(TDBGrid& grid) : grid_(grid) {}
    int Count();
    // The bookmarks of rows that still exist, in the dataset's order.
    const std::vector<vcl::TBookmark>& Items();
    bool Contains(const vcl::TBookmark& bookmark) const;
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool value);
    void Clear();

  private:
    friend class TDBGrid;
    int Find(const vcl::TBookmark& bookmark, bool& found) const;
    void Validate();
    TDBGrid& grid_;
    std::vector<vcl::TBookmark> items_;
};

class TDBGrid : public QTableView {
  public:
    explicit TDBGrid(QWidget* parent);
    ~TDBGrid() override;

    vcl::TDataSource* DataSource() const;
    void SetDataSource(vcl::TDataSource* source);
    vcl::TDataSet* DataSet() const;

    // Columns; with none defined the grid shows every visible field. Changes made through
    // AddColumn's reference show after LayoutChanged.
    TColumn& AddColumn(const std::string& fieldName, const std::string& title, int width,
                       std::optional<vcl::TAlignment> alignment = std::nullopt);
    int ColumnCount() const;
    const TColumn& Column(int index) const;
    void ClearColumns();
    vcl::TField* ColumnField(int index) const;
    // Re-reads the columns after their settings changed.
    void LayoutChanged();

    bool ShowIndicator() const { return !verticalHeader()->isHidden(); }
    void SetShowIndicator(bool value) { verticalHeader()->setVisible(value); }
    bool ShowFooter() const;
    void SetShowFooter(bool value);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    TBookmarkList& SelectedRows() { return selected_; }
    // Selects every row (reads the whole dataset once); the current record stays.
    void SelectAll();
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);
    int TitleHeight() const;
    void SetTitleHeight(int height);
    int FooterHeight() const;
    void SetFooterHeight(int height);
    // Rows of data the grid shows at once (its data link's buffer count).
    int VisibleRowCount() const;

    // Cell look of a row being painted (the row's record is the active one): background
    // and text colours start as the grid's; a row the grid highlights has highlight set.
    std::function<void(vcl::TField* field, QColor& background, QColor& text, bool highlight)> OnGetCellParams;
    // The footer text of a column and its alignment.
    std::function<void(int column, vcl::TField* field, std::string& text, Qt::Alignment& alignment)>
        OnGetFooterText;
    TNotifyEvent OnDblClick;
    // The grid's row-to-dataset move, as a user's click on that row (0-based row).
    void ClickRow(int row);
    int CurrentRow() const { return activeRow_; }
    // What the grid shows in a cell (0-based model row); empty outside the shown rows.
    std::string CellText(int row, int column) const;
    // What the footer shows under a column, as it paints it.
    std::string FooterText(int column, Qt::Alignment* alignment = nullptr) const;
    void RedrawFooter();

  protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void updateGeometries() override;

  private:
    class Model;
    class Link;
    class Footer;
    friend class Model;
    friend class Link;
    friend class TBookmarkList;

    void LinkActiveChanged();
    void LinkDataChanged();
    void LinkRecordChanged();
    // Reads where the ring stands and puts the view there.
    void SyncFromDataSet();
    void ScrollBarAction(int action);
    // Moves the dataset so that the shown rows start at top (0-based).
    void ScrollTo(int top);
    void UpdateBufferCount();
    int RowTotal() const;
    void ApplyColumnWidths();
    void ApplyColumnWidth(int column);
    int TitleWidth(const QString& title) const;
    QVariant CellData(int row, int column, int role) const;
    void FillCell(int row, int column, QModelRoleDataSpan roles) const;
    QVariant HeaderData(int section, Qt::Orientation orientation, int role) const;
    std::string FieldText(vcl::TField* field, const TColumn& column) const;

    std::unique_ptr<Model> model_;
    std::unique_ptr<Link> link_;
    Footer* footer_ = nullptr;
    void BuildDefaultColumns();
    std::deque<TColumn> columns_;    // a deque: AddColumn's reference stays valid
    std::vector<TColumn> defaults_;  // one per visible field while no columns are defined
    TBookmarkList selected_{*this};
    bool multiSelect_ = false;
    bool syncing_ = false;
    int windowTop_ = 0;
    int activeRow_ = -1;
    // Changes of the link's activity seen, and whether the grid is being destroyed.
    int activeChanges_ = 0;
    bool destroying_ = false;
    // Each column's field while a paint runs; empty otherwise.
    std::vector<vcl::TField*> paintFields_;
};

}  // namespace ui
