// The width a grid column needs to show a text whole, as the grid's item delegate draws it:
// the text in the grid's font within the item margins on both sides and the grid line.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <initializer_list>

namespace ui {

inline int CellWidth(const QWidget& grid, const QString& widest) {
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return grid.fontMetrics().horizontalAdvance(widest) + 2 * margin + 1;
}

// The designed width, or wider where one of the texts the column shows needs more.
inline int CellWidthAtLeast(const QWidget& grid, int designed, std::initializer_list<QString> texts) {
    int width = designed;
    for (const QString& text : texts) width = std::max(width, CellWidth(grid, text));
    return width;
}

}  // namespace ui
