#include "platform/ini/IniValues.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/vcl/SysUtils.h"

namespace ini {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Takes off one leading '+' (from_chars does not accept it); false when nothing
// is left or another sign follows it.
bool StripPlusSign(std::string_view& text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
    }
    return !text.empty();
}

}  // namespace

bool ParseInteger(std::string_view text, int64_t& value) {
    text = TrimBlanks(text);
    if (!StripPlusSign(text)) return false;
    int64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

std::string FormatInteger(int64_t value) {
    return std::to_string(value);
}

bool ParseBoolean(std::string_view text, bool& value) {
    int64_t number = 0;
    if (!ParseInteger(text, number)) return false;
    value = number != 0;
    return true;
}

std::string FormatBoolean(bool value) {
    return value ? "1" : "0";
}

bool ParseReal(std::string_view text, double& value) {
    text = TrimBlanks(text);
    if (!StripPlusSign(text)) return false;
    std::string copy(text);
    for (char& c : copy) {
        if (c == ',') c = '.';
    }
    double parsed = 0.0;
    const auto [end, ec] =
        std::from_chars(copy.data(), copy.data() + copy.size(), parsed, std::chars_format::general);
    if (ec != std::errc() || end != copy.data() + copy.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

std::string FormatReal(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    for (char& c : text) {
        if (c == '.') c = vcl::FormatSettings.DecimalSeparator;
    }
    return text;
}

}  // namespace ini
