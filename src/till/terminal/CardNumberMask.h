// A card number is kept only as its last four digits. Every text that came from
// the terminal passes through here before it is stored, shown or printed.
#pragma once

#include <string>

namespace till {

// "************" followed by the last four digits of the field; a field with no
// digits gives the empty text.
std::string MaskCardNumber(const std::string& field);

// The text with every run of 13 to 19 digits (single spaces or hyphens allowed
// between groups) that passes the Luhn check replaced by its masked form.
std::string MaskCardNumbersIn(const std::string& text);

}  // namespace till
