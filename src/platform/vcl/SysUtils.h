// The small part of the platform's run-time library that the engine and the
// application share: exceptions, date-time values and format settings.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/Currency.h"

namespace vcl {

// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

// Base of every exception that carries a message text (UTF-8).
class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// The silent exception: it ends an operation without a message.
class EAbort : public Exception {
  public:
    EAbort() : Exception("Operation aborted") {}
};
[[noreturn]] void Abort();

// A text that is not a valid number, date or time.
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

// Floating-point failures: an invalid operation, an overflow, a division by zero.
class EMathError : public Exception {
  public:
    using Exception::Exception;
};
class EInvalidOp : public EMathError {
  public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EOverflow : public EMathError {
  public:
    EOverflow() : EMathError("Floating point overflow") {}
};
class EZeroDivide : public EMathError {
  public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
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

// Messages of the conversion errors; %s stands for the offending text.
constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
constexpr const char* SInvalidDate = "'%s' is not a valid date";
constexpr const char* SInvalidTime = "'%s' is not a valid time";
constexpr const char* SInvalidDateTime = "'%s' is not a valid date and time";
constexpr const char* SCurrencyOutOfRange = "Currency value out of range";

// Replaces each %s of the format by the next argument and %% by %.
std::string Format(const std::string& format, const std::vector<std::string>& args);

// ASCII letters only, as the older program compared names and keys.
std::string UpperCase(std::string text);

// Decimal integers: leading blanks and a sign allowed, nothing after the digits.
std::string IntToStr(int64_t value);
bool TryStrToInt(const std::string& text, int32_t& value);
bool TryStrToInt64(const std::string& text, int64_t& value);
int32_t StrToInt(const std::string& text);    // EConvertError SInvalidInteger
int64_t StrToInt64(const std::string& text);  // EConvertError SInvalidInteger

// Shortest text of up to 15 significant digits with FormatSettings.DecimalSeparator,
// switching to the E notation (1E20, 1.5E-7) for very large or small values.
std::string FloatToStr(double value);
// Up to four decimals, trailing zeros dropped.
std::string CurrToStr(Currency value);
// Blanks around the number allowed; FormatSettings.DecimalSeparator is the only separator.
bool TryStrToFloat(const std::string& text, double& value);
double StrToFloat(const std::string& text);  // EConvertError SInvalidFloat
// Exact decimal parse; decimals past the fourth rounded away from zero.
bool TryStrToCurr(const std::string& text, Currency& value);
Currency StrToCurr(const std::string& text);  // EConvertError SInvalidFloat

// Number formats of one section: "0" a digit always shown, "#" a digit shown when
// significant, "." the decimal separator, "," thousands grouping; other characters
// before or after the placeholders are copied. Rounding goes half away from zero.
std::string FormatFloat(const std::string& format, double value);
std::string FormatCurr(const std::string& format, Currency value);

// Date and time formats: d dd m mm yy yyyy h hh n nn s ss z zzz, AM/PM and A/P
// (12-hour clock), "/" and ":" the date and time separators of FormatSettings,
// texts in quotes copied. m or mm right after an hour means minutes.
std::string FormatDateTime(const std::string& format, TDateTime dt);

// ShortDateFormat, LongTimeFormat, and both separated by a blank (the time left out at midnight).
std::string DateToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);
std::string DateTimeToStr(TDateTime dt);

// Parsers that follow FormatSettings: the order of day, month and year comes from
// ShortDateFormat, the parts are split by DateSeparator (a missing year is the
// current one; two-digit years fall in TwoDigitYearCenturyWindow), times are
// h:n[:s[<DecimalSeparator>z]] with TimeSeparator and an optional AM or PM, and a
// date-time is a date, a blank and a time.
bool TryStrToDate(const std::string& text, TDateTime& value);
bool TryStrToTime(const std::string& text, TDateTime& value);
bool TryStrToDateTime(const std::string& text, TDateTime& value);
TDateTime StrToDate(const std::string& text);      // EConvertError SInvalidDate
TDateTime StrToTime(const std::string& text);      // EConvertError SInvalidTime
TDateTime StrToDateTime(const std::string& text);  // EConvertError SInvalidDateTime

// Joins a date and a time of day; before 30 December 1899 the time still counts forwards.
TDateTime CombineDateTime(TDateTime date, TDateTime time);
int CurrentYear();
// A year given with one or two digits, placed by TwoDigitYearCenturyWindow: at or
// after (current year - window) when the window is positive.
int ExpandTwoDigitYear(int year);

}  // namespace vcl
