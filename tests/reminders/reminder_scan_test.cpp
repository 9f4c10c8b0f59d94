/*
 * Runs ScanReminders on real database files and checks what it hands to its callback, what it
 * returns and what it leaves in the file. SetUp creates an empty store, Add fills it, Scan
 * collects the firings and ReadBack looks at the stored result. These helpers share only the path
 * and open the file anew each time, so a marker can block a second firing only if the scan wrote
 * it to disk.
 */
#include "reminders/reminder_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reminders/reminder_message.h"
#include "reminders/reminders_layout.h"
#include "reminders/support/moment.h"
#include "support/temp_dir.h"

namespace {

// Holds strings of its own, so a firing can be checked after the callback has returned and the
// store is closed.
struct Fired {
    long record;
    std::string message;
    std::string dateLine;
    int lastDayDone;
};

class ReminderScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.File("Tocsinet.db");
        DATABASE db;
        ASSERT_EQ(CreateRemindersDatabase(&db, path_.c_str(), nullptr), 0);
    }

    // Returns the record number, which counts from 0 in the new file; the tests use these numbers
    // to tell which reminder fired.
    long Add(REMINDER_DATA r, const char* message) {
        SetReminderMessage(&r, message);
        DATABASE db(path_.c_str());
        return db.Append(&r);
    }

    // One scan with a store object of its own, as a fresh program start would do.
    long Scan(const struct tm& now, std::vector<Fired>* fired) {
        DATABASE db(path_.c_str());
        return ScanReminders(&db, &now,
                             [fired](long record, const REMINDER_DATA& r, const char* line) {
                                 fired->push_back({record, r.Message, line, r.LastDayDone});
                             });
    }

    REMINDER_DATA ReadBack(long record) {
        DATABASE db(path_.c_str());
        REMINDER_DATA r;
        // Gives the record known contents, so a failed Read does not lead to comparing
        // indeterminate bytes.
        std::memset(&r, 0, sizeof r);
        EXPECT_EQ(db.Read(record, &r), 1);
        return r;
    }

    TempDir dir_;
    std::string path_;
};

TEST_F(ReminderScanTest, FiresDueRemindersOnceAndWritesTheMarker) {
    REMINDER_DATA weekly = Reminder(FREQ_WEEKLY, 8, 15);
    weekly.RepeatDay = 2;  // Tuesdays
    REMINDER_DATA dentist = Reminder(FREQ_DATE, 9, 0);
    dentist.Day = 7;
    dentist.Month = 3;
    dentist.Year = 2000;
    ASSERT_EQ(Add(Reminder(FREQ_DAILY, 9, 30), "Stand-up"), 0);
    ASSERT_EQ(Add(Reminder(FREQ_DAILY, 17, 0), "Go home"), 1);  // later today
    ASSERT_EQ(Add(weekly, "Bins"), 2);
    ASSERT_EQ(Add(dentist, "Dentist"), 3);
    ASSERT_EQ(Add(Reminder(FREQ_WEEKDAYS, 0, 0), "Mail \xE2\x82\xAC"), 4);
    {
        DATABASE db(path_.c_str());
        // The copy has the dentist's date and time and would be due at 9:30, so a fifth firing
        // would show that deletion was ignored.
        long deleted = db.Append(&dentist);
        ASSERT_EQ(db.Delete(deleted), 0);  // deleted records never fire
    }

    struct tm now = Moment(2000, 3, 7, 9, 30);  // Tuesday
    std::vector<Fired> fired;
    EXPECT_EQ(Scan(now, &fired), 4);
    ASSERT_EQ(fired.size(), 4u);
    // The date line gives the time the reminder was set for, not the time of the scan: 8:15 in a
    // scan at 9:30, and hour 0 as 12:00 AM. The last marker is 2 because a weekday reminder marks
    // Tuesday, not the 7th.
    const Fired expected[] = {
        {0, "Stand-up", "Tue Mar 7, 2000 9:30 AM", 7},
        {2, "Bins", "Tue Mar 7, 2000 8:15 AM", 7},
        {3, "Dentist", "Tue Mar 7, 2000 9:00 AM", 7},
        {4, "Mail \xE2\x82\xAC", "Tue Mar 7, 2000 12:00 AM", 2},
    };
    for (size_t i = 0; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i].record, expected[i].record);
        EXPECT_EQ(fired[i].message, expected[i].message);
        EXPECT_EQ(fired[i].dateLine, expected[i].dateLine);
        EXPECT_EQ(fired[i].lastDayDone, expected[i].lastDayDone);
        // The callback's record and the stored one must agree, so the marker is already set in the
        // record handed on.
        EXPECT_EQ(ReadBack(expected[i].record).LastDayDone, expected[i].lastDayDone);
    }
    EXPECT_EQ(ReadBack(1).LastDayDone, 0);
    EXPECT_STREQ(ReadBack(0).Message, "Stand-up");  // the rest of the record is kept

    std::vector<Fired> again;
    EXPECT_EQ(Scan(Moment(2000, 3, 7, 9, 35), &again), 0);
    EXPECT_TRUE(again.empty());

    std::vector<Fired> evening;
    // The four morning reminders are still past their times, so their stored markers must leave
    // 17:00 as the only firing.
    EXPECT_EQ(Scan(Moment(2000, 3, 7, 17, 0), &evening), 1);
    ASSERT_EQ(evening.size(), 1u);
    EXPECT_EQ(evening[0].record, 1);
    EXPECT_EQ(evening[0].dateLine, "Tue Mar 7, 2000 5:00 PM");
}

