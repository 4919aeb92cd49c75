// Decimal rounding, price points, cash rounding, number texts and the bank reference number.

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;

// Remainders up to this much above a unit do not lift a price to the next unit.
constexpr double kPriceRemainderSlack = 0.0001;

constexpr char kReferenceError[] = "Tarkistetta ei voi laskea";

// Rounding results at exact halves depend on every intermediate being stored as a double:
// the arithmetic below keeps one operation per statement (the build uses SSE doubles and
// no contraction into fused multiply-adds).

double Pow10(int n) {
    if (n >= 0 && n <= kMaxExactPower) return kPowersOfTen[n];
    return std::pow(10.0, n);
}

// A product with an extended-precision constant factor, stored as a double.
double TimesExtended(double value, long double factor) {
    return static_cast<double>(static_cast<long double>(value) * factor);
}

int32_t SaturateToInt32(long long v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// trunc(x), saturated to the 64-bit range; NaN gives 0.
long long TruncToInt64(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return std::numeric_limits<long long>::max();
    if (x <= -9223372036854775808.0) return std::numeric_limits<long long>::min();
    return static_cast<long long>(x);
}

// "Up to a unit" of 10^-d: a price more than the slack above the lower unit goes to the next one.
double RoundUpToUnit(double price, int d) {
    static constexpr double kHalfUnits[] = {0.5, 0.05, 0.005, 0.0005};
    double half = kHalfUnits[d];
    double r = RoundTo(price, d);
    // A positive price below half the unit rounds to 0, which leaves no remainder to take:
    // it still goes up to the unit.
    bool up = (r == 0.0) ? price > 0.0 : std::fmod(price, r) > kPriceRemainderSlack;
    if (!up) return price;
    double lifted = price + half;
    return RoundTo(lifted, d);
}

// Steps 10 and 100: the price scaled down by the factor goes up to one decimal.
double RoundUpScaled(double price, long double factor, double scale) {
    double y = TimesExtended(price, factor);
    double r = RoundTo(y, 1);
    bool up = (r == 0.0) ? y > 0.0 : std::fmod(y, r) > kPriceRemainderSlack;
    if (!up) return price;
    double lifted = y + 0.05;
    double rounded = RoundTo(lifted, 1);
    return rounded * scale;
}

// Steps 5 and 50: the nearest ten or hundred.
double RoundToScaledUnit(double price, long double factor, double scale) {
    double y = TimesExtended(price, factor);
    double rounded = RoundTo(y, 0);
    return rounded * scale;
}

double StepTablePrice(double price, int32_t k) {
    switch (k) {
        case 5:
            return RoundTo(price, 3);
        case 9:
            return RoundUpToUnit(price, 3) - 0.0001;
        case 10:
            return RoundUpToUnit(price, 3);
        case 50:
            return RoundTo(price, 2);
        case 90:
            return RoundUpToUnit(price, 2) - 0.001;
        case 100:
            return RoundUpToUnit(price, 2);
        case 500:
            return RoundTo(price, 1);
        case 900:
            return RoundUpToUnit(price, 1) - 0.01;
        case 1000:
            return RoundUpToUnit(price, 1);
        case 5000:
            return RoundTo(price, 0);
        case 9900:
            return RoundUpToUnit(price, 0) - 0.01;
        case 10000:
            return RoundUpToUnit(price, 0);
        case 50000:
            return RoundToScaledUnit(price, 0.1L, 10.0);
        case 100000:
            return RoundUpScaled(price, 0.01L, 100.0);
        case 500000:
            return RoundToScaledUnit(price, 0.01L, 100.0);
        case 1000000:
            return RoundUpScaled(price, 0.001L, 1000.0);
        default:
            return price;
    }
}

// Nearest band unit: m is the price's remainder above the lower unit.
double ToNearestBandUnit(double price, double m, double unit) {
    if (m < unit / 2) return price - m;
    double above = price + unit;
    return above - m;
}

// Bands: the nearest 0.1, 1, 10 or 100 by the size of the step.
double BandPrice(double price, double step) {
    if (IsZeroAtDecimals(step, SalesPriceDecimals)) return price;
    if (step > 0 && step < 1) {
        double tenths = price * 10;
        double m = TimesExtended(std::fmod(tenths, 1.0), 0.1L);
        return ToNearestBandUnit(price, m, 0.1);
    }
    if (step >= 1 && step < 10) return ToNearestBandUnit(price, std::fmod(price, 1.0), 1.0);
    if (step >= 10 && step < 100) {
        double tens = TimesExtended(price, 0.1L);
        double m = std::fmod(tens, 1.0) * 10;
        return ToNearestBandUnit(price, m, 10.0);
    }
    if (step >= 100 && step < 1000) {
        double hundreds = TimesExtended(price, 0.01L);
        double m = std::fmod(hundreds, 1.0) * 100;
        return ToNearestBandUnit(price, m, 100.0);
    }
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

// The C locale, whatever locale the process set (Qt calls setlocale): a decimal point always.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// snprintf of one double under the C locale. The format holds one floating conversion.
std::string PrintDouble(const std::string& format, double value) {
    locale_t c = CLocale();
    if (c == static_cast<locale_t>(nullptr)) throw vcl::EConvertError("Lukua ei voi muotoilla");
    locale_t previous = uselocale(c);
    char small[128];
    int n = std::snprintf(small, sizeof small, format.c_str(), value);
    std::string out;
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::snprintf(out.data(), out.size(), format.c_str(), value);
        out.resize(static_cast<size_t>(n));
    }
    uselocale(previous);
    if (n < 0) throw vcl::EConvertError("Lukua ei voi muotoilla");
    return out;
}

[[noreturn]] void BadFormat(const std::string& format) {
    throw vcl::EConvertError("Virheellinen lukumuoto: " + format);
}

// Copies the conversion starting after '%' at pos into a printf conversion of one double
// (flags, width, precision and f, e or g); pos ends after the conversion letter. The format
// comes from callers, so nothing but a floating conversion reaches printf.
std::string ParseConversion(const std::string& format, size_t& pos) {
    constexpr int kMaxWidth = 300, kMaxPrecision = 100;
    std::string conversion = "%";
    for (; pos < format.size() && std::string("-+ 0#").find(format[pos]) != std::string::npos; ++pos)
        conversion += format[pos];
    int width = 0;
    for (; pos < format.size() && std::isdigit(static_cast<unsigned char>(format[pos])); ++pos)
        width = std::min(width * 10 + (format[pos] - '0'), kMaxWidth);
    if (width > 0) conversion += std::to_string(width);
    if (pos < format.size() && format[pos] == '.') {
        int precision = 0;
        for (++pos; pos < format.size() && std::isdigit(static_cast<unsigned char>(format[pos])); ++pos)
            precision = std::min(precision * 10 + (format[pos] - '0'), kMaxPrecision);
        conversion += "." + std::to_string(precision);
    }
    if (pos < format.size() && (format[pos] == 'l' || format[pos] == 'L')) ++pos;
    if (pos >= format.size() || std::string("fFeEgG").find(format[pos]) == std::string::npos)
        BadFormat(format);
    conversion += format[pos++];
    return conversion;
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
        out += PrintDouble(ParseConversion(format, pos), value);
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
    double p = Pow10(decimals);
    double x = value;
    if (x > 0) {
        x = p * x;
        x = x + 0.5;
        x = x - std::fmod(x, 1.0);
        x = x / p;
    }
    if (x < 0) {
        x = p * x;
        x = x - 0.5;
        x = x - std::fmod(x, 1.0);  // fmod keeps the sign: drops the fraction towards zero
        x = x / p;
    }
    return x;
}

bool IsZeroAtDecimals(double value, int decimals) {
    double scaled = value * Pow10(decimals);
    return scaled >= -0.5 && scaled <= 0.5;
}

double IntToDecimal(int16_t value, int decimals) {
    double x = static_cast<double>(value) / Pow10(decimals);
    return RoundTo(x, decimals);
}

double ScaledIntToDecimal(int32_t value, int decimals) {
    double x = static_cast<double>(value) / Pow10(decimals);
    return RoundTo(x, decimals);
}

int32_t RoundHalfUpToInt(double value, int decimals) {
    double scaled = std::fabs(value) * Pow10(decimals + 1);
    long long t = TruncToInt64(scaled);
    long long magnitude = (t > std::numeric_limits<long long>::max() - 5 ? t : t + 5) / 10;
    return SaturateToInt32(value < 0 ? -magnitude : magnitude);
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
    if (!std::isfinite(amount)) return 0.0;
    double tens = amount * 10;
    double fraction = std::fmod(tens, 1.0);
    double centDigits = fraction * 10;
    centDigits = centDigits * 10;
    double c = RoundTo(centDigits, 1);
    int sign = std::trunc(c) < 0 ? -1 : 1;
    int d = (static_cast<int>(std::trunc(std::fabs(c))) + 5) / 10;
    double adjustment = (kAdjustment[d] * sign) * 0.01;
    return RoundTo(adjustment, 2);
}

double RoundToPricePoint(double price, double step) {
    if (step == 0.0) return price;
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
        double rest = base - first;
        rest = rest * b;
        return first + rest;
    }
    double value = LeadingNumber(text);
    if (IsZeroAtDecimals(value, 2)) return 0;
    double share = value * 0.01;
    return share * base;
}

