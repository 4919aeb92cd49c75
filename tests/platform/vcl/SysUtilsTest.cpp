/*
 * Checks the date helpers, in which a date is a double: whole days counted from 30 December 1899,
 * with the time of day as the fraction. TTimeStamp holds the same moment as a day number and
 * milliseconds since midnight.
 */
#include <gtest/gtest.h>

#include "platform/vcl/SysUtils.h"

using namespace vcl;

TEST(SysUtils, DatesEncodeToDaysSince1899AndBack) {
    struct Case {
        int y, m, d;
        double expected;
    } cases[] = {
        {1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 1, 1, 36526}, {2024, 2, 29, 45351}, {1, 1, 1, -693593}};
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        // Decoding starts from the expected number, not from the result of EncodeDate, so an error
        // in one direction cannot cancel one in the other.
        DecodeDate(c.expected, y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    }
}

TEST(SysUtils, ImpossibleDatesAndTimesRaise) {
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(SysUtils, TimeStampSplitUsesDayOneForFirstJanuaryYearOne) {
    TTimeStamp ts = DateTimeToTimeStamp(EncodeDate(1899, 12, 30) + EncodeTime(12, 0, 0, 500));
    // Day 0 is 693593 days after 1 January of year 1, which itself counts as 1.
    EXPECT_EQ(ts.Date, 693594);
    EXPECT_EQ(ts.Time, 43200500);
    EXPECT_EQ(DateTimeToTimeStamp(EncodeDate(1, 1, 1)).Date, 1);
    EXPECT_DOUBLE_EQ(TimeStampToDateTime(ts), 0.5 + 500.0 / MSecsPerDay);
    // Before 1899 the fraction still counts forwards from midnight.
    TTimeStamp back = DateTimeToTimeStamp(-1.25);
    EXPECT_EQ(back.Date, 693593);
    // -1.25 is one day back plus a quarter of a day forwards, 0.25 * 86400000 ms.
    EXPECT_EQ(back.Time, 21600000);
    EXPECT_DOUBLE_EQ(TimeStampToDateTime(back), -1.25);
}

TEST(SysUtils, DayOfWeekCountsFromSunday) {
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 3, 1)), 1);  // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 3, 2)), 2);  // Monday
    EXPECT_EQ(DayOfWeek(EncodeDate(2010, 1, 1)), 6);  // Friday
}
