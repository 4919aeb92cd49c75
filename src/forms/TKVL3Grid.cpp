/*
 * Shows a dataset in a grid and, in multi-select mode, lets the user mark rows. The base frame
 * ties the grid to its own data source and reports double-clicks to the form; the derived frame
 * changes the marks and reads the marked rows as record objects. The marking methods act on the
 * dataset's current row and do nothing until EnableMultiSelect has run.
 */
#include "forms/TKVL3Grid.h"

#include <QFontMetrics>
#include <QVBoxLayout>
#include <algorithm>

#include "data/CKVL3Dao.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/ui/TForm.h"
#include "platform/ui/WindowMessages.h"

GridFrameBase::GridFrameBase(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DBGrid = new ui::TDBGrid(this);
    layout->addWidget(DBGrid);
    DBGrid->SetDataSource(&source_);
    DBGrid->SetTitleHeight(24);
    DBGrid->SetDefaultRowHeight(17);
    DBGrid->SetShowIndicator(true);
    DBGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DBGrid->OnDblClick = [this](QObject*) { DBGridDblClick(); };
}

GridFrameBase::~GridFrameBase() {
    // The grid is a Qt child and is deleted only after the member source_ is gone, so it must let
    // go of the source first.
    DBGrid->SetDataSource(nullptr);
}

void GridFrameBase::AddColumn(const std::string& fieldName, uint8_t textColumn, int width,
                              const std::string& title) {
    // The widths were set for another font: a title is never cut.
    const int titleWidth = DBGrid->fontMetrics().horizontalAdvance(QString::fromStdString(title)) + 8;
    // A width of 40 with a title measuring 50 gives 58, the 8 added pixels included.
    DBGrid->AddColumn(fieldName, title, std::max(width, titleWidth),
                      textColumn == 1 ? vcl::TAlignment::taLeftJustify : vcl::TAlignment::taRightJustify);
    DBGrid->LayoutChanged();
}

void GridFrameBase::DBGridDblClick() {
    ui::PostMessage(ui::FormOf(this), ui::kMsgGridDoubleClick, 0, 0);
}

void GridFrameBase::DBGridGetCellParams(QColor& background) {
    if (MultiSelect == 1 && DBGrid->SelectedRows().CurrentRowSelected()) background = kSelectedRowColour;
}

TKVL3Grid::TKVL3Grid(QWidget* parent) : GridFrameBase(parent) {}

TKVL3Grid::~TKVL3Grid() = default;

void TKVL3Grid::EnableMultiSelect() {
    MultiSelect = 1;
    DBGrid->SetMultiSelect(true);
    if (!selection_) selection_ = std::make_unique<CKVL3Oblist>();
}

void TKVL3Grid::ToggleRow() {
    if (MultiSelect != 1) return;
    auto& rows = DBGrid->SelectedRows();
    rows.SetCurrentRowSelected(!rows.CurrentRowSelected());
}

bool TKVL3Grid::IsRowSelected() {
    return MultiSelect == 1 && DBGrid->SelectedRows().CurrentRowSelected();
}

void TKVL3Grid::SelectRowIfNot() {
    // IsRowSelected is also false when multi-select is off, so the mode has to be tested here as
    // well.
    if (MultiSelect == 1 && !IsRowSelected()) DBGrid->SelectedRows().SetCurrentRowSelected(true);
}

void TKVL3Grid::UnselectRow() {
    if (IsRowSelected()) DBGrid->SelectedRows().SetCurrentRowSelected(false);
}

void TKVL3Grid::SelectAll() {
    if (MultiSelect == 1) DBGrid->SelectAll();
}

void TKVL3Grid::UnselectAll() {
    if (MultiSelect == 1) DBGrid->SelectedRows().Clear();
}

CKVL3Oblist* TKVL3Grid::CollectSelected(CKVL3Dao& dao) {
    if (!selection_) selection_ = std::make_unique<CKVL3Oblist>();
    // The list is reused, so a caller must be done with the previous result before calling again.
    selection_->Clear();
    TKVL3Table* table = dao.Table();
    vcl::TDataSet& data = *table->KVLTable;
    // The marks are copied, so moving through the dataset cannot disturb the loop.
    const std::vector<vcl::TBookmark> marks = DBGrid->SelectedRows().Items();
    if (marks.empty()) return selection_.get();
    const vcl::TBookmark current = data.GetBookmark();
    data.DisableControls();
    try {
        for (const vcl::TBookmark& mark : marks) {
            data.GotoBookmark(mark);
            // Ownership of the new record passes to the list.
            selection_->Add(table->ReadNew().release());
        }
    } catch (...) {
        // A failed read must still restore the row and pair DisableControls, or the grid would
        // stay frozen.
        if (!current.empty()) data.GotoBookmark(current);
        data.EnableControls();
        throw;
    }
    if (!current.empty()) data.GotoBookmark(current);
    data.EnableControls();
    return selection_.get();
}