std::string FormatFixed(double value, int decimals) {
    return PrintDouble("%." + std::to_string(std::max(decimals, 0)) + "f", value);
}

std::string FormatAmountDigits(double amount, int decimals) {
    int n = std::clamp(decimals, 0, 18);
    double p = Pow10(n);
    double half = 0.5 / p;
    double scaled = std::fabs(amount) + half;
    scaled = scaled * p;
    if (!(scaled < 9.2e18)) throw vcl::EConvertError("Summa on liian suuri: " + FormatFixed(amount, n));
    long long v = static_cast<long long>(scaled);
    // At 0 decimals there is no fraction to write.
    if (n == 0) return FormatInt("%lld", v);
    long long whole = static_cast<long long>(p);
    return FormatInt("%lld", v / whole) + LeftFill(FormatInt("%lld", v % whole), static_cast<size_t>(n), '0');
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
    std::string reference = digits + FormatInt("%1lld", ReferenceCheckDigit(digits));
    if (!ValidReference(reference))
        throw vcl::Exception("Viitenumero " + reference + " ei kelpaa: viitteessä on oltava 4-20 numeroa.");
    return reference;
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

bool ValidReference(const std::string& reference) {
    std::string digits;
    for (char c : reference) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return false;
        digits += c;
    }
    const size_t first = digits.find_first_not_of('0');
    if (digits.size() > 20 || first == std::string::npos || digits.size() - first < 4) return false;
    return ReferenceCheckDigit(digits.substr(0, digits.size() - 1)) == digits.back() - '0';
}

