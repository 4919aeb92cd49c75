// The data grid's item delegate. A plain cell (text, alignment, background and text colours)
// is drawn as the Fusion style's item drawing (QCommonStyle's CE_ItemViewItem) draws it, pixel
// for pixel, but from a text laid out once: the style lays each cell's text out three times
// at every paint, and shaping the text is most of a grid's paint. The laid-out texts are
// kept for all grids, since a grid shows the same texts paint after paint and window after
// window. Any other cell (focused, selected, edited, wrapped, with an icon or a check box, a
// text of more than one line) and any other style is drawn by the style itself.
// GUI thread only.
#pragma once

#include <QStyledItemDelegate>

namespace ui {

class GridCellDelegate : public QStyledItemDelegate {
  public:
    explicit GridCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace ui
