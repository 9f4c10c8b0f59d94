/*
 * Runs ReminderDue at chosen moments and checks both its answer and the LastDayDone marker it
 * leaves in the record. Most tests keep one record through a series of calls, so the order of the
 * calls matters: a firing sets the marker, and the marker blocks later calls. What the marker
 * holds depends on the frequency: the day of the month for daily, weekly and one-time reminders,
 * the month for monthly ones, and the weekday for weekday ones.
 */
#include "reminders/reminder_due.h"

#include <gtest/gtest.h>

#include "reminders/support/moment.h"

namespace {

// The casts fit the values to the record's narrow fields; the year needs 16 bits, month and day
// fit in 8.
REMINDER_DATA OneTime(int year, int month, int day, int hour, int minute) {
    REMINDER_DATA r = Reminder(FREQ_DATE, hour, minute);
    r.Year = static_cast<int16_t>(year);
    r.Month = static_cast<int8_t>(month);
    r.Day = static_cast<int8_t>(day);
    return r;
}

// repeatDay is read by frequency: a day of the month for monthly reminders, a weekday counted from
// Sunday as 0 for weekly ones.
REMINDER_DATA Repeating(int frequency, int repeatDay, int hour, int minute) {
    REMINDER_DATA r = Reminder(frequency, hour, minute);
    r.RepeatDay = static_cast<int8_t>(repeatDay);
    return r;
}

// Runs the check at the moment and tells whether it fired; the record keeps its marker.
bool DueAt(REMINDER_DATA* r, int year, int month, int day, int hour, int minute) {
    struct tm now = Moment(year, month, day, hour, minute);
    return ReminderDue(r, &now);
}

TEST(ReminderDue, TimeOfDayComesFirst) {
    struct Case {
        int hour, minute, nowHour, nowMinute;
        bool due;
    };
    // The hour is decisive before the minute: 9:30 is due at 10:00 although minute 0 is below 30,
    // and 10:00 is not due at 9:59 although 59 is above 0.
    const Case cases[] = {
        {9, 0, 8, 59, false},   {9, 0, 9, 0, true},    {9, 0, 9, 1, true}, {9, 0, 23, 59, true},
        {9, 30, 9, 29, false},  {9, 30, 10, 0, true},  {0, 0, 0, 0, true}, {23, 59, 23, 58, false},
        {23, 59, 23, 59, true}, {10, 0, 9, 59, false},
    };
    for (const Case& c : cases) {
        REMINDER_DATA r = Reminder(FREQ_DAILY, c.hour, c.minute);
        EXPECT_EQ(DueAt(&r, 2000, 3, 7, c.nowHour, c.nowMinute), c.due)
            << c.hour << ":" << c.minute << " at " << c.nowHour << ":" << c.nowMinute;
        // A check that does not fire must leave the marker alone, or the reminder would be lost
        // for that day.
        EXPECT_EQ(r.LastDayDone, c.due ? 7 : 0);
    }
}

TEST(ReminderDue, DailyFiresOncePerDay) {
    REMINDER_DATA r = Reminder(FREQ_DAILY, 9, 0);
    EXPECT_TRUE(DueAt(&r, 2000, 3, 7, 9, 0));
    EXPECT_EQ(r.LastDayDone, 7);
    EXPECT_FALSE(DueAt(&r, 2000, 3, 7, 9, 5));
    EXPECT_FALSE(DueAt(&r, 2000, 3, 7, 23, 59));
    // The marker 7 no longer matches on the 8th, so only the time of day holds the reminder back
    // here.
    EXPECT_FALSE(DueAt(&r, 2000, 3, 8, 8, 59));
    EXPECT_TRUE(DueAt(&r, 2000, 3, 8, 9, 0));
    EXPECT_EQ(r.LastDayDone, 8);
}

TEST(ReminderDue, MidnightAndLastMinute) {
    REMINDER_DATA midnight = Reminder(FREQ_DAILY, 0, 0);
    EXPECT_TRUE(DueAt(&midnight, 2000, 3, 8, 0, 0));
    REMINDER_DATA late = Reminder(FREQ_DAILY, 23, 59);
    EXPECT_FALSE(DueAt(&late, 2000, 3, 7, 23, 58));
    // No scan reached 23:59 on the 7th: on the 8th it waits for 23:59 again.
    EXPECT_FALSE(DueAt(&late, 2000, 3, 8, 0, 1));
    EXPECT_FALSE(DueAt(&late, 2000, 3, 8, 23, 58));
    EXPECT_TRUE(DueAt(&late, 2000, 3, 8, 23, 59));
}

TEST(ReminderDue, OneTimeFiresOnItsDateOnly) {
    REMINDER_DATA r = OneTime(2000, 3, 7, 9, 30);
    EXPECT_FALSE(DueAt(&r, 2000, 3, 6, 10, 0));
    EXPECT_FALSE(DueAt(&r, 2001, 3, 7, 10, 0));
    EXPECT_FALSE(DueAt(&r, 2000, 4, 7, 10, 0));
    EXPECT_FALSE(DueAt(&r, 2000, 3, 7, 9, 29));
    EXPECT_TRUE(DueAt(&r, 2000, 3, 7, 9, 30));
    EXPECT_EQ(r.LastDayDone, 7);
    EXPECT_FALSE(DueAt(&r, 2000, 3, 7, 12, 0));

    // The options dialog's year increment re-arms it for the next year.
    r.Year = 2001;
    // Changing the year alone is not enough: the marker would still be 7, which equals the day,
    // and the reminder would count as fired.
    r.LastDayDone = 0;
    EXPECT_TRUE(DueAt(&r, 2001, 3, 7, 9, 30));
}

TEST(ReminderDue, MonthlyUsesTheMonthAsMarker) {
    REMINDER_DATA r = Repeating(FREQ_MONTHLY, 15, 8, 0);
    EXPECT_FALSE(DueAt(&r, 2000, 3, 14, 9, 0));
    EXPECT_TRUE(DueAt(&r, 2000, 3, 15, 9, 0));
    EXPECT_EQ(r.LastDayDone, 3);
    EXPECT_FALSE(DueAt(&r, 2000, 3, 15, 10, 0));
    EXPECT_TRUE(DueAt(&r, 2000, 4, 15, 8, 0));
    EXPECT_EQ(r.LastDayDone, 4);
}

TEST(ReminderDue, MonthlyOnDay31AndFebruary29) {
    // The same record runs through the whole year. Its marker holds the last month fired, which
    // differs from the next long month, so it never needs clearing here.
    REMINDER_DATA day31 = Repeating(FREQ_MONTHLY, 31, 9, 0);
    int fired = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day) {
            // A day the month lacks rolls over into the next one: April 31 reads as May 1, so
            // tm_mon no longer matches and the loop moves on.
            struct tm now = Moment(2001, month, day, 12, 0);
            if (now.tm_mon != month - 1) break;  // past the month's end
            if (ReminderDue(&day31, &now)) {
                ++fired;
                EXPECT_EQ(day, 31) << month;
            }
        }
    }
    EXPECT_EQ(fired, 7);  // Jan Mar May Jul Aug Oct Dec

    REMINDER_DATA day29 = Repeating(FREQ_MONTHLY, 29, 9, 0);
    for (int year : {2000, 2001, 2004, 2100}) {
        // The firing in February 2000 leaves marker 2, which would block February 2004 as well.
        day29.LastDayDone = 0;
        bool inFebruary = false;
        for (int day = 1; day <= 29; ++day) {
            struct tm now = Moment(year, 2, day, 12, 0);
            // In 2001 and 2100 day 29 rolls over to March 1, which the tm_mon test keeps out of
            // the count.
            if (now.tm_mon == 1 && ReminderDue(&day29, &now)) inFebruary = true;
        }
        EXPECT_EQ(inFebruary, year == 2000 || year == 2004) << year;
    }
}

