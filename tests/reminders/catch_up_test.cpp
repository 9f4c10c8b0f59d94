/*
 * Checks how missed reminder occasions are found, marked and reported. The table test walks single
 * records in memory with WalkMissedOccasions, while the CatchUpFileTest cases run CatchUpReminders
 * on a reminders file in a temporary directory. There SetUp creates the store, Add appends
 * records, CatchUp turns each callback into a line of text, and Read reopens the file to see the
 * markers left in it. What ties the tests together is LastDayDone, the marker that keeps an
 * occasion from being reported twice.
 */
#include "reminders/catch_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reminders/reminder_message.h"
#include "reminders/reminders_layout.h"
#include "reminders/support/moment.h"
#include "support/temp_dir.h"

namespace {

// Local time, as mktime takes it. The seconds are set after Moment, which is given whole minutes
// only, so a window can begin between two minutes, as in the 23:58:58 case.
time_t At(int year, int month, int day, int hour, int minute, int second = 0) {
    struct tm moment = Moment(year, month, day, hour, minute);
    moment.tm_sec = second;
    return mktime(&moment);
}

REMINDER_DATA OneTime(int year, int month, int day, int hour, int minute) {
    REMINDER_DATA r = Reminder(FREQ_DATE, hour, minute);
    r.Year = int16_t(year);
    r.Month = int8_t(month);
    r.Day = int8_t(day);
    return r;
}

REMINDER_DATA Repeating(int frequency, int repeatDay, int hour, int minute, int marker) {
    REMINDER_DATA r = Reminder(frequency, hour, minute);
    r.RepeatDay = int8_t(repeatDay);
    r.LastDayDone = int8_t(marker);
    return r;
}

// The moments of the missed occasions of r in [from, until), and r's marker after them.
std::vector<time_t> Walk(REMINDER_DATA* r, time_t from, time_t until) {
    std::vector<time_t> seen;
    int count =
        WalkMissedOccasions(r, from, until, [&](time_t occasion) { seen.push_back(occasion); });
    // The returned count must agree with the number of callbacks, also when there are none.
    EXPECT_EQ(count, int(seen.size()));
    return seen;
}

TEST(CatchUpTest, EachMissedOccasionOnceOldestFirstMarkedAsAFiring) {
    // Tue Mar 7, 2000 is the test week's Tuesday.
    struct Case {
        const char* what;
        REMINDER_DATA reminder;
        time_t from, until;
        std::vector<time_t> occasions;
        // What it holds depends on the frequency: the day of the month for daily, weekly and
        // one-time reminders, the month for monthly ones, the weekday for weekdays. The monthly
        // case goes from 2 to 3 with its occasion on Mar 1, and the weekdays case from 5 (Friday)
        // to 1 (Monday). Without an occasion it stays as it was.
        int marker;  // after the walk
    } cases[] = {
        {"daily, two days away",
         Repeating(FREQ_DAILY, 0, 9, 0, 5),
         At(2000, 3, 5, 10, 0),
         At(2000, 3, 7, 12, 0),
         {At(2000, 3, 6, 9, 0), At(2000, 3, 7, 9, 0)},
         7},
        {"daily at 23:59 missed by one pulse",
         Repeating(FREQ_DAILY, 0, 23, 59, 6),
         At(2000, 3, 7, 23, 58, 58),
         At(2000, 3, 8, 0, 0, 3),
         {At(2000, 3, 7, 23, 59)},
         7},
        {"daily, already fired today",
         Repeating(FREQ_DAILY, 0, 9, 0, 7),
         At(2000, 3, 7, 8, 0),
         At(2000, 3, 7, 12, 0),
         {},
         7},
        {"one-time, yesterday, never fired",
         OneTime(2000, 3, 6, 14, 30),
         At(2000, 2, 28, 12, 0),
         At(2000, 3, 7, 12, 0),
         {At(2000, 3, 6, 14, 30)},
         6},
        {"one-time, fired",
         Repeating(FREQ_DATE, 0, 14, 30, 6),
         At(2000, 2, 28, 12, 0),
         At(2000, 3, 7, 12, 0),
         {},
         6},
        {"one-time, before the window",
         OneTime(2000, 2, 20, 9, 0),
         At(2000, 2, 28, 12, 0),
         At(2000, 3, 7, 12, 0),
         {},
         0},
        {"one-time, still to come",
         OneTime(2000, 3, 8, 9, 0),
         At(2000, 2, 28, 12, 0),
         At(2000, 3, 7, 12, 0),
         {},
         0},
        {"weekly on Monday over two weeks",
         Repeating(FREQ_WEEKLY, 1, 8, 0, 21),
         At(2000, 2, 22, 12, 0),
         At(2000, 3, 7, 12, 0),
         {At(2000, 2, 28, 8, 0), At(2000, 3, 6, 8, 0)},
         6},
        {"monthly on the 1st",
         Repeating(FREQ_MONTHLY, 1, 7, 0, 2),
         At(2000, 2, 20, 0, 0),
         At(2000, 3, 7, 12, 0),
         {At(2000, 3, 1, 7, 0)},
         3},
        {"weekdays over a weekend",
         Repeating(FREQ_WEEKDAYS, 0, 9, 0, 5),
         At(2000, 3, 3, 10, 0),
         At(2000, 3, 7, 8, 0),
         {At(2000, 3, 6, 9, 0)},
         1},
        {"the end is left out",
         Repeating(FREQ_DAILY, 0, 9, 0, 6),
         At(2000, 3, 7, 8, 0),
         At(2000, 3, 7, 9, 0),
         {},
         6},
        {"nothing after a clock set back",
         Repeating(FREQ_DAILY, 0, 9, 0, 6),
         At(2000, 3, 7, 12, 0),
         At(2000, 3, 7, 8, 0),
         {},
         6},
        {"unknown frequency",
         Repeating(9, 0, 9, 0, 0),
         At(2000, 3, 1, 0, 0),
         At(2000, 3, 7, 12, 0),
         {},
         0},
    };
    // Not const, because Walk writes the marker into the case's own reminder; the marker check
    // therefore has to follow the walk.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Walk(&c.reminder, c.from, c.until), c.occasions);
        EXPECT_EQ(c.reminder.LastDayDone, c.marker);
    }
}

