/*
 * Converts dates, times, floats and currency between text and native value buffers, and does
 * interval and ISO calendar arithmetic. The in-place conversions copy the old content out of the
 * buffer first, convert the copy and only then overwrite the same bytes. Date-time parsers report
 * bad text with EConvertError; the two conversions from text to a native date-time turn that into
 * a false result, while the others let it through. Format-driven parsing scans the format into
 * part letters and one separator, then cuts the text in that order. Number conversions depend on
 * the shared vcl::FormatSettings.DecimalSeparator.
 */
#include "dbengine/util/QdbDates.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbNumbers.h"

namespace qdb {

namespace {

constexpr int64_t kMSecsPerSecond = 1000;
constexpr int64_t kMSecsPerMinute = 60 * kMSecsPerSecond;
constexpr int64_t kMSecsPerHour = 60 * kMSecsPerMinute;
constexpr int64_t kMSecsPerDay = vcl::MSecsPerDay;
// A 365-day year is 31,536,000,000 ms, more than 32 bits hold, so these constants and the counts
// divided by them are 64-bit.
constexpr int64_t kMSecsPerYear = 365 * kMSecsPerDay;
constexpr int32_t kDayOfTimeOnly = 1;  // day number under a native Time when it is formatted
constexpr const char* SValueBufferTooSmall = "Value buffer too small for the data type";
constexpr const char* SNotANumberType = "Data type is not a number type";

// The cast to unsigned char matters: toupper is undefined for a negative char, which bytes above
// 127 can be.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Strips spaces only, not tabs. A text of nothing but blanks must leave early, because substr with
// npos as its start throws.
std::string TrimBlanks(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Pads with zeros on the left and never cuts: 7 at width 2 gives "07", while a number wider than
// the width stays whole.
std::string Padded(int value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

std::string ReplaceChar(std::string s, char from, char to) {
    std::replace(s.begin(), s.end(), from, to);
    return s;
}

// Hours of a 12-hour text: 12 AM is midnight, 12 PM noon, other PM hours move by 12.
int TwelveHourToDay(int hour, bool pm) {
    // 12 is the one hour that does not follow the PM shift: 12 AM gives 0 and 12 PM stays 12,
    // while 1 PM gives 13. The hour's range is not checked here; callers pass the result on to the
    // time encoder.
    if (hour == 12) return pm ? 12 : 0;
    return pm ? hour + 12 : hour;
}

// ---- value buffers ----

std::string ReadText(std::span<const uint8_t> buffer) {
    // Stops at the first zero byte, or at the end of the buffer when there is none, so an
    // unterminated text is never read past the span.
    const auto end = std::find(buffer.begin(), buffer.end(), uint8_t{0});
    return std::string(buffer.begin(), end);
}

// Keeps one byte for the terminator: an 8-byte buffer holds at most 7 characters, and the rest is
// dropped without an error. The empty check comes first because size() - 1 would wrap around.
// Bytes after the terminator keep their old content.
void WriteText(std::span<uint8_t> buffer, const std::string& text) {
    if (buffer.empty()) return;
    const size_t n = std::min(text.size(), buffer.size() - 1);
    std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), n, buffer.begin());
    buffer[n] = 0;
}

// Returns 0 for a type that is not a date-time type; the callers use that as their type check
// before they touch the buffer.
size_t NativeDateTimeSize(uint8_t dataType) {
    switch (dataType) {
        case NativeType::Date:
        case NativeType::Time:
            return 4;
        case NativeType::Timestamp:
            return 8;
        default:
            return 0;
    }
}

void RequireSize(std::span<const uint8_t> buffer, size_t size) {
    if (buffer.size() < size) throw vcl::Exception(SValueBufferTooSmall);
}

}  // namespace

// Does not check the buffer size: the caller must provide 4 bytes for Date and Time and 8 for
// Timestamp. A Timestamp is the day number times 86,400,000 plus the milliseconds of the day, so
// one second past midnight of day 1 is stored as 86,401,000. The product is computed in double and
// cannot overflow an integer.
void WriteNativeDateTime(std::span<uint8_t> buffer, uint8_t dataType, TDateTime dt) {
    const vcl::TTimeStamp ts = vcl::DateTimeToTimeStamp(dt);
    switch (dataType) {
        case NativeType::Date:
            WriteInt32LE(buffer.data(), ts.Date);
            break;
        case NativeType::Time:
            WriteInt32LE(buffer.data(), ts.Time);
            break;
        case NativeType::Timestamp:
            WriteDoubleLE(buffer.data(), static_cast<double>(ts.Date) * kMSecsPerDay + ts.Time);
            break;
        default:
            break;
    }
}

namespace {

// Shared frame of the text to date-time conversions; `parse` turns the text into a date-time or
// throws. An unsuitable type or a short buffer returns false with the buffer untouched, whereas a
// text that does not parse also returns false but has the value 0 written over it.
template <typename Parse>
bool ConvertTextToDateTime(std::span<uint8_t> buffer, uint8_t dataType, Parse&& parse) {
    const size_t size = NativeDateTimeSize(dataType);
    if (size == 0 || buffer.size() < size) return false;
    // The text must be copied out here, since the result goes into the same bytes.
    const std::string text = ReadText(buffer);
    TDateTime dt = 0;
    bool ok = true;
    // Only conversion errors become a false result; any other exception leaves the function before
    // the buffer is written.
    try {
        dt = parse(text);
    } catch (const vcl::EConvertError&) {
        ok = false;
        dt = 0;
    }
    WriteNativeDateTime(buffer, dataType, dt);
    return ok;
}

// ---- format-driven parsing ----

struct FormatParts {
    std::vector<char> letters;  // upper-case part letters in order
    char separator = 0;
    bool twelveHour = false;
};

// True when "AM" or "PM", in either case, starts at index i, which must lie inside the format.
bool IsTimeDesignator(const std::string& format, size_t i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(format[i])));
    return (c == 'A' || c == 'P') && i + 1 < format.size() &&
           std::toupper(static_cast<unsigned char>(format[i + 1])) == 'M';
}

