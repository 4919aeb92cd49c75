// PDF output of a prepared document: real text (fonts embedded by Qt), the
// document's title and author in the file's information dictionary.
#pragma once

#include <string>

#include "platform/report/PreparedDocument.h"

namespace report {

// Raises EReportError when the file cannot be written.
void WritePdf(const PreparedDocument& document, const std::string& path, const std::string& author);

}  // namespace report
