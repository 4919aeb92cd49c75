// Number, currency, date and time format settings of the process, as one
// record the engine can save, switch to a locale's defaults and restore.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qdb {

constexpr size_t kMonthCount = 12;
constexpr size_t kDayCount = 7;

// Texts are Windows-1252. Month names start with January, day names with Sunday.
// Format pictures use d, M, y, h, m and s; a quoted text is a literal.
struct TLocaleSettings {
    std::string CurrencyString;
    int32_t CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int32_t NegCurrFormat = 0;   // 0 "($1)" to 15 "(1 $)", as on Windows
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    int32_t CurrencyDecimals = 2;
    char DateSeparator = '/';
    std::string ShortDateFormat;
    std::string LongDateFormat;
    char TimeSeparator = ':';
    std::string TimeAMString;
    std::string TimePMString;
    std::string ShortTimeFormat;
    std::string LongTimeFormat;
    std::array<std::string, kMonthCount> ShortMonthNames;
    std::array<std::string, kMonthCount> LongMonthNames;
    std::array<std::string, kDayCount> ShortDayNames;
    std::array<std::string, kDayCount> LongDayNames;

    bool operator==(const TLocaleSettings&) const = default;
};

// The fixed settings of "ANSI Standard" (locale 0).
TLocaleSettings AnsiStandardLocaleSettings();
// A locale's own defaults, never a user's overrides; each value the locale
// does not give (or gives without a Windows-1252 form) takes its fallback. A
// locale id ICU does not know gives every fallback.
TLocaleSettings SystemLocaleSettings(int32_t localeID);

}  // namespace qdb