// Runs of part letters give the parts; the first character that is neither a blank
// nor one of `skipped` is the separator.
FormatParts ScanFormat(const std::string& format, const std::string& partLetters, const std::string& skipped,
                       size_t maxParts, bool timeFormat) {
    FormatParts f;
    char previous = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // The designator must be recognised before the part letters, or the M of "AM" would count
        // as a minutes part. Clearing `previous` lets a part letter right after it start a new
        // run.
        if (timeFormat && IsTimeDesignator(format, i)) {
            f.twelveHour = true;
            previous = 0;
            ++i;
            continue;
        }
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(format[i])));
        if (partLetters.find(c) != std::string::npos) {
            // A letter counts once per run, and runs beyond maxParts are ignored. "yyyy-mm-dd"
            // gives the letters Y, M, D and the separator '-'.
            if (c != previous && f.letters.size() < maxParts) f.letters.push_back(c);
        } else if (c != ' ' && skipped.find(c) == std::string::npos && f.separator == 0) {
            // Only the first separator is kept. In "hh:mm:ss.zzz" that is ':', and the '.' is left
            // to the point fallback of CutPart.
            f.separator = c;
        }
        previous = c;
    }
    return f;
}

// Cuts the next part off `rest`: at the separator, else (when allowed) at ".",
// else the whole rest.
std::string CutPart(std::string& rest, char separator, bool lastPart, bool pointFallback) {
    size_t cut = std::string::npos;
    // The last part takes everything that remains, so surplus separators in the text stay in it
    // and reach the number check. For "10:20:05.250" with ':' as separator, the third cut finds no
    // ':' in "05.250", falls back to '.', and leaves "250" for the last part.
    if (!lastPart) {
        if (separator != 0) cut = rest.find(separator);
        if (cut == std::string::npos && pointFallback) cut = rest.find('.');
    }
    std::string part = rest.substr(0, cut);
    rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
    return part;
}

