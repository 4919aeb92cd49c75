// Upper and lower case of single-byte Windows-1252 text: the case mapping of
// locale 0 ("ANSI Standard"), which must never change under existing index files.
#pragma once

#include <string>
#include <string_view>

namespace qdb {

char AnsiUpperChar(char c);
char AnsiLowerChar(char c);

std::string AnsiUpperString(std::string_view s);
std::string AnsiLowerString(std::string_view s);

// In place over a zero-terminated buffer.
void AnsiUpperBuffer(char* buf);
void AnsiLowerBuffer(char* buf);

// Equality of two texts without regard to case.
bool AnsiSameText(std::string_view a, std::string_view b);

}  // namespace qdb