// A value out of range gives the default, not the nearest bound: 367 becomes 7, not 366. 0 is in
// range and is kept.
TEST(CatchUpTest, CatchUpDaysLieWithinZeroTo366) {
    EXPECT_EQ(ValidCatchUpDays(0), 0);
    EXPECT_EQ(ValidCatchUpDays(7), 7);
    EXPECT_EQ(ValidCatchUpDays(366), 366);
    EXPECT_EQ(ValidCatchUpDays(-1), DEFAULT_CATCH_UP_DAYS);
    EXPECT_EQ(ValidCatchUpDays(367), DEFAULT_CATCH_UP_DAYS);
    EXPECT_EQ(DEFAULT_CATCH_UP_DAYS, 7);
}

class CatchUpFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateRemindersDatabase(&db_, dir_.File("Tocsinet.db").c_str(), nullptr), 0);
    }
    long Add(REMINDER_DATA r, const char* message) {
        SetReminderMessage(&r, message);
        return db_.Append(&r);
    }
    // Opens the file anew, so the checks see what was written to it and not what db_ may hold in
    // memory.
    REMINDER_DATA Read(long number) {
        REMINDER_DATA r = {};
        DATABASE fresh(dir_.File("Tocsinet.db").c_str());
        fresh.Read(number, &r);
        return r;
    }
    // Each entry is the record number, the message and the date line, as in "1 Dentist|Mon Mar 6,
    // 2000 2:30 PM".
    std::vector<std::string> CatchUp(time_t from, time_t until, bool oneTimeOnly,
                                     long* count = nullptr) {
        std::vector<std::string> shown;
        long n = CatchUpReminders(
            &db_, from, until, oneTimeOnly,
            [&](long record, const REMINDER_DATA& r, const char* line) {
                shown.push_back(std::to_string(record) + " " + r.Message + "|" + line);
            });
        if (count) *count = n;
        return shown;
    }

    // Declared before db_ so that it is destroyed after it: the directory object outlives the
    // store kept in it.
    TempDir dir_;
    DATABASE db_;
};

