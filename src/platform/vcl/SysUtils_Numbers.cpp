// Number texts of the platform: integers, floats, currency and number formats.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/vcl/SysUtils.h"

namespace vcl {

namespace {

using u128 = unsigned __int128;

// Currency raw values count ten-thousandths, so 1.5 is held as 15000.
constexpr int kNumbersCurrencyDecimals = 4;
// FloatToStr prints at most this many significant digits, and the count also decides where its
// exponent form starts.
constexpr int kFloatDigits = 15;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string TrimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Negating in unsigned arithmetic gives the lowest int64_t its magnitude 2^63, where a plain -v
// would overflow.
uint64_t Magnitude(int64_t v) {
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// Parses [blanks][sign]digits into a magnitude no larger than `limit`.
bool ParseInteger(const std::string& text, bool& negative, uint64_t& magnitude, uint64_t limit) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    negative = false;
    // Either sign is consumed, but only one: "+-5" then fails at the digit test.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Catches empty text, blanks alone and a lone sign. `magnitude` is not set on this path, so
    // callers must look at the result first.
    if (i == text.size()) return false;
    magnitude = 0;
    for (; i < text.size(); ++i) {
        // Blanks after the number are refused here, whereas ScanDecimal trims both ends.
        if (!IsDigit(text[i])) return false;
        const uint64_t d = static_cast<uint64_t>(text[i] - '0');
        // Tests before multiplying, so the product cannot wrap. With limit 2147483648 and
        // magnitude 214748364, a next digit 8 gives (limit - 8) / 10 = 214748364 and passes; a 9
        // gives 214748363 and fails.
        if (magnitude > (limit - d) / 10) return false;
        magnitude = magnitude * 10 + d;
    }
    return true;
}

// Leaves `value` untouched on failure. The parse limit is one above the positive maximum because
// the negative range reaches one further; the second test then refuses that extra magnitude when
// there is no minus.
template <typename T>
bool TryParseSigned(const std::string& text, T& value) {
    constexpr uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<T>::max());
    bool negative;
    uint64_t magnitude;
    if (!ParseInteger(text, negative, magnitude, maxPositive + 1)) return false;
    if (!negative && magnitude > maxPositive) return false;
    // The subtraction wraps in 64 bits and the cast keeps the low bits, so magnitude 2147483648
    // with a minus becomes the lowest int32_t without a signed overflow.
    value = static_cast<T>(negative ? 0 - magnitude : magnitude);
    return true;
}

// A decimal number split into its significant digits and the position of the
// point: value = 0.digits x 10^point.
struct DecimalText {
    bool negative = false;
    // After a successful scan this has no leading zeros and is empty for zero; trailing zeros may
    // remain.
    std::string digits;
    // Can be negative or lie past the last digit: 12.5e3 is "125" with point 2 + 3 = 5.
    long point = 0;
};

// [sign]digits[sep digits][E[sign]digits], at least one mantissa digit.
bool ScanDecimal(const std::string& text, char separator, DecimalText& out) {
    const std::string s = TrimBlanks(text);
    size_t i = 0;
    out = DecimalText{};
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) out.negative = s[i++] == '-';
    bool anyDigit = false;
    long wholeDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, anyDigit = true) {
        out.digits.push_back(s[i]);
        ++wholeDigits;
    }
    if (i < s.size() && s[i] == separator) {
        for (++i; i < s.size() && IsDigit(s[i]); ++i, anyDigit = true) out.digits.push_back(s[i]);
    }
    if (!anyDigit) return false;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negExp = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) negExp = s[i++] == '-';
        if (i == s.size() || !IsDigit(s[i])) return false;
        // The cap keeps a long run of exponent digits from overflowing, while all of the digits
        // are still consumed.
        for (; i < s.size() && IsDigit(s[i]); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), 100000L);
        if (negExp) exponent = -exponent;
    }
    if (i != s.size()) return false;
    // For all zeros find_first_not_of returns npos, which the min turns into the full length, so
    // `digits` ends up empty.
    const size_t lead = std::min(out.digits.find_first_not_of('0'), out.digits.size());
    out.digits.erase(0, lead);
    // Each dropped zero moves the point one place left: "0.05" collects "005" with one whole digit
    // and drops two zeros, so the point is 1 - 2 = -1.
    out.point = wholeDigits - static_cast<long>(lead) + exponent;
    return true;
}

