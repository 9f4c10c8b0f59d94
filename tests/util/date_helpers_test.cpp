/*
 * Runs the calendar and clock helpers against small tables, where each row pairs an input with the
 * result it must give. CheckDate answers 1 for a date that does not exist, and FormatDate fills
 * the caller's buffer and answers 0, or -1 on failure. The helpers for the current date and time
 * have no fixed answer, so they are compared with the system clock read just before and just after
 * them.
 */
#include "util/date_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

TEST(DateHelpers, CheckDate) {
    struct Case {
        int year, month, day, invalid;
    };
    // The century rule decides two of the rows: 1900 divides by 100 but not by 400, so its 29
    // February is refused, while that of 2000 is accepted.
    const Case cases[] = {
        {2000, 2, 29, 0},  {2004, 2, 29, 0}, {1900, 2, 29, 1},  {2001, 2, 29, 1},
        {2001, 2, 28, 0},  {2000, 2, 30, 1}, {1999, 4, 31, 1},  {1999, 4, 30, 0},
        {1999, 12, 31, 0}, {1999, 13, 1, 1}, {1999, 0, 1, 1},   {1999, 1, 0, 1},
        {1999, 1, 32, 1},  {1999, 7, 31, 0}, {1999, 11, 31, 1}, {1999, 1, -5, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckDate(c.year, c.month, c.day), c.invalid)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(DateHelpers, IsLeapYear) {
    for (int year : {1600, 2000, 1996, 2024}) EXPECT_EQ(IsLeapYear(year), 1) << year;
    for (int year : {1700, 1900, 1999, 2100}) EXPECT_EQ(IsLeapYear(year), 0) << year;
}

TEST(DateHelpers, FormatDateStyles) {
    struct Case {
        const char* in;
        int style;
        const char* out;
    };
    const Case cases[] = {
        {"20000307", 0, "Mar 07, 2000"},   {"20000307", 1, "03-07-2000"},
        {"20000307", 2, "March 07, 2000"}, {"19990930", 2, "September 30, 1999"},
        {"20001201", 0, "Dec 01, 2000"},
    };
    for (const Case& c : cases) {
        char out[32];
        EXPECT_EQ(FormatDate(c.in, out, sizeof out, c.style), 0);
        EXPECT_STREQ(out, c.out) << c.in << " style " << c.style;
    }
}

TEST(DateHelpers, FormatDateEmptyUnknownStyleAndBadInput) {
    // The buffer starts with text so that a result that was emptied can be told from one left
    // alone: an empty date empties it, an unknown style does not touch it, and both return 0.
    char out[32] = "untouched";
    EXPECT_EQ(FormatDate("", out, sizeof out, 0), 0);
    EXPECT_STREQ(out, "");

    std::strcpy(out, "untouched");
    EXPECT_EQ(FormatDate("20000307", out, sizeof out, 3), 0);
    EXPECT_STREQ(out, "untouched");

    // "2000-3-7" and "abcdefgh" have the full eight characters, so a length check alone would let
    // them through.
    for (const char* bad : {"20001307", "20000007", "2000030", "2000-3-7", "abcdefgh"}) {
        std::strcpy(out, "untouched");
        EXPECT_EQ(FormatDate(bad, out, sizeof out, 2), -1) << bad;
        EXPECT_STREQ(out, "") << bad;
    }

    // "March 07, 2000" needs 14 characters and a terminator, so 8 bytes are too few; the result is
    // emptied, not cut.
    char small[8];
    EXPECT_EQ(FormatDate("20000307", small, sizeof small, 2), -1);
    EXPECT_STREQ(small, "");
}

TEST(DateHelpers, TwelveAndTwentyFourHourClock) {
    struct To24 {
        int hour, pm, out;
    };
    // Hour 12 is the special case: 12 AM becomes 0 and 12 PM stays 12, while 1 PM becomes 1 + 12 =
    // 13.
    for (const To24& c : {To24{12, 0, 0}, To24{12, 1, 12}, To24{1, 1, 13}, To24{11, 0, 11},
                          To24{11, 1, 23}, To24{1, 0, 1}}) {
        int hour = c.hour;
        Time12To24(&hour, c.pm);
        EXPECT_EQ(hour, c.out) << c.hour << (c.pm ? " PM" : " AM");
    }
    struct To12 {
        int hour, out, pm;
    };
    for (const To12& c : {To12{0, 12, 0}, To12{12, 12, 1}, To12{13, 1, 1}, To12{11, 11, 0},
                          To12{23, 11, 1}, To12{1, 1, 0}}) {
        int hour = c.hour;
        EXPECT_EQ(Time24To12(&hour), c.pm) << c.hour;
        EXPECT_EQ(hour, c.out) << c.hour;
    }
}

TEST(DateHelpers, MonthTables) {
    EXPECT_STREQ(months[0], "Jan");
    EXPECT_STREQ(months[8], "Sep");
    EXPECT_STREQ(months[11], "Dec");
    EXPECT_STREQ(longmonths[0], "January");
    EXPECT_STREQ(longmonths[8], "September");
    EXPECT_STREQ(longmonths[11], "December");
}

TEST(DateHelpers, GetDateAndGetTimeReadTheLocalClock) {
    time_t before = time(nullptr);
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    GetDate(&year, &month, &day);
    GetTime(&hour, &minute, &second);
    time_t after = time(nullptr);
    struct tm b = {}, a = {};
    localtime_r(&before, &b);
    localtime_r(&after, &a);
    // With both samples in the same minute, the fields down to the minute have one right value,
    // and the second must lie between the two samples.
    if (b.tm_mday != a.tm_mday || b.tm_min != a.tm_min) GTEST_SKIP() << "clock crossed a minute";

    EXPECT_EQ(year, b.tm_year + 1900);
    EXPECT_EQ(month, b.tm_mon + 1);
    EXPECT_EQ(day, b.tm_mday);
    // Hour 15 is expected as 3, but midnight stays 0, unlike Time24To12, which turns 0 into 12.
    EXPECT_EQ(hour, b.tm_hour > 12 ? b.tm_hour - 12 : b.tm_hour);
    EXPECT_EQ(minute, b.tm_min);
    EXPECT_GE(second, b.tm_sec);
    EXPECT_LE(second, a.tm_sec);

    int onlyYear = 0;
    GetDate(&onlyYear, nullptr, nullptr);  // null outputs are skipped
    EXPECT_EQ(onlyYear, year);
}

}  // namespace