TEST_F(CatchUpFileTest, MissedOccasionsAreHandedOnWithTheirOwnDateLinesAndWrittenBackOnce) {
    long daily = Add(Repeating(FREQ_DAILY, 0, 9, 0, 5), "Stand-up");
    long once = Add(OneTime(2000, 3, 6, 14, 30), "Dentist");
    long later = Add(OneTime(2000, 3, 8, 9, 0), "Tomorrow");
    long count = 0;
    // The order is by record first, then by time: Stand-up's Tuesday occasion comes before the
    // Dentist's Monday one. Stand-up at 9:00 on Mar 5 is not listed, because the window opens at
    // 10:00 that day.
    EXPECT_EQ(CatchUp(At(2000, 3, 5, 10, 0), At(2000, 3, 7, 12, 0), false, &count),
              (std::vector<std::string>{"0 Stand-up|Mon Mar 6, 2000 9:00 AM",
                                        "0 Stand-up|Tue Mar 7, 2000 9:00 AM",
                                        "1 Dentist|Mon Mar 6, 2000 2:30 PM"}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Read(daily).LastDayDone, 7);
    EXPECT_EQ(Read(once).LastDayDone, 6);
    EXPECT_EQ(Read(later).LastDayDone, 0);  // still to come
    // The markers written keep today's occasions from coming again.
    EXPECT_TRUE(CatchUp(At(2000, 3, 7, 0, 0), At(2000, 3, 7, 12, 0), false).empty());
}

TEST_F(CatchUpFileTest, OneTimeOnlyLeavesRepeatingRemindersAlone) {
    long daily = Add(Repeating(FREQ_DAILY, 0, 9, 0, 5), "Stand-up");
    Add(OneTime(2000, 3, 6, 14, 30), "Dentist");
    // Stand-up has 9:00 occasions in this window too, so it is the flag that keeps it out. Its
    // marker must stay 5, or a later full catch-up would take those occasions as done.
    EXPECT_EQ(CatchUp(At(2000, 2, 29, 12, 0), At(2000, 3, 7, 12, 0), true),
              std::vector<std::string>{"1 Dentist|Mon Mar 6, 2000 2:30 PM"});
    EXPECT_EQ(Read(daily).LastDayDone, 5);
}

TEST_F(CatchUpFileTest, AFileWithoutReminderRecordsIsNotRead) {
    DATABASE other;
    COLUMN_ENTRY column = {};
    std::snprintf(column.Name, sizeof column.Name, "Name");
    column.Type = DB_STRING;
    column.Length = 20;
    ASSERT_EQ(other.Create(dir_.File("other.db").c_str(), "x", 1, &column), 0);
    long count = 0;
    // The callback fails the test if it is called at all. The result -1 tells a file of another
    // layout apart from a reminders file with nothing missed, which gives 0 below.
    EXPECT_EQ(CatchUpReminders(&other, 0, At(2000, 3, 7, 12, 0), false,
                               [](long, const REMINDER_DATA&, const char*) { ADD_FAILURE(); }),
              -1);
    EXPECT_TRUE(CatchUp(At(2000, 3, 5, 10, 0), At(2000, 3, 7, 12, 0), false, &count).empty());
    EXPECT_EQ(count, 0);  // empty reminders file
}

}  // namespace
