// What a data grid shows its user: the column titles, the cells of the rows as the
// grid's model hands them to the painting delegate, the footer as it is painted,
// the current row and the rows painted highlighted. Tests check windows through
// this, not through the dataset behind the grid, so a grid that shows the wrong
// field, an empty cell or a stale footer fails them.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/TDBGrid.h"
#include "platform/vcl/TDataSet.h"

namespace testsupport {

struct ShownGrid {
    std::vector<std::string> Titles;
    // Every row of the grid, each the cells of the shown columns.
    std::vector<std::vector<std::string>> Rows;
    std::vector<std::string> Footer;
    int Current = -1;              // index into Rows; -1 without a current row
    std::vector<int> Highlighted;  // indexes into Rows painted as highlighted

    // The index of the column with this title; raises when there is none.
    size_t Column(const std::string& title) const {
        const auto found = std::find(Titles.begin(), Titles.end(), title);
        if (found == Titles.end()) throw std::out_of_range("the grid shows no column \"" + title + "\"");
        return static_cast<size_t>(found - Titles.begin());
    }
    std::vector<std::string> Cells(const std::string& title) const {
        const size_t column = Column(title);
        std::vector<std::string> cells;
        for (const auto& row : Rows) cells.push_back(row.at(column));
        return cells;
    }
    std::string FooterOf(const std::string& title) const { return Footer.at(Column(title)); }
    // A row's cells joined by "|".
    std::string RowText(size_t row) const {
        std::string text;
        for (const std::string& cell : Rows.at(row)) text += cell + "|";
        return text;
    }
    std::vector<std::string> RowTexts() const {
        std::vector<std::string> texts;
        for (size_t i = 0; i < Rows.size(); ++i) texts.push_back(RowText(i));
        return texts;
    }
};

// Reads the grid as it is shown: the rows as a user reads them, moving the cursor down
// from the first row (the grid shows the rows about the current record), each row as
// its cells are painted, and back to the record that was current. A grid paints the
// cursor's row highlighted, or with rows marked, the marked rows: each row's painted
// background says which.
inline ShownGrid ReadShownGrid(ui::TDBGrid& grid) {
    ShownGrid shown;
    QAbstractItemModel& model = *grid.model();
    std::vector<int> columns;
    for (int c = 0; c < model.columnCount(); ++c) {
        if (grid.isColumnHidden(c)) continue;
        columns.push_back(c);
        shown.Titles.push_back(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        shown.Footer.push_back(grid.ShowFooter() ? grid.FooterText(c) : std::string());
    }
    vcl::TDataSet* data = grid.DataSet();
    if (data == nullptr || !data->Active() || columns.empty()) return shown;
    QApplication::processEvents();
    const QColor highlight = grid.palette().color(QPalette::Highlight);
    const bool marks = grid.MultiSelect() && grid.SelectedRows().Count() > 0;
    const vcl::TBookmark current = data->GetBookmark();
    int index = 0;
    for (data->First(); !data->Eof(); data->Next(), ++index) {
        QApplication::processEvents();
        const int row = grid.CurrentRow();
        std::vector<std::string> cells;
        for (int c : columns)
            cells.push_back(model.data(model.index(row, c), Qt::DisplayRole).toString().toStdString());
        shown.Rows.push_back(std::move(cells));
        if (data->GetBookmark() == current) shown.Current = index;
        const QVariant background = model.data(model.index(row, columns.front()), Qt::BackgroundRole);
        if (marks && background.isValid() && background.value<QColor>() == highlight)
            shown.Highlighted.push_back(index);
    }
    if (!current.empty()) data->GotoBookmark(current);
    QApplication::processEvents();
    if (!marks && shown.Current >= 0) {
        const QVariant background =
            model.data(model.index(grid.CurrentRow(), columns.front()), Qt::BackgroundRole);
        if (background.isValid() && background.value<QColor>() == highlight)
            shown.Highlighted.push_back(shown.Current);
    }
    return shown;
}

}  // namespace testsupport
