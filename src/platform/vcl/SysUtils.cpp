/*
 * Converts between date-time values, calendar fields and a day number paired with milliseconds.
 * Encoding checks the fields, gets a day number from DayNumber and subtracts DateDelta; decoding
 * goes through DateTimeToTimeStamp first and then splits the day number or the milliseconds. The
 * Try functions answer bad fields with false, which EncodeDate and EncodeTime turn into
 * EConvertError. Now feeds the local clock through those same encoders, and Date and Time each
 * take one part of its result.
 */
#include "platform/vcl/SysUtils.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace vcl {

TFormatSettings FormatSettings;

void Abort() {
    throw EAbort();
}

namespace {

// The row is picked by IsLeapYear used as an index: false is 0, true is 1.
constexpr int kDaysInMonth[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                     {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Day number with 1 January 0001 = 1 (proleptic Gregorian).
int64_t DayNumber(int year, int month, int day) {
    int64_t days = day;
    for (int m = 1; m < month; ++m) days += kDaysInMonth[IsLeapYear(year)][m - 1];
    int64_t y = year - 1;
    // Full years before this one, plus their leap days: for 30 December 1899, 364 + 692770 + 474 -
    // 18 + 4 = 693594, which is DateDelta.
    return days + y * 365 + y / 4 - y / 100 + y / 400;
}

void SplitDayNumber(int64_t n, int& year, int& month, int& day) {
    // Days before 1 January 0001 are not representable; callers stay in range.
    int64_t d = n - 1;
    int64_t y400 = d / 146097;
    d %= 146097;
    int64_t y100 = d / 36524;
    // The last day of a 400-year cycle has d = 146096, and 146096 / 36524 is 4; without the clamp
    // 31 December 2000 would fall into 2001.
    if (y100 == 4) y100 = 3;
    d -= y100 * 36524;
    int64_t y4 = d / 1461;
    d %= 1461;
    int64_t y1 = d / 365;
    // Same case for the last day of a leap year: 1460 / 365 is 4.
    if (y1 == 4) y1 = 3;
    d -= y1 * 365;
    year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    const int* months = kDaysInMonth[IsLeapYear(year)];
    month = 1;
    while (d >= months[month - 1]) {
        d -= months[month - 1];
        ++month;
    }
    day = static_cast<int>(d + 1);
}

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month) {
    return kDaysInMonth[IsLeapYear(year)][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    // The month test must precede DaysInAMonth, which indexes its table with month - 1 unchecked.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    result = static_cast<double>(DayNumber(year, month, day) - DateDelta);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
        return false;
    result = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime dt;
    if (!TryEncodeDate(year, month, day, dt)) throw EConvertError("Invalid argument to date encode");
    return dt;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime dt;
    if (!TryEncodeTime(hour, min, sec, msec, dt)) throw EConvertError("Invalid argument to time encode");
    return dt;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    TTimeStamp ts = DateTimeToTimeStamp(dt);
    if (ts.Date <= 0) {
        year = month = day = 0;
        return;
    }
    SplitDayNumber(ts.Date, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
    int32_t ms = DateTimeToTimeStamp(dt).Time;
    hour = ms / 3600000;
    ms %= 3600000;
    min = ms / 60000;
    ms %= 60000;
    sec = ms / 1000;
    msec = ms % 1000;
}

int DayOfWeek(TDateTime dt) {
    // Day 1 was a Monday, so multiples of 7 are Sundays and give 1.
    return static_cast<int>(DateTimeToTimeStamp(dt).Date % 7) + 1;
}

TTimeStamp DateTimeToTimeStamp(TDateTime dt) {
    // Negative values count whole days backwards but their fraction forwards.
    double total = std::round(dt * MSecsPerDay);
    // Rounding to whole milliseconds came first, so a value just short of midnight carries into
    // the next day instead of giving Time = 86400000. Example: -1.25 gives day -1 and 21600000 ms,
    // which is 29 December 1899, 06:00.
    double days = std::trunc(total / MSecsPerDay);
    double ms = std::fabs(total - days * MSecsPerDay);
    TTimeStamp ts;
    ts.Date = static_cast<int32_t>(days) + DateDelta;
    ts.Time = static_cast<int32_t>(ms);
    return ts;
}

TDateTime TimeStampToDateTime(const TTimeStamp& ts) {
    double days = static_cast<double>(ts.Date) - DateDelta;
    double frac = static_cast<double>(ts.Time) / MSecsPerDay;
    return days < 0 ? days - frac : days + frac;
}

TDateTime Now() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, ms);
}

TDateTime Date() {
    return std::trunc(Now());
}

TDateTime Time() {
    // One clock reading serves both terms; two could straddle midnight.
    TDateTime now = Now();
    return now - std::trunc(now);
}

}  // namespace vcl
