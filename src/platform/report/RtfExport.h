// RTF output of a prepared document: one section per page, the paper size of
// the document, every text as a frame positioned on the page (its font, size,
// style and alignment) and every image as a positioned PNG picture. Shapes
// (lines and frames) are left out of the RTF output.
#pragma once

#include <string>

#include "platform/report/PreparedDocument.h"

namespace report {

std::string RtfDocument(const PreparedDocument& document);
// Raises EReportError when the file cannot be written.
void WriteRtf(const PreparedDocument& document, const std::string& path);

}  // namespace report