bool ValidBusinessId(const std::string& id) {
    static constexpr int kWeights[7] = {7, 9, 10, 5, 8, 4, 2};
    if (id.size() != 9 || id[7] != '-') return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        if (i == 7) continue;
        if (id[size_t(i)] < '0' || id[size_t(i)] > '9') return false;
        if (i < 7) sum += (id[size_t(i)] - '0') * kWeights[i];
    }
    const int rest = sum % 11;
    if (rest == 1) return false;
    return (rest == 0 ? 0 : 11 - rest) == id[8] - '0';
}

int64_t WholeCents(double amount) {
    return static_cast<int64_t>(std::llround(RoundTo(amount, 2) * 100));
}

std::vector<int64_t> CentsAddingUpTo(const std::vector<double>& amounts, int64_t totalCents,
                                     const std::vector<double>* preferred) {
    std::vector<int64_t> cents;
    cents.reserve(amounts.size());
    int64_t missing = totalCents;
    bool anyNonZero = false;
    for (double amount : amounts) {
        cents.push_back(WholeCents(amount));
        missing -= cents.back();
        if (!IsZeroAtDecimals(amount, 4)) anyNonZero = true;
    }
    if (cents.empty()) return cents;
    const auto candidate = [&](size_t i) { return !anyNonZero || !IsZeroAtDecimals(amounts[i], 4); };
    // Totals that lie far from the amounts: the bulk goes to the largest amount
    // at once, so that the loop below moves at most one cent per amount.
    size_t largest = 0, candidates = 0;
    for (size_t i = 0; i < amounts.size(); ++i) {
        if (!candidate(i)) continue;
        ++candidates;
        if (std::fabs(amounts[i]) > std::fabs(amounts[largest])) largest = i;
    }
    const auto limit = static_cast<int64_t>(candidates);
    if (std::llabs(missing) > limit) {
        const int64_t bulk = missing > 0 ? missing - limit : missing + limit;
        cents[largest] += bulk;
        missing -= bulk;
    }
    // Gaps closer than this are ties: the doubles of one decimal amount differ by less.
    constexpr double kTie = 1e-6;
    while (missing != 0) {
        const int64_t step = missing > 0 ? 1 : -1;
        // How far the cents lie from a value, against the step.
        const auto gap = [&](double value, size_t i) {
            return (value * 100 - static_cast<double>(cents[i])) * static_cast<double>(step);
        };
        size_t best = amounts.size();
        for (size_t i = 0; i < amounts.size(); ++i) {
            if (!candidate(i)) continue;
            if (best == amounts.size()) {
                best = i;
                continue;
            }
            const double d = gap(amounts[i], i) - gap(amounts[best], best);
            if (d > kTie) {
                best = i;
                continue;
            }
            if (d < -kTie) continue;
            if (preferred != nullptr) {
                const double p = gap((*preferred)[i], i) - gap((*preferred)[best], best);
                if (p > kTie) best = i;
                if (std::fabs(p) > kTie) continue;
            }
            if (std::fabs(amounts[i]) > std::fabs(amounts[best])) best = i;
        }
        if (best == amounts.size()) best = 0;
        cents[best] += step;
        missing -= step;
    }
    return cents;
}

std::vector<VatSlotCents> RoundVatBreakdown(const std::vector<VatSlotAmounts>& slots, int64_t vatTotalCents,
                                            int64_t grossTotalCents) {
    std::vector<double> net, vat;
    for (const VatSlotAmounts& slot : slots) {
        net.push_back(slot.Net);
        vat.push_back(slot.Vat);
    }
    const std::vector<int64_t> vatCents = CentsAddingUpTo(vat, vatTotalCents);
    // Of nets that round alike, the one whose slot then keeps its own total takes the cent.
    std::vector<double> grossLessVat;
    for (size_t i = 0; i < slots.size(); ++i)
        grossLessVat.push_back(slots[i].Net + slots[i].Vat - static_cast<double>(vatCents[i]) / 100);
    const std::vector<int64_t> netCents =
        CentsAddingUpTo(net, grossTotalCents - vatTotalCents, &grossLessVat);
    std::vector<VatSlotCents> rounded(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) rounded[i] = {netCents[i], vatCents[i]};
    return rounded;
}
