/*
 * Pins down how the fields of a reminder record turn into display text and an icon number. Most
 * tests walk a table of cases: a record or a struct tm is built, the fields the case concerns are
 * overwritten, one formatter fills a REMINDER_TEXT_SIZE buffer and the text is compared whole.
 * Extreme and damaged values go through the same calls as ordinary ones, because a refused value
 * and a formatted one show differently in the buffer. Records and buffers are local to each test,
 * so no test depends on another.
 */
#include "reminders/reminder_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "reminders/support/moment.h"

namespace {

// Days count from 0 with Sunday first, as tm_wday does, while months count from 1, unlike tm_mon.
// Each name is converted in both directions, so the number-to-name and name-to-number sides cannot
// drift apart.
TEST(ReminderText, DayAndMonthTables) {
    const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const char* plural[] = {"Sundays",   "Mondays", "Tuesdays", "Wednesdays",
                            "Thursdays", "Fridays", "Saturdays"};
    for (int i = 0; i < 7; ++i) {
        char out[REMINDER_TEXT_SIZE];
        EXPECT_EQ(ConvertIntToDay(i, out), 0);
        EXPECT_STREQ(out, days[i]);
        EXPECT_EQ(ConvertDayToInt(days[i]), i);
        EXPECT_EQ(ConvertIntToDayFrequency(i, out), 0);
        EXPECT_STREQ(out, plural[i]);
    }
    const char* monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 1; m <= 12; ++m) {
        char out[REMINDER_TEXT_SIZE];
        EXPECT_EQ(ConvertIntToMonth(m, out), 0);
        EXPECT_STREQ(out, monthNames[m - 1]);
        EXPECT_EQ(ConvertMonthToInt(monthNames[m - 1]), m);
    }
}

// A refused number returns -1 and writes nothing, so whatever the caller had in the buffer is
// still shown. The word "keep" stands in for that earlier text.
TEST(ReminderText, OutOfRangeLeavesBufferUntouched) {
    // 7 is the first number past Saturday. INT_MAX would turn into -1, and INT_MIN into 0, if a
    // conversion narrowed its argument before checking the range.
    for (int bad : {-1, 7, INT_MIN, INT_MAX}) {
        char out[REMINDER_TEXT_SIZE] = "keep";
        EXPECT_EQ(ConvertIntToDay(bad, out), -1);
        EXPECT_EQ(ConvertIntToDayFrequency(bad, out), -1);
        EXPECT_STREQ(out, "keep");
    }
    // 0 is refused although it is a valid day number, because months start at 1.
    for (int bad : {0, 13, -5}) {
        char out[REMINDER_TEXT_SIZE] = "keep";
        EXPECT_EQ(ConvertIntToMonth(bad, out), -1);
        EXPECT_STREQ(out, "keep");
    }
    // Names must match exactly in case and length: "January" begins with a valid name and "Ja" is
    // the start of one, yet both give -1.
    for (const char* name : {"jan", "JAN", "January", "", "Ja"})
        EXPECT_EQ(ConvertMonthToInt(name), -1);
    for (const char* name : {"sun", "Sunday", "", "Mo"}) EXPECT_EQ(ConvertDayToInt(name), -1);
}

// Holds the values as plain int to keep the table free of casts. They must fit the record's types,
// int8_t for the day, month and repeat day and int16_t for the year, or the test would silently
// format another number.
struct FrequencyCase {
    int frequency, day, month, year, repeatDay;
    const char* text;
};