TEST(ReminderDue, WeeklyFiresEveryMatchingWeekdayOnce) {
    REMINDER_DATA r = Repeating(FREQ_WEEKLY, 1, 9, 0);  // Mondays
    int fired = 0;
    for (int day = 1; day <= 31; ++day) {
        // One hour before the set time, one at it and one after it: 8 is too early, 9 fires, and
        // 15 must be blocked by the marker.
        for (int hour : {8, 9, 15}) {
            struct tm now = Moment(2000, 5, day, hour, 0);
            if (ReminderDue(&r, &now)) {
                ++fired;
                EXPECT_EQ(now.tm_wday, 1);
                EXPECT_EQ(r.LastDayDone, day);
            }
        }
    }
    EXPECT_EQ(fired, 5);  // May 2000: 1, 8, 15, 22, 29
}

TEST(ReminderDue, WeekdaysSkipTheWeekendAndFireAgainOnMonday) {
    REMINDER_DATA r = Reminder(FREQ_WEEKDAYS, 9, 0);
    EXPECT_TRUE(DueAt(&r, 2000, 3, 10, 9, 0));  // Friday
    // Weekday reminders mark the weekday, so Friday the 10th leaves 5, not 10.
    EXPECT_EQ(r.LastDayDone, 5);
    EXPECT_FALSE(DueAt(&r, 2000, 3, 11, 9, 0));  // Saturday
    EXPECT_FALSE(DueAt(&r, 2000, 3, 12, 9, 0));  // Sunday
    // The weekend checks neither fire nor clear Friday's marker; Monday fires because 1 differs
    // from 5.
    EXPECT_EQ(r.LastDayDone, 5);
    EXPECT_TRUE(DueAt(&r, 2000, 3, 13, 9, 0));  // Monday
    EXPECT_EQ(r.LastDayDone, 1);
}

