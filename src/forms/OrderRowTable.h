// The row table of the order and offer editors: the rows drawn as fixed-width
// text lines (a mark column and the line), read only, selected by the editor.
#pragma once

class QTableWidget;
class QWidget;

QTableWidget* CreateOrderRowTable(QWidget* parent);
