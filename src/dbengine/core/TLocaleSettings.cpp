// Default format settings: fixed ones for "ANSI Standard", ICU's data for the
// other locales, turned into the Windows forms the record keeps.
#include "dbengine/core/TLocaleSettings.h"

#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>

#include <iterator>
#include <memory>
#include <string_view>
#include <tuple>

#include "dbengine/core/IcuText.h"

namespace qdb {

namespace {

// Index 0 is January, as in ICU's month symbols, so ReadDates can use one index for both. The
// tables serve twice: whole for "ANSI Standard", and name by name where a locale's data lacks one.
constexpr std::array<const char*, kMonthCount> kEnglishShortMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, kMonthCount> kEnglishLongMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first, so entry d matches ICU's weekday index d + 1.
constexpr std::array<const char*, kDayCount> kEnglishShortDays = {"Sun", "Mon", "Tue", "Wed",
                                                                  "Thu", "Fri", "Sat"};
constexpr std::array<const char*, kDayCount> kEnglishLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                                 "Thursday", "Friday", "Saturday"};

// Fallbacks of a locale whose data lacks a value.
constexpr const char* kFallbackCurrency = "$";
constexpr char kFallbackThousandSeparator = ',';
constexpr char kFallbackDecimalSeparator = '.';
constexpr int32_t kFallbackCurrencyDecimals = 2;
constexpr char kFallbackDateSeparator = '/';
constexpr const char* kFallbackShortDateFormat = "M/d/yyyy";
constexpr const char* kFallbackLongDateFormat = "dddd, MMMM dd, yyyy";
constexpr char kFallbackTimeSeparator = ':';
constexpr const char* kFallbackAM = "AM";
constexpr const char* kFallbackPM = "PM";

// A 12-hour clock writes this after the time.
constexpr const char* kAmPmSuffix = " AMPM";

// The Windows currency formats, by the layout of symbol ($), number (1), blank
// and minus sign: positive formats 0 to 3, negative formats 0 to 15.
constexpr std::array<std::string_view, 4> kPositiveCurrencyShapes = {"$1", "1$", "$ 1", "1 $"};
// The position in the array is the number stored in NegCurrFormat, so the order must not change:
// "-$1" is 1, "-1 $" is 8, "(1 $)" is 15. The same holds for the positive shapes and
// CurrencyFormat.
constexpr std::array<std::string_view, 16> kNegativeCurrencyShapes = {
    "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
    "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};

template <typename T>
std::array<std::string, std::tuple_size_v<T>> Texts(const T& names) {
    std::array<std::string, std::tuple_size_v<T>> result;
    for (size_t i = 0; i < names.size(); ++i) result[i] = names[i];
    return result;
}

// Reads one ICU text through fetch(buffer, capacity, status); empty on failure.
template <typename Fetch>
std::u16string IcuString(Fetch fetch) {
    // A text longer than the buffer makes ICU report an overflow error, which counts as a failure
    // here, so the caller gets an empty string and takes its fallback rather than a cut text.
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = fetch(buffer, static_cast<int32_t>(std::size(buffer)), &status);
    // U_FAILURE is false for warnings, so a value ICU took from a parent or default locale is
    // still used. The string is built from the returned length, not from a terminator, as a text
    // that fills the buffer exactly has none.
    if (U_FAILURE(status) || length <= 0) return {};
    return std::u16string(buffer, static_cast<size_t>(length));
}

// Engine text of an ICU value; the fallback when it is empty or has no form.
std::string TextOr(const std::u16string& value, const char* fallback) {
    std::string text;
    if (value.empty() || !IcuToEngineText(value, text) || text.empty()) return fallback;
    return text;
}

// The record holds separators as one char, so a value must come out as exactly one byte of engine
// text; a longer one gives the fallback rather than its first byte.
char CharOr(const std::u16string& value, char fallback) {
    std::string text;
    if (value.empty() || !IcuToEngineText(value, text) || text.size() != 1) return fallback;
    return text[0];
}

struct NumberFormatCloser {
    void operator()(UNumberFormat* f) const { unum_close(f); }
};
using NumberFormatPtr = std::unique_ptr<UNumberFormat, NumberFormatCloser>;
struct DateFormatCloser {
    void operator()(UDateFormat* f) const { udat_close(f); }
};
using DateFormatPtr = std::unique_ptr<UDateFormat, DateFormatCloser>;

// A failed open gives null, and callers need not test for it: NumberSymbol and NumberPattern
// return an empty string for null, which TextOr and CharOr turn into the fallback.
NumberFormatPtr OpenNumberFormat(UNumberFormatStyle style, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* f = unum_open(style, nullptr, 0, locale.c_str(), nullptr, &status);
    if (U_FAILURE(status)) {
        unum_close(f);
        return nullptr;
    }
    return NumberFormatPtr(f);
}

// The time style comes before the date style, as in udat_open; both have the same type, so the
// compiler would not notice a swap. The default time zone is good enough, since the formatter is
// only asked for its pattern and symbols and never formats a moment.
DateFormatPtr OpenDateFormat(UDateFormatStyle time, UDateFormatStyle date, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* f = udat_open(time, date, locale.c_str(), nullptr, 0, nullptr, 0, &status);
    if (U_FAILURE(status)) {
        udat_close(f);
        return nullptr;
    }
    return DateFormatPtr(f);
}

std::u16string NumberSymbol(const UNumberFormat* f, UNumberFormatSymbol symbol) {
    if (!f) return {};
    return IcuString([&](UChar* b, int32_t n, UErrorCode* s) { return unum_getSymbol(f, symbol, b, n, s); });
}

std::u16string NumberPattern(const UNumberFormat* f) {
    if (!f) return {};
    // false asks for the pattern in its standard characters rather than localized ones;
    // IsNumberChar and the split at ';' rely on that.
    return IcuString([&](UChar* b, int32_t n, UErrorCode* s) { return unum_toPattern(f, false, b, n, s); });
}

std::u16string DatePattern(const UDateFormat* f) {
    if (!f) return {};
    // Not localized either: DatePicture and HourStyleOf switch on the standard pattern letters.
    return IcuString([&](UChar* b, int32_t n, UErrorCode* s) { return udat_toPattern(f, false, b, n, s); });
}

std::u16string DateSymbol(const UDateFormat* f, UDateFormatSymbolType type, int32_t index) {
    if (!f) return {};
    return IcuString(
        [&](UChar* b, int32_t n, UErrorCode* s) { return udat_getSymbols(f, type, index, b, n, s); });
}

// ---------------------------------------------------------------------------
// Currency layout: the pattern reduced to symbol, number, blanks, signs and
// parentheses, matched against the Windows formats.

constexpr char16_t kCurrencySign = u'\u00A4';

// Locale data often puts a no-break or thin space between amount and symbol; the Windows shapes
// know only the plain blank, so they are all treated as one.
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2009';
}
// Grouping and decimal marks belong to the number, so that "#,##0.00" is one run and becomes a
// single '1'. The digits 1 to 9 can occur in a pattern as a rounding increment.
bool IsNumberChar(char16_t c) {
    return c == u'#' || c == u'0' || c == u',' || c == u'.' || (c >= u'1' && c <= u'9');
}

// Reduces one half of a currency pattern to the alphabet of the shape tables. With the currency
// sign written as $, "$#,##0.00" gives "$1", "#,##0.00 $" gives "1 $" and "($#,##0.00)" gives
// "($1)". Quoted text and characters outside that alphabet, such as direction marks, are dropped
// and so do not spoil a match.
std::string CurrencyShape(std::u16string_view pattern) {
    std::string shape;
    bool quoted = false;
    for (char16_t c : pattern) {
        char part = 0;
        if (c == u'\'')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == kCurrencySign)
            part = '$';
        else if (IsNumberChar(c))
            part = '1';
        else if (IsBlank(c))
            part = ' ';
        else if (c == u'-' || c == u'(' || c == u')')
            part = static_cast<char>(c);
        // Runs of digits or blanks count once.
        if (part && (shape.empty() || shape.back() != part)) shape += part;
    }
    return shape;
}

