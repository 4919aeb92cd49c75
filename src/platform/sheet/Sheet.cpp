/*
 * Stores cells in rows of uneven length and converts numbers to and from text with a decimal
 * comma. Writes go through Slot, which grows the sheet and the row, while reads go through At,
 * which answers with an empty cell wherever nothing is stored. The size of rows_ equals rowCount_
 * after each change, and At relies on that when it indexes.
 */
#include "platform/sheet/Sheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace sheet {

void Sheet::SetSize(int32_t columns, int32_t rows) {
    if (rows > rowCount_) {
        rowCount_ = rows;
        rows_.resize(static_cast<size_t>(rows));
    }
    // The column count is a width for the whole sheet; no cells are made for it.
    if (columns > colCount_) colCount_ = columns;
}

void Sheet::Resize(int32_t columns, int32_t rows) {
    rowCount_ = std::max(0, rows);
    colCount_ = std::max(0, columns);
    rows_.resize(static_cast<size_t>(rowCount_));
    for (auto& cells : rows_)
        if (cells.size() > static_cast<size_t>(colCount_)) cells.resize(static_cast<size_t>(colCount_));
}

const Cell& Sheet::At(int32_t column, int32_t row) const {
    // Static, so the returned reference outlives the call.
    static const Cell empty;
    if (row < 0 || column < 0 || row >= rowCount_) return empty;
    const auto& cells = rows_[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= cells.size()) return empty;
    return cells[static_cast<size_t>(column)];
}

int32_t Sheet::RowWidth(int32_t row) const {
    if (row < 0 || row >= rowCount_) return 0;
    return static_cast<int32_t>(rows_[static_cast<size_t>(row)].size());
}

const std::string& Sheet::Text(int32_t column, int32_t row) const {
    return At(column, row).Text;
}

Cell& Sheet::Slot(int32_t column, int32_t row) {
    if (row < 0 || column < 0) throw ESheetError("Solun osoite ei ole taulukossa");
    // Writing column 4, row 2 of an empty sheet gives 3 rows and 5 columns; row 2 holds five
    // cells, rows 0 and 1 none. The returned reference lasts until the sheet next grows.
    SetSize(column + 1, row + 1);
    auto& cells = rows_[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= cells.size()) cells.resize(static_cast<size_t>(column) + 1);
    return cells[static_cast<size_t>(column)];
}

void Sheet::SetText(int32_t column, int32_t row, std::string text) {
    Cell& cell = Slot(column, row);
    cell.Text = std::move(text);
    // A number left from an earlier SetNumber would no longer match the text.
    cell.Number.reset();
}

void Sheet::SetNumber(int32_t column, int32_t row, double value, std::string text) {
    Cell& cell = Slot(column, row);
    cell.Text = std::move(text);
    cell.Number = value;
}

void Sheet::Clear() {
    rows_.clear();
    rowCount_ = colCount_ = 0;
}

std::string GeneralNumberText(double value) {
    if (!std::isfinite(value)) return "";
    // Also catches negative zero, which would otherwise come out as "-0".
    if (value == 0) return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == '.') c = ',';
        if (c == 'e') c = 'E';
    }
    return text;
}

std::string FixedNumberText(double value, int decimals) {
    // Room for the 309 integer digits of the largest double plus sign, point and a few decimals;
    // snprintf cuts off anything longer.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer);
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

std::optional<double> ParseDecimalComma(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::string plain;
    plain.reserve(text.size());
    // from_chars takes no leading plus, so "+2,5" is parsed as "2.5".
    size_t start = text[0] == '+' ? 1 : 0;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') return std::nullopt;
        plain.push_back(c == ',' ? '.' : c);
    }
    if (plain.empty() || plain[0] == '+') return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // The whole text must be used: "1,2,3" stops at the second separator and gives nothing.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) return std::nullopt;
    // from_chars also accepts words such as "inf" and "nan".
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace sheet
