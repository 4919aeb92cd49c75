/*
 * Checks how dates and times become text and how text is read back: FormatDateTime in one
 * direction, StrToDate, StrToTime and StrToDateTime in the other, with the expansion of two-digit
 * years between them. The tests change or depend on the shared FormatSettings, so each begins with
 * a FormatSettingsGuard. Expected values are put together from numbers, and a refused text is
 * turned into its error message, so good and bad input are both checked by plain equality.
 */
#include <gtest/gtest.h>

#include "platform/vcl/FormatSettingsGuard.h"
#include "platform/vcl/SysUtils.h"

using namespace vcl;

namespace {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return CombineDateTime(EncodeDate(y, mo, d), EncodeTime(h, mi, s, ms));
}

// Returns the message of the conversion error, or a fixed text when the parser accepts the input,
// so that wrongly accepted input shows up as a mismatch. Other exception types pass through and
// fail the test.
std::string ParseErrorText(TDateTime (*parse)(const std::string&), const std::string& text) {
    try {
        parse(text);
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return "(no error)";
}

}  // namespace

TEST(VclDateText, FormatDateTimeSpellsEachLetter) {
    FormatSettingsGuard guard;
    // Single-digit parts and 45 milliseconds make padding visible: z gives 45, zzz gives 045.
    const TDateTime dt = At(2004, 1, 5, 13, 7, 9, 45);
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {{"d.m.yyyy", "5.1.2004"},
                 {"dd.mm.yy", "05.01.04"},
                 {"yyyy-mm-dd hh:nn:ss.zzz", "2004-01-05 13:07:09.045"},
                 {"h:mm", "13:07"},  // m right after an hour is the minute
                 {"hh:mm AM/PM", "01:07 PM"},
                 {"h:nn am/pm", "1:07 pm"},
                 {"h a/p", "1 p"},
                 {"s.z", "9.45"},
                 {"'Day' d \"of\" m", "Day 5 of 1"},
                 {"dd/mm/yyyy", "05.01.2004"}};
    // A slash in the format stands for the current date separator, a dot by default, so dd/mm/yyyy
    // gives 05.01.2004.
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, dt), c.expected) << c.format;
    // On the 12-hour clock hour 0 is written as 12 AM and hour 12 as 12 PM.
    EXPECT_EQ(FormatDateTime("hh:nn AM/PM", At(2004, 1, 5)), "12:00 AM");
    EXPECT_EQ(FormatDateTime("h AM/PM", At(2004, 1, 5, 12)), "12 PM");
    FormatSettings.DateSeparator = '-';
    FormatSettings.TimeSeparator = '.';
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn", dt), "2004-01-05 13.07");
}

TEST(VclDateText, StrToDateFollowsTheShortDateFormat) {
    FormatSettingsGuard guard;
    // With this window the year 04 means 2004 for as long as the current year is at most 2054.
    FormatSettings.TwoDigitYearCenturyWindow = 50;
    struct Case {
        const char* shortFormat;
        char separator;
        const char* text;
        int y, m, d;
    } cases[] = {{"d.M.yyyy", '.', "5.1.2004", 2004, 1, 5},
                 {"d.M.yyyy", '.', " 05.01.2004 ", 2004, 1, 5},
                 {"d.M.yyyy", '.', "05.01.04", 2004, 1, 5},
                 {"M/d/yyyy", '/', "1/5/2004", 2004, 1, 5},
                 {"yyyy-MM-dd", '-', "2004-01-05", 2004, 1, 5}};
    for (const auto& c : cases) {
        FormatSettings.ShortDateFormat = c.shortFormat;
        FormatSettings.DateSeparator = c.separator;
        EXPECT_EQ(StrToDate(c.text), EncodeDate(c.y, c.m, c.d)) << c.text;
    }
    // The loop left the last case's format behind; the checks below need the defaults. A date
    // without a year gets the current one.
    FormatSettings = TFormatSettings{};
    int y, m, d;
    DecodeDate(StrToDate("5.1"), y, m, d);
    EXPECT_EQ(y, CurrentYear());
    for (const char* bad : {"31.2.2004", "2004-01-05", "5.1.", "5", "", "5.1.2004x"})
        EXPECT_EQ(ParseErrorText(StrToDate, bad), "'" + std::string(bad) + "' is not a valid date");
}

// The window covers the hundred years that start 50 before the current one, so each two-digit year
// fits exactly once. If the current year were 2025, it would run from 1975 to 2074, and 99 would
// give 1999.
TEST(VclDateText, TwoDigitYearsFallInTheCenturyWindow) {
    FormatSettingsGuard guard;
    const int pivot = CurrentYear() - 50;
    FormatSettings.TwoDigitYearCenturyWindow = 50;
    for (int yy : {0, 4, 49, 50, 99}) {
        const int year = ExpandTwoDigitYear(yy);
        EXPECT_EQ(year % 100, yy);
        EXPECT_GE(year, pivot);
        EXPECT_LT(year, pivot + 100);
    }
    // A window of zero keeps the year in the current century: 2025 would turn 99 into 2099.
    FormatSettings.TwoDigitYearCenturyWindow = 0;
    EXPECT_EQ(ExpandTwoDigitYear(99), CurrentYear() / 100 * 100 + 99);
}

TEST(VclDateText, StrToTimeReadsHoursMinutesSecondsAndDesignators) {
    FormatSettingsGuard guard;
    struct Case {
        const char* text;
        int h, m, s, ms;
    } cases[] = {{"13:07", 13, 7, 0, 0},   {"13:07:09", 13, 7, 9, 0}, {"13:07:09,045", 13, 7, 9, 45},
                 {"1:07 PM", 13, 7, 0, 0}, {"12:00 AM", 0, 0, 0, 0},  {"12:30 pm", 12, 30, 0, 0},
                 {"1 PM", 13, 0, 0, 0},    {" 9:05 ", 9, 5, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(StrToTime(c.text), EncodeTime(c.h, c.m, c.s, c.ms)) << c.text;
    // A bare hour is refused, though 1 PM above is accepted because of its designator; 13 PM is
    // refused because the hour doesn't fit a 12-hour clock.
    for (const char* bad : {"13:00 PM", "25:00", "13", "10:61", "10:20:", "x"})
        EXPECT_EQ(ParseErrorText(StrToTime, bad), "'" + std::string(bad) + "' is not a valid time");
}

TEST(VclDateText, StrToDateTimeTakesADateATimeOrBoth) {
    FormatSettingsGuard guard;
    EXPECT_EQ(StrToDateTime("5.1.2004 13:07"), At(2004, 1, 5, 13, 7));
    EXPECT_EQ(StrToDateTime("5.1.2004"), At(2004, 1, 5));
    EXPECT_EQ(StrToDateTime("13:07"), EncodeTime(13, 7, 0, 0));
    // Before 1899 the time of day still counts forwards from midnight.
    const TTimeStamp ts = DateTimeToTimeStamp(StrToDateTime("1.1.1800 06:00"));
    // Six hours in milliseconds, 21600000, and not the 18 hours that counting back from the next
    // midnight would give.
    EXPECT_EQ(ts.Time, 6 * 3600000);
    // The message quotes the whole text, even when just its time part is wrong.
    EXPECT_EQ(ParseErrorText(StrToDateTime, "5.1.2004 xx"), "'5.1.2004 xx' is not a valid date and time");
    EXPECT_EQ(ParseErrorText(StrToDateTime, "2004-01-05"), "'2004-01-05' is not a valid date and time");
}