// Blanks around the number are accepted. `value` is left unchanged when the part is not an
// integer.
bool PartValue(const std::string& part, int& value) {
    int32_t v;
    if (!vcl::TryStrToInt(TrimBlanks(part), v)) return false;
    value = v;
    return true;
}

}  // namespace

void ConvertErrorFmt(const std::string& format, const std::vector<std::string>& args) {
    throw vcl::EConvertError(vcl::Format(format, args));
}

std::string AnsiDateToStr(TDateTime dt) {
    int year, month, day;
    vcl::DecodeDate(dt, year, month, day);
    return Padded(year, 4) + "-" + Padded(month, 2) + "-" + Padded(day, 2);
}

std::string AnsiTimeToStr(TDateTime dt, bool military) {
    int hour, min, sec, msec;
    vcl::DecodeTime(dt, hour, min, sec, msec);
    // Maps the day's hours to a 12-hour clock: 0 and 12 both show as 12, and 13 shows as 1.
    const int shown = military ? hour : (hour % 12 == 0 ? 12 : hour % 12);
    std::string s = Padded(shown, 2) + ":" + Padded(min, 2);
    if (sec != 0) {
        s += ":" + Padded(sec, 2);
        if (msec != 0) s += "." + std::to_string(msec);
    }
    if (!military) s += hour >= 12 ? " PM" : " AM";
    return s;
}

std::string AnsiDateTimeToStr(TDateTime dt, bool military) {
    return AnsiDateToStr(dt) + " " + AnsiTimeToStr(dt, military);
}

TDateTime StrToAnsiDate(const std::string& text) {
    const size_t first = text.find('-');
    // A missing first hyphen carries npos over into `second`, so the next test catches either one
    // missing.
    const size_t second = first == std::string::npos ? first : text.find('-', first + 1);
    if (second == std::string::npos) ConvertErrorFmt(SInvalidAnsiDate, {text});
    const int year = vcl::StrToInt(text.substr(0, first));
    const int month = vcl::StrToInt(text.substr(first + 1, second - first - 1));
    const int day = vcl::StrToInt(text.substr(second + 1));
    return vcl::EncodeDate(year, month, day);
}

TDateTime StrToAnsiTime(const std::string& text) {
    std::string s = Upper(text);
    int designator = -1;  // 0 AM, 1 PM
    size_t at;
    // The designator is cut out wherever it stands, in any case, and applied only after the hour
    // has been read. Without one the hour is taken as a 24-hour value.
    if ((at = s.find("AM")) != std::string::npos) {
        s.erase(at, 2);
        designator = 0;
    } else if ((at = s.find("PM")) != std::string::npos) {
        s.erase(at, 2);
        designator = 1;
    }
    // Taking "PM" out of "10:20 PM" leaves "10:20 ", so the blank has to go before the numbers are
    // cut out.
    s = TrimBlanks(s);
    const size_t colon = s.find(':');
    if (colon == std::string::npos) ConvertErrorFmt(SInvalidAnsiTime, {text});
    int hour = vcl::StrToInt(s.substr(0, colon));
    std::string rest = s.substr(colon + 1);
    int min, sec = 0, msec = 0;
    const size_t colon2 = rest.find(':');
    if (colon2 == std::string::npos) {
        min = vcl::StrToInt(rest);
    } else {
        min = vcl::StrToInt(rest.substr(0, colon2));
        const std::string secs = rest.substr(colon2 + 1);
        const size_t dot = secs.find('.');
        sec = vcl::StrToInt(secs.substr(0, dot));
        // The digits after the point are a plain count of milliseconds, not a decimal fraction:
        // "10:20:30.5" means 5 ms. This matches AnsiTimeToStr, which writes them without padding.
        if (dot != std::string::npos) msec = vcl::StrToInt(secs.substr(dot + 1));
    }
    if (designator >= 0) hour = TwelveHourToDay(hour, designator == 1);
    return vcl::EncodeTime(hour, min, sec, msec);
}

