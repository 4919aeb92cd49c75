// Week numbers, delivery weeks and report periods.

#include <cmath>
#include <cstdio>

#include "common/Ckvl3lib.h"

namespace {

// 1 = Monday .. 7 = Sunday.
int IsoDayOfWeek(vcl::TDateTime day) {
    // vcl counts from Sunday = 1, so Sunday gives (1 + 5) % 7 + 1 = 7 and Monday (2 + 5) % 7 + 1 =
    // 1.
    return (vcl::DayOfWeek(day) + 5) % 7 + 1;
}

// ISO 8601: the week belongs to the year of its Thursday; week 1 holds 4 January.
int IsoWeek(int32_t dayNumber) {
    // Monday moves three days on and Sunday three back, so the year can change: 30 December 2024
    // becomes 2 January 2025 and counts in week 1.
    int32_t thursday = dayNumber - IsoDayOfWeek(dayNumber) + 4;
    int year, month, day;
    vcl::DecodeDate(thursday, year, month, day);
    int32_t firstOfYear = static_cast<int32_t>(vcl::EncodeDate(year, 1, 1));
    return (thursday - firstOfYear) / 7 + 1;
}

[[noreturn]] void BadWeek(const std::string& weekText) {
    throw vcl::EConvertError("Virheellinen toimitusviikko \"" + weekText + "\": anna viikko muodossa vvvv");
}

int32_t ParseWeekPart(const std::string& part, const std::string& weekText) {
    if (part.empty()) BadWeek(weekText);
    int32_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') BadWeek(weekText);
        value = value * 10 + (c - '0');
    }
    return value;
}

// Keeps the year in the first two characters: week 7 of 2005 is 507 as a number, and without the
// zero DeliveryWeekDate would cut out 50.
std::string Format04(int32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d", static_cast<int>(value));
    return buffer;
}

vcl::TDateTime FirstOfMonth(vcl::TDateTime date) {
    int year, month, day;
    vcl::DecodeDate(date, year, month, day);
    return vcl::EncodeDate(year, month, 1);
}

// The last day of the twelve months that begin on the first of the start's month.
vcl::TDateTime TwelveMonthEnd(vcl::TDateTime start) {
    int year, month, day;
    vcl::DecodeDate(start, year, month, day);
    vcl::TDateTime next;
    if (!vcl::TryEncodeDate(year + 1, month, 1, next)) throw vcl::EConvertError("Virheellinen päivämäärä");
    // The day before the same month's first a year later needs no month lengths or leap years: a
    // start in March 2024 ends on 28 February 2025.
    return next - 1;
}

}  // namespace

int32_t YearWeek(int32_t dayNumber) {
    int year, month, day;
    vcl::DecodeDate(dayNumber, year, month, day);
    if (year > 100) year %= 100;
    return year * 100 + IsoWeek(dayNumber);
}

int32_t DeliveryWeekDate(const std::string& weekText) {
    return DeliveryWeekDate(weekText, static_cast<int32_t>(std::floor(vcl::Date())));
}

int32_t DeliveryWeekDate(const std::string& weekText, int32_t today) {
    std::string t = weekText;
    if (t.size() < 3) {
        // The current two-digit year in front of a bare week.
        t = Format04(YearWeek(today)).substr(0, 2);
        if (weekText.size() == 1) t += "0";
        t += weekText;
    }
    if (t.size() == 3) t = "0" + t;
    // An empty entry has only the year digits by now, so its week part is empty and ParseWeekPart
    // raises.
    int32_t week = ParseWeekPart(t.size() > 2 ? t.substr(2, 2) : std::string(), weekText);
    int32_t yy = ParseWeekPart(t.substr(0, 2), weekText);
    // 49 means 2049 and 50 means 1950.
    int year = yy < 50 ? 2000 + yy : 1900 + yy;

    // 1 January moved to the Monday of ISO week 1.
    static constexpr int kToWeekOneMonday[8] = {0, 0, -1, -2, -3, 3, 2, 1};  // by ISO weekday
    int32_t newYear = static_cast<int32_t>(vcl::EncodeDate(year, 1, 1));
    // 1 January 2021, a Friday, moves 3 days on to the 4th; 1 January 2025, a Wednesday, moves 2
    // back to 30 December 2024.
    int32_t monday = newYear + kToWeekOneMonday[IsoDayOfWeek(newYear)];
    int32_t result = monday + 7 * week - 7;
    return result < today ? today : result;
}

void TwelveMonthRange(std::array<vcl::TDateTime, 2>& range) {
    range[0] = FirstOfMonth(range[0]);
    range[1] = TwelveMonthEnd(range[0]);
}

void TwelveMonthPeriod(vcl::TDateTime& date, vcl::TDateTime& endDate) {
    date = FirstOfMonth(date);
    endDate = TwelveMonthEnd(date);
}

vcl::TDateTime YearEarlier(vcl::TDateTime date) {
    int year, month, day;
    vcl::DecodeDate(date, year, month, day);
    vcl::TDateTime result;
    // Encoding fails for a day the earlier year lacks, so the day steps back until one fits; only
    // 29 February needs a second try.
    for (int attempt = 0; attempt < 5; ++attempt, --day)
        if (vcl::TryEncodeDate(year - 1, month, day, result)) return result;
    throw vcl::Exception("");
}