// Rounds a digit string (whole part and fraction) at `decimals` fraction digits,
// halves away from zero.
void RoundDigits(std::string& whole, std::string& fraction, size_t decimals) {
    // A fraction that is already short enough stays as it is; no zeros are added.
    if (fraction.size() <= decimals) return;
    // The first dropped digit alone decides. The sign is kept elsewhere, so rounding the magnitude
    // up means away from zero.
    const bool up = fraction[decimals] >= '5';
    fraction.resize(decimals);
    if (!up) return;
    // Joining both parts lets a carry cross the point: 9.96 at one decimal becomes "99", turns to
    // "00", gains a leading 1 and splits into "10" and "0".
    std::string all = whole + fraction;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0 && all[static_cast<size_t>(i)] == '9'; --i) all[static_cast<size_t>(i)] = '0';
    if (i < 0)
        all.insert(all.begin(), '1');
    else
        ++all[static_cast<size_t>(i)];
    whole = all.substr(0, all.size() - decimals);
    fraction = all.substr(all.size() - decimals);
}

struct NumberFormat {
    std::string prefix, suffix;
    int minWhole = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
};

// Reads only the text before the first ';'. "#,##0.00" gives at least one whole digit, exactly two
// decimals and thousands grouping; text around the placeholders becomes prefix and suffix.
NumberFormat ParseNumberFormat(const std::string& format) {
    NumberFormat f;
    std::string section = format.substr(0, format.find(';'));
    size_t first = section.find_first_of("0#.,");
    if (first == std::string::npos) {
        f.prefix = section;
        return f;
    }
    size_t last = section.find_last_of("0#.,");
    f.prefix = section.substr(0, first);
    f.suffix = section.substr(last + 1);
    bool afterPoint = false;
    int wholeSeen = 0, firstZeroFromPoint = -1, decimalSeen = 0;
    for (size_t i = first; i <= last; ++i) {
        const char c = section[i];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else if (c == ',') {
            f.thousands = true;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                ++decimalSeen;
                // The last '0' after the point sets the minimum: "0.0#" needs one decimal and
                // allows two.
                if (c == '0') f.minDecimals = decimalSeen;
            } else {
                ++wholeSeen;
                if (c == '0' && firstZeroFromPoint < 0) firstZeroFromPoint = wholeSeen;
            }
        }
    }
    f.maxDecimals = decimalSeen;
    // Counts from the first '0' up to the point, so a '#' behind it counts as well: "0##" asks for
    // three digits.
    f.minWhole = firstZeroFromPoint < 0 ? 0 : wholeSeen - firstZeroFromPoint + 1;
    return f;
}

std::string ApplyNumberFormat(const NumberFormat& f, bool negative, std::string whole, std::string fraction) {
    // Rounding comes first because a carry can add a whole digit, which padding and grouping must
    // see.
    RoundDigits(whole, fraction, static_cast<size_t>(f.maxDecimals));
    // With no '0' before the point in the format, a zero whole part vanishes: 0.5 under "#.0"
    // starts with the decimal separator.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (static_cast<int>(whole.size()) < f.minWhole) whole.insert(0, f.minWhole - whole.size(), '0');
    while (static_cast<int>(fraction.size()) > f.minDecimals && fraction.back() == '0') fraction.pop_back();
    if (f.thousands) {
        // Inserting from the right keeps the remaining positions valid: "1234567" gets its
        // separators at 4 and then at 1.
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(static_cast<size_t>(i), 1, FormatSettings.ThousandSeparator);
    }
    const bool isZero = whole.find_first_not_of("0") == std::string::npos &&
                        fraction.find_first_not_of('0') == std::string::npos;
    std::string out = f.prefix;
    // Under "0.00" the value -0.001 rounds to zero and prints without a minus.
    if (negative && !isZero) out += '-';
    out += whole;
    if (!fraction.empty()) {
        out += FormatSettings.DecimalSeparator;
        out += fraction;
    }
    return out + f.suffix;
}