TDateTime StrToAnsiDateTime(const std::string& text) {
    // The first blank divides date from time, so both halves must then be valid. A blank before AM
    // or PM belongs to the time half, because only the first one splits.
    const size_t blank = text.find(' ');
    if (blank != std::string::npos)
        return vcl::CombineDateTime(StrToAnsiDate(text.substr(0, blank)),
                                    StrToAnsiTime(text.substr(blank + 1)));
    // Without a blank, a colon marks a time and anything else is read as a date.
    if (text.find(':') != std::string::npos) return StrToAnsiTime(text);
    return StrToAnsiDate(text);
}

std::string AnsiBooleanToStr(bool b) {
    return b ? "True" : "False";
}

bool StrToAnsiBoolean(const std::string& text) {
    // Case is ignored but blanks are not: the whole text must be the word. ConvertErrorFmt does
    // not return, so no value is needed after it.
    const std::string u = Upper(text);
    if (u == "TRUE") return true;
    if (u == "FALSE") return false;
    ConvertErrorFmt(SInvalidAnsiBoolean, {text});
}

std::string AnsiFloatToStr(double x) {
    return FloatToFormatStr(x, '.');
}
std::string AnsiCurrToStr(vcl::Currency c) {
    return CurrToFormatStr(c, '.');
}
double StrToAnsiFloat(const std::string& text) {
    return FormatStrToFloat(text, '.');
}
vcl::Currency StrToAnsiCurr(const std::string& text) {
    return FormatStrToCurr(text, '.');
}

// The error names the text as the caller wrote it, not the separator-swapped copy.
double FormatStrToFloat(const std::string& text, char decimalChar) {
    double v;
    if (!vcl::TryStrToFloat(ReplaceChar(text, decimalChar, vcl::FormatSettings.DecimalSeparator), v))
        ConvertErrorFmt(vcl::SInvalidFloat, {text});
    return v;
}

vcl::Currency FormatStrToCurr(const std::string& text, char decimalChar) {
    vcl::Currency v;
    if (!vcl::TryStrToCurr(ReplaceChar(text, decimalChar, vcl::FormatSettings.DecimalSeparator), v))
        ConvertErrorFmt(vcl::SInvalidFloat, {text});
    return v;
}

// Reverse of FormatStrToFloat: the platform formats with its own separator, which is then swapped
// for the caller's.
std::string FloatToFormatStr(double x, char decimalChar) {
    return ReplaceChar(vcl::FloatToStr(x), vcl::FormatSettings.DecimalSeparator, decimalChar);
}

std::string CurrToFormatStr(vcl::Currency c, char decimalChar) {
    return ReplaceChar(vcl::CurrToStr(c), vcl::FormatSettings.DecimalSeparator, decimalChar);
}

bool ConvertStringToDateTime(std::span<uint8_t> buffer, uint8_t dataType) {
    // The default branch serves Timestamp alone, since ConvertTextToDateTime has already refused
    // every type without a native size.
    return ConvertTextToDateTime(buffer, dataType, [dataType](const std::string& text) {
        switch (dataType) {
            case NativeType::Date:
                return StrToAnsiDate(text);
            case NativeType::Time:
                return StrToAnsiTime(text);
            default:
                return StrToAnsiDateTime(text);
        }
    });
}

bool ConvertFormatToDateTime(std::span<uint8_t> buffer, uint8_t dataType, const std::string& dateFormat,
                             const std::string& timeFormat) {
    return ConvertTextToDateTime(buffer, dataType, [&](const std::string& text) {
        switch (dataType) {
            case NativeType::Date:
                return FormatStrToDate(text, dateFormat);
            case NativeType::Time:
                return FormatStrToTime(text, timeFormat);
            default:
                return FormatStrToDateTime(text, dateFormat, timeFormat);
        }
    });
}