// The frequency decides which fields are read: FREQ_DATE uses Day, Month and Year, the monthly and
// weekly kinds use RepeatDay, and the daily and weekday kinds give fixed text. The ordinal ending
// follows the last digit, except that a number ending in 11, 12 or 13 takes "th". So 101 gives
// "101st" but 111 gives "111th", and the sign is ignored, which makes -1 "-1st".
TEST(ReminderText, FrequencyText) {
    const FrequencyCase cases[] = {
        {FREQ_DATE, 7, 3, 2000, 0, "Mar 7th, 2000"},
        {FREQ_DATE, 2, 1, 2001, 0, "Jan 2nd, 2001"},
        {FREQ_DATE, 3, 3, 2000, 25, "Mar 3rd, 2000"},  // RepeatDay plays no part
        {FREQ_DATE, 1, 12, 1999, 0, "Dec 1st, 1999"},
        {FREQ_DATE, 30, 9, 2000, 0, "Sep 30th, 2000"},
        {FREQ_DATE, 11, 5, 2000, 0, "May 11th, 2000"},
        {FREQ_MONTHLY, 0, 0, 0, 1, "Every 1st"},
        {FREQ_MONTHLY, 0, 0, 0, 2, "Every 2nd"},
        {FREQ_MONTHLY, 0, 0, 0, 3, "Every 3rd"},
        {FREQ_MONTHLY, 0, 0, 0, 15, "Every 15th"},
        {FREQ_MONTHLY, 0, 0, 0, 4, "Every 4th"},
        {FREQ_MONTHLY, 0, 0, 0, 11, "Every 11th"},
        {FREQ_MONTHLY, 0, 0, 0, 12, "Every 12th"},
        {FREQ_MONTHLY, 0, 0, 0, 13, "Every 13th"},
        {FREQ_MONTHLY, 0, 0, 0, 21, "Every 21st"},
        {FREQ_MONTHLY, 0, 0, 0, 22, "Every 22nd"},
        {FREQ_MONTHLY, 0, 0, 0, 23, "Every 23rd"},
        {FREQ_MONTHLY, 0, 0, 0, 24, "Every 24th"},
        {FREQ_MONTHLY, 0, 0, 0, 31, "Every 31st"},
        {FREQ_DATE, 22, 2, 2024, 0, "Feb 22nd, 2024"},
        {FREQ_DATE, 13, 2, 2024, 0, "Feb 13th, 2024"},
        {FREQ_WEEKLY, 0, 0, 0, 1, "Mondays"},
        {FREQ_WEEKLY, 0, 0, 0, 0, "Sundays"},
        {FREQ_DAILY, 5, 5, 2000, 3, "Everyday"},
        {FREQ_WEEKDAYS, 0, 0, 0, 0, "Weekdays"},
        // Damaged records: a one-time date without a valid month; other fields as they are.
        {FREQ_DATE, 7, 13, 2000, 0, "Invalid date"},
        {FREQ_DATE, 7, 0, 2000, 0, "Invalid date"},
        {FREQ_DATE, 7, -128, 2000, 0, "Invalid date"},
        {FREQ_DATE, 0, 3, 2000, 0, "Mar 0th, 2000"},
        {FREQ_DATE, 127, 12, -32768, 0, "Dec 127th, -32768"},
        {FREQ_MONTHLY, 0, 0, 0, -128, "Every -128th"},
        {FREQ_MONTHLY, 0, 0, 0, -1, "Every -1st"},
        {FREQ_MONTHLY, 0, 0, 0, 101, "Every 101st"},
        {FREQ_MONTHLY, 0, 0, 0, 111, "Every 111th"},
    };
    for (const FrequencyCase& c : cases) {
        REMINDER_DATA r = Reminder(c.frequency, 9, 30);
        r.Day = static_cast<int8_t>(c.day);
        r.Month = static_cast<int8_t>(c.month);
        r.Year = static_cast<int16_t>(c.year);
        r.RepeatDay = static_cast<int8_t>(c.repeatDay);
        // Left uninitialised on purpose of the comparison: a match also shows that the formatter
        // wrote the text and its terminator itself.
        char out[REMINDER_TEXT_SIZE];
        FormatFrequencyString(&r, out);
        EXPECT_STREQ(out, c.text) << "frequency " << c.frequency;
    }
}

// An unknown frequency, or a weekly reminder whose RepeatDay is not 0 to 6, leaves the buffer as
// it was. This differs from a one-time date with a bad month, which writes "Invalid date", so a
// caller has to fill the buffer beforehand if it may meet such records.
TEST(ReminderText, NoFrequencyTextForUnknownKindsAndBadWeekday) {
    for (int frequency : {0, 6, -1, 127}) {
        REMINDER_DATA r = Reminder(frequency, 0, 0);
        char out[REMINDER_TEXT_SIZE] = "keep";
        FormatFrequencyString(&r, out);
        EXPECT_STREQ(out, "keep") << frequency;
    }
    for (int repeatDay : {7, -1}) {
        REMINDER_DATA r = Reminder(FREQ_WEEKLY, 0, 0);
        r.RepeatDay = static_cast<int8_t>(repeatDay);
        char out[REMINDER_TEXT_SIZE] = "keep";
        FormatFrequencyString(&r, out);
        EXPECT_STREQ(out, "keep") << repeatDay;
    }
}

