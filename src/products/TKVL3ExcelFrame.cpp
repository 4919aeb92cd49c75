/*
 * Reads grid cells as numbers, preferring a stored number to any parsing of text.
 */
#include "products/TKVL3ExcelFrame.h"

#include <string>

TKVL3ExcelFrame::TKVL3ExcelFrame(ui::TForm* owner) : owner_(owner) {}

double TKVL3ExcelFrame::CellText(int32_t column, int32_t row) const {
    const sheet::Cell& cell = ExcelGrid.Data().At(column, row);
    if (cell.Number) return *cell.Number;
    // Trimmed of control characters and blanks at both ends, then every blank removed.
    size_t first = 0, last = cell.Text.size();
    while (first < last && static_cast<unsigned char>(cell.Text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(cell.Text[last - 1]) <= ' ') --last;
    // For example, " 1 234,5 " becomes "1234,5" and gives 1234.5; a tab between digits stays, as
    // only blanks are dropped here.
    std::string text;
    text.reserve(last - first);
    for (size_t i = first; i < last; ++i)
        if (cell.Text[i] != ' ') text.push_back(cell.Text[i]);
    return sheet::ParseDecimalComma(text).value_or(0);
}