bool TrySplitNativeTimestamp(double ms, vcl::TTimeStamp& ts) {
    if (!std::isfinite(ms)) return false;
    // floor, not truncation: -1 ms must land on day -1 and be refused, where truncation would move
    // it to day 0.
    const double day = std::floor(ms / static_cast<double>(kMSecsPerDay));
    // Compared as doubles, so nothing out of range is ever converted.
    if (day < 0 || day > kLastCalendarDay) return false;
    ts.Date = static_cast<int32_t>(day);
    // Drops any fraction of a millisecond and keeps the result between 0 and 86,399,999.
    ts.Time = static_cast<int32_t>(
        std::clamp(ms - day * static_cast<double>(kMSecsPerDay), 0.0, static_cast<double>(kMSecsPerDay - 1)));
    return true;
}

void ConvertDateTimeToFormat(std::span<uint8_t> buffer, uint8_t dataType, const std::string& dateFormat,
                             const std::string& timeFormat) {
    const size_t size = NativeDateTimeSize(dataType);
    // A type that is not a date-time type is passed over silently, while a short buffer for a
    // valid type raises an exception.
    if (size == 0) return;
    RequireSize(buffer, size);
    vcl::TTimeStamp ts;
    std::string text;
    switch (dataType) {
        case NativeType::Date:
            ts.Date = ReadInt32LE(buffer.data());
            if (!IsCalendarDay(ts.Date)) ConvertErrorFmt(SInvalidAnsiDate, {std::to_string(ts.Date)});
            text = vcl::FormatDateTime(dateFormat, vcl::TimeStampToDateTime(ts));
            break;
        case NativeType::Time:
            ts.Date = kDayOfTimeOnly;
            ts.Time = ReadInt32LE(buffer.data());
            // Checked before formatting because the stored integer can hold any value; a time must
            // stay below 86,400,000.
            if (ts.Time < 0 || ts.Time >= kMSecsPerDay)
                ConvertErrorFmt(SInvalidAnsiTime, {std::to_string(ts.Time)});
            text = vcl::FormatDateTime(timeFormat, vcl::TimeStampToDateTime(ts));
            break;
        default: {
            // Rounds before the split so that a fraction carries into the day: 172,799,999.6
            // becomes 172,800,000, midnight of day 2, and not the last millisecond of day 1.
            const double ms = std::round(ReadDoubleLE(buffer.data()));
            // Both tests are needed: the split accepts day 0, but the calendar starts at day 1.
            if (!TrySplitNativeTimestamp(ms, ts) || !IsCalendarDay(ts.Date))
                ConvertErrorFmt(SInvalidAnsiDateTime, {std::to_string(ms)});
            const TDateTime dt = vcl::TimeStampToDateTime(ts);
            text = vcl::FormatDateTime(dateFormat, dt) + " " + vcl::FormatDateTime(timeFormat, dt);
            break;
        }
    }
    // Written last, when the native value has been read and formatted, so an error above leaves
    // the buffer as it was.
    WriteText(buffer, text);
}

// The text is read and parsed before anything is stored, so a failure leaves the buffer unchanged.
// BCD values pass through Currency, whose range and precision therefore limit them.
void ConvertFormatToNumber(std::span<uint8_t> buffer, uint8_t dataType, int scale, char decimalChar) {
    const std::string text = ReadText(buffer);
    if (dataType == NativeType::Float) {
        RequireSize(buffer, sizeof(double));
        WriteDoubleLE(buffer.data(), FormatStrToFloat(text, decimalChar));
    } else if (dataType == NativeType::BCD) {
        RequireSize(buffer, TBcd::ImageSize);
        CurrToTBCD(FormatStrToCurr(text, decimalChar), scale).WriteTo(buffer.data());
    } else {
        throw vcl::Exception(SNotANumberType);
    }
}