// On the 12-hour clock, hour 0 becomes 12 AM, 12 stays 12 PM and later hours lose 12, without a
// leading zero. The 24-hour text pads both parts to two digits. Damaged hours follow the same
// arithmetic: 127 becomes 127 - 12 = 115 PM, and -128, being below 12, stays as it is with AM.
TEST(ReminderText, TimeTextOnBothClocks) {
    struct Case {
        int hour, minute;
        const char* text12;
        const char* text24;
    };
    const Case cases[] = {
        {0, 0, "12:00 AM", "00:00"},
        {0, 5, "12:05 AM", "00:05"},
        {9, 30, "9:30 AM", "09:30"},
        {11, 59, "11:59 AM", "11:59"},
        {12, 0, "12:00 PM", "12:00"},
        {13, 1, "1:01 PM", "13:01"},
        {23, 59, "11:59 PM", "23:59"},
        // Damaged fields stay inside the buffer.
        {-128, -128, "-128:-128 AM", "-128:-128"},
        {127, 127, "115:127 PM", "127:127"},
    };
    for (const Case& c : cases) {
        REMINDER_DATA r = Reminder(FREQ_DAILY, c.hour, c.minute);
        char out[REMINDER_TEXT_SIZE];
        // The result is the text's length without its terminator. Leaving out the format must give
        // the same text as TIME_FORMAT_12.
        EXPECT_EQ(FormatTimeString(&r, out), static_cast<int>(std::strlen(c.text12)));
        EXPECT_STREQ(out, c.text12);
        EXPECT_EQ(FormatTimeString(&r, out, TIME_FORMAT_12),
                  static_cast<int>(std::strlen(c.text12)));
        EXPECT_STREQ(out, c.text12);
        EXPECT_EQ(FormatTimeString(&r, out, TIME_FORMAT_24),
                  static_cast<int>(std::strlen(c.text24)));
        EXPECT_STREQ(out, c.text24);
        // Any other setting is the 12-hour clock.
        FormatTimeString(&r, out, 0);
        EXPECT_STREQ(out, c.text12);
    }
}

// In the second case the moment is 23:00, yet the line still says 9:30 AM: only the date comes
// from the struct tm.
TEST(ReminderText, DateLineTakesTheDateOfNowAndTheTimeOfTheReminder) {
    struct Case {
        int year, month, day, hour, minute, reminderHour, reminderMinute;
        const char* text;
    };
    const Case cases[] = {
        {2000, 3, 7, 9, 31, 9, 30, "Tue Mar 7, 2000 9:30 AM"},
        {2000, 3, 7, 23, 0, 9, 30, "Tue Mar 7, 2000 9:30 AM"},
        {1999, 12, 31, 23, 59, 23, 59, "Fri Dec 31, 1999 11:59 PM"},
        {2024, 2, 29, 0, 0, 0, 0, "Thu Feb 29, 2024 12:00 AM"},
        {2000, 9, 30, 12, 0, 12, 0, "Sat Sep 30, 2000 12:00 PM"},
    };
    for (const Case& c : cases) {
        REMINDER_DATA r = Reminder(FREQ_DAILY, c.reminderHour, c.reminderMinute);
        // Moment takes the calendar year and a month from 1. The cases name no weekday, so the
        // expected "Tue" also checks the one worked out from the date.
        struct tm now = Moment(c.year, c.month, c.day, c.hour, c.minute);
        char out[REMINDER_TEXT_SIZE];
        FormatDateTimeString(&r, &now, out);
        EXPECT_STREQ(out, c.text);
    }
    REMINDER_DATA r = Reminder(FREQ_DAILY, 21, 5);
    struct tm now = Moment(2000, 3, 7, 21, 5);
    char out[REMINDER_TEXT_SIZE];
    FormatDateTimeString(&r, &now, out, TIME_FORMAT_24);
    EXPECT_STREQ(out, "Tue Mar 7, 2000 21:05");
}

