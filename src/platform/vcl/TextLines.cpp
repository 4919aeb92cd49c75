/*
 * Cuts a byte string into lines in a single pass, moving each finished line into the result.
 */
#include "platform/vcl/TextLines.h"

#include <utility>

namespace vcl {

std::vector<std::string> SplitTextLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // "a\n" gives one line, while "a\n\nb" gives three, the middle one empty.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace vcl