std::string NonFiniteText(double value) {
    // NaN must be tested first: it compares false with 0 and would otherwise come out as "INF".
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

}  // namespace

// Changes ASCII letters only; other bytes, such as those of UTF-8 letters, pass through.
std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Knows "%s" and "%%"; any other '%' is copied as it stands. Inserted arguments are not scanned
// again, so a "%s" inside one stays literal.
std::string Format(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's') {
                // With the arguments used up, "%s" yields nothing; surplus arguments are ignored.
                if (next != args.end()) out += *next++;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string IntToStr(int64_t value) {
    std::string s = std::to_string(Magnitude(value));
    return value < 0 ? "-" + s : s;
}

bool TryStrToInt(const std::string& text, int32_t& value) {
    return TryParseSigned(text, value);
}
bool TryStrToInt64(const std::string& text, int64_t& value) {
    return TryParseSigned(text, value);
}

int32_t StrToInt(const std::string& text) {
    int32_t v;
    if (!TryStrToInt(text, v)) throw EConvertError(Format(SInvalidInteger, {text}));
    return v;
}

int64_t StrToInt64(const std::string& text) {
    int64_t v;
    if (!TryStrToInt64(text, v)) throw EConvertError(Format(SInvalidInteger, {text}));
    return v;
}

// Both zeros print as "0". Other finite values are rounded to 15 digits by snprintf, then laid out
// by hand with the configured separator.
std::string FloatToStr(double value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    if (value == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", kFloatDigits - 1, std::fabs(value));
    // buf: d.dddddddddddddde[+-]x
    std::string digits;
    digits.push_back(buf[0]);
    // Skips the first digit and the decimal point.
    const char* p = buf + 2;
    while (*p != 'e') digits.push_back(*p++);
    // Taken from the rounded text, so a value that rounds up to the next power of ten already has
    // the higher exponent.
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    const char sep = FormatSettings.DecimalSeparator;
    // 1E15 and 1E-5 get the exponent form, while 123456789012345 (exponent 14) and 0.0001
    // (exponent -4) are written out.
    if (exponent >= kFloatDigits || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) out += sep + digits.substr(1);
        out += 'E';
        out += std::to_string(exponent);
    } else if (exponent < 0) {
        out += '0';
        out += sep;
        // For 0.00123 the exponent is -3, so two zeros go before "123".
        out += std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        const size_t whole = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            // Restores whole-number zeros that were stripped above: 1200 has digits "12" and four
            // whole places.
            out += digits + std::string(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole) + sep + digits.substr(whole);
        }
    }
    return out;
}

std::string CurrToStr(Currency value) {
    // Shows up to four decimals without trailing zeros: raw 15000 prints 1 and a single decimal 5.
    return FormatCurr("0.####", value);
}

