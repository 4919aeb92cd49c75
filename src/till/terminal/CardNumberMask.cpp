/*
 * Replaces card numbers with a fixed run of asterisks and the last four digits. MaskCardNumber
 * treats all digits of its input as one number, while MaskCardNumbersIn searches free text and
 * copies whatever it does not recognise unchanged.
 */
#include "till/terminal/CardNumberMask.h"

#include <cctype>
#include <vector>

namespace till {

namespace {

constexpr const char* kMaskPrefix = "************";
constexpr size_t kShortestCardNumber = 13;
constexpr size_t kLongestCardNumber = 19;

bool IsCardDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool PassesLuhn(const std::string& digits) {
    int sum = 0;
    bool twice = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // Counting from the right, each second digit is doubled and a two-digit result reduced by
        // 9: for 59, the 9 stays and the 5 becomes 10, then 1, so the sum is 10 and passes.
        int d = *it - '0';
        if (twice) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    return sum % 10 == 0;
}

}  // namespace

std::string MaskCardNumber(const std::string& field) {
    std::string digits;
    for (char c : field)
        if (IsCardDigit(c)) digits += c;
    if (digits.empty()) return "";
    // The size test guards the subtraction: size() is unsigned, so with fewer than four digits it
    // would wrap and substr would throw.
    return kMaskPrefix + digits.substr(digits.size() > 4 ? digits.size() - 4 : 0);
}

std::string MaskCardNumbersIn(const std::string& text) {
    // Groups of digits joined by one space or hyphen; a card number is any span of
    // whole groups, from the first group on, of 13 to 19 digits passing Luhn.
    struct Group {
        size_t begin, end;
    };
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (!IsCardDigit(text[i])) {
            out += text[i++];
            continue;
        }
        std::vector<Group> groups;
        size_t at = i;
        for (;;) {
            size_t end = at;
            while (end < text.size() && IsCardDigit(text[end])) ++end;
            groups.push_back({at, end});
            if (end + 1 < text.size() && (text[end] == ' ' || text[end] == '-') &&
                IsCardDigit(text[end + 1])) {
                at = end + 1;
            } else {
                break;
            }
        }
        size_t g = 0;
        size_t copied = i;
        while (g < groups.size()) {
            bool masked = false;
            // The longest span is tried first. In 12 4111 1111 1111 1111 the 18 and 14 digit spans
            // from 12 fail Luhn and the rest are too short, so g moves on; the 16 digits from 4111
            // pass, giving 12 ************1111.
            for (size_t e = groups.size(); e-- > g;) {
                std::string digits;
                for (size_t k = g; k <= e; ++k)
                    digits.append(text, groups[k].begin, groups[k].end - groups[k].begin);
                if (digits.size() >= kShortestCardNumber && digits.size() <= kLongestCardNumber &&
                    PassesLuhn(digits)) {
                    out.append(text, copied, groups[g].begin - copied);
                    out += kMaskPrefix + digits.substr(digits.size() - 4);
                    copied = groups[e].end;
                    g = e + 1;
                    masked = true;
                    break;
                }
            }
            if (!masked) ++g;
        }
        const size_t runEnd = groups.back().end;
        // Copies what follows the last masked span, or the whole run when nothing matched.
        out.append(text, copied, runEnd - copied);
        i = runEnd;
    }
    return out;
}

}  // namespace till
