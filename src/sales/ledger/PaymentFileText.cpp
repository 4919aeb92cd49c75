/*
 * Holds stateless text helpers that can be called in any order. Line cutting is passed to
 * vcl::SplitTextLines, and the rest works on single bytes without locale-dependent functions.
 * ParseAmount builds on the trimming, checks every character before it converts, and writes its
 * result only on success.
 */
#include "sales/ledger/PaymentFileText.h"

#include <charconv>
#include <cmath>

#include "platform/vcl/TextLines.h"

namespace ledgerimport {

std::vector<std::string> SplitFileLines(std::string_view bytes) {
    return vcl::SplitTextLines(bytes);
}

std::string DecodeWin1252(std::string_view bytes) {
    static const char16_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        // Only bytes 0x80 to 0x9F differ from their Unicode code points, so the others pass
        // unchanged. 0xE4 becomes C3 A4, while 0x80 maps to 0x20AC and becomes E2 82 AC. No value
        // exceeds 16 bits, so three bytes are enough.
        const char32_t u = c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

bool AllDigits(std::string_view text) {
    // Empty text is refused, so callers need no separate check before they compute with the
    // digits.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string TrimRight(std::string text) {
    // For text of blanks only, npos + 1 wraps to 0 and everything is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string TrimBoth(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    return TrimRight(std::move(text));
}

bool ParseAmount(std::string text, double& value) {
    text = TrimBoth(std::move(text));
    for (char& c : text)
        if (c == ',') c = '.';
    const size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // Only digits and one point: no "nan", "inf" nor exponent reaches the conversion.
    bool point = false, digit = false;
    // Thousands separators are refused: "1.234,50" has become "1.234.50" and fails at the second
    // point, and "1 234,50" fails at the blank.
    for (size_t i = sign; i < text.size(); ++i) {
        if (text[i] == '.' && !point) {
            point = true;
        } else if (text[i] >= '0' && text[i] <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    // Catches "", "-" and ".", which pass the loop without a digit.
    if (!digit) return false;
    // The conversion takes a minus sign only.
    const size_t from = text[0] == '+' ? 1 : 0;
    double parsed = 0;
    const auto [end, error] = std::from_chars(text.data() + from, text.data() + text.size(), parsed);
    // The conversion must use up the whole text; a number followed by leftovers is refused.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (!std::isfinite(parsed) || std::fabs(parsed) > kMaxFileAmount) return false;
    value = parsed;
    return true;
}

}  // namespace ledgerimport
