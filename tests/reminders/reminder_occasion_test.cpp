/*
 * Checks the search for a reminder's next occasion against tables of worked answers and against
 * ReminderDue itself, run at each minute of a long stretch. The tables go through ExpectCases; the
 * random comparison uses RandomReminder for input and Simulation for the expected answer. A last
 * test holds EarliestOccasion to the minimum of separate NextOccasion calls. All local times
 * depend on the process-wide TZ setting, so a TimeZone object must be alive before a moment is
 * built, and must stay alive until the results are compared.
 */
#include "reminders/reminder_occasion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "reminders/reminder_due.h"
#include "reminders/support/moment.h"

namespace {

// Sets TZ for the life of the object and puts the previous one back.
class TimeZone {
public:
    // The old value is copied into a string before setenv, since the pointer from getenv may
    // become invalid once the environment changes. tzset then makes the C library read the new
    // zone; localtime_r is not required to do so by itself. Because the setting belongs to the
    // whole process, objects of this class must be nested, not interleaved.
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        HadOld = old != nullptr;
        if (HadOld) Old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        // An unset TZ means the system's default zone, which is not the same as an empty TZ, so a
        // flag is kept beside the string.
        if (HadOld) {
            setenv("TZ", Old.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool HadOld = false;
    std::string Old;
};

// The moment of a local reading; isdst picks a repeated hour (1 the first pass, 0 the
// second) and is -1 elsewhere.
time_t At(int year, int month, int day, int hour, int minute, int second = 0, int isdst = -1) {
    // Zeroing clears the fields not set below. The reading is taken in the zone in force at the
    // call, so the same arguments give different moments under different TimeZone objects.
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = isdst;
    return mktime(&local);
}

// timegm ignores TZ, so expected answers near a clock change can be given without relying on the
// local conversion. For example, 01:00 UTC on 2024-03-31 is 03:00 in Berlin, the first minute
// after the gap.
time_t Utc(int year, int month, int day, int hour, int minute) {
    struct tm utc = {};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    return timegm(&utc);
}

// The casts to int8_t keep the out-of-range values used below, such as hour -2 or day 33, because
// they all fit in eight bits.
REMINDER_DATA Make(int frequency, int hour, int minute, int repeatDay, int lastDayDone) {
    REMINDER_DATA r = Reminder(frequency, hour, minute);
    r.RepeatDay = static_cast<int8_t>(repeatDay);
    r.LastDayDone = static_cast<int8_t>(lastDayDone);
    return r;
}

// RepeatDay is 0 because the date fields decide for a one-time reminder. A lastDayDone equal to
// day marks it as already fired.
REMINDER_DATA OneTime(int year, int month, int day, int hour, int minute, int lastDayDone = 0) {
    REMINDER_DATA r = Make(FREQ_DATE, hour, minute, 0, lastDayDone);
    r.Year = static_cast<int16_t>(year);
    r.Month = static_cast<int8_t>(month);
    r.Day = static_cast<int8_t>(day);
    return r;
}

// Used for failure messages only. The zone name at the end tells the two passes of a repeated hour
// apart: 02:30 CEST and 02:30 CET are an hour from each other. A negative moment is taken as
// "never", which suits these tests because their dates lie after 1970.
std::string Local(time_t moment) {
    if (moment < 0) return "never";
    struct tm local;
    localtime_r(&moment, &local);
    char text[64];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %Z", &local);
    return text;
}

// The moments are worked out when a table is built, so the table must be written inside the scope
// of its TimeZone.
struct Case {
    const char* what;
    REMINDER_DATA reminder;
    time_t from;
    time_t expected;  // -1 for never
};

void ExpectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        time_t next = NextOccasion(c.reminder, c.from);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the
        // description tells which row it was.
        EXPECT_EQ(next, c.expected) << c.what << ": got " << Local(next) << ", expected "
                                    << Local(c.expected) << " from " << Local(c.from);
    }
}

// 2000-03-07 is a Tuesday.
TEST(NextOccasion, EveryRepetition) {
    TimeZone zone("UTC");
    const time_t morning = At(2000, 3, 7, 8, 0);
    // Three rules run through the table. When today's time has passed and the marker does not
    // match, the reminder is due at once and the answer is the starting moment: 07:00 asked at
    // 08:00 with marker 6 gives 08:00. An occasion whose number equals the marker is passed over:
    // Monday the 13th with marker 13 gives the 20th. A reminder with no occasion left, or with a
    // date that cannot exist, gives -1.
    ExpectCases({
        {"daily later today", Make(FREQ_DAILY, 9, 30, 0, 0), morning, At(2000, 3, 7, 9, 30)},
        {"daily passed, marker unset: now", Make(FREQ_DAILY, 7, 0, 0, 6), morning, morning},
        {"daily fired today", Make(FREQ_DAILY, 7, 0, 0, 7), morning, At(2000, 3, 8, 7, 0)},
        {"daily at its minute", Make(FREQ_DAILY, 8, 0, 0, 0), morning, morning},
        {"weekly Tuesday, later today", Make(FREQ_WEEKLY, 9, 0, 2, 0), morning,
         At(2000, 3, 7, 9, 0)},
        {"weekly Tuesday fired today", Make(FREQ_WEEKLY, 7, 0, 2, 7), morning,
         At(2000, 3, 14, 7, 0)},
        {"weekly Monday", Make(FREQ_WEEKLY, 7, 0, 1, 0), morning, At(2000, 3, 13, 7, 0)},
        {"weekly Sunday", Make(FREQ_WEEKLY, 7, 0, 0, 0), morning, At(2000, 3, 12, 7, 0)},
        {"weekly, next one's day marked", Make(FREQ_WEEKLY, 7, 0, 1, 13), morning,
         At(2000, 3, 20, 7, 0)},
        {"weekly, no such weekday", Make(FREQ_WEEKLY, 7, 0, 7, 0), morning, -1},
        {"weekdays passed: now", Make(FREQ_WEEKDAYS, 7, 0, 0, 1), morning, morning},
        {"weekdays fired Tuesday", Make(FREQ_WEEKDAYS, 7, 0, 0, 2), morning, At(2000, 3, 8, 7, 0)},
        {"weekdays from Sunday", Make(FREQ_WEEKDAYS, 7, 0, 0, 0), At(2000, 3, 12, 12, 0),
         At(2000, 3, 13, 7, 0)},
        {"weekdays from Friday", Make(FREQ_WEEKDAYS, 7, 0, 0, 5), At(2000, 3, 10, 12, 0),
         At(2000, 3, 13, 7, 0)},
        {"weekdays from Saturday, Monday marked", Make(FREQ_WEEKDAYS, 7, 0, 0, 1),
         At(2000, 3, 11, 12, 0), At(2000, 3, 14, 7, 0)},
        {"monthly later this month", Make(FREQ_MONTHLY, 9, 0, 20, 0), morning,
         At(2000, 3, 20, 9, 0)},
        {"monthly today, fired", Make(FREQ_MONTHLY, 7, 0, 7, 3), morning, At(2000, 4, 7, 7, 0)},
        {"monthly, next month marked", Make(FREQ_MONTHLY, 7, 0, 5, 4), morning,
         At(2000, 5, 5, 7, 0)},
        {"monthly day 0", Make(FREQ_MONTHLY, 7, 0, 0, 0), morning, -1},
        {"monthly day 32", Make(FREQ_MONTHLY, 7, 0, 32, 0), morning, -1},
        {"one-time later", OneTime(2000, 12, 24, 18, 0), morning, At(2000, 12, 24, 18, 0)},
        {"one-time next year", OneTime(2001, 3, 7, 7, 0), morning, At(2001, 3, 7, 7, 0)},
        {"one-time passed today: now", OneTime(2000, 3, 7, 7, 0), morning, morning},
        {"one-time fired", OneTime(2000, 3, 7, 7, 0, 7), morning, -1},
        {"one-time future, marker is its day", OneTime(2000, 3, 9, 7, 0, 9), morning, -1},
        {"one-time past", OneTime(2000, 3, 6, 23, 59), morning, -1},
        {"one-time on a day no month has", OneTime(2000, 2, 30, 7, 0), morning, -1},
        {"one-time in month 13", OneTime(2000, 13, 1, 7, 0), morning, -1},
        {"unknown frequency", Make(0, 7, 0, 0, 0), morning, -1},
        {"frequency 6", Make(6, 7, 0, 0, 0), morning, -1},
    });
}

TEST(NextOccasion, TimeOfDayAsTheDueRuleReadsIt) {
    TimeZone zone("UTC");
    const time_t morning = At(2000, 3, 7, 8, 0);
    // The set time is compared with clock readings and is not normalized. No reading reaches 24:00
    // or 23:60, so those never come, while 9:60 is first passed at 10:00. Hour -1 is already
    // passed at hour 0 whatever the minute, so it fires at midnight; here marker 7 moves that to
    // the 8th.
    ExpectCases({
        {"seconds of from kept when due", Make(FREQ_DAILY, 8, 0, 0, 0), At(2000, 3, 7, 8, 0, 42),
         At(2000, 3, 7, 8, 0, 42)},
        {"next minute start", Make(FREQ_DAILY, 8, 1, 0, 0), At(2000, 3, 7, 8, 0, 42),
         At(2000, 3, 7, 8, 1)},
        {"midnight", Make(FREQ_DAILY, 0, 0, 0, 7), morning, At(2000, 3, 8, 0, 0)},
        {"23:59", Make(FREQ_DAILY, 23, 59, 0, 0), morning, At(2000, 3, 7, 23, 59)},
        {"hour 24 never comes", Make(FREQ_DAILY, 24, 0, 0, 0), morning, -1},
        {"23:60 never comes", Make(FREQ_DAILY, 23, 60, 0, 0), morning, -1},
        {"minute 60 is the next hour", Make(FREQ_DAILY, 9, 60, 0, 0), morning,
         At(2000, 3, 7, 10, 0)},
        {"negative hour: from midnight", Make(FREQ_DAILY, -1, 30, 0, 7), morning,
         At(2000, 3, 8, 0, 0)},
        {"negative minute: on the hour", Make(FREQ_DAILY, 9, -5, 0, 0), morning,
         At(2000, 3, 7, 9, 0)},
    });
}

TEST(NextOccasion, MonthEndsAndLeapDays) {
    TimeZone zone("UTC");
    // A month without the wanted day is skipped, not shortened to its last day. Skipping and the
    // marker can combine: day 29 asked on 2023-01-30 with marker 3 finds January's passed, none in
    // February and March's marked, so the answer is April 29. The last row does the same by weeks:
    // Sunday, March 5 is marked, so March 12 is next.
    ExpectCases({
        {"day 31 skips April", Make(FREQ_MONTHLY, 9, 0, 31, 3), At(2000, 4, 1, 0, 0),
         At(2000, 5, 31, 9, 0)},
        {"day 31 after January's", Make(FREQ_MONTHLY, 9, 0, 31, 1), At(2001, 1, 31, 10, 0),
         At(2001, 3, 31, 9, 0)},
        {"day 31 from December 31st, fired", Make(FREQ_MONTHLY, 9, 0, 31, 12),
         At(2000, 12, 31, 10, 0), At(2001, 1, 31, 9, 0)},
        {"day 30 skips February", Make(FREQ_MONTHLY, 9, 0, 30, 1), At(2001, 1, 31, 0, 0),
         At(2001, 3, 30, 9, 0)},
        {"day 29, common year", Make(FREQ_MONTHLY, 9, 0, 29, 1), At(2023, 2, 1, 0, 0),
         At(2023, 3, 29, 9, 0)},
        {"day 29, leap year", Make(FREQ_MONTHLY, 9, 0, 29, 1), At(2024, 2, 1, 0, 0),
         At(2024, 2, 29, 9, 0)},
        {"day 29, 2100 is no leap year", Make(FREQ_MONTHLY, 9, 0, 29, 1), At(2100, 2, 1, 0, 0),
         At(2100, 3, 29, 9, 0)},
        {"day 29, 2000 is", Make(FREQ_MONTHLY, 9, 0, 29, 1), At(2000, 2, 1, 0, 0),
         At(2000, 2, 29, 9, 0)},
        {"day 29, common February, March marked", Make(FREQ_MONTHLY, 9, 0, 29, 3),
         At(2023, 1, 30, 0, 0), At(2023, 4, 29, 9, 0)},
        {"one-time on a leap day", OneTime(2024, 2, 29, 9, 0), At(2024, 2, 28, 10, 0),
         At(2024, 2, 29, 9, 0)},
        {"one-time on a missing leap day", OneTime(2023, 2, 29, 9, 0), At(2023, 2, 28, 10, 0), -1},
        {"daily across the month end", Make(FREQ_DAILY, 9, 0, 0, 31), At(2000, 3, 31, 10, 0),
         At(2000, 4, 1, 9, 0)},
        {"daily across the year end", Make(FREQ_DAILY, 9, 0, 0, 31), At(2000, 12, 31, 10, 0),
         At(2001, 1, 1, 9, 0)},
        {"daily from Feb 28th, common year", Make(FREQ_DAILY, 9, 0, 0, 28), At(2023, 2, 28, 10, 0),
         At(2023, 3, 1, 9, 0)},
        {"weekly across a month end", Make(FREQ_WEEKLY, 9, 0, 1, 0), At(2024, 2, 27, 0, 0),
         At(2024, 3, 4, 9, 0)},
        {"weekly, same day of month four weeks on", Make(FREQ_WEEKLY, 9, 0, 0, 5),
         At(2023, 3, 4, 10, 0), At(2023, 3, 12, 9, 0)},
    });
}

// Spring forward drops a local hour, fall back repeats one; the due rule reads the
// clock's hour and minute, so a skipped time fires at the first minute after the gap
// and a repeated one at its first pass.
TEST(NextOccasion, DaylightSavingChanges) {
    {
        // On 2024-03-31 the clock goes from 02:00 to 03:00 at 01:00 UTC, so 02:00, 02:30 and 03:00
        // all have the same answer. On 2024-10-27 02:30 occurs at 00:30 and again at 01:30 UTC.
        // Starting in the second pass, an unmarked reminder takes the later one, and a marked one
        // waits for the 28th.
        TimeZone zone("Europe/Berlin");
        ExpectCases({
            {"Berlin: skipped 02:30", Make(FREQ_DAILY, 2, 30, 0, 0), At(2024, 3, 31, 0, 0),
             Utc(2024, 3, 31, 1, 0)},
            {"Berlin: skipped 02:00", Make(FREQ_DAILY, 2, 0, 0, 0), At(2024, 3, 31, 1, 59),
             Utc(2024, 3, 31, 1, 0)},
            {"Berlin: 03:00 after the gap", Make(FREQ_DAILY, 3, 0, 0, 0), At(2024, 3, 31, 1, 30),
             Utc(2024, 3, 31, 1, 0)},
            {"Berlin: 03:01 after the gap", Make(FREQ_DAILY, 3, 1, 0, 0), At(2024, 3, 31, 1, 30),
             Utc(2024, 3, 31, 1, 1)},
            {"Berlin: skipped time the day before", Make(FREQ_DAILY, 2, 30, 0, 30),
             At(2024, 3, 30, 2, 31), Utc(2024, 3, 31, 1, 0)},
            {"Berlin: monthly across the gap", Make(FREQ_MONTHLY, 2, 15, 31, 0),
             At(2024, 3, 1, 0, 0), Utc(2024, 3, 31, 1, 0)},
            {"Berlin: repeated 02:30, first pass", Make(FREQ_DAILY, 2, 30, 0, 0),
             At(2024, 10, 27, 0, 0), Utc(2024, 10, 27, 0, 30)},
            {"Berlin: repeated 02:30, second pass not fired", Make(FREQ_DAILY, 2, 30, 0, 0),
             At(2024, 10, 27, 2, 10, 0, 0), Utc(2024, 10, 27, 1, 30)},
            {"Berlin: repeated 02:30, fired on the first pass", Make(FREQ_DAILY, 2, 30, 0, 27),
             At(2024, 10, 27, 2, 10, 0, 0), At(2024, 10, 28, 2, 30)},
            {"Berlin: after fall back, a day of 25 hours", Make(FREQ_DAILY, 9, 0, 0, 27),
             At(2024, 10, 27, 10, 0), Utc(2024, 10, 28, 8, 0)},
            {"Berlin: weekly into summer time", Make(FREQ_WEEKLY, 9, 0, 1, 0),
             At(2024, 3, 30, 9, 0), Utc(2024, 4, 1, 7, 0)},
        });
    }
    {
        // Here the gap begins at 07:00 UTC, and the repeated 01:30 falls at 05:30 and 06:30 UTC.
        // Friday 08:00 to Monday 08:00 is only 71 hours over the spring change, so adding whole
        // days of 86400 seconds would give a wrong answer.
        TimeZone zone("America/New_York");
        ExpectCases({
            {"New York: skipped 02:30", Make(FREQ_DAILY, 2, 30, 0, 0), At(2024, 3, 10, 0, 0),
             Utc(2024, 3, 10, 7, 0)},
            {"New York: repeated 01:30, first pass", Make(FREQ_DAILY, 1, 30, 0, 0),
             At(2024, 11, 3, 0, 0), Utc(2024, 11, 3, 5, 30)},
            {"New York: repeated 01:30, second pass", Make(FREQ_DAILY, 1, 30, 0, 0),
             At(2024, 11, 3, 1, 10, 0, 0), Utc(2024, 11, 3, 6, 30)},
            {"New York: weekdays over the change", Make(FREQ_WEEKDAYS, 8, 0, 0, 5),
             At(2024, 3, 8, 9, 0), Utc(2024, 3, 11, 12, 0)},
            {"New York: one-time in winter from summer", OneTime(2024, 12, 1, 8, 0),
             At(2024, 7, 1, 9, 0), Utc(2024, 12, 1, 13, 0)},
        });
    }
}

// A stretch of whole minutes with their local readings, and the due rule run over it
// as the host would run it at every minute.
class Simulation {
public:
    // The start is rounded down to a whole minute so that each reading stands for one clock
    // minute. Days are counted as 1440 elapsed minutes, so after a clock change the stretch no
    // longer ends at local midnight. The readings are converted once, in the zone in force now,
    // and shared by all reminders tried on the stretch.
    Simulation(time_t start, int days) : Start(start - start % 60) {
        Readings.resize(static_cast<size_t>(days) * 24 * 60);
        for (size_t i = 0; i < Readings.size(); ++i) {
            time_t moment = Start + static_cast<time_t>(i) * 60;
            localtime_r(&moment, &Readings[i]);
        }
    }