void ConvertNumberToFormat(std::span<uint8_t> buffer, uint8_t dataType, char decimalChar) {
    if (dataType == NativeType::Float) {
        RequireSize(buffer, sizeof(double));
        // The formatted text replaces the number it came from and is cut to the buffer: with
        // exactly 8 bytes only 7 characters survive.
        WriteText(buffer, FloatToFormatStr(ReadDoubleLE(buffer.data()), decimalChar));
    } else if (dataType == NativeType::BCD) {
        RequireSize(buffer, TBcd::ImageSize);
        TBcd bcd;
        bcd.ReadFrom(buffer.data());
        WriteText(buffer, CurrToFormatStr(TBCDToCurr(bcd), decimalChar));
    } else {
        throw vcl::Exception(SNotANumberType);
    }
}

// Negative when b is before a. From 23:00 on day 1 to 01:00 on day 2 this gives 86,400,000 +
// (3,600,000 - 82,800,000) = 7,200,000 ms. The day difference is widened to 64 bits first, because
// 25 days of milliseconds already overflow 32.
int64_t GetMilliSecondsBetween(TDateTime a, TDateTime b) {
    const vcl::TTimeStamp ta = vcl::DateTimeToTimeStamp(a);
    const vcl::TTimeStamp tb = vcl::DateTimeToTimeStamp(b);
    return (static_cast<int64_t>(tb.Date) - ta.Date) * kMSecsPerDay +
           (static_cast<int64_t>(tb.Time) - ta.Time);
}

int64_t GetSecondsBetween(TDateTime a, TDateTime b) {
    return GetMilliSecondsBetween(a, b) / kMSecsPerSecond;
}
int64_t GetMinutesBetween(TDateTime a, TDateTime b) {
    return GetMilliSecondsBetween(a, b) / kMSecsPerMinute;
}
int64_t GetHoursBetween(TDateTime a, TDateTime b) {
    return GetMilliSecondsBetween(a, b) / kMSecsPerHour;
}
int64_t GetDaysBetween(TDateTime a, TDateTime b) {
    return GetMilliSecondsBetween(a, b) / kMSecsPerDay;
}
int64_t GetWeeksBetween(TDateTime a, TDateTime b) {
    return GetDaysBetween(a, b) / 7;
}

// The part functions below split one count between them: 90,061,001 ms is 0 years, 1 day, 1 hour,
// 1 minute, 1 second and 1 ms. Each takes the remainder of the larger unit before dividing by its
// own.
int64_t GetYearsFromMilliseconds(int64_t ms) {
    return ms / kMSecsPerYear;
}
int64_t GetDaysFromMilliseconds(int64_t ms) {
    return ms % kMSecsPerYear / kMSecsPerDay;
}
int64_t GetHoursFromMilliseconds(int64_t ms) {
    return ms % kMSecsPerYear % kMSecsPerDay / kMSecsPerHour;
}
// Years and days need no removing here, as both are whole numbers of hours.
int64_t GetMinutesFromMilliseconds(int64_t ms) {
    return ms % kMSecsPerHour / kMSecsPerMinute;
}
int64_t GetSecondsFromMilliseconds(int64_t ms) {
    return ms % kMSecsPerMinute / kMSecsPerSecond;
}
int64_t GetMilliSecondsFromMilliseconds(int64_t ms) {
    return ms % kMSecsPerSecond;
}

std::string TextTimeInterval(int64_t seconds) {
    struct Unit {
        int64_t seconds;
        const char* name;
    };
    // The order must run from largest to smallest, since each unit takes its share of what the
    // previous ones left. A month counts as 31 days.
    static constexpr Unit kUnits[] = {{2678400, "Month"}, {604800, "Week"}, {86400, "Day"},
                                      {3600, "Hour"},     {60, "Minute"},   {1, "Second"}};
    std::string out;
    int64_t rest = seconds;
    bool started = false;
    for (const Unit& u : kUnits) {
        const int64_t count = rest / u.seconds;
        rest %= u.seconds;
        // No interval at all still reads "0 Seconds".
        if (!started && count == 0 && u.seconds != 1) continue;
        // Once a unit has been written, all smaller ones follow even when 0: 608,400 seconds reads
        // "1 Week, 0 Days, 1 Hour, 0 Minutes, 0 Seconds".
        if (started) out += ", ";
        started = true;
        out += std::to_string(count) + " " + u.name + (count == 1 ? "" : "s");
    }
    return out;
}

