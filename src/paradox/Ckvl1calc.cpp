/*
 * Turns discount texts into amounts and day numbers into year-and-week codes, using no state of
 * its own.
 */
#include "paradox/Ckvl1calc.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "common/Ckvl3lib.h"

namespace {

// A decimal number read from the start of the text, blanks skipped; 0 without digits.
double CalcLeadingNumber(const std::string& text) {
    std::istringstream in(text);
    // The classic locale makes the point the decimal sign whatever the program's locale is, which
    // is why DiscountAmount turns commas into points first.
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value)) return 0;
    return value;
}

}  // namespace

double DiscountAmount(double amount, const std::string& text) {
    if (text.empty()) return 0;
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', '.');
    const size_t plus = t.find('+');
    if (plus != std::string::npos) {
        const double p1 = CalcLeadingNumber(t.substr(0, plus));
        const double p2 = CalcLeadingNumber(t.substr(plus + 1));
        // The second percentage applies to what the first leaves: 200 with "10+5" gives 20 + 180 x
        // 5 / 100 = 29, not 30.
        const double d1 = amount * p1 / 100;
        return d1 + (amount - d1) * p2 / 100;
    }
    const double p = CalcLeadingNumber(t);
    if (IsZeroAtDecimals(p, 2)) return 0;
    return amount * p / 100;
}

int WeekOfYear(int dayNumber) {
    using namespace std::chrono;
    const sys_days day = sys_days{year{1899} / December / 30} + days{dayNumber};
    const year_month_day date{day};
    // ISO weekday 1..7 (Monday 1); the week's Thursday decides the ISO year.
    const unsigned isoWeekday = weekday{day}.iso_encoding();
    // Day 44197 is Friday 1 January 2021; its Thursday is 31 December 2020, which gives week 53.
    // The year part stays the date's own, so the result is 2153.
    const sys_days thursday = day + days{4 - int(isoWeekday)};
    const year isoYear = year_month_day{thursday}.year();
    const sys_days firstThursdayWeek = sys_days{isoYear / January / 1};
    const int week = int((thursday - firstThursdayWeek).count() / 7) + 1;
    return (int(date.year()) % 100) * 100 + week;
}