TEST_F(ReminderScanTest, EmptyDatabaseAndForeignFilesFireNothing) {
    std::vector<Fired> fired;
    EXPECT_EQ(Scan(Moment(2000, 3, 7, 12, 0), &fired), 0);

    std::string other = dir_.File("other.db");
    // One character column makes a record far smaller than REMINDER_DATA. The scan must refuse it
    // with -1, which differs from the 0 of an empty store, though the byte itself holds a valid
    // frequency.
    COLUMN_ENTRY column = {};
    std::strcpy(column.Name, "Frequency");
    column.Type = DB_CHAR;
    column.Length = -1;
    {
        DATABASE db;
        ASSERT_EQ(db.Create(other.c_str(), "small records", 1, &column), 0);
        char daily = FREQ_DAILY;
        db.Append(&daily);
    }
    DATABASE db(other.c_str());
    struct tm now = Moment(2000, 3, 7, 12, 0);
    EXPECT_EQ(ScanReminders(&db, &now,
                            [&](long, const REMINDER_DATA&, const char*) {
                                ADD_FAILURE() << "a record of another layout fired";
                            }),
              -1);
    EXPECT_TRUE(fired.empty());
}

TEST_F(ReminderScanTest, UnterminatedMessageIsHandedOnEndedInsideItsField) {
    REMINDER_DATA r = Reminder(FREQ_DAILY, 0, 0);
    // Fills the field to its last byte with no terminator. The record is appended directly because
    // Add would cut and end the text first.
    std::memset(r.Message, 'm', REMINDER_MESSAGE_SIZE);
    {
        DATABASE db(path_.c_str());
        ASSERT_EQ(db.Append(&r), 0);
    }
    std::vector<Fired> fired;
    EXPECT_EQ(Scan(Moment(2000, 3, 7, 12, 0), &fired), 1);
    ASSERT_EQ(fired.size(), 1u);
    // The field has 128 bytes; the text handed on gives up the last one to the terminator.
    EXPECT_EQ(fired[0].message, std::string(127, 'm'));
    // The file keeps its bytes; only the marker changed.
    REMINDER_DATA back = ReadBack(0);
    EXPECT_EQ(std::memcmp(back.Message, r.Message, REMINDER_MESSAGE_SIZE), 0);
    EXPECT_EQ(back.LastDayDone, 7);
}

}  // namespace
