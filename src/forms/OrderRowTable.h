// The row table of the order and offer editors: the rows drawn as fixed-width
// text lines (a mark column and the line), read only, selected by the editor.
#pragma once

class QTableWidget;
class QWidget;

QTableWidget* CreateOrderRowTable(QWidget* parent);

// The line column wide enough for the longest line it holds (the heading's included), so that
// the last columns of a long product number or name do not fall off its end.
void FitOrderRowLines(QTableWidget& table);
