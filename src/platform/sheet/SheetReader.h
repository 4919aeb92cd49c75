// Reads one named sheet of a workbook file into a Sheet: ".xlsx" (OOXML, read with
// minizip and libxml2) or ".xls" (BIFF8, read with freexl), told apart by the file's
// first bytes, not its name.
//
// The file comes from outside: everything read is bounded by ReadLimits (bytes
// unpacked from the file, rows, columns, cells and the length of one cell's text),
// and a file that breaks a limit, is cut short, damaged, or no workbook at all gives
// ESheetError with a Finnish text; nothing is left half-read. A missing sheet name
// gives its own error naming the sheet. Texts come out as UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sheet/Sheet.h"

namespace sheet {

struct ReadLimits {
    // Everything unpacked from one file together (workbook, strings and the sheet).
    int64_t MaxUnpackedBytes = 256LL * 1024 * 1024;
    // The sheet limits of the format itself.
    int32_t MaxRows = 1048576;
    int32_t MaxColumns = 16384;
    // Cell slots held in memory (a row holds slots up to its last used column), and
    // shared strings; about 50 bytes each.
    int64_t MaxCells = 2'000'000;
    int32_t MaxCellLength = 32767;
};

Sheet ReadSheet(const std::string& path, const std::string& sheetName, const ReadLimits& limits = {});

// The column and row (from 0) of a cell reference such as "B3"; false when it is none.
bool ParseCellReference(const char* text, int32_t& column, int32_t& row);

}  // namespace sheet
