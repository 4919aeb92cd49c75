// The cells a grid paints cut: each shown cell's text measured in the grid's font, within
// the item margins on both sides and the grid line, against its column's width.
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <string>

#include "platform/ui/CellWidth.h"
#include "platform/ui/TDBGrid.h"
#include "support/ShownGrid.h"

namespace testsupport {

// One line per cut cell: the column's title, the text, the width it needs and the width it has.
inline std::string CutCells(ui::TDBGrid& grid) {
    const ShownGrid shown = ReadShownGrid(grid);
    std::string cut;
    for (size_t shownColumn = 0; shownColumn < shown.Titles.size(); ++shownColumn) {
        int column = -1;
        for (int c = 0, seen = 0; c < grid.model()->columnCount(); ++c) {
            if (grid.isColumnHidden(c)) continue;
            if (size_t(seen++) == shownColumn) {
                column = c;
                break;
            }
        }
        for (const auto& row : shown.Rows) {
            const std::string& text = row.at(shownColumn);
            if (text.empty()) continue;
            const int needed = ui::CellWidth(grid, QString::fromStdString(text));
            if (needed > grid.columnWidth(column))
                cut += shown.Titles[shownColumn] + " \"" + text + "\" needs " + std::to_string(needed) +
                       " px, has " + std::to_string(grid.columnWidth(column)) + "\n";
        }
    }
    return cut;
}

}  // namespace testsupport