int ISODayOfWeek(TDateTime dt) {
    // Turns 1 = Sunday into 7 and 2 = Monday into 1: (1 + 5) % 7 + 1 = 7 and (2 + 5) % 7 + 1 = 1.
    return (vcl::DayOfWeek(dt) + 5) % 7 + 1;
}

int ISODayOfYear(TDateTime dt) {
    int year, month, day;
    vcl::DecodeDate(dt, year, month, day);
    // Subtracts whole day numbers, so the time of day has no influence; the + 1 makes 1 January
    // day 1.
    return vcl::DateTimeToTimeStamp(dt).Date - vcl::DateTimeToTimeStamp(vcl::EncodeDate(year, 1, 1)).Date + 1;
}

namespace {

// Day 1 (1 January 0001) is a Monday.
int64_t IsoWeekdayOfDayNumber(int64_t day) {
    // Adding 7 before the second remainder keeps the result in 1 to 7 for day numbers below 1,
    // which ISOWeekNumber reaches when it looks at the year before year 1.
    return ((day - 1) % 7 + 7) % 7 + 1;
}

// First Monday on or after 1 January, moved back a week when it falls after 4 January.
int64_t IsoYearStart(int64_t firstOfJanuary) {
    // For a Friday the sum gives (8 - 5) % 7 = 3, so week 1 starts on 4 January. For a Thursday it
    // gives 4, 5 January, which is too late and moves back to 29 December.
    int64_t monday = firstOfJanuary + (8 - IsoWeekdayOfDayNumber(firstOfJanuary)) % 7;
    if (monday > firstOfJanuary + 3) monday -= 7;
    return monday;
}

}  // namespace

// Finds the latest ISO year start that is not after the date and counts weeks from there. 1
// January 2021 lies before the start of 2021 (4 January), so the start of 2020, 30 December 2019,
// applies: n = 369, which is 52 full weeks and 5 days, week 53.
int ISOWeekNumber(TDateTime dt) {
    int year, month, day;
    vcl::DecodeDate(dt, year, month, day);
    const int64_t date = vcl::DateTimeToTimeStamp(dt).Date;
    const int64_t jan1 = vcl::DateTimeToTimeStamp(vcl::EncodeDate(year, 1, 1)).Date;
    // The neighbouring years are reached by adding or subtracting days, not by encoding them,
    // because they can lie outside the calendar.
    const int64_t nextJan1 = jan1 + (vcl::IsLeapYear(year) ? 366 : 365);
    const int64_t prevJan1 = jan1 - (vcl::IsLeapYear(year - 1) ? 366 : 365);
    // The next year is tried first, since the last days of December can already belong to its week
    // 1: 31 December 2024 is in week 1 of 2025.
    int64_t start = IsoYearStart(nextJan1);
    if (date < start) start = IsoYearStart(jan1);
    if (date < start) start = IsoYearStart(prevJan1);
    const int64_t n = date - start + 1;
    return static_cast<int>(n / 7 + (n % 7 != 0 ? 1 : 0));
}

bool IsDayofMonth(int code, int weekday, TDateTime dt) {
    if (code < FirstDayOfMonthCode || code > LastDayOfMonthCode) return false;
    if (vcl::DayOfWeek(dt) != weekday) return false;
    int year, month, day;
    vcl::DecodeDate(dt, year, month, day);
    // The last occurrence is the one with no same weekday left in the month: with 30 days, day 24
    // qualifies (31 > 30) and day 23 does not.
    if (code == LastDayOfMonthCode) return day + 7 > vcl::DaysInAMonth(year, month);
    // Days 1 to 7 hold the first occurrence, 8 to 14 the second: day 15 gives 14 / 7 = 2, which
    // matches code 34. A fifth occurrence matches none of these codes, only the one for the last.
    return (day - 1) / 7 == code - FirstDayOfMonthCode;
}

