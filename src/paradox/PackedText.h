// Texts in the fixed, zero-terminated slots of the older generation's packed
// records.
#pragma once

#include <cstddef>
#include <string>

// The text into a slot of the given size: whole UTF-8 characters that leave
// room for the terminator; the rest of the slot zeroed.
void PackText(char* slot, size_t size, const std::string& text);
// The slot's text up to its terminator or its end.
std::string UnpackText(const char* slot, size_t size);
