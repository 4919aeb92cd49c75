// Writes a Sheet out: as one sheet of an OOXML workbook (libxlsxwriter), or as a
// delimited text file.
//
// CSV form: one line per row from row 0, the row's cells up to the sheet's column
// count joined by the separator, each line ending in CR LF (the last one too), text
// in Windows-1252. A field has every double quote doubled; it is then enclosed in
// double quotes when it holds a double quote, the separator or a line break; an empty
// field is written as "" and any other field unchanged. A text with no Windows-1252
// form is an error naming its row and the file is not written; nothing is replaced.
//
// Both write into a temporary file beside the target and rename it into place, so a
// failed write leaves the previous file as it was. Errors: ESheetError (Finnish).
#pragma once

#include <string>

#include "platform/sheet/Sheet.h"

namespace sheet {

// Numbers (cells with a number) are written as numbers, the rest as texts.
void WriteXlsx(const Sheet& sheet, const std::string& path, const std::string& sheetName);
// A workbook name of the older ".xls" form becomes ".xlsx"; other names stay.
std::string XlsxFileName(const std::string& path);

void WriteCsv(const Sheet& sheet, const std::string& path, char separator);
// One field as the CSV form above writes it (still UTF-8).
std::string CsvField(const std::string& text, char separator);
// The whole CSV file's bytes; ESheetError when a text has no Windows-1252 form.
std::string CsvBytes(const Sheet& sheet, char separator);

}  // namespace sheet
