#include "dbengine/util/AnsiCase.h"

#include <array>
#include <cstdint>

namespace qdb {

namespace {

// Pairs of Windows-1252 letters that have both cases besides A-Z and the
// Latin-1 block: S caron, OE, Z caron and Y diaeresis.
constexpr std::array<std::pair<uint8_t, uint8_t>, 4> kExtraPairs{{
    {0x8A, 0x9A},
    {0x8C, 0x9C},
    {0x8E, 0x9E},
    {0x9F, 0xFF},
}};

struct CaseTables {
    std::array<uint8_t, 256> upper{};
    std::array<uint8_t, 256> lower{};
};

constexpr CaseTables MakeTables() {
    CaseTables t;
    for (int c = 0; c < 256; ++c) {
        t.upper[c] = static_cast<uint8_t>(c);
        t.lower[c] = static_cast<uint8_t>(c);
    }
    auto pair = [&t](int up, int low) {
        t.upper[low] = static_cast<uint8_t>(up);
        t.lower[up] = static_cast<uint8_t>(low);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    // Agrave..Thorn; the multiplication sign 0xD7 / division sign 0xF7 are no letters,
    // and sharp s 0xDF has no single-byte capital.
    for (int c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7) pair(c, c + 32);
    }
    for (const auto& [up, low] : kExtraPairs) pair(up, low);
    return t;
}

constexpr CaseTables kTables = MakeTables();

}  // namespace

char AnsiUpperChar(char c) {
    return static_cast<char>(kTables.upper[static_cast<uint8_t>(c)]);
}

char AnsiLowerChar(char c) {
    return static_cast<char>(kTables.lower[static_cast<uint8_t>(c)]);
}

std::string AnsiUpperString(std::string_view s) {
    std::string result(s);
    for (char& c : result) c = AnsiUpperChar(c);
    return result;
}

std::string AnsiLowerString(std::string_view s) {
    std::string result(s);
    for (char& c : result) c = AnsiLowerChar(c);
    return result;
}

void AnsiUpperBuffer(char* buf) {
    for (; *buf != '\0'; ++buf) *buf = AnsiUpperChar(*buf);
}

void AnsiLowerBuffer(char* buf) {
    for (; *buf != '\0'; ++buf) *buf = AnsiLowerChar(*buf);
}

bool AnsiSameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AnsiUpperChar(a[i]) != AnsiUpperChar(b[i])) return false;
    }
    return true;
}

}  // namespace qdb
