// The small part of the platform's run-time library that the engine and the
// application share: exceptions, date-time values and format settings.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vcl {

// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

// Base of every exception that carries a message text (UTF-8).
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that is not a valid number, date or time.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Process-wide number and date formats. Defaults are those of a Finnish workstation.
struct TFormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = ' ';
    char DateSeparator = '.';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "d.M.yyyy";
    std::string LongTimeFormat = "h:nn:ss";
    // Two-digit years fall within this many years before the current year.
    int TwoDigitYearCenturyWindow = 50;
};
extern TFormatSettings FormatSettings;

// A date-time split into a day number (1 January 0001 = day 1) and the milliseconds of the day.
struct TTimeStamp {
    int32_t Time = 0;
    int32_t Date = 0;
};

constexpr int32_t DateDelta = 693594;  // day number of 30 December 1899
constexpr int32_t MSecsPerDay = 86400000;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
// Raise EConvertError on an impossible date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime dt);

TTimeStamp DateTimeToTimeStamp(TDateTime dt);
TDateTime TimeStampToDateTime(const TTimeStamp& ts);

TDateTime Now();
TDateTime Date();
TDateTime Time();

}  // namespace vcl
