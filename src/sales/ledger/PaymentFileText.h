// The text steps that the payment file readers share: lines cut at LF, CR LF or
// CR, Windows-1252 decoded to UTF-8, digits, blanks and amounts. Plain functions
// over bytes that come from outside: nothing here trusts a length it has not
// checked, and none of them depends on the workstation's locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ledgerimport {

// The largest amount a payment file may carry: what the payment form's amount
// fields hold (nine digits and the cents).
inline constexpr double kMaxFileAmount = 999999999.99;

// The lines of the bytes without their ends; a line ends at LF, CR LF or CR, and a
// last line without an end counts.
std::vector<std::string> SplitFileLines(std::string_view bytes);

// Windows-1252 to UTF-8; the five unassigned bytes become U+FFFD.
std::string DecodeWin1252(std::string_view bytes);

bool AllDigits(std::string_view text);
std::string TrimRight(std::string text);
std::string TrimBoth(std::string text);

// A decimal number with a comma or a point, an optional sign and no exponent,
// whatever the locale; false for anything else, and for a value that is not
// finite or lies beyond kMaxFileAmount.
bool ParseAmount(std::string text, double& value);

}  // namespace ledgerimport
