/*
 * Picks the workbook reader from a file's first bytes and supplies the checks for limits, numbers
 * and cell references. ReadSheet makes one ReadBudget per call and passes it to the chosen reader,
 * so bytes and cell slots add up over the whole read. Failures leave as ESheetError, mostly
 * through ThrowDamaged and ThrowTooLarge.
 */
#include "platform/sheet/SheetReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/sheet/SheetReaders.h"

namespace sheet {

namespace detail {

void ReadBudget::TakeBytes(int64_t bytes) {
    // Compares with what is left rather than adding first, so a huge size cannot overflow the sum.
    if (bytes < 0 || bytes > limits_.MaxUnpackedBytes - bytesTaken_) ThrowTooLarge("tiedosto");
    bytesTaken_ += bytes;
}

void ReadBudget::CheckCell(const Sheet& sheet, int32_t column, int32_t row, size_t textLength) {
    if (row < 0 || row >= limits_.MaxRows) ThrowTooLarge("rivejä");
    if (column < 0 || column >= limits_.MaxColumns) ThrowTooLarge("sarakkeita");
    if (textLength > static_cast<size_t>(limits_.MaxCellLength)) ThrowTooLarge("solun teksti");
    // Every new row and every new slot of a row counts; a row holds slots up to its
    // last used column.
    int64_t grow = std::max<int64_t>(0, static_cast<int64_t>(row) + 1 - sheet.RowCount());
    // With 2 rows in the sheet, a cell at column 3, row 4 adds 3 rows and 4 slots, 7 in all; a
    // cell already held adds 0. The cell must be written before the next check, or its growth is
    // counted again.
    grow += std::max<int64_t>(0, static_cast<int64_t>(column) + 1 - sheet.RowWidth(row));
    cellSlots_ += grow;
    if (cellSlots_ > limits_.MaxCells) ThrowTooLarge("soluja");
}

bool SameSheetName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // Bytes outside A to Z compare exactly, so "Ä" and "ä" differ.
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

void ThrowDamaged(const std::string& path) {
    throw ESheetError("Tiedosto " + path + " ei ole luettava Excel-työkirja tai se on vioittunut");
}

// Beyond this no number or amount field of the program keeps a value, and a
// product code of 13 digits still fits below it.
constexpr double kMaxCellNumber = 1e15;

void CheckNumber(double value, const std::string& text, const std::string& path, int32_t column,
                 int32_t row) {
    if (std::isfinite(value) && std::fabs(value) < kMaxCellNumber) return;
    std::string name;
    // Letters have no zero digit, hence the c - 1. Column 27 starts as c = 28, giving B, then c =
    // 1, giving A: "AB".
    for (int64_t c = int64_t(column) + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), char('A' + (c - 1) % 26));
    throw ESheetError("Työkirjan " + path + " solun " + name + std::to_string(int64_t(row) + 1) + " luku " +
                      text + " ei kelpaa");
}

void ThrowTooLarge(const std::string& what) {
    throw ESheetError("Excel-taulukko on liian suuri luettavaksi (" + what + ")");
}

}  // namespace detail

bool ParseCellReference(const char* text, int32_t& column, int32_t& row) {
    if (text == nullptr) return false;
    int64_t col = 0, r = 0;
    size_t i = 0, letters = 0, digits = 0;
    for (; text[i] >= 'A' && text[i] <= 'Z'; ++i, ++letters) {
        // Three letters and seven digits keep the values well inside int32_t; the sheet's own
        // limits are not tested here.
        if (letters >= 3) return false;
        col = col * 26 + (text[i] - 'A' + 1);
    }
    for (; text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        if (digits >= 7) return false;
        r = r * 10 + (text[i] - '0');
    }
    // Rows count from 1 in a reference, so "B0" is refused while "B3" gives column 1, row 2. The
    // outputs stay untouched on failure.
    if (text[i] != '\0' || letters == 0 || digits == 0 || r == 0) return false;
    column = static_cast<int32_t>(col - 1);
    row = static_cast<int32_t>(r - 1);
    return true;
}

Sheet ReadSheet(const std::string& path, const std::string& sheetName, const ReadLimits& limits) {
    unsigned char magic[4] = {};
    {
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!file) throw ESheetError("Tiedostoa " + path + " ei voi avata");
        // A file shorter than four bytes, an empty one included, counts as damaged.
        if (std::fread(magic, 1, sizeof magic, file.get()) != sizeof magic) detail::ThrowDamaged(path);
    }
    // Keeps a reference to limits, which is enough because the budget ends with this call.
    detail::ReadBudget budget(limits);
    if (std::memcmp(magic, "PK\x03\x04", 4) == 0) return detail::ReadXlsx(path, sheetName, budget);
    if (std::memcmp(magic, "\xD0\xCF\x11\xE0", 4) == 0) return detail::ReadXls(path, sheetName, budget);
    detail::ThrowDamaged(path);
}

}  // namespace sheet
