// Workbook output of a prepared document: one sheet; the rows of the header
// bands marked as sheet rows, then one row per detail record, then the summary
// rows; a row's items as columns from left to right. Numeric data texts
// are written as numbers, everything else as text.
#pragma once

#include <string>

#include "platform/report/PreparedDocument.h"

namespace report {

// Raises EReportError when the file cannot be written.
void WriteXlsx(const PreparedDocument& document, const std::string& path);

}  // namespace report
