// One sheet of cells in memory, addressed (column, row) from 0: column 0 is sheet
// column A and row 0 the sheet's first row. A cell holds a text; a cell read from a
// numeric workbook cell also keeps its number at full precision, and its text is the
// number in the shortest general form with a decimal comma.
//
// Errors of this layer are ESheetError with a Finnish text that can be shown as it is.
// Texts are UTF-8. Not thread-safe; one sheet per user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"

namespace sheet {

class ESheetError : public vcl::Exception {
  public:
    using vcl::Exception::Exception;
};

struct Cell {
    std::string Text;
    // Set for a cell that was a number in the workbook (or written as one).
    std::optional<double> Number;
};

class Sheet {
  public:
    int32_t RowCount() const { return rowCount_; }
    int32_t ColCount() const { return colCount_; }
    // Grows the sheet to at least this many rows and columns.
    void SetSize(int32_t columns, int32_t rows);
    // Sets the size exactly; cells beyond it are dropped.
    void Resize(int32_t columns, int32_t rows);
    void AddRow() { SetSize(colCount_, rowCount_ + 1); }
    void AddColumn() { SetSize(colCount_ + 1, rowCount_); }

    // Cells held in the row: up to its last used column.
    int32_t RowWidth(int32_t row) const;
    // An empty text outside the sheet.
    const std::string& Text(int32_t column, int32_t row) const;
    // The cell; an empty cell outside the sheet.
    const Cell& At(int32_t column, int32_t row) const;
    // Grows the sheet to hold the cell.
    void SetText(int32_t column, int32_t row, std::string text);
    void SetNumber(int32_t column, int32_t row, double value, std::string text);
    void Clear();

  private:
    Cell& Slot(int32_t column, int32_t row);
    // Rows hold only as many cells as their last used column needs.
    std::vector<std::vector<Cell>> rows_;
    int32_t rowCount_ = 0;
    int32_t colCount_ = 0;
};

// The shortest text that reads back as the same double, with "," for the decimal
// point: 2, 0,5, 1,25, 1E+20 as "1E+20".
std::string GeneralNumberText(double value);
// "%.<decimals>f" with the decimal point turned into ",".
std::string FixedNumberText(double value, int decimals);
// A number written with a decimal comma (an optional sign, digits, "," and an
// exponent); "." is no decimal separator here. Never depends on the process locale.
std::optional<double> ParseDecimalComma(const std::string& text);

}  // namespace sheet
