// Workbook output of a prepared document: one sheet, one row per detail
// record, the record's items as columns from left to right. Numeric data texts
// are written as numbers, everything else as text.
#pragma once

#include <string>

#include "platform/report/PreparedDocument.h"

namespace report {

// Raises EReportError when the file cannot be written.
void WriteXlsx(const PreparedDocument& document, const std::string& path);

}  // namespace report