TEST(ReminderText, DateLineOfAnOutOfRangeMomentStaysInItsBuffer) {
    REMINDER_DATA r = Reminder(FREQ_DAILY, -128, -128);
    struct tm now = {};
    now.tm_wday = 9;
    now.tm_mon = -3;
    now.tm_mday = INT_MIN;
    now.tm_year = INT_MAX;
    // The eight spare bytes catch a write past the size the formatter may use. Since all bytes
    // start as 'x', the terminator found in the last permitted byte was written by the formatter,
    // and the 'x' after it shows that it stopped there.
    char out[REMINDER_TEXT_SIZE + 8];
    std::memset(out, 'x', sizeof out);
    FormatDateTimeString(&r, &now, out);
    // 31 characters cover the date part exactly; the time behind it is not compared.
    EXPECT_EQ(std::strncmp(out, "??? ??? -2147483648, 2147485547", 31), 0) << out;
    EXPECT_EQ(out[REMINDER_TEXT_SIZE - 1], '\0');
    EXPECT_EQ(out[REMINDER_TEXT_SIZE], 'x');
}

// For a one-time reminder the index is 0 until LastDayDone is set and 1 afterwards, and a value
// other than zero counts as set, even -1. The other frequencies give 2 whatever LastDayDone holds,
// including the unknown kinds 0 and 9.
TEST(ReminderText, ImageIndex) {
    REMINDER_DATA r = Reminder(0, 0, 0);
    EXPECT_EQ(GetImageIndex(&r), 2);  // a zero-filled record
    r.Frequency = FREQ_DATE;
    EXPECT_EQ(GetImageIndex(&r), 0);
    r.LastDayDone = 7;
    EXPECT_EQ(GetImageIndex(&r), 1);
    r.LastDayDone = -1;
    EXPECT_EQ(GetImageIndex(&r), 1);
    for (int frequency : {2, 3, 4, 5, 9}) {
        r.Frequency = static_cast<int8_t>(frequency);
        r.LastDayDone = 0;
        EXPECT_EQ(GetImageIndex(&r), 2) << frequency;
        r.LastDayDone = 3;
        EXPECT_EQ(GetImageIndex(&r), 2) << frequency;
    }
}

// At a moment, a one-time reminder that did not fire and whose day has passed is missed;
// one of today (its time passed or not) still fires at the next check.
TEST(ReminderText, ImageIndexAtAMomentShowsTheMissedOnes) {
    struct tm now = {};
    now.tm_year = 100;  // Tue Mar 7, 2000, 12:00
    now.tm_mon = 2;
    now.tm_mday = 7;
    now.tm_hour = 12;
    // The rows with an earlier year but later month, or an earlier month but later day, fail if
    // the fields are compared one by one instead of year first, then month, then day. The hour
    // never makes a reminder missed; only a passed day does.
    const struct {
        int8_t frequency, day, month;
        int16_t year;
        int8_t hour, lastDayDone;
        int expected;
    } cases[] = {
        {FREQ_DATE, 6, 3, 2000, 23, 0, IMAGE_MISSED},   // yesterday
        {FREQ_DATE, 31, 12, 1999, 9, 0, IMAGE_MISSED},  // last year, a later month and day
        {FREQ_DATE, 8, 2, 2000, 9, 0, IMAGE_MISSED},    // last month, a later day
        {FREQ_DATE, 7, 3, 2000, 9, 0, 0},               // today, its time passed: fires next
        {FREQ_DATE, 7, 3, 2000, 15, 0, 0},              // later today
        {FREQ_DATE, 1, 4, 2000, 9, 0, 0},               // next month, an earlier day
        {FREQ_DATE, 1, 1, 2001, 0, 0, 0},               // next year
        {FREQ_DATE, 6, 3, 2000, 23, 6, 1},              // yesterday, fired
        {FREQ_DAILY, 6, 3, 2000, 9, 0, 2},              // repeating: never missed
    };
    for (const auto& c : cases) {
        REMINDER_DATA r = Reminder(c.frequency, c.hour, 0);
        r.Day = c.day;
        r.Month = c.month;
        r.Year = c.year;
        r.LastDayDone = c.lastDayDone;
        // The int8_t fields are cast to int for the failure message because a stream would print
        // them as characters.
        EXPECT_EQ(GetImageIndex(&r, &now), c.expected)
            << int(c.frequency) << " " << int(c.day) << "/" << int(c.month) << "/" << c.year;
    }
}

}  // namespace