template <size_t N>
int32_t ShapeIndex(const std::array<std::string_view, N>& shapes, const std::string& shape,
                   int32_t fallback) {
    // The shapes must match exactly, blanks included: "1$" is positive format 1, "1 $" is format
    // 3.
    for (size_t i = 0; i < N; ++i)
        if (shapes[i] == shape) return static_cast<int32_t>(i);
    return fallback;
}

void ReadCurrency(const std::string& locale, TLocaleSettings& s) {
    NumberFormatPtr f = OpenNumberFormat(UNUM_CURRENCY, locale);
    s.CurrencyString = TextOr(NumberSymbol(f.get(), UNUM_CURRENCY_SYMBOL), kFallbackCurrency);
    // Without a formatter only the currency string is set, to its fallback; the other currency
    // fields keep what the record held.
    if (!f) return;
    const int32_t digits = unum_getAttribute(f.get(), UNUM_MAX_FRACTION_DIGITS);
    // Zero is a valid count, for currencies without a minor unit; only a negative answer leaves
    // the field alone.
    if (digits >= 0) s.CurrencyDecimals = digits;
    const std::u16string pattern = NumberPattern(f.get());
    const size_t split = pattern.find(u';');
    // With no ';' in the pattern, split is npos and substr takes the whole pattern as the positive
    // half.
    const std::string positive = CurrencyShape(std::u16string_view(pattern).substr(0, split));
    // Without a pattern of its own, a negative amount is the positive one after a minus sign.
    const std::string negative = split == std::u16string::npos
                                     ? "-" + positive
                                     : CurrencyShape(std::u16string_view(pattern).substr(split + 1));
    s.CurrencyFormat = ShapeIndex(kPositiveCurrencyShapes, positive, 0);
    // For example, "#,##0.00 $" with no negative half gives "1 $", format 3, and "-1 $", negative
    // format 8.
    s.NegCurrFormat = ShapeIndex(kNegativeCurrencyShapes, negative, 0);
}