    size_t Minutes() const { return Readings.size(); }
    time_t MinuteAt(size_t i) const { return Start + static_cast<time_t>(i) * 60; }
    // One minute past the last reading, so the first moment the simulation says nothing about.
    time_t End() const { return MinuteAt(Readings.size()); }

    // The first moment from minute `first` (from itself there) at which r is due, or -1
    // when it is not due within the stretch.
    time_t FirstDue(const REMINDER_DATA& r, size_t first, time_t from) const {
        for (size_t i = first; i < Readings.size(); ++i) {
            // ReminderDue writes the marker when it fires, so it works on a copy; r stays as it
            // was for the call to NextOccasion.
            REMINDER_DATA probe = r;
            // In the first minute the answer is from itself with its seconds, as NextOccasion
            // gives it; a later minute answers with its start. Asked at 08:00:42, a reminder for
            // 08:00 gives 08:00:42 and one for 08:01 gives 08:01:00.
            if (ReminderDue(&probe, &Readings[i])) return i == first ? from : MinuteAt(i);
        }
        return -1;
    }

private:
    time_t Start;
    std::vector<struct tm> Readings;
};

// Draws a record whose date lies near the given local reading. The choices are weighted towards
// values where the search can go wrong, since even draws would seldom meet a clock change, a
// missing day or a matching marker.
REMINDER_DATA RandomReminder(std::mt19937& random, const struct tm& near) {
    // Both ends of the range are included, so pick(0, 9) == 0 holds once in ten draws.
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Mostly sound records, sometimes out-of-range fields.
    int frequency = pick(0, 20) == 0 ? pick(-1, 7) : pick(FREQ_DATE, FREQ_WEEKDAYS);
    // One draw in ten may leave the range 0 to 23. A quarter of the others fall between 0 and 3,
    // the hours that hold the clock changes.
    int hour = pick(0, 9) == 0 ? pick(-2, 25) : (pick(0, 3) == 0 ? pick(0, 3) : pick(0, 23));
    int minute =
        pick(0, 12) == 0 ? pick(-2, 61) : (pick(0, 2) == 0 ? pick(0, 1) * 30 : pick(0, 59));
    int repeatDay = 0;
    // Days 27 to 31 make months that lack the day common.
    if (frequency == FREQ_MONTHLY) repeatDay = pick(0, 15) == 0 ? pick(-1, 33) : pick(27, 31);
    if (frequency == FREQ_WEEKLY) repeatDay = pick(0, 15) == 0 ? pick(-1, 8) : pick(0, 6);
    int lastDayDone = pick(0, 2) == 0 ? 0 : pick(1, 31);
    // Weekday and monthly reminders mark a weekday or a month, so half of them get a marker from
    // that smaller range. Otherwise most markers would match no occasion and the skipping would
    // hardly be tried.
    if (frequency == FREQ_WEEKDAYS && pick(0, 1) == 0) lastDayDone = pick(1, 5);
    if (frequency == FREQ_MONTHLY && pick(0, 1) == 0) lastDayDone = pick(1, 12);
    REMINDER_DATA r = Make(frequency, hour, minute, repeatDay, lastDayDone);
    // One-time dates around the stretch, now and then impossible ones.
    struct tm date = near;
    // The day may leave the month, and mktime carries it over: March 30 plus 45 is day 75 of
    // March, which becomes May 14. tm_isdst is set to -1 because the new date may lie on the other
    // side of a clock change.
    date.tm_mday += pick(-3, 45);
    date.tm_isdst = -1;
    mktime(&date);
    r.Year = static_cast<int16_t>(date.tm_year + 1900);
    r.Month = static_cast<int8_t>(date.tm_mon + 1);
    // The replaced day ignores the month's length, so it can be one the month lacks; 32 fits none.
    r.Day = static_cast<int8_t>(pick(0, 20) == 0 ? pick(29, 32) : date.tm_mday);
    return r;
}

// NextOccasion against the due rule run at every minute, for random reminders from
// random moments over stretches holding daylight-saving changes, month ends, a leap
// day and a year end.
TEST(NextOccasion, AgreesWithTheDueRuleMinuteByMinute) {
    struct Stretch {
        const char* zone;
        int year, month, day;
    };
    const Stretch stretches[] = {
        {"Europe/Berlin", 2024, 3, 20},
        {"Europe/Berlin", 2024, 10, 15},
        {"America/New_York", 2024, 2, 20},
        {"America/New_York", 2024, 10, 25},
        {"UTC", 2023, 12, 20},
    };
    constexpr int kDays = 75;
    constexpr int kReminders = 400;
    // The fixed seed repeats the same reminders on each run with the same library, so a failure
    // can be reproduced.
    std::mt19937 random(20240331);
    for (const Stretch& stretch : stretches) {
        TimeZone zone(stretch.zone);
        // Built after the zone is set, since both At and the readings inside depend on it.
        Simulation simulation(At(stretch.year, stretch.month, stretch.day, 0, 0), kDays);
        // Answers are compared up to a horizon the stretch reaches in full.
        const size_t horizon = simulation.Minutes() - 40 * 24 * 60;
        // Of the 75 days, starts are drawn from the first 35, so at least 40 days remain for the
        // simulation to find the occasion.
        std::uniform_int_distribution<size_t> start(0, horizon - 1);
        std::uniform_int_distribution<int> seconds(0, 59);
        for (int i = 0; i < kReminders; ++i) {
            const size_t first = start(random);
            // Every third start may carry seconds, which tests that they are kept when the
            // reminder is already due. The simulation still begins at the start's own minute.
            const time_t from = simulation.MinuteAt(first) + (i % 3 == 0 ? seconds(random) : 0);
            struct tm near;
            localtime_r(&from, &near);
            const REMINDER_DATA r = RandomReminder(random, near);
            const time_t expected = simulation.FirstDue(r, first, from);
            const time_t next = NextOccasion(r, from);
            // A simulated firing must be matched to the second. Without one, the two can agree
            // only if NextOccasion says never or names a moment at or after the end; an earlier
            // answer would be an occasion the due rule did not see.
            if (expected >= 0) {
                ASSERT_EQ(next, expected)
                    << stretch.zone << " frequency " << int(r.Frequency) << " at " << int(r.Hour)
                    << ":" << int(r.Minute) << " day " << int(r.RepeatDay) << " date " << r.Year
                    << "-" << int(r.Month) << "-" << int(r.Day) << " marker " << int(r.LastDayDone)
                    << " from " << Local(from) << ": got " << Local(next) << ", simulation "
                    << Local(expected);
            } else {
                // Not due within the stretch: never, or beyond it.
                ASSERT_TRUE(next == -1 || next >= simulation.End())
                    << stretch.zone << " frequency " << int(r.Frequency) << " from " << Local(from)
                    << ": got " << Local(next);
            }
        }
    }
}

// The earliest occasion over many reminders, found from one breakdown of the clock,
// is the earliest of their separate next occasions.
TEST(EarliestOccasion, IsTheEarliestNextOccasion) {
    std::mt19937 random(7);
    for (const char* name : {"Europe/Berlin", "America/New_York"}) {
        TimeZone zone(name);
        // The starts lie shortly before a clock change in Berlin or New York, or the day before a
        // leap day. One has seconds, so that an answer of "now" is told from the start of the
        // minute. They are built anew for each zone.
        for (time_t from : {At(2024, 3, 30, 23, 0), At(2024, 10, 26, 22, 17, 5),
                            At(2024, 11, 2, 12, 0), At(2024, 2, 28, 8, 0)}) {
            for (int batch = 0; batch < 30; ++batch) {
                struct tm near;
                localtime_r(&from, &near);
                EarliestOccasion earliest(from);
                time_t expected = -1;
                // Batches hold one to seven reminders, so the single one, with nothing to compare
                // it to, is covered too.
                const int count = 1 + batch % 7;
                for (int i = 0; i < count; ++i) {
                    REMINDER_DATA r = RandomReminder(random, near);
                    earliest.Consider(r);
                    time_t next = NextOccasion(r, from);
                    // -1 means never and is below any real moment, so it must be kept out of the
                    // minimum; expected stays -1 only when no reminder of the batch has an
                    // occasion.
                    if (next >= 0 && (expected < 0 || next < expected)) expected = next;
                }
                EXPECT_EQ(earliest.Moment(), expected) << name << " from " << Local(from);
            }
        }
    }
    EXPECT_EQ(EarliestOccasion(0).Moment(), -1) << "no reminders: nothing to wait for";
}

}  // namespace
