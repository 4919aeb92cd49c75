/*
 * Puts a fixed-size grid in front of a Sheet. Cell writes pass CheckInside first, because the
 * Sheet beneath would grow instead of refusing; loading and saving are handed to the reader and
 * writer functions.
 */
#include "platform/sheet/SheetGrid.h"

#include "platform/sheet/SheetWriter.h"

namespace sheet {

void SheetGrid::CheckInside(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= ColCount() || row >= RowCount())
        throw ESheetError("Solu (" + std::to_string(column) + ", " + std::to_string(row) +
                          ") ei ole taulukossa");
}

void SheetGrid::SetCells(int32_t column, int32_t row, const std::string& text) {
    CheckInside(column, row);
    cells_.SetText(column, row, text);
}

void SheetGrid::SetFloats(int32_t column, int32_t row, double value) {
    CheckInside(column, row);
    // The cell holds what its text says, so a saved workbook has the two decimals too.
    std::string text = FixedNumberText(value, FloatDecimals);
    // With two decimals 3.14159 is stored as the text "3,14" and the number 3.14. Infinity and NaN
    // do not parse back, so they keep the value given.
    const double shown = ParseDecimalComma(text).value_or(value);
    cells_.SetNumber(column, row, shown, std::move(text));
}

void SheetGrid::LoadFromXLSSheet(const std::string& path, const std::string& sheetName,
                                 const ReadLimits& limits) {
    // ReadSheet returns a finished sheet or throws, so a failed load leaves the old cells in
    // place.
    cells_ = ReadSheet(path, sheetName, limits);
}

void SheetGrid::SaveToXLSSheet(const std::string& path, const std::string& sheetName) const {
    WriteXlsx(cells_, XlsxFileName(path), sheetName);
}

void SheetGrid::SaveToCSV(const std::string& path) const {
    WriteCsv(cells_, path, Delimiter);
}

}  // namespace sheet
