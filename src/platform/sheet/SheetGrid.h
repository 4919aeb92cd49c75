// The hidden string grid that the imports and exports use as a sheet in memory: cells
// addressed (column, row) from 0 as texts, a grid of 5 x 5 cells when made, numbers
// written with two decimals and a decimal comma, rows and columns added at the end,
// a sheet of a workbook loaded in place of everything (column 0 = A, row 0 = the
// sheet's first row, the row count covering every used row), and the whole grid
// saved as a workbook sheet or as delimited text (see SheetWriter.h; the delimiter is
// a comma unless set).
//
// A write outside the grid is an ESheetError, as are the load's and saves' failures.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetReader.h"

namespace sheet {

class SheetGrid {
  public:
    static constexpr int32_t kStartSize = 5;

    SheetGrid() { cells_.Resize(kStartSize, kStartSize); }

    int32_t RowCount() const { return cells_.RowCount(); }
    int32_t ColCount() const { return cells_.ColCount(); }
    void SetRowCount(int32_t rows) { cells_.Resize(cells_.ColCount(), rows); }
    void SetColCount(int32_t columns) { cells_.Resize(columns, cells_.RowCount()); }
    void AddRow() { cells_.AddRow(); }
    void AddColumn() { cells_.AddColumn(); }

    const std::string& Cells(int32_t column, int32_t row) const { return cells_.Text(column, row); }
    void SetCells(int32_t column, int32_t row, const std::string& text);
    // Written as text with FloatDecimals decimals; the cell keeps that number too.
    void SetFloats(int32_t column, int32_t row, double value);
    const Sheet& Data() const { return cells_; }

    void LoadFromXLSSheet(const std::string& path, const std::string& sheetName,
                          const ReadLimits& limits = {});
    void SaveToXLSSheet(const std::string& path, const std::string& sheetName) const;
    void SaveToCSV(const std::string& path) const;

    int FloatDecimals = 2;
    char Delimiter = ',';

  private:
    void CheckInside(int32_t column, int32_t row) const;
    Sheet cells_;
};

}  // namespace sheet