TDateTime FormatStrToDate(const std::string& text, const std::string& format) {
    // The format's order of letters decides which part is which. A part the format lacks stays 0
    // and is passed that way to the date encoder.
    const FormatParts f = ScanFormat(format, "DMY", "", 3, false);
    int year = 0, month = 0, day = 0;
    bool shortYear = false;
    std::string rest = text;
    for (size_t i = 0; i < f.letters.size(); ++i) {
        const std::string part = CutPart(rest, f.separator, i + 1 == f.letters.size(), false);
        int value;
        if (!PartValue(part, value)) ConvertErrorFmt(SInvalidAnsiDate, {text});
        switch (f.letters[i]) {
            case 'D':
                day = value;
                break;
            case 'M':
                month = value;
                break;
            default:
                year = value;
                // Judged by the characters written, not by the value: "99" is a short year to be
                // expanded, while "0099" stays year 99.
                shortYear = TrimBlanks(part).size() < 3;
                break;
        }
    }
    if (shortYear) year = vcl::ExpandTwoDigitYear(year);
    TDateTime dt;
    if (!vcl::TryEncodeDate(year, month, day, dt)) ConvertErrorFmt(SInvalidAnsiDate, {text});
    return dt;
}

TDateTime FormatStrToTime(const std::string& text, const std::string& format) {
    const FormatParts f = ScanFormat(format, "HMSZ", "AHMPSZ", 4, true);
    int values[4] = {0, 0, 0, 0};  // hours, minutes, seconds, milliseconds
    int designator = -1;           // 0 AM, 1 PM
    std::string rest = text;
    for (size_t i = 0; i < f.letters.size(); ++i) {
        std::string part = CutPart(rest, f.separator, i + 1 == f.letters.size(), true);
        if (f.twelveHour) {
            // The designator may be attached to any part, usually the last: "20 PM" sets PM and
            // leaves "20" for the number check. It is applied after the loop, because the hour may
            // not have been read yet.
            const std::string upper = Upper(part);
            size_t at;
            if ((at = upper.find("AM")) != std::string::npos ||
                (at = upper.find("PM")) != std::string::npos) {
                designator = upper[at] == 'P' ? 1 : 0;
                part = TrimBlanks(part.erase(at, 2));
            }
        }
        int value;
        if (!PartValue(part, value)) ConvertErrorFmt(SInvalidAnsiTime, {text});
        // The letter's position in "HMSZ" is its slot in `values`, so the format may list the
        // parts in any order.
        values[std::string_view("HMSZ").find(f.letters[i])] = value;
    }
    if (designator >= 0) values[0] = TwelveHourToDay(values[0], designator == 1);
    TDateTime dt;
    if (!vcl::TryEncodeTime(values[0], values[1], values[2], values[3], dt))
        ConvertErrorFmt(SInvalidAnsiTime, {text});
    return dt;
}

TDateTime FormatStrToDateTime(const std::string& text, const std::string& dateFormat,
                              const std::string& timeFormat) {
    // The date ends at the first blank, so its text cannot contain one, while the time may, as in
    // "10:20 PM".
    const size_t blank = text.find(' ');
    const std::string datePart = text.substr(0, blank);
    const std::string timePart = blank == std::string::npos ? "" : text.substr(blank + 1);
    // Both halves and both formats are required; unlike StrToAnsiDateTime, a date or a time alone
    // is an error.
    if (text.empty() || datePart.empty() || timePart.empty() || dateFormat.empty() || timeFormat.empty())
        ConvertErrorFmt(SInvalidAnsiDateTime, {text});
    return vcl::CombineDateTime(FormatStrToDate(datePart, dateFormat), FormatStrToTime(timePart, timeFormat));
}

int GetCurrentYear() {
    return vcl::CurrentYear();
}

}  // namespace qdb
