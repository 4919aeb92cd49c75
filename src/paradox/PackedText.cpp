/*
 * Copies text into zero-filled fixed slots, cut at a character boundary, and reads it back.
 */
#include "paradox/PackedText.h"

#include <algorithm>
#include <cstring>

void PackText(char* slot, size_t size, const std::string& text) {
    std::memset(slot, 0, size);
    if (size == 0) return;
    // "aÄ" is three bytes: a slot of 3 starts at length 2, inside Ä, and backs up to 1.
    size_t length = std::min(text.size(), size - 1);
    // Never end inside a character.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(slot, text.data(), length);
}

std::string UnpackText(const char* slot, size_t size) {
    return std::string(slot, strnlen(slot, size));
}
