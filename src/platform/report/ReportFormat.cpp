/*
 * Turns field values and numbers into report text along two separate paths. FormatFieldValue picks
 * by value type between date formatting, FormatMask and DefaultText; FormatMask splits its mask
 * into sections and picks one by the sign of the value and by whether it rounds to zero. FormatC
 * first has FitFormat check and rewrite the caller's printf format, then prints under a "C" locale
 * that is switched in just for that call. Masks take their separators from vcl, so the locale
 * switch concerns the FormatC path alone.
 */
#include "platform/report/ReportFormat.h"

#include <locale.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace report {

namespace {

// Returns at least one section, even for an empty mask, so callers may read sections[0] unchecked.
// A trailing ';' yields an empty last section: "0.00;-0.00;" gives three.
std::vector<std::string> MaskSections(const std::string& mask) {
    std::vector<std::string> sections(1);
    for (char c : mask) {
        if (c == ';') {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

// The value as the section would print it, used to tell whether a number
// rounds to zero under the positive mask.
bool RoundsToZero(const std::string& section, double value) {
    // Judges the printed digits, not the number: 0.004 under "0.00" prints "0.00" and counts as
    // zero, while under "0.000" it does not. A text with no digits at all counts as zero too.
    const std::string text = vcl::FormatFloat(section, std::fabs(value));
    for (char c : text)
        if (c >= '1' && c <= '9') return false;
    return true;
}

enum class ArgKind { Floating, Integer };

// The format with its one conversion's length modifier made to fit the
// argument ("" for double, "ll" for int64_t); empty when the format does not
// hold exactly one conversion of that kind (besides any "%%").
std::string FitFormat(const std::string& format, ArgKind kind) {
    std::string out;
    int conversions = 0;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i++];
        out += c;
        if (c != '%') continue;
        if (i < format.size() && format[i] == '%') {
            out += format[i++];
            continue;
        }
        // The parts are read in printf order: flags, width, precision, length. A '*' width is not
        // a digit, so it is taken as the conversion letter and refused; it would need a second
        // argument.
        while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
            out += format[i++];
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) out += format[i++];
        if (i < format.size() && format[i] == '.') {
            out += format[i++];
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                out += format[i++];
        }
        std::string length;
        while (i < format.size() && (format[i] == 'l' || format[i] == 'h')) length += format[i++];
        // A format that ends inside a conversion, such as "100%", is refused; a literal percent
        // sign must be written "%%".
        if (i >= format.size()) return "";
        const char conv = format[i++];
        const bool floating = std::string_view("fFeEgG").find(conv) != std::string_view::npos;
        const bool integer = std::string_view("di").find(conv) != std::string_view::npos;
        if (kind == ArgKind::Floating && !(floating && (length.empty() || length == "l"))) return "";
        if (kind == ArgKind::Integer && !(integer && (length.empty() || length == "l" || length == "ll")))
            return "";
        // The length read above is never copied to out, only checked. So "%11.2lf" becomes
        // "%11.2f", and "%02i" becomes "%02lli".
        if (kind == ArgKind::Integer) out += "ll";
        out += conv;
        ++conversions;
    }
    return conversions == 1 ? out : "";
}

// A "C" numeric locale made once; uselocale switches this thread only.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

template <typename T>
std::string FormatInCLocale(const std::string& format, T value) {
    // The first snprintf only measures; the second fills the string, its terminator landing on the
    // string's own closing null. T must be double or long long, to match what FitFormat produced.
    const locale_t previous = uselocale(CLocale());
    const int n = std::snprintf(nullptr, 0, format.c_str(), value);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::snprintf(out.data(), out.size() + 1, format.c_str(), value);
    uselocale(previous);
    return out;
}

}  // namespace

std::string FormatMask(const std::string& mask, double value) {
    const std::vector<std::string> sections = MaskSections(mask);
    // Zero is tested before the sign, so -0.004 under "0.00;-0.00;" takes the zero section and
    // prints nothing.
    if (sections.size() >= 3 && RoundsToZero(sections[0], value)) return vcl::FormatFloat(sections[2], 0.0);
    // An empty negative section falls back to the positive one with the signed value, so the minus
    // is not lost.
    if (sections.size() >= 2 && value < 0 && !RoundsToZero(sections[0], value))
        return sections[1].empty() ? vcl::FormatFloat(sections[0], value)
                                   : vcl::FormatFloat(sections[1], std::fabs(value));
    return vcl::FormatFloat(sections[0], value);
}

std::string DefaultText(const FieldValue& value) {
    if (const std::string* s = std::get_if<std::string>(&value)) return *s;
    if (const double* d = std::get_if<double>(&value)) return vcl::FloatToStr(*d);
    if (const int64_t* i = std::get_if<int64_t>(&value)) return vcl::IntToStr(*i);
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    if (const DateValue* t = std::get_if<DateValue>(&value)) {
        // The fraction of a TDateTime is the time of day: 45000.0 prints only the date, 45000.5
        // the date and the time.
        const double whole = std::floor(t->Value);
        std::string text = vcl::FormatDateTime(vcl::FormatSettings.ShortDateFormat, t->Value);
        if (t->Value != whole)
            text += " " + vcl::FormatDateTime(vcl::FormatSettings.LongTimeFormat, t->Value);
        return text;
    }
    return "";
}

std::string FormatFieldValue(const std::string& mask, const FieldValue& value) {
    if (mask.empty()) return DefaultText(value);
    // Dates must be caught here because IsNumeric does not count them as numbers. Texts, booleans
    // and nulls ignore the mask.
    if (const DateValue* t = std::get_if<DateValue>(&value)) return vcl::FormatDateTime(mask, t->Value);
    if (IsNumeric(value)) return FormatMask(mask, AsDouble(value));
    return DefaultText(value);
}

std::string FormatC(const std::string& format, double value) {
    const std::string fitted = FitFormat(format, ArgKind::Floating);
    if (fitted.empty()) throw EReportError("Virheellinen lukumuoto: " + format);
    return FormatInCLocale(fitted, value);
}

std::string FormatC(const std::string& format, int64_t value) {
    const std::string fitted = FitFormat(format, ArgKind::Integer);
    if (fitted.empty()) throw EReportError("Virheellinen lukumuoto: " + format);
    // The cast makes the argument match "ll" also where int64_t is a plain long.
    return FormatInCLocale(fitted, static_cast<long long>(value));
}

}  // namespace report