TEST(ReminderDue, UnknownFrequencyNeverFires) {
    for (int frequency : {0, 6, -1}) {
        // Midnight has long passed at noon and the marker is unset, so only the frequency can keep
        // the reminder from firing.
        REMINDER_DATA r = Reminder(frequency, 0, 0);
        EXPECT_FALSE(DueAt(&r, 2000, 3, 7, 12, 0)) << frequency;
        EXPECT_EQ(r.LastDayDone, 0);
    }
}

// The marker keeps only a day number, so an occasion that repeats the last one's
// number, with no scan in between, counts as already fired.
TEST(ReminderDue, MarkerRemembersOnlyADayNumber) {
    REMINDER_DATA daily = Reminder(FREQ_DAILY, 9, 0);
    EXPECT_TRUE(DueAt(&daily, 2000, 3, 7, 9, 0));
    // March 7 and May 7 both give the marker 7.
    EXPECT_FALSE(DueAt(&daily, 2000, 5, 7, 9, 0));  // two whole months later

    REMINDER_DATA weekly = Repeating(FREQ_WEEKLY, 6, 9, 0);  // Saturdays
    EXPECT_TRUE(DueAt(&weekly, 2001, 2, 3, 9, 0));
    // February 3 plus 28 days is March 3 in a common year, so weekday and day number both repeat.
    EXPECT_FALSE(DueAt(&weekly, 2001, 3, 3, 9, 0));  // four weeks on, not a leap year

    REMINDER_DATA weekdays = Reminder(FREQ_WEEKDAYS, 9, 0);
    EXPECT_TRUE(DueAt(&weekdays, 2000, 3, 7, 9, 0));
    // Both dates are Tuesdays, marker 2.
    EXPECT_FALSE(DueAt(&weekdays, 2000, 3, 14, 9, 0));  // one whole week on

    REMINDER_DATA monthly = Repeating(FREQ_MONTHLY, 7, 9, 0);
    EXPECT_TRUE(DueAt(&monthly, 2000, 3, 7, 9, 0));
    // The marker is the month, and it is 3 in both years.
    EXPECT_FALSE(DueAt(&monthly, 2001, 3, 7, 9, 0));  // one whole year on

    // An edit clears the marker, so the reminder fires again.
    daily.LastDayDone = 0;
    EXPECT_TRUE(DueAt(&daily, 2000, 5, 7, 9, 0));
}

}  // namespace
