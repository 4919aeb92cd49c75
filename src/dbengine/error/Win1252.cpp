#include "dbengine/error/Win1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qdb {

namespace {

// Code points of bytes 0x80..0x9F. The five bytes the code page leaves
// undefined keep their own value (C1 controls) so that every byte round-trips.
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t ByteToCodePoint(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return HighControlRange[byte - 0x80];
    return byte;
}

// Returns the byte for a code point, or -1 when there is none.
int CodePointToByte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (size_t i = 0; i < HighControlRange.size(); ++i) {
        if (HighControlRange[i] == cp) return static_cast<int>(0x80 + i);
    }
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Windows-1252 needs nothing beyond the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

enum class DecodeStatus { Ok, Malformed, Unmappable };

struct DecodeResult {
    DecodeStatus status = DecodeStatus::Ok;
    size_t position = 0;  // byte offset of the offending sequence
    char32_t codePoint = 0;
};

// Decodes one UTF-8 sequence at text[pos]; returns its length, or 0 when malformed.
size_t DecodeSequence(std::string_view text, size_t pos, char32_t& cp) {
    const auto lead = static_cast<uint8_t>(text[pos]);
    size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, cp = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (cp < minimum || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return length;
}

// Bytes below 0x80 from pos on, eight at a time: they are the same in both
// forms, and most texts the engine is given are nothing else.
size_t AsciiRunEnd(std::string_view text, size_t pos) {
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    while (pos + 8 <= text.size()) {
        uint64_t word;
        std::memcpy(&word, text.data() + pos, 8);
        if (word & kHighBits) break;
        pos += 8;
    }
    while (pos < text.size() && static_cast<uint8_t>(text[pos]) < 0x80) ++pos;
    return pos;
}

DecodeResult Convert(std::string_view utf8, std::string& out) {
    out.clear();
    const size_t ascii = AsciiRunEnd(utf8, 0);
    if (ascii == utf8.size()) {
        out.assign(utf8.data(), utf8.size());
        return {};
    }
    out.reserve(utf8.size());
    out.append(utf8.data(), ascii);
    for (size_t pos = ascii; pos < utf8.size();) {
        char32_t cp = 0;
        const size_t length = DecodeSequence(utf8, pos, cp);
        if (length == 0) return {DecodeStatus::Malformed, pos, 0};
        const int byte = CodePointToByte(cp);
        if (byte < 0) return {DecodeStatus::Unmappable, pos, cp};
        out += static_cast<char>(byte);
        pos += length;
    }
    return {};
}

std::string ErrorMessage(const DecodeResult& result) {
    char text[96];
    if (result.status == DecodeStatus::Malformed) {
        std::snprintf(text, sizeof text, "Malformed UTF-8 text at byte %zu", result.position);
    } else {
        std::snprintf(text, sizeof text, "Character U+%04X has no Windows-1252 form",
                      static_cast<unsigned>(result.codePoint));
    }
    return text;
}

}  // namespace

std::string Utf8ToWin1252(std::string_view utf8) {
    std::string out;
    const DecodeResult result = Convert(utf8, out);
    if (result.status != DecodeStatus::Ok) throw EEncodingError(ErrorMessage(result));
    return out;
}

void Utf8ToWin1252(std::string_view utf8, std::string& out) {
    const DecodeResult result = Convert(utf8, out);
    if (result.status != DecodeStatus::Ok) throw EEncodingError(ErrorMessage(result));
}

bool TryUtf8ToWin1252(std::string_view utf8, std::string& result) {
    return Convert(utf8, result).status == DecodeStatus::Ok;
}

std::string Win1252ToUtf8(std::string_view win1252) {
    // A leading ASCII run reads the same in both and is copied whole: most
    // texts, names and paths are nothing else.
    const auto other =
        std::find_if(win1252.begin(), win1252.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
    if (other == win1252.end()) return std::string(win1252);
    std::string out;
    out.reserve(win1252.size() * 2);
    out.append(win1252.begin(), other);
    for (auto it = other; it != win1252.end(); ++it)
        AppendUtf8(out, ByteToCodePoint(static_cast<uint8_t>(*it)));
    return out;
}

size_t Win1252ToUtf8(std::string_view win1252, char* out) {
    char* at = out;
    for (const char c : win1252) {
        const char32_t cp = ByteToCodePoint(static_cast<uint8_t>(c));
        if (cp < 0x80) {
            *at++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *at++ = static_cast<char>(0xC0 | (cp >> 6));
            *at++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *at++ = static_cast<char>(0xE0 | (cp >> 12));
            *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return size_t(at - out);
}

}  // namespace qdb
