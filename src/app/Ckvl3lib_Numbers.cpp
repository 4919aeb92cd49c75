// Decimal rounding, price points, cash rounding, number texts and the bank reference number.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/Ckvl3lib.h"
#include "app/Ckvl4struc.h"

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;

// Above 2^52 a double has no fraction left to round.
constexpr double kNoFractionAbove = 4503599627370496.0;

// A double written as a decimal with a half at the rounding position is stored a few units
// of its last place above or below the half, and multiplying it by 10^n adds one more.
// Values this close to a half (relative 2^-47, some 50 units of the last place) count as the
// half; the cap keeps huge values from rounding every fraction up.
constexpr double kHalfTolerance = 7.105427357601002e-15;
constexpr double kMaxHalfTolerance = 0.0009765625;

constexpr char kReferenceError[] = "Tarkistetta ei voi laskea";

double Pow10(int n) {
    if (n >= 0 && n <= kMaxExactPower) return kPowersOfTen[n];
    return std::pow(10.0, n);
}

// value * 10^n, dividing for negative n so that the scaled value is correctly rounded.
double ScaleUp(double value, int n) {
    if (n >= 0) return value * Pow10(n);
    return value / Pow10(-n);
}

double ScaleDown(double value, int n) {
    if (n >= 0) return value / Pow10(n);
    return value * Pow10(-n);
}

// The non-negative scaled value rounded to a whole number, halves up.
double RoundMagnitude(double a) {
    double whole = std::floor(a);
    double fraction = a - whole;  // exact below 2^52
    if (fraction >= 0.5 - std::min(a * kHalfTolerance, kMaxHalfTolerance)) whole += 1.0;
    return whole;
}

// value * 10^n rounded half away from zero, as a whole double.
double RoundScaled(double value, int n) {
    double s = ScaleUp(value, n);
    if (!std::isfinite(s) || std::fabs(s) >= kNoFractionAbove) return s;
    double r = RoundMagnitude(std::fabs(s));
    return s < 0 ? -r : r;
}

int32_t SaturateToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// "Up to a unit" of the step table: unit 10^-d. A price within 0.0001 above a unit stays.
double RoundUpToUnit(double price, int d) {
    double unit = Pow10(-d);
    double r = RoundTo(price, d);
    // A price below half the unit rounds to 0; its whole value is then its remainder.
    double remainder = (r == 0.0) ? price : std::fmod(price, r);
    if (remainder > 0.0001) return RoundTo(price + unit / 2, d);
    return price;
}

// Step 10 and 100: the price in units of 100 or 1000 goes up to one decimal.
double RoundUpInHundreds(double price, int scale) {
    double y = ScaleDown(price, scale);
    double r = RoundTo(y, 1);
    double remainder = (r == 0.0) ? y : std::fmod(y, r);
    if (remainder > 0.0001) return RoundTo(ScaleUp(RoundTo(y + 0.05, 1), scale), 0);
    return price;
}

// A step ending in 9: up to the next unit, then one step digit off.
double UnitMinusDigit(double price, int unitDecimals, double digit, int resultDecimals) {
    return RoundTo(RoundUpToUnit(price, unitDecimals) - digit, resultDecimals);
}

double StepTablePrice(double price, int32_t k) {
    switch (k) {
        case 5:
            return RoundTo(price, 3);
        case 9:
            return UnitMinusDigit(price, 3, 0.0001, 4);
        case 10:
            return RoundUpToUnit(price, 3);
        case 50:
            return RoundTo(price, 2);
        case 90:
            return UnitMinusDigit(price, 2, 0.001, 3);
        case 100:
            return RoundUpToUnit(price, 2);
        case 500:
            return RoundTo(price, 1);
        case 900:
            return UnitMinusDigit(price, 1, 0.01, 2);
        case 1000:
            return RoundUpToUnit(price, 1);
        case 5000:
            return RoundTo(price, 0);
        case 9900:
            return UnitMinusDigit(price, 0, 0.01, 2);
        case 10000:
            return RoundUpToUnit(price, 0);
        case 50000:
            return RoundTo(price, -1);
        case 100000:
            return RoundUpInHundreds(price, 2);
        case 500000:
            return RoundTo(price, -2);
        case 1000000:
            return RoundUpInHundreds(price, 3);
        default:
            return price;
    }
}

