// Text forms of the typed INI values. What the Format functions write, the Parse
// functions read back as the same value. A text that is not a value of the kind
// is reported by a false result; the caller decides what that means.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ini {

// Optional blanks around, an optional sign, decimal digits.
bool ParseInteger(std::string_view text, int64_t& value);
std::string FormatInteger(int64_t value);

// An integer: 0 is false, any other number true.
bool ParseBoolean(std::string_view text, bool& value);
std::string FormatBoolean(bool value);

// A finite decimal number; both "," and "." are taken as the decimal separator.
bool ParseReal(std::string_view text, double& value);
// Shortest text that reads back exactly, with the decimal separator of the
// format settings.
std::string FormatReal(double value);

}  // namespace ini