// ---------------------------------------------------------------------------
// Date and time patterns: ICU's pattern letters turned into the pictures of
// the record (d dd ddd dddd, M MM MMM MMMM, yy yyyy, literals in quotes).

bool IsPatternLetter(char16_t c) {
    // Only ASCII letters are fields in an ICU pattern; letters of other scripts are literals and
    // must not be taken for fields.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Turns a run of count equal pattern letters into a picture.
std::string DatePicture(char16_t letter, size_t count, bool fourDigitYears) {
    switch (letter) {
        case u'y':
        case u'Y':
        case u'u':
            // A single y means the full year in ICU, so only a run of exactly two can become "yy",
            // and only where the caller allows it: the short date asks for four digits, which
            // turns "M/d/yy" into "M/d/yyyy".
            return count == 2 && !fourDigitYears ? "yy" : "yyyy";
        case u'M':
        case u'L':
            // Five letters ask ICU for a one-letter month name, which has no picture here; the cap
            // at four gives the full name.
            return std::string(count > 4 ? 4 : count, 'M');
        case u'd':
            // Capped at two because "ddd" and "dddd" mean weekday names in a picture, not a day
            // number.
            return std::string(count > 2 ? 2 : count, 'd');
        case u'E':
        case u'c':
        case u'e':
            // One to three letters all mean the abbreviated weekday name.
            return count >= 4 ? "dddd" : "ddd";
        default:
            return "";  // eras and the like have no picture here
    }
}

// False when some literal of the pattern has no Windows-1252 form.
bool ConvertDatePattern(std::u16string_view pattern, bool fourDigitYears, std::string& picture) {
    // Walks the pattern by quoted literals, runs of one letter and single other characters. "EEEE,
    // d 'de' MMMM 'de' y" becomes "dddd, d 'de' MMMM 'de' yyyy". On false the picture may be half
    // filled, so the caller must replace it, as ReadDates does.
    picture.clear();
    for (size_t i = 0; i < pattern.size();) {
        const char16_t c = pattern[i];
        if (c == u'\'') {
            size_t end = pattern.find(u'\'', i + 1);
            // An unclosed quote runs to the end of the pattern; i then passes the size and the
            // loop ends.
            if (end == std::u16string_view::npos) end = pattern.size();
            std::string literal;
            if (!IcuToEngineText(pattern.substr(i + 1, end - i - 1), literal)) return false;
            // Two quotes in a row are an escaped quote in ICU; they arrive here as an empty
            // literal and are kept as two quotes.
            picture += literal.empty() ? "''" : "'" + literal + "'";
            i = end + 1;
        } else if (IsPatternLetter(c)) {
            size_t count = 1;
            while (i + count < pattern.size() && pattern[i + count] == c) ++count;
            picture += DatePicture(c, count, fourDigitYears);
            i += count;
        } else {
            std::string literal;
            if (!IcuToEngineText(pattern.substr(i, 1), literal)) return false;
            picture += literal;
            ++i;
        }
    }
    // An empty pattern, as from a formatter that did not open, counts as a failure too, so the
    // caller uses its fallback.
    return !picture.empty();
}

// The first character between two fields that is neither a letter nor a blank.
char SeparatorOf(std::u16string_view pattern, char fallback) {
    bool quoted = false;
    // Set once a field letter was seen, so that punctuation before the first field is not taken
    // for the separator.
    bool afterField = false;
    for (char16_t c : pattern) {
        if (c == u'\'') quoted = !quoted;
        // Quoted words are text of the pattern and never give the separator.
        if (quoted || c == u'\'') continue;
        if (IsPatternLetter(c)) {
            afterField = true;
        } else if (afterField && !IsBlank(c)) {
            // The first candidate decides: "d. M. y" gives '.', and where that character has no
            // one-byte form the fallback is returned without looking further.
            return CharOr(std::u16string(1, c), fallback);
        }
    }
    return fallback;
}

void ReadDates(const std::string& locale, TLocaleSettings& s) {
    // Engine dates are Gregorian whatever calendar the locale prefers.
    const std::string gregorian = locale + "@calendar=gregorian";
    // UDAT_NONE leaves the time out, so the patterns hold date fields only. Either formatter may
    // be null; the helpers below then lead to the fallbacks.
    DateFormatPtr shortDate = OpenDateFormat(UDAT_NONE, UDAT_SHORT, gregorian);
    DateFormatPtr longDate = OpenDateFormat(UDAT_NONE, UDAT_FULL, gregorian);
    const std::u16string shortPattern = DatePattern(shortDate.get());
    s.DateSeparator = SeparatorOf(shortPattern, kFallbackDateSeparator);
    if (!ConvertDatePattern(shortPattern, true, s.ShortDateFormat))
        s.ShortDateFormat = kFallbackShortDateFormat;
    if (!ConvertDatePattern(DatePattern(longDate.get()), false, s.LongDateFormat))
        s.LongDateFormat = kFallbackLongDateFormat;
    for (size_t m = 0; m < kMonthCount; ++m) {
        const auto index = static_cast<int32_t>(m);
        // The standalone names are those used outside a date; in some languages they differ from
        // the inflected forms inside one. The fallback works per name, so one missing name does
        // not turn the others into English.
        s.ShortMonthNames[m] =
            TextOr(DateSymbol(shortDate.get(), UDAT_STANDALONE_SHORT_MONTHS, index), kEnglishShortMonths[m]);
        s.LongMonthNames[m] =
            TextOr(DateSymbol(shortDate.get(), UDAT_STANDALONE_MONTHS, index), kEnglishLongMonths[m]);
    }
    // ICU numbers the days from Sunday = 1.
    for (size_t d = 0; d < kDayCount; ++d) {
        const auto index = static_cast<int32_t>(d + 1);
        s.ShortDayNames[d] =
            TextOr(DateSymbol(shortDate.get(), UDAT_STANDALONE_SHORT_WEEKDAYS, index), kEnglishShortDays[d]);
        s.LongDayNames[d] =
            TextOr(DateSymbol(shortDate.get(), UDAT_STANDALONE_WEEKDAYS, index), kEnglishLongDays[d]);
    }
}

// The hour of a time pattern: whether it has a leading zero and whether the clock runs to 24.
struct HourStyle {
    bool LeadingZero = false;
    bool TwentyFourHours = false;
};

// Looks for the first unquoted hour letter. "HH:mm" gives a leading zero and 24 hours, "h:mm a"
// gives neither; a day-period letter before the hour is passed over. An empty pattern leaves both
// false, which makes a 12-hour format.
HourStyle HourStyleOf(std::u16string_view pattern) {
    HourStyle style;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'\'') quoted = !quoted;
        if (quoted || !(c == u'H' || c == u'k' || c == u'h' || c == u'K')) continue;
        style.LeadingZero = i + 1 < pattern.size() && pattern[i + 1] == c;
        // H counts 0 to 23 and k 1 to 24; h and K are the 12-hour letters.
        style.TwentyFourHours = c == u'H' || c == u'k';
        break;
    }
    return style;
}