// Bands: the nearest 0.1, 1, 10 or 100 by the size of the step, halves away from zero.
double BandPrice(double price, double step) {
    if (IsZeroAtDecimals(step, SalesPriceDecimals)) return price;
    if (step > 0 && step < 1) return RoundTo(price, 1);
    if (step >= 1 && step < 10) return RoundTo(price, 0);
    if (step >= 10 && step < 100) return RoundTo(price, -1);
    if (step >= 100 && step < 1000) return RoundTo(price, -2);
    return price;
}

// The leading decimal number of a text ("12.5abc" gives 12.5); 0 when there is none.
double LeadingNumber(const std::string& text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && static_cast<unsigned char>(*p) <= ' ') ++p;
    double value = 0;
    auto [ptr, ec] = std::from_chars(p, end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr == p || !std::isfinite(value)) return 0;
    return value;
}

std::string FormatInt(const char* format, long long value) {
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

// A number formatted like printf's %f, %e or %g in the C locale, whatever the process locale.
std::string FormatFloat(double value, char conversion, int precision) {
    std::chars_format kind = std::chars_format::fixed;
    char lower = static_cast<char>(conversion | 0x20);
    if (lower == 'e') kind = std::chars_format::scientific;
    if (lower == 'g') kind = std::chars_format::general;
    if (lower == 'g' && precision == 0) precision = 1;
    std::string out(512, '\0');
    auto [ptr, ec] = std::to_chars(out.data(), out.data() + out.size(), value, kind, precision);
    if (ec != std::errc()) throw vcl::EConvertError("Lukua ei voi muotoilla");
    out.resize(static_cast<size_t>(ptr - out.data()));
    if (conversion == 'E' || conversion == 'G' || conversion == 'F')
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

struct FloatConversion {
    bool leftAlign = false, plusSign = false, spaceSign = false, zeroPad = false;
    int width = 0;
    int precision = 6;
    char conversion = 'f';
};

[[noreturn]] void BadFormat(const std::string& format) {
    throw vcl::EConvertError("Virheellinen lukumuoto: " + format);
}

// Parses the conversion starting after '%' at pos; pos ends after the conversion letter.
FloatConversion ParseConversion(const std::string& format, size_t& pos) {
    FloatConversion conv;
    for (; pos < format.size(); ++pos) {
        char c = format[pos];
        if (c == '-')
            conv.leftAlign = true;
        else if (c == '+')
            conv.plusSign = true;
        else if (c == ' ')
            conv.spaceSign = true;
        else if (c == '0')
            conv.zeroPad = true;
        else if (c != '#')
            break;
    }
    for (; pos < format.size() && std::isdigit(static_cast<unsigned char>(format[pos])); ++pos)
        conv.width = std::min(conv.width * 10 + (format[pos] - '0'), 300);
    if (pos < format.size() && format[pos] == '.') {
        conv.precision = 0;
        for (++pos; pos < format.size() && std::isdigit(static_cast<unsigned char>(format[pos])); ++pos)
            conv.precision = std::min(conv.precision * 10 + (format[pos] - '0'), 100);
    }
    if (pos < format.size() && (format[pos] == 'l' || format[pos] == 'L')) ++pos;
    if (pos >= format.size() || std::string("fFeEgG").find(format[pos]) == std::string::npos)
        BadFormat(format);
    conv.conversion = format[pos++];
    return conv;
}

std::string ApplyConversion(const FloatConversion& conv, double value) {
    // Fixed decimals round the decimal that the double stands for, like RoundTo: 2.675 -> 2.68.
    bool fixed = conv.conversion == 'f' || conv.conversion == 'F';
    if (fixed && conv.precision <= kMaxExactPower) value = RoundTo(value, conv.precision);
    if (fixed && value == 0.0) value = 0.0;  // an amount that rounds to zero shows no minus sign
    std::string digits = FormatFloat(std::fabs(value), conv.conversion, conv.precision);
    std::string sign;
    if (std::signbit(value) && !std::isnan(value))
        sign = "-";
    else if (conv.plusSign)
        sign = "+";
    else if (conv.spaceSign)
        sign = " ";
    size_t length = sign.size() + digits.size();
    size_t width = static_cast<size_t>(conv.width);
    if (length >= width) return sign + digits;
    size_t fill = width - length;
    if (conv.leftAlign) return sign + digits + std::string(fill, ' ');
    if (conv.zeroPad && std::isfinite(value)) return sign + std::string(fill, '0') + digits;
    return std::string(fill, ' ') + sign + digits;
}

// printf of one double through a format holding exactly one floating conversion.
std::string FormatOneDouble(const std::string& format, double value) {
    std::string out;
    bool converted = false;
    size_t pos = 0;
    while (pos < format.size()) {
        char c = format[pos++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (pos < format.size() && format[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        if (converted) BadFormat(format);
        out += ApplyConversion(ParseConversion(format, pos), value);
        converted = true;
    }
    if (!converted) BadFormat(format);
    return out;
}

std::string LeftFill(const std::string& text, size_t width, char fill) {
    if (text.size() >= width) return text;
    return std::string(width - text.size(), fill) + text;
}

}  // namespace

double RoundTo(double value, int decimals) {
    if (value == 0.0 || !std::isfinite(value)) return value;
    double s = ScaleUp(value, decimals);
    if (std::fabs(s) >= kNoFractionAbove) return value;
    return ScaleDown(RoundScaled(value, decimals), decimals);
}

bool IsZeroAtDecimals(double value, int decimals) {
    double a = std::fabs(ScaleUp(value, decimals));
    return a <= 0.5 + std::min(a * kHalfTolerance, kMaxHalfTolerance);
}

double IntToDecimal(int16_t value, int decimals) {
    return RoundTo(ScaleDown(value, decimals), decimals);
}

double ScaledIntToDecimal(int32_t value, int decimals) {
    return RoundTo(ScaleDown(value, decimals), decimals);
}

int32_t RoundHalfUpToInt(double value, int decimals) {
    return SaturateToInt32(RoundScaled(value, decimals));
}

int32_t RoundHalfUpToInt2(double value, int decimals) {
    return RoundHalfUpToInt(value, decimals);
}

double ClampNegativeToZero(double value) {
    return value < -0.0001 ? 0.0 : value;
}

double CashRounding(double amount) {
    // Adjustment in cents by the cent digit, rounded up on the next digit (0..10).
    static constexpr int kAdjustment[11] = {0, -1, -2, 2, 1, 0, -1, -2, 2, 1, 0};
    double c = RoundTo(std::fmod(amount * 10, 1.0) * 10 * 10, 1);
    double sign = std::trunc(c) < 0 ? -1.0 : 1.0;
    int d = (static_cast<int>(std::trunc(std::fabs(c))) + 5) / 10;
    if (d < 0 || d > 10) return 0.0;
    return RoundTo(kAdjustment[d] * sign * 0.01, 2);
}

double RoundToPricePoint(double price, double step) {
    if (step == 0.0 || !std::isfinite(step)) return price;
    if (PricePointRounding) return StepTablePrice(price, RoundHalfUpToInt2(step, 4));
    return BandPrice(price, step);
}

bool TieredPriceStepOk(double step) {
    static constexpr int32_t kSteps[] = {5,    9,    10,   50,    90,    100,    500,    900,
                                         1000, 5000, 9900, 10000, 50000, 100000, 500000, 1000000};
    int32_t k = RoundHalfUpToInt2(step, 4);
    for (int32_t accepted : kSteps)
        if (k == accepted) return true;
    return false;
}

double PercentAmount(double base, const std::string& percentText) {
    if (percentText.empty()) return 0;
    std::string text = percentText;
    for (char& c : text)
        if (c == ',') c = '.';
    size_t plus = text.find('+');
    if (plus != std::string::npos) {
        double a = LeadingNumber(text.substr(0, plus)) * 0.01;
        double b = LeadingNumber(text.substr(plus + 1)) * 0.01;
        double first = base * a;
        return first + (base - first) * b;
    }
    double value = LeadingNumber(text);
    if (IsZeroAtDecimals(value, 2)) return 0;
    return value * 0.01 * base;
}

std::string FormatFixed(double value, int decimals) {
    FloatConversion conv;
    conv.precision = std::max(decimals, 0);
    return ApplyConversion(conv, value);
}

std::string FormatAmountDigits(double amount, int decimals) {
    int n = std::max(decimals, 0);
    double scaled = RoundScaled(std::fabs(amount), n);
    if (!(scaled < 9.2e18)) throw vcl::EConvertError("Summa on liian suuri: " + FormatFixed(amount, n));
    long long v = static_cast<long long>(scaled);
    if (n == 0) return FormatInt("%lld", v);
    long long p = static_cast<long long>(Pow10(n));
    return FormatInt("%lld", v / p) + LeftFill(FormatInt("%lld", v % p), static_cast<size_t>(n), '0');
}

std::string FormatDecimalComma(const std::string& format, double value) {
    std::string text = FormatOneDouble(format, value);
    size_t dot = text.find('.');
    if (dot != std::string::npos) text[dot] = ',';
    return text;
}

std::string DotToComma(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '.') c = ',';
    return out;
}

std::string DecimalFormat(int16_t decimals) {
    if (decimals == 0) return "#";
    return "0." + std::string(static_cast<size_t>(std::max<int16_t>(decimals, 0)), '0');
}

std::string HashDecimalFormat(int16_t decimals) {
    return "#########." + std::string(static_cast<size_t>(std::max<int16_t>(decimals, 0)), '#');
}

std::string CurrencyCode(uint8_t selector) {
    return (selector & 1) ? "FIM" : "EUR";
}

std::string CurrencyCodeOfFlags(int32_t flags) {
    return (flags & 0x100) ? "EUR" : "FIM";
}

double MarkkaToEuroFactor() {
    return 0.16818792646151104;
}

std::string ReferenceNumber(int32_t invoiceNumber, int32_t customerNumber, int32_t salesOrderNumber) {
    std::string digits;
    switch (ReferenceNumberBasis) {
        case 0:
            digits = FormatInt("%06lld", invoiceNumber);
            break;
        case 1:
            digits = FormatInt("%06lld", customerNumber) + FormatInt("%06lld", invoiceNumber);
            break;
        case 2:
            digits = FormatInt("%06lld", salesOrderNumber);
            break;
        case 3:  // OP-Pohjola factoring
            digits = LeftFill(FactoringContractNumber, 5, '0') + FinanceContractId +
                     FormatInt("%011lld", invoiceNumber);
            break;
        case 4:  // Nordea Rahoitus
            digits = FormatInt("%04lld", FactoringCompanyNumber) + "000" + FormatInt("%06lld", invoiceNumber);
            break;
        case 5:  // Handelsbanken
            digits = "7" + FormatInt("%08lld", FactoringCompanyNumber) + FormatInt("%010lld", invoiceNumber);
            break;
        default:
            return std::string();  // no reference numbers
    }
    return digits + FormatInt("%1lld", ReferenceCheckDigit(digits));
}

int ReferenceCheckDigit(const std::string& digits) {
    static constexpr int kWeights[3] = {7, 3, 1};
    if (digits.empty()) throw vcl::Exception(kReferenceError);
    long long sum = 0;
    int w = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it < '0' || *it > '9') throw vcl::Exception(kReferenceError);
        sum += (*it - '0') * kWeights[w];
        w = (w + 1) % 3;
    }
    return static_cast<int>((10 - sum % 10) % 10);
}
