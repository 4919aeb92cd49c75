// Pattern matching: the SQL LIKE matcher of the expression evaluator and the
// wildcard matcher of file-name masks and authorisation lists.
#pragma once

#include <cstdint>
#include <string_view>

namespace qdb {

// SQL LIKE over zero-terminated texts: "%" any run, "_" one character; a non-zero
// escape makes the next pattern character literal. Case-sensitive; with a locale,
// accents are ignored.
bool LikeString(uint32_t locale, const char* value, const char* pattern, char escape);

// Whole-text wildcard match of short texts. With sqlWildcards "%" is the run
// wildcard and "_" matches one character; without, "*" is the run wildcard and
// there is no single-character wildcard. escape is one character or empty.
bool MatchString(std::string_view value, std::string_view pattern, bool sqlWildcards, std::string_view escape,
                 bool caseSensitive);

}  // namespace qdb