void ReadTimes(const std::string& locale, TLocaleSettings& s) {
    DateFormatPtr shortTime = OpenDateFormat(UDAT_SHORT, UDAT_NONE, locale + "@calendar=gregorian");
    const std::u16string pattern = DatePattern(shortTime.get());
    s.TimeSeparator = SeparatorOf(pattern, kFallbackTimeSeparator);
    s.TimeAMString = TextOr(DateSymbol(shortTime.get(), UDAT_AM_PMS, 0), kFallbackAM);
    s.TimePMString = TextOr(DateSymbol(shortTime.get(), UDAT_AM_PMS, 1), kFallbackPM);
    // Only the hour's style is taken from the pattern; the rest of both formats is fixed. "HH:mm"
    // gives "hh:mm" and "hh:mm:ss", "h:mm a" gives "h:mm AMPM" and "h:mm:ss AMPM". The hour is
    // written with h for either clock, so the suffix alone tells them apart.
    const HourStyle hour = HourStyleOf(pattern);
    const std::string hourFormat = hour.LeadingZero ? "hh" : "h";
    const std::string suffix = hour.TwentyFourHours ? "" : kAmPmSuffix;
    s.ShortTimeFormat = hourFormat + ":mm" + suffix;
    s.LongTimeFormat = hourFormat + ":mm:ss" + suffix;
}

}  // namespace

