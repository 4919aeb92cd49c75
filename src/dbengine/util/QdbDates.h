// Dates, times and the engine's text conversions: the fixed ANSI literal forms,
// caller-given import/export formats, conversions in native value buffers,
// interval arithmetic and the ISO calendar.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"

namespace qdb {

using vcl::TDateTime;

// Conversion-error texts of the engine; %s is the offending text.
constexpr const char* SInvalidAnsiDate = "'%s' is not a valid date";
constexpr const char* SInvalidAnsiTime = "'%s' is not a valid time";
constexpr const char* SInvalidAnsiDateTime = "'%s' is not a valid date and time";
constexpr const char* SInvalidAnsiBoolean = "'%s' is not a valid boolean";

// Day numbers of the platform calendar: 1 January 1 to 31 December 9999. Dates
// outside it cannot be encoded or formatted.
constexpr int32_t kFirstCalendarDay = 1;
constexpr int32_t kLastCalendarDay = 3652059;
constexpr bool IsCalendarDay(int64_t day) {
    return day >= kFirstCalendarDay && day <= kLastCalendarDay;
}
// A native timestamp (milliseconds since day 0) as a day and milliseconds; false,
// with nothing converted, for NaN, infinities and days past the calendar or
// before day 0.
bool TrySplitNativeTimestamp(double ms, vcl::TTimeStamp& ts);

// Raises vcl::EConvertError with the format's %s replaced by the arguments in turn.
[[noreturn]] void ConvertErrorFmt(const std::string& format, const std::vector<std::string>& args);

// ANSI literals: year-month-day, hours:minutes[:seconds[.milliseconds]] with an
// optional AM or PM, "." as the decimal separator, True and False.
std::string AnsiDateToStr(TDateTime dt);
// Seconds only when not 0, milliseconds (unpadded) only when seconds and
// milliseconds are both not 0; a 12-hour clock with AM/PM unless military.
std::string AnsiTimeToStr(TDateTime dt, bool military);
std::string AnsiDateTimeToStr(TDateTime dt, bool military);
TDateTime StrToAnsiDate(const std::string& text);
TDateTime StrToAnsiTime(const std::string& text);
TDateTime StrToAnsiDateTime(const std::string& text);
std::string AnsiBooleanToStr(bool b);
bool StrToAnsiBoolean(const std::string& text);
std::string AnsiFloatToStr(double x);
std::string AnsiCurrToStr(vcl::Currency c);
double StrToAnsiFloat(const std::string& text);
vcl::Currency StrToAnsiCurr(const std::string& text);

// Conversions in place in a value buffer that holds a zero-terminated text on one
// side and the native encoding (little-endian) on the other. Text written into
// the buffer is cut to fit it, terminator included.
//
// A date-time value in the native encoding of Date, Time or Timestamp, in the
// buffer's first 4 or 8 bytes; other types write nothing.
void WriteNativeDateTime(std::span<uint8_t> buffer, uint8_t dataType, TDateTime dt);
// ANSI text to native Date, Time or Timestamp. False, with the encoding of the
// date-time value 0 stored, when the text does not parse or the type is not one of those.
bool ConvertStringToDateTime(std::span<uint8_t> buffer, uint8_t dataType);
// As above with caller-given formats (FormatStrToDate/Time/DateTime).
bool ConvertFormatToDateTime(std::span<uint8_t> buffer, uint8_t dataType, const std::string& dateFormat,
                             const std::string& timeFormat);
// Native Date, Time or Timestamp to text with the platform's formatter.
void ConvertDateTimeToFormat(std::span<uint8_t> buffer, uint8_t dataType, const std::string& dateFormat,
                             const std::string& timeFormat);
// Text with decimalChar as separator to native Float or BCD (precision 32, given
// scale); a text that does not parse raises vcl::EConvertError.
void ConvertFormatToNumber(std::span<uint8_t> buffer, uint8_t dataType, int scale, char decimalChar);
void ConvertNumberToFormat(std::span<uint8_t> buffer, uint8_t dataType, char decimalChar);

double FormatStrToFloat(const std::string& text, char decimalChar);
vcl::Currency FormatStrToCurr(const std::string& text, char decimalChar);
std::string FloatToFormatStr(double x, char decimalChar);
std::string CurrToFormatStr(vcl::Currency c, char decimalChar);

// Interval arithmetic: b - a through the time-stamp split of both, truncated toward zero.
int64_t GetMilliSecondsBetween(TDateTime a, TDateTime b);
int64_t GetSecondsBetween(TDateTime a, TDateTime b);
int64_t GetMinutesBetween(TDateTime a, TDateTime b);
int64_t GetHoursBetween(TDateTime a, TDateTime b);
int64_t GetDaysBetween(TDateTime a, TDateTime b);
int64_t GetWeeksBetween(TDateTime a, TDateTime b);

// Parts of a millisecond count, with 365-day years.
int64_t GetYearsFromMilliseconds(int64_t ms);
int64_t GetDaysFromMilliseconds(int64_t ms);
int64_t GetHoursFromMilliseconds(int64_t ms);
int64_t GetMinutesFromMilliseconds(int64_t ms);
int64_t GetSecondsFromMilliseconds(int64_t ms);
int64_t GetMilliSecondsFromMilliseconds(int64_t ms);

// "1 Week, 0 Days, 2 Hours, ..." from the first unit that is not 0.
std::string TextTimeInterval(int64_t seconds);

// ISO calendar: 1 = Monday to 7 = Sunday; day of the year from 1 January = 1;
// ISO week number.
int ISODayOfWeek(TDateTime dt);
int ISODayOfYear(TDateTime dt);
int ISOWeekNumber(TDateTime dt);

// Monthly schedule codes: the first to fourth occurrence of a weekday in a month,
// or the last. weekday: 1 = Sunday to 7 = Saturday.
constexpr int FirstDayOfMonthCode = 32;
constexpr int LastDayOfMonthCode = 36;
bool IsDayofMonth(int code, int weekday, TDateTime dt);

// Parsing with caller-given formats (text import). Failures raise
// vcl::EConvertError with the ANSI texts above.
TDateTime FormatStrToDate(const std::string& text, const std::string& format);
TDateTime FormatStrToTime(const std::string& text, const std::string& format);
TDateTime FormatStrToDateTime(const std::string& text, const std::string& dateFormat,
                              const std::string& timeFormat);
int GetCurrentYear();

}  // namespace qdb
