// Sales, purchase and offer documents written as files into the document
// directory. The document number in the name is typed by users, so only
// letters, digits, '-' and '_' of it reach the file name, and a file appears
// whole or not at all (written under a temporary name, then renamed).
#pragma once

#include <string>

namespace report {
class TQuickRep;
}

namespace forms {

// The letters, digits, '-' and '_' of text, in order; everything else dropped.
std::string DocumentFileToken(const std::string& text);

// Writes the report as PDF (or RTF) to directory/baseName.pdf (.rtf) and
// returns the path. baseName must be a single file-name component (as built
// from DocumentFileToken). Raises vcl::Exception with a Finnish message when
// the directory is missing or the file cannot be written; no partial file is
// left behind. The written file is told through report::NoteWrittenFile.
std::string WriteDocumentFile(report::TQuickRep& report, const std::string& directory,
                              const std::string& baseName, bool rtf);

}  // namespace forms