// Asks ICU nothing, so the result does not depend on the locale data installed.
TLocaleSettings AnsiStandardLocaleSettings() {
    TLocaleSettings s;
    s.CurrencyString = "";
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 0;
    s.ThousandSeparator = ',';
    s.DecimalSeparator = '.';
    s.CurrencyDecimals = 2;
    s.DateSeparator = '-';
    s.ShortDateFormat = "yyyy-mm-dd";
    s.LongDateFormat = "dddd, mmmm dd, yyyy";
    s.TimeSeparator = ':';
    s.TimeAMString = "AM";
    s.TimePMString = "PM";
    s.ShortTimeFormat = "hh:mm";
    s.LongTimeFormat = "hh:mm:ss";
    s.ShortMonthNames = Texts(kEnglishShortMonths);
    s.LongMonthNames = Texts(kEnglishLongMonths);
    s.ShortDayNames = Texts(kEnglishShortDays);
    s.LongDayNames = Texts(kEnglishLongDays);
    return s;
}

TLocaleSettings SystemLocaleSettings(int32_t localeID) {
    TLocaleSettings s;
    // English texts go in first, because an ID without an ICU locale returns early below and must
    // still leave names and formats filled.
    s.CurrencyString = kFallbackCurrency;
    s.ShortDateFormat = kFallbackShortDateFormat;
    s.LongDateFormat = kFallbackLongDateFormat;
    s.TimeAMString = kFallbackAM;
    s.TimePMString = kFallbackPM;
    s.ShortMonthNames = Texts(kEnglishShortMonths);
    s.LongMonthNames = Texts(kEnglishLongMonths);
    s.ShortDayNames = Texts(kEnglishShortDays);
    s.LongDayNames = Texts(kEnglishLongDays);
    s.ShortTimeFormat = std::string("h:mm") + kAmPmSuffix;
    s.LongTimeFormat = std::string("h:mm:ss") + kAmPmSuffix;

    const std::string locale = IcuLocaleForID(static_cast<uint32_t>(localeID));
    if (locale.empty()) return s;
    // This may be null; both separators then take their fallbacks.
    NumberFormatPtr numbers = OpenNumberFormat(UNUM_DECIMAL, locale);
    s.DecimalSeparator =
        CharOr(NumberSymbol(numbers.get(), UNUM_DECIMAL_SEPARATOR_SYMBOL), kFallbackDecimalSeparator);
    s.ThousandSeparator =
        CharOr(NumberSymbol(numbers.get(), UNUM_GROUPING_SEPARATOR_SYMBOL), kFallbackThousandSeparator);
    // The three readers open their own formatters and fill separate fields, so none depends on
    // another having run.
    ReadCurrency(locale, s);
    ReadDates(locale, s);
    ReadTimes(locale, s);
    return s;
}

}  // namespace qdb
