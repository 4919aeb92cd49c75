#include "products/TKVL3ExcelFrame.h"

#include <string>

TKVL3ExcelFrame::TKVL3ExcelFrame(ui::TForm* owner) : owner_(owner) {}

double TKVL3ExcelFrame::CellText(int32_t column, int32_t row) const {
    const sheet::Cell& cell = ExcelGrid.Data().At(column, row);
    if (cell.Number) return *cell.Number;
    std::string text;
    text.reserve(cell.Text.size());
    for (const char c : cell.Text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') text.push_back(c);
    return sheet::ParseDecimalComma(text).value_or(0);
}