bool TryStrToFloat(const std::string& text, double& value) {
    DecimalText d;
    if (!ScanDecimal(text, FormatSettings.DecimalSeparator, d)) return false;
    // Zero has no digits left to hand to strtod; the sign of "-0" is kept.
    if (d.digits.empty()) {
        value = d.negative ? -0.0 : 0.0;
        return true;
    }
    // Hand the C library a form it reads the same in every locale.
    std::string c = std::string(d.negative ? "-" : "") + "0." + d.digits + "e" + std::to_string(d.point);
    char* end = nullptr;
    const double v = std::strtod(c.c_str(), &end);
    // A number too large for a double comes back as infinity and is refused; one too small is
    // accepted as zero or a tiny value.
    if (*end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double StrToFloat(const std::string& text) {
    double v;
    if (!TryStrToFloat(text, v)) throw EConvertError(Format(SInvalidFloat, {text}));
    return v;
}

bool TryStrToCurr(const std::string& text, Currency& value) {
    DecimalText d;
    if (!ScanDecimal(text, FormatSettings.DecimalSeparator, d)) return false;
    // Digits of the raw value are those before position point + 4.
    const long rawDigits = d.point + kNumbersCurrencyDecimals;
    // Without leading zeros, more than 20 raw digits means at least 10^20, far above int64_t. The
    // test also bounds the loop below.
    if (rawDigits > 20) {
        // Only a zero written with a large exponent fits.
        if (!d.digits.empty()) return false;
        value = Currency();
        return true;
    }
    u128 magnitude = 0;
    // Missing digits count as zeros: "1" has point 1, so five raw digits give 10000.
    for (long i = 0; i < rawDigits; ++i) {
        const char c = i < static_cast<long>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
        magnitude = magnitude * 10 + static_cast<u128>(c - '0');
    }
    // Rounds on the first digit past the fourth decimal: "1.23456" gives 12345, then the 6 makes
    // it 12346. At rawDigits 0 the first digit decides, so "0.00005" becomes raw 1; below 0 the
    // result is zero.
    if (rawDigits >= 0 && rawDigits < static_cast<long>(d.digits.size()) &&
        d.digits[static_cast<size_t>(rawDigits)] >= '5')
        ++magnitude;
    // The negative range reaches one further, and the wrapping subtraction below yields the lowest
    // raw value for it.
    const u128 limit = static_cast<u128>(std::numeric_limits<int64_t>::max()) + (d.negative ? 1 : 0);
    if (magnitude > limit) return false;
    const uint64_t bits = static_cast<uint64_t>(magnitude);
    value = Currency::FromRaw(static_cast<int64_t>(d.negative ? 0 - bits : bits));
    return true;
}

Currency StrToCurr(const std::string& text) {
    Currency v;
    if (!TryStrToCurr(text, v)) throw EConvertError(Format(SInvalidFloat, {text}));
    return v;
}

std::string FormatFloat(const std::string& format, double value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    const NumberFormat f = ParseNumberFormat(format);
    // glibc prints the exact binary value; the extra digits decide the rounding.
    // The text is sized by need: up to 309 whole digits and the decimals asked for.
    const int precision = std::min(f.maxDecimals + 25, 340);
    // The first call only measures; the second writes into a buffer with one extra byte for the
    // terminator, which is then cut off.
    const int length = std::snprintf(nullptr, 0, "%.*f", precision, std::fabs(value));
    if (length < 0) return NonFiniteText(value);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", precision, std::fabs(value));
    text.resize(static_cast<size_t>(length));
    const size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    // RoundDigits does the final rounding, as printf would round the tie 2.5 to "2" where this
    // gives "3". The number 1.005 is stored slightly below its written value, so "0.00" gives
    // 1.00.
    return ApplyNumberFormat(f, value < 0, whole, fraction);
}

std::string FormatCurr(const std::string& format, Currency value) {
    const NumberFormat f = ParseNumberFormat(format);
    std::string digits = std::to_string(Magnitude(value.Raw()));
    // Pads to at least five digits so that one whole digit remains: raw 5 becomes "00005" and
    // splits into "0" and "0005".
    if (digits.size() <= kNumbersCurrencyDecimals)
        digits.insert(0, kNumbersCurrencyDecimals + 1 - digits.size(), '0');
    const size_t split = digits.size() - kNumbersCurrencyDecimals;
    return ApplyNumberFormat(f, value.Raw() < 0, digits.substr(0, split), digits.substr(split));
}

}  // namespace vcl
