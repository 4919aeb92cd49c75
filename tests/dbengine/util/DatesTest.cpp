/*
 * Checks the date, time and number conversions between texts, TDateTime values and the engine's
 * native value buffers, then interval and calendar arithmetic. Text functions come in two kinds:
 * the ANSI ones have a fixed form, the format ones follow a caller's pattern or separator. The
 * buffer functions convert in place, so the same bytes hold a text before the call and a native
 * value after it, or the reverse. Some tests change the global vcl::FormatSettings, which the
 * platform's conversions read.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbDates.h"
#include "dbengine/util/QdbNumbers.h"
#include "platform/vcl/FormatSettingsGuard.h"

using namespace qdb;
using vcl::EncodeDate;
using vcl::EncodeTime;

namespace {

// Joins the parts with CombineDateTime instead of adding them, because days before 30 December
// 1899 are negative and their time fraction counts away from zero: 29 December 1899 at 18:00 is
// -1.75, not -0.25.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return vcl::CombineDateTime(EncodeDate(y, mo, d), EncodeTime(h, mi, s, ms));
}

// Turns a conversion error into its message so that it can be compared as text. Exceptions of
// other types pass through and fail the test.
template <typename F>
std::string ErrorText(F&& f) {
    try {
        f();
    } catch (const vcl::EConvertError& e) {
        return e.Message();
    }
    return "(no error)";
}

// A value buffer as the engine hands it over: the text, zero-terminated.
template <size_t N = 64>
std::array<uint8_t, N> TextBuffer(const std::string& text) {
    // The array starts zeroed and size() + 1 copies the terminator too. A text of N characters or
    // more is cut at N and then has no terminator.
    std::array<uint8_t, N> buf{};
    std::memcpy(buf.data(), text.c_str(), std::min(text.size() + 1, N));
    return buf;
}

// Stops at the first zero byte, so remains of an earlier, longer value behind it do not matter
// when a buffer is used again.
std::string BufferText(const uint8_t* buf) {
    return reinterpret_cast<const char*>(buf);
}

}  // namespace

TEST(QdbDates, AnsiDatesAndTimesArePrintedInTheirFixedForms) {
    struct Case {
        TDateTime dt;
        bool military;
        const char* expected;
    } cases[] = {{EncodeTime(10, 30, 0, 500), true, "10:30"},  // milliseconds dropped with zero seconds
                 {EncodeTime(10, 30, 5, 7), true, "10:30:05.7"},
                 {EncodeTime(10, 30, 5, 0), true, "10:30:05"},
                 {EncodeTime(0, 15, 0, 0), false, "12:15 AM"},
                 {EncodeTime(12, 0, 0, 0), false, "12:00 PM"},
                 {EncodeTime(23, 59, 59, 999), false, "11:59:59.999 PM"},
                 {EncodeTime(0, 0, 0, 0), true, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(AnsiTimeToStr(c.dt, c.military), c.expected);
    EXPECT_EQ(AnsiDateToStr(EncodeDate(2004, 1, 5)), "2004-01-05");
    EXPECT_EQ(AnsiDateToStr(EncodeDate(1, 1, 1)), "0001-01-01");
    EXPECT_EQ(AnsiDateTimeToStr(At(2004, 1, 5, 13, 2, 3), true), "2004-01-05 13:02:03");
    EXPECT_EQ(AnsiDateTimeToStr(At(2004, 1, 5, 13, 2, 3), false), "2004-01-05 01:02:03 PM");
    // The unpadded milliseconds read back as written.
    EXPECT_EQ(StrToAnsiTime("10:30:05.7"), EncodeTime(10, 30, 5, 7));
}

// Hour 12 is the special case of the twelve-hour clock: 12:00 AM is hour 0 and 12:00 PM stays 12,
// while 1:02 PM adds 12 and gives 13:02.
TEST(QdbDates, AnsiTextsParseBackToValues) {
    struct Case {
        const char* text;
        TDateTime expected;
    } times[] = {{"12:00 AM", EncodeTime(0, 0, 0, 0)},          {"12:00 PM", EncodeTime(12, 0, 0, 0)},
                 {"1:02 PM", EncodeTime(13, 2, 0, 0)},          {"1:02 am", EncodeTime(1, 2, 0, 0)},
                 {"10:20:30.400", EncodeTime(10, 20, 30, 400)}, {"23:59", EncodeTime(23, 59, 0, 0)}};
    for (const auto& c : times) EXPECT_EQ(StrToAnsiTime(c.text), c.expected) << c.text;
    EXPECT_EQ(StrToAnsiDate("2004-01-05"), EncodeDate(2004, 1, 5));
    EXPECT_EQ(StrToAnsiDate("2004-1-5"), EncodeDate(2004, 1, 5));
    EXPECT_EQ(StrToAnsiDateTime("2004-01-05 13:02:03"), At(2004, 1, 5, 13, 2, 3));
    EXPECT_EQ(StrToAnsiDateTime("2004-01-05 1:02 PM"), At(2004, 1, 5, 13, 2));
    // One part alone is accepted: a time gives only the day fraction, and a date gives its
    // midnight.
    EXPECT_EQ(StrToAnsiDateTime("13:02"), EncodeTime(13, 2, 0, 0));
    EXPECT_EQ(StrToAnsiDateTime("2004-01-05"), EncodeDate(2004, 1, 5));
    // The day is negative here, so the quarter day must count away from zero. Simply adding 0.25
    // would read back as 18:00 on the following day.
    EXPECT_EQ(vcl::DateTimeToTimeStamp(StrToAnsiDateTime("1800-01-01 06:00")).Time, 6 * 3600000);
}

TEST(QdbDates, InvalidTextsRaiseConversionErrorsNamingTheText) {
    // Most messages quote the whole input, but "2004-x-05" quotes just 'x': the dashes split it
    // correctly and the integer conversion of the middle part is what fails.
    struct Case {
        std::function<void()> convert;
        const char* message;
    } cases[] = {
        {[] { StrToAnsiDate("2004/01/05"); }, "'2004/01/05' is not a valid date"},
        {[] { StrToAnsiDate("2004-x-05"); }, "'x' is not a valid integer value"},
        {[] { StrToAnsiTime("1030"); }, "'1030' is not a valid time"},
        {[] { StrToAnsiDateTime("2004/01/05"); }, "'2004/01/05' is not a valid date"},
        {[] { StrToAnsiBoolean("yes"); }, "'yes' is not a valid boolean"},
        {[] { StrToAnsiFloat("1.5x"); }, "'1.5x' is not a valid floating point value"},
        {[] { StrToAnsiCurr("abc"); }, "'abc' is not a valid floating point value"},
        {[] { FormatStrToDate("xx.01.04", "dd.mm.yy"); }, "'xx.01.04' is not a valid date"},
        {[] { FormatStrToDate("31.02.2004", "dd.mm.yyyy"); }, "'31.02.2004' is not a valid date"},
        {[] { FormatStrToTime("ab:cd", "hh:mm"); }, "'ab:cd' is not a valid time"},
        {[] { FormatStrToTime("10:20", "hh:mm:ss"); }, "'10:20' is not a valid time"},
        {[] { FormatStrToTime("25:00", "hh:mm"); }, "'25:00' is not a valid time"},
        {[] { FormatStrToDateTime("2004-01-05", "yyyy-mm-dd", "hh:mm"); },
         "'2004-01-05' is not a valid date and time"},
        {[] { FormatStrToDateTime("2004-01-05 10:00", "", "hh:mm"); },
         "'2004-01-05 10:00' is not a valid date and time"},
        {[] {
             ConvertErrorFmt("%s and %s", {"a", "b"});
         },
         "a and b"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorText(c.convert), c.message);
    // An impossible date with the right shape is the platform's own error.
    const std::string impossible = ErrorText([] { StrToAnsiDate("2004-02-30"); });
    // The platform's wording is left open; only its difference from the ANSI message is checked.
    // FormatStrToDate differs here, since "31.02.2004" above gets the usual "not a valid date"
    // text.
    EXPECT_NE(impossible, "(no error)");
    EXPECT_NE(impossible, "'2004-02-30' is not a valid date");
}

TEST(QdbDates, AnsiBooleansAndNumbersIgnoreThePlatformSeparator) {
    FormatSettingsGuard guard;
    EXPECT_TRUE(StrToAnsiBoolean("true"));
    EXPECT_TRUE(StrToAnsiBoolean("TRUE"));
    EXPECT_FALSE(StrToAnsiBoolean("fAlSe"));
    EXPECT_EQ(AnsiBooleanToStr(true), "True");
    EXPECT_EQ(AnsiBooleanToStr(false), "False");
    // The same expectations run under both platform separators, so a conversion that picked up the
    // global setting would fail in one of the two rounds.
    for (char separator : {',', '.'}) {
        vcl::FormatSettings.DecimalSeparator = separator;
        EXPECT_EQ(AnsiFloatToStr(-1.5), "-1.5");
        EXPECT_EQ(AnsiFloatToStr(1e20), "1E20");
        EXPECT_EQ(StrToAnsiFloat("1.5"), 1.5);
        // The raw value counts ten-thousandths: 123400 is 12.34, and -5000 is -0.5, whose sign
        // must survive although the whole part is zero.
        EXPECT_EQ(AnsiCurrToStr(Currency::FromRaw(123400)), "12.34");
        EXPECT_EQ(StrToAnsiCurr("12.34").Raw(), 123400);
        EXPECT_EQ(FloatToFormatStr(1.5, ';'), "1;5");
        EXPECT_EQ(FormatStrToFloat("1;5", ';'), 1.5);
        EXPECT_EQ(CurrToFormatStr(Currency::FromRaw(-5000), ';'), "-0;5");
        EXPECT_EQ(FormatStrToCurr("-0;5", ';').Raw(), -5000);
    }
}

TEST(QdbDates, FormatStrToDateFollowsTheFormatsOrderAndSeparator) {
    FormatSettingsGuard guard;
    vcl::FormatSettings.TwoDigitYearCenturyWindow = 50;
    // Two-digit years fall in the window: 04 is 2004 until 2054.
    struct Case {
        const char* text;
        const char* format;
        TDateTime expected;
    } cases[] = {{"05.01.04", "dd.mm.yy", EncodeDate(2004, 1, 5)},
                 {"2004-1-5", "yyyy-m-d", EncodeDate(2004, 1, 5)},
                 {"01/05/2004", "MM/DD/YYYY", EncodeDate(2004, 1, 5)},
                 {" 5 . 1 . 2004", "d . m . yyyy", EncodeDate(2004, 1, 5)},
                 {"0004-01-05", "yyyy-mm-dd", EncodeDate(4, 1, 5)}};
    // Blanks around the parts are accepted, and "0004" under yyyy stays year 4 instead of being
    // moved into the century window.
    for (const auto& c : cases) EXPECT_EQ(FormatStrToDate(c.text, c.format), c.expected) << c.text;
    // A window of 0 puts two-digit years in the current century. In 2026 the expected year is 2026
    // / 100 * 100 + 99 = 2099, even though that lies ahead.
    vcl::FormatSettings.TwoDigitYearCenturyWindow = 0;
    int y, m, d;
    vcl::DecodeDate(FormatStrToDate("01.01.99", "dd.mm.yy"), y, m, d);
    EXPECT_EQ(y, GetCurrentYear() / 100 * 100 + 99);
}

TEST(QdbDates, FormatStrToTimeFollowsTheFormatsOrderAndDesignators) {
    struct Case {
        const char* text;
        const char* format;
        TDateTime expected;
    } cases[] = {{"13:02:03", "hh:mm:ss", EncodeTime(13, 2, 3, 0)},
                 {"1:02 PM", "hh:mm AM/PM", EncodeTime(13, 2, 0, 0)},
                 {"12:00 AM", "h:m am/pm", EncodeTime(0, 0, 0, 0)},
                 {"12:30 pm", "h:m am/pm", EncodeTime(12, 30, 0, 0)},
                 {"10.20.30", "hh.mm.ss", EncodeTime(10, 20, 30, 0)},
                 {"10:20:30.456", "hh:mm:ss.zzz", EncodeTime(10, 20, 30, 456)},
                 {"10:20:30.456", "hh:mm:ss:zzz", EncodeTime(10, 20, 30, 456)},  // no more ":", cut at "."
                 {"30:10", "ss:mm", EncodeTime(0, 10, 30, 0)}};
    // The pattern decides which number is which: "30:10" under "ss:mm" is 10 minutes 30 seconds.
    // Here mm stands for minutes, and the AM/PM mark matches in either letter case.
    for (const auto& c : cases) EXPECT_EQ(FormatStrToTime(c.text, c.format), c.expected) << c.text;
    EXPECT_EQ(FormatStrToDateTime("05.01.2004 1:02 PM", "dd.mm.yyyy", "h:mm AM/PM"), At(2004, 1, 5, 13, 2));
}

TEST(QdbDates, NativeBuffersTakeAnsiTexts) {
    struct Case {
        uint8_t type;
        const char* text;
        bool ok;
        // Days count from 1 January 0001 as day 1. The time 10:20:30 is 36000000 + 1200000 + 30000
        // = 37230000 ms, and a timestamp is the day number times 86400000 plus those milliseconds.
        double expected;  // day number, milliseconds, or timestamp
    } cases[] = {
        {NativeType::Date, "2004-01-05", true, 731585},
        {NativeType::Time, "10:20:30", true, 37230000},
        {NativeType::Timestamp, "2004-01-05 10:20:30", true, 731585.0 * 86400000 + 37230000},
        {NativeType::Date, "yesterday", false, 693594},
        {NativeType::Time, "noon", false, 0},
        {NativeType::Timestamp, "2004-02-30 10:00", false, 693594.0 * 86400000},
    };
    for (const auto& c : cases) {
        auto buf = TextBuffer(c.text);
        // A refused text still leaves a native value behind: day 693594, which is 30 December 1899
        // or TDateTime zero, or time 0. Callers must therefore look at the result to tell it from
        // real data.
        EXPECT_EQ(ConvertStringToDateTime(buf, c.type), c.ok) << c.text;
        // A timestamp is stored as an eight-byte double, a date or time as a four-byte integer, so
        // the reader must match the type.
        const double stored =
            c.type == NativeType::Timestamp ? ReadDoubleLE(buf.data()) : ReadInt32LE(buf.data());
        EXPECT_EQ(stored, c.expected) << c.text;
    }
    EXPECT_EQ(vcl::DateTimeToTimeStamp(EncodeDate(2004, 1, 5)).Date, 731585);
    auto buf = TextBuffer("05.01.2004");
    EXPECT_TRUE(ConvertFormatToDateTime(buf, NativeType::Date, "dd.mm.yyyy", "hh:mm"));
    EXPECT_EQ(ReadInt32LE(buf.data()), 731585);
    buf = TextBuffer("05.01.2004 1:02 PM");
    EXPECT_TRUE(ConvertFormatToDateTime(buf, NativeType::Timestamp, "dd.mm.yyyy", "h:mm AM/PM"));
    EXPECT_EQ(ReadDoubleLE(buf.data()), 731585.0 * 86400000 + 13 * 3600000 + 2 * 60000);
    buf = TextBuffer("5/1/2004");
    EXPECT_FALSE(ConvertFormatToDateTime(buf, NativeType::Date, "dd.mm.yyyy", "hh:mm"));
    EXPECT_EQ(ReadInt32LE(buf.data()), 693594);
    std::array<uint8_t, 4> tooSmall{'1', '2', ':', 0};
    // The three-byte span has neither the terminator nor room for an eight-byte timestamp, so the
    // call must report failure.
    EXPECT_FALSE(ConvertStringToDateTime(std::span<uint8_t>(tooSmall).first(3), NativeType::Timestamp));
}

TEST(QdbDates, NativeBuffersGiveFormattedTexts) {
    std::array<uint8_t, 64> buf{};
    WriteInt32LE(buf.data(), 731585);
    // Minutes are written nn in these output patterns, whereas the parsing patterns above use mm.
    ConvertDateTimeToFormat(buf, NativeType::Date, "dd.mm.yyyy", "hh:nn");
    EXPECT_EQ(BufferText(buf.data()), "05.01.2004");
    WriteInt32LE(buf.data(), 37230000);
    ConvertDateTimeToFormat(buf, NativeType::Time, "dd.mm.yyyy", "hh:nn:ss");
    EXPECT_EQ(BufferText(buf.data()), "10:20:30");
    // Fractions of a millisecond are rounded away first.
    WriteDoubleLE(buf.data(), 731585.0 * 86400000 + 86399999.6);
    // 86399999.6 rounds to 86400000 ms, a full day, so the carry must reach the date: 5 January
    // becomes midnight on the 6th. Rounding after the date was split off would lose that day.
    ConvertDateTimeToFormat(buf, NativeType::Timestamp, "yyyy-mm-dd", "hh:nn:ss.zzz");
    EXPECT_EQ(BufferText(buf.data()), "2004-01-06 00:00:00.000");
    // The text is cut to the buffer.
    std::array<uint8_t, 6> small{};
    WriteInt32LE(small.data(), 731585);
    // Six bytes hold five characters and the terminator, so "05.01.2004" ends as "05.01".
    ConvertDateTimeToFormat(small, NativeType::Date, "dd.mm.yyyy", "hh:nn");
    EXPECT_EQ(BufferText(small.data()), "05.01");
}

TEST(QdbDates, NativeBuffersConvertNumbersWithTheCallersSeparator) {
    auto buf = TextBuffer("-1,25");
    ConvertFormatToNumber(buf, NativeType::Float, 0, ',');
    EXPECT_EQ(ReadDoubleLE(buf.data()), -1.25);
    ConvertNumberToFormat(buf, NativeType::Float, '.');
    EXPECT_EQ(BufferText(buf.data()), "-1.25");

    buf = TextBuffer("12.345");
    // The value is rounded to the two requested places: 12.345 becomes 12.35, which is raw 123500
    // as currency.
    ConvertFormatToNumber(buf, NativeType::BCD, 2, '.');
    TBcd bcd;
    bcd.ReadFrom(buf.data());
    EXPECT_EQ(bcd.Precision, 32);
    EXPECT_EQ(bcd.Places(), 2);
    EXPECT_EQ(TBCDToCurr(bcd).Raw(), 123500);
    ConvertNumberToFormat(buf, NativeType::BCD, ',');
    EXPECT_EQ(BufferText(buf.data()), "12,35");

    buf = TextBuffer("abc");
    EXPECT_EQ(ErrorText([&] { ConvertFormatToNumber(buf, NativeType::Float, 0, '.'); }),
              "'abc' is not a valid floating point value");
    // An integer is not a type this conversion accepts, so it throws instead of leaving the text
    // in place as if converted.
    EXPECT_THROW(ConvertFormatToNumber(buf, NativeType::Integer, 0, '.'), vcl::Exception);
    std::array<uint8_t, 8> small{'1', 0};
    // The text "1" is valid; it is the eight-byte buffer that is too small for a BCD value.
    EXPECT_THROW(ConvertFormatToNumber(small, NativeType::BCD, 2, '.'), vcl::Exception);
}

// The span from 1 January 12:00 to 3 January 06:00 is 42 hours, so one whole day, and minus one
// when reversed, not minus two. Subtracting raw TDateTime values would not do across day zero:
// 0.25 - (-1.75) gives 48 hours where 12 have passed.
TEST(QdbDates, IntervalsCountWholeUnitsTowardZero) {
    const TDateTime a = At(2000, 1, 1, 12), b = At(2000, 1, 3, 6);
    EXPECT_EQ(GetDaysBetween(a, b), 1);
    EXPECT_EQ(GetDaysBetween(b, a), -1);
    EXPECT_EQ(GetHoursBetween(a, b), 42);
    EXPECT_EQ(GetMinutesBetween(a, b), 42 * 60);
    EXPECT_EQ(GetSecondsBetween(a, b), 42 * 3600);
    // Thirty days are 2592000000 ms, more than a signed 32-bit integer holds, so the count has to
    // be 64 bits wide.
    EXPECT_EQ(GetMilliSecondsBetween(At(2000, 1, 1), At(2000, 1, 31)), 2592000000LL);
    EXPECT_EQ(GetWeeksBetween(At(2000, 1, 1), At(2000, 1, 14, 23)), 1);
    EXPECT_EQ(GetWeeksBetween(At(2000, 1, 1), At(2000, 1, 15)), 2);
    // The difference is -999 ms, which is cut to 0 seconds, not rounded to -1.
    EXPECT_EQ(GetSecondsBetween(At(2000, 1, 1, 0, 0, 1, 0), At(2000, 1, 1, 0, 0, 0, 1)), 0);
    // Across 30 December 1899 the time-stamp split keeps counting in one direction.
    EXPECT_EQ(GetHoursBetween(At(1899, 12, 29, 18), At(1899, 12, 30, 6)), 12);

    // Years are taken as 365 days, 31536000000 ms. The functions below return what is left after
    // the larger units, so the days are 3 and not 2 * 365 + 3 = 733.
    const int64_t m = 2 * 31536000000LL + 3 * 86400000LL + 4 * 3600000LL + 5 * 60000LL + 6 * 1000LL + 7;
    EXPECT_EQ(GetYearsFromMilliseconds(m), 2);
    EXPECT_EQ(GetDaysFromMilliseconds(m), 3);
    EXPECT_EQ(GetHoursFromMilliseconds(m), 4);
    EXPECT_EQ(GetMinutesFromMilliseconds(m), 5);
    EXPECT_EQ(GetSecondsFromMilliseconds(m), 6);
    EXPECT_EQ(GetMilliSecondsFromMilliseconds(m), 7);
}

TEST(QdbDates, TextTimeIntervalSpellsUnitsFromTheFirstNonZero) {
    struct Case {
        int64_t seconds;
        const char* expected;
    } cases[] = {{0, "0 Seconds"},
                 {1, "1 Second"},
                 {59, "59 Seconds"},
                 {3661, "1 Hour, 1 Minute, 1 Second"},
                 {90000, "1 Day, 1 Hour, 0 Minutes, 0 Seconds"},
                 {2678400 + 2 * 604800, "1 Month, 2 Weeks, 0 Days, 0 Hours, 0 Minutes, 0 Seconds"}};
    // Once a unit is non-zero the smaller ones follow even at zero, and seconds appear even for 0.
    // A month counts as 31 days, 2678400 seconds, and only a count of 1 takes the singular.
    for (const auto& c : cases) EXPECT_EQ(TextTimeInterval(c.seconds), c.expected) << c.seconds;
}

TEST(QdbDates, IsoCalendarCountsWeeksFromTheFirstThursdaysMonday) {
    struct Case {
        int y, m, d;
        int week;
    } cases[] = {{2010, 1, 1, 53},  {2010, 1, 4, 1},   {2010, 1, 3, 53}, {2008, 12, 28, 52},
                 {2008, 12, 29, 1}, {2008, 12, 31, 1}, {2026, 3, 9, 11}, {2020, 12, 31, 53},
                 {2021, 1, 3, 53},  {2021, 1, 4, 1}};
    // Dates near New Year may belong to the neighbouring year's weeks. In 2010 the first Thursday
    // is 7 January, so week 1 starts on Monday the 4th and 1 January is still in week 53. Monday
    // 29 December 2008 is already in week 1 of 2009.
    for (const auto& c : cases)
        EXPECT_EQ(ISOWeekNumber(EncodeDate(c.y, c.m, c.d)), c.week) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(ISODayOfWeek(EncodeDate(2026, 3, 1)), 7);  // Sunday
    EXPECT_EQ(ISODayOfWeek(EncodeDate(2026, 3, 2)), 1);  // Monday
    EXPECT_EQ(ISODayOfYear(EncodeDate(2024, 1, 1)), 1);
    // The time of day must not push the count on: 23:59 on a leap year's last day is still day
    // 366.
    EXPECT_EQ(ISODayOfYear(At(2024, 12, 31, 23, 59)), 366);
}

TEST(QdbDates, IsDayofMonthFindsTheNthOrLastWeekday) {
    struct Case {
        // Weekday 2 is Monday. Codes 32 and 33 ask for the first and second one in the month, 35
        // for the fourth and 36 for the last; 31 and 37 lie outside the range and match nothing.
        // March 2026 has five Mondays, so the 23rd is the fourth but not the last.
        int code, weekday, y, m, d;
        bool expected;
    } cases[] = {{32, 2, 2026, 3, 9, false},  {32, 2, 2026, 3, 2, true},   {33, 2, 2026, 3, 9, true},
                 {35, 2, 2026, 3, 23, true},  {35, 2, 2026, 3, 30, false}, {36, 2, 2026, 3, 30, true},
                 {36, 2, 2026, 3, 23, false}, {32, 3, 2026, 3, 2, false},  {31, 2, 2026, 3, 2, false},
                 {37, 2, 2026, 3, 30, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsDayofMonth(c.code, c.weekday, EncodeDate(c.y, c.m, c.d)), c.expected)
            << c.code << " " << c.d;
}

TEST(QdbDates, ValuesOutsideTheCalendarAreConversionErrors) {
    struct Case {
        const char* what;
        uint8_t type;
        std::function<void(uint8_t*)> write;
    };
    // NaN fails both a lower and an upper comparison, so a check for "too small or too large"
    // alone would let it through. 9e18 ms is about 1e11 days, beyond a 32-bit day number, and must
    // be refused before it is narrowed.
    const Case cases[] = {
        {"date 0x80000000", NativeType::Date, [](uint8_t* b) { WriteUInt32LE(b, 0x80000000u); }},
        {"date past 9999", NativeType::Date, [](uint8_t* b) { WriteInt32LE(b, kLastCalendarDay + 1); }},
        {"negative time", NativeType::Time, [](uint8_t* b) { WriteInt32LE(b, -1); }},
        {"NaN timestamp", NativeType::Timestamp, [](uint8_t* b) { WriteDoubleLE(b, std::nan("")); }},
        {"huge timestamp", NativeType::Timestamp, [](uint8_t* b) { WriteDoubleLE(b, 9e18); }},
        {"negative timestamp", NativeType::Timestamp, [](uint8_t* b) { WriteDoubleLE(b, -1e15); }},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 64> buf{};
        c.write(buf.data());
        EXPECT_THROW(ConvertDateTimeToFormat(buf, c.type, "dd.mm.yyyy", "hh:nn"), vcl::EConvertError)
            << c.what;
    }
    // The calendar's last day still formats.
    std::array<uint8_t, 64> buf{};
    // The limit is inclusive: this day formats, while the day after it is refused in the cases
    // above.
    WriteInt32LE(buf.data(), kLastCalendarDay);
    ConvertDateTimeToFormat(buf, NativeType::Date, "dd.mm.yyyy", "hh:nn");
    EXPECT_EQ(BufferText(buf.data()), "31.12.9999");
}
