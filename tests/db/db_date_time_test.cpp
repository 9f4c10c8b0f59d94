// The store's date and time helpers: the clock, comparison, the 12-hour dial and texts.
#include <cstring>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "db/database.h"

namespace {

// Runs the helpers on a default-constructed DATABASE with no store created. The clock test
// brackets the calls between two readings of local time; the other tests walk tables of inputs and
// expected results. Date and Time take the largest part first but fill the structs smallest part
// first, so a brace list written by hand needs the reverse order.
dbDATE Date(int year, int month, int day) {
    return dbDATE{int8_t(day), int8_t(month), int16_t(year)};
}
dbTIME Time(int hour, int minute, int second) {
    return dbTIME{int8_t(second), int8_t(minute), int8_t(hour)};
}

struct tm LocalNow() {
    const time_t now = std::time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

TEST(DbDateTimeTest, CurrentDateAndTimeComeFromTheLocalClock) {
    DATABASE db;
    // Either reading of the clock may fall on the other side of a second or a midnight.
    const struct tm before = LocalNow();
    // A zeroed date cannot pass by accident: its month 0 matches no tm_mon + 1, which runs from 1
    // to 12.
    dbDATE date{};
    dbTIME time{};
    db.SetToCurrentDate(&date);
    db.SetToCurrentTime(&time);
    const struct tm after = LocalNow();
    // struct tm counts years from 1900 and months from 0, so March 2000 is tm_year 100 and tm_mon
    // 2.
    auto dateIs = [&](const struct tm& t) {
        return date.Year == t.tm_year + 1900 && date.Month == t.tm_mon + 1 && date.Day == t.tm_mday;
    };
    auto timeIs = [&](const struct tm& t) {
        return time.Hour == t.tm_hour && time.Minute == t.tm_min && time.Second == t.tm_sec;
    };
    EXPECT_TRUE(dateIs(before) || dateIs(after));
    EXPECT_TRUE(timeIs(before) || timeIs(after));
}

TEST(DbDateTimeTest, ComparesByTheLargestPartFirst) {
    DATABASE db;
    // Results must be exactly -1, 0 or 1. In the first row the year decides although month and day
    // are larger on the left; the last row needs years compared as signed numbers.
    const struct {
        dbDATE a, b;
        int expected;
    } dates[] = {
        {Date(1999, 12, 31), Date(2000, 1, 1), -1}, {Date(2000, 1, 1), Date(1999, 12, 31), 1},
        {Date(2000, 3, 5), Date(2000, 3, 5), 0},    {Date(2000, 2, 28), Date(2000, 3, 1), -1},
        {Date(2000, 3, 6), Date(2000, 3, 5), 1},    {Date(-5, 1, 1), Date(5, 1, 1), -1},
    };
    for (const auto& c : dates)
        EXPECT_EQ(db.CompareDates(&c.a, &c.b), c.expected) << c.a.Year << "/" << c.b.Year;

    const struct {
        dbTIME a, b;
        int expected;
    } times[] = {
        {Time(12, 0, 0), Time(11, 59, 59), 1},
        {Time(9, 30, 0), Time(9, 30, 0), 0},
        {Time(9, 30, 0), Time(9, 31, 0), -1},
        {Time(9, 30, 1), Time(9, 30, 0), 1},
    };
    // Hour is an 8-bit integer, which a stream would print as a character; the cast shows the
    // number.
    for (const auto& c : times) EXPECT_EQ(db.CompareTimes(&c.a, &c.b), c.expected) << int(c.a.Hour);
}

TEST(DbDateTimeTest, ConvertTo12HourTimeKeepsMinutesAndSeconds) {
    DATABASE db;
    // Both 0 and 12 show as 12; from 13 on, 12 is taken off, so 23 gives 11.
    const struct {
        int hour, expected;
    } cases[] = {{0, 12}, {1, 1}, {11, 11}, {12, 12}, {13, 1}, {23, 11}};
    for (const auto& c : cases) {
        const dbTIME in = Time(c.hour, 15, 42);
        dbTIME out{};
        db.ConvertTo12HourTime(&in, &out);
        EXPECT_EQ(out.Hour, c.expected) << c.hour;
        EXPECT_EQ(out.Minute, 15);
        EXPECT_EQ(out.Second, 42);
    }
}

TEST(DbDateTimeTest, FormatsDatesInThreeStyles) {
    DATABASE db;
    const dbDATE march = Date(2000, 3, 5);
    // Months 0 and 13 and day 0 are refused, but day 127 is printed as it stands.
    const struct {
        dbDATE date;
        int format;
        const char* text;
    } cases[] = {
        {march, 1, "Mar 05, 2000"},
        {march, 2, "March 05, 2000"},
        {march, 3, "03-05-2000"},
        {Date(2000, 0, 5), 1, "Invalid date"},
        {Date(2000, 13, 5), 2, "Invalid date"},
        {Date(2000, 3, 0), 3, "Invalid date"},
        {Date(-32768, 9, 127), 2, "September 127, -32768"},  // the longest text
    };
    for (const auto& c : cases) {
        char out[32];
        // The return value is the text's length, for "Invalid date" too (12), so it does not tell
        // a bad date from a good one.
        EXPECT_EQ(db.GetFormattedDateString(&c.date, out, c.format), int(std::strlen(c.text)));
        EXPECT_STREQ(out, c.text);
    }
    // An unknown style returns 0 and leaves the buffer alone, so a caller must not read it then.
    char out[32] = "untouched";
    EXPECT_EQ(db.GetFormattedDateString(&march, out, 4), 0);
    EXPECT_STREQ(out, "untouched");
}

TEST(DbDateTimeTest, FormatsTimesOnEitherDial) {
    DATABASE db;
    // Format 2 gives the 24-hour dial; 0, 1 and 7 all give the 12-hour one, with no morning or
    // afternoon mark. Parts out of range are printed, not refused.
    const struct {
        dbTIME time;
        int format;
        const char* text;
    } cases[] = {
        {Time(13, 5, 9), 2, "13:05:09"}, {Time(13, 5, 9), 1, "01:05:09"},
        {Time(0, 30, 0), 0, "12:30:00"}, {Time(0, 30, 0), 2, "00:30:00"},
        {Time(12, 0, 0), 7, "12:00:00"}, {Time(-5, -128, 127), 2, "-05:-128:127"},
    };
    for (const auto& c : cases) {
        char out[32];
        EXPECT_EQ(db.GetFormattedTimeString(&c.time, out, c.format), int(std::strlen(c.text)));
        EXPECT_STREQ(out, c.text);
    }
}
