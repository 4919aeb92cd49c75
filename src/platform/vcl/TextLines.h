// Cutting text read from a file into its lines, whatever line ends the file uses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// The lines of the bytes without their ends; a line ends at LF, CR LF or CR, and a
// last line without an end counts.
std::vector<std::string> SplitTextLines(std::string_view bytes);

}  // namespace vcl
