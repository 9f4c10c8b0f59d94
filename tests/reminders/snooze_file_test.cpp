/*
 * Stores snoozes in a file of their own beside a real reminders database and checks which ones
 * come back at a given moment. A test adds a reminder, calls AddSnooze with a copy of it and the
 * end moment, then has TakeDueSnoozes compare the file with the database. Snoozes that are due are
 * handed to a callback and leave the file; the return value is the next moment to look, or -1. A
 * snooze stays valid just as long as its reminder is stored unchanged.
 */
#include "reminders/snooze_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "reminders/reminder_message.h"
#include "reminders/reminders_layout.h"
#include "reminders/support/moment.h"
#include "support/temp_dir.h"

namespace {

// Moments are passed in as offsets from this one, so what is due does not depend on when the test
// runs.
constexpr time_t kNow = 1700000000;

class SnoozeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateRemindersDatabase(&reminders_, dir_.File("Tocsinet.db").c_str(), nullptr),
                  0);
    }

    // A fired daily reminder, stored in the reminders file.
    REMINDER_DATA Add(const char* message, int hour = 9, int marker = 7) {
        REMINDER_DATA reminder = Reminder(FREQ_DAILY, hour, 30);
        SetReminderMessage(&reminder, message);
        // Set before Append so that the stored record and the returned copy agree: a difference in
        // this marker alone is enough to drop a snooze, as the "fired again" case shows.
        reminder.LastDayDone = int8_t(marker);
        numbers_.push_back(reminders_.Append(&reminder));
        return reminder;
    }

    // What TakeDueSnoozes hands on at now: "message|date line" for each.
    std::vector<std::string> Take(time_t now, time_t* next = nullptr) {
        std::vector<std::string> shown;
        time_t earliest = TakeDueSnoozes(path_.c_str(), &reminders_, now,
                                         [&](const REMINDER_DATA& r, const char* line) {
                                             shown.push_back(std::string(r.Message) + "|" + line);
                                         });
        if (next) *next = earliest;
        return shown;
    }

    // Opens the snooze file separately, so the count comes from the file and not from state the
    // test holds.
    long Present() {
        DATABASE file(path_.c_str());
        return file.GetNumberOfActiveRecords();
    }

    // Declared before path_, whose initialiser calls File on it, and before reminders_, so that
    // the directory is removed after the database object is gone.
    TempDir dir_;
    std::string path_ = dir_.File("Tocsinet.snooze");
    DATABASE reminders_;
    std::vector<long> numbers_;
};

TEST_F(SnoozeFileTest, ASnoozeComesBackOnceAtItsMoment) {
    REMINDER_DATA standUp = Add("Stand-up");
    ASSERT_EQ(AddSnooze(path_.c_str(), standUp, "Tue Mar 7, 2000 9:30 AM", kNow + 600), 0);
    struct stat info;
    ASSERT_EQ(stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    time_t next = 0;
    // One second early nothing is handed on and the waiting moment is reported; at exactly kNow +
    // 600 the snooze counts as due.
    EXPECT_TRUE(Take(kNow + 599, &next).empty());
    EXPECT_EQ(next, kNow + 600);
    EXPECT_EQ(Take(kNow + 600, &next),
              std::vector<std::string>{"Stand-up|Tue Mar 7, 2000 9:30 AM"});
    EXPECT_EQ(next, -1);
    EXPECT_TRUE(Take(kNow + 6000).empty());  // taken out when shown
    EXPECT_EQ(Present(), 0);
}

TEST_F(SnoozeFileTest, EachSnoozeKeepsItsOwnMomentAndTexts) {
    std::string longest(127, 'x');
    // Three bytes are copied: the character takes 120 and 121 and an "n" takes 122, so the length
    // stays 127.
    std::memcpy(&longest[120], "\xC3\xA9nd", 3);  // a two-byte character near the end
    REMINDER_DATA a = Add("Stand-up");
    REMINDER_DATA b = Add(longest.c_str(), 10);
    ASSERT_EQ(AddSnooze(path_.c_str(), a, "first", kNow + 300), 0);
    // Added second but due first: the moment decides what is shown, not the place in the file.
    ASSERT_EQ(AddSnooze(path_.c_str(), b, "Tue Mar 7, 2000 10:30 AM", kNow + 60), 0);
    ASSERT_EQ(AddSnooze(path_.c_str(), a, "again", kNow + 86400), 0);
    time_t next = 0;
    EXPECT_EQ(Take(kNow + 60, &next),
              std::vector<std::string>{std::string(b.Message) + "|Tue Mar 7, 2000 10:30 AM"});
    // The expected length comes from Utf8PrefixLength, so a message that has to be cut must end on
    // a whole character.
    EXPECT_EQ(std::string(b.Message).size(), Utf8PrefixLength(longest.c_str(), 127));
    EXPECT_EQ(next, kNow + 300);
    // Both remaining snoozes of the same reminder are due by now, and one call hands on both, each
    // with its own date line.
    EXPECT_EQ(Take(kNow + 86400, &next),
              (std::vector<std::string>{"Stand-up|first", "Stand-up|again"}));
    EXPECT_EQ(next, -1);
}

// A snooze whose reminder was deleted or edited is dropped at the next look, due or not,
// and never shown for another reminder.
TEST_F(SnoozeFileTest, ASnoozeWhoseReminderChangedOrWentIsDropped) {
    struct Case {
        const char* change;
        void (*apply)(DATABASE& db, long number, REMINDER_DATA& r);
    } cases[] = {
        {"deleted", [](DATABASE& db, long n, REMINDER_DATA&) { db.Delete(n); }},
        {"edited, marker cleared",
         [](DATABASE& db, long n, REMINDER_DATA& r) {
             r.LastDayDone = 0;
             db.Write(n, &r);
         }},
        {"message changed",
         [](DATABASE& db, long n, REMINDER_DATA& r) {
             SetReminderMessage(&r, "Stand-down");
             db.Write(n, &r);
         }},
        {"time changed",
         [](DATABASE& db, long n, REMINDER_DATA& r) {
             r.Hour = 11;
             db.Write(n, &r);
         }},
        {"fired again",
         [](DATABASE& db, long n, REMINDER_DATA& r) {
             r.LastDayDone = 8;
             db.Write(n, &r);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TempDir dir;
        // Each case gets its own snooze file and database, so nothing left by one change can
        // affect the next.
        path_ = dir.File("Tocsinet.snooze");
        DATABASE db;
        ASSERT_EQ(CreateRemindersDatabase(&db, dir.File("Tocsinet.db").c_str(), nullptr), 0);
        // The control: this reminder is not touched, so its snooze must outlive the changes to the
        // other one.
        REMINDER_DATA kept = Reminder(FREQ_DAILY, 8, 0);
        SetReminderMessage(&kept, "Kept");
        kept.LastDayDone = 7;
        db.Append(&kept);
        REMINDER_DATA changed = Reminder(FREQ_DAILY, 9, 30);
        SetReminderMessage(&changed, "Stand-up");
        changed.LastDayDone = 7;
        long number = db.Append(&changed);
        ASSERT_EQ(AddSnooze(path_.c_str(), changed, "soon", kNow + 60), 0);
        ASSERT_EQ(AddSnooze(path_.c_str(), changed, "later", kNow + 6000), 0);
        ASSERT_EQ(AddSnooze(path_.c_str(), kept, "kept", kNow + 6000), 0);
        // Has to follow the AddSnooze calls, since it may alter the copy they are given; the
        // snoozes must record the reminder as it was before.
        c.apply(db, number, changed);

        std::vector<std::string> shown;
        time_t next = TakeDueSnoozes(path_.c_str(), &db, kNow + 60,
                                     [&](const REMINDER_DATA& r, const char* line) {
                                         shown.push_back(std::string(r.Message) + "|" + line);
                                     });
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(next, kNow + 6000);  // only the other reminder's snooze is left
        DATABASE file(path_.c_str());
        // Three snoozes went in and one remains, so the one not yet due goes together with the due
        // one.
        EXPECT_EQ(file.GetNumberOfActiveRecords(), 1);
    }
}

TEST_F(SnoozeFileTest, NoFileOrAForeignFileHoldsNoSnoozes) {
    REMINDER_DATA standUp = Add("Stand-up");
    EXPECT_TRUE(Take(kNow).empty());
    EXPECT_EQ(
        TakeDueSnoozes(path_.c_str(), &reminders_, kNow, [](const REMINDER_DATA&, const char*) {}),
        -1);

    // A reminders file where the snooze file belongs is neither read nor written.
    std::string foreign = dir_.File("Tocsinet.db");
    EXPECT_EQ(AddSnooze(foreign.c_str(), standUp, "x", kNow), -1);
    EXPECT_EQ(TakeDueSnoozes(foreign.c_str(), &reminders_, kNow + 60,
                             [](const REMINDER_DATA&, const char*) {
                                 ADD_FAILURE() << "shown from a foreign file";
                             }),
              -1);
    // Still just the reminder from Add: the refused snooze was not appended to the foreign file.
    EXPECT_EQ(reminders_.GetNumberOfActiveRecords(), 1);

    // A folder it cannot write into: the snooze is refused.
    EXPECT_EQ(AddSnooze("/nonexistent/dir/Tocsinet.snooze", standUp, "x", kNow), -1);
}

TEST(SameReminderTest, EveryFieldCountsButBytesAfterTheMessage) {
    REMINDER_DATA a = Reminder(FREQ_WEEKLY, 9, 30);
    SetReminderMessage(&a, "Stand-up");
    a.RepeatDay = 2;
    a.LastDayDone = 7;
    REMINDER_DATA b = a;
    b.Message[100] = 'z';  // after the NUL
    // The text ends at index 8, so the differing byte at 100 is not part of it; a plain memcmp of
    // the records would call them different.
    EXPECT_TRUE(SameReminder(a, b));
    // Each round starts from a fresh copy and changes one field. The bound matches the labels 0 to
    // 8, so a new field needs a new case and a higher bound.
    for (int field = 0; field < 9; ++field) {
        REMINDER_DATA c = a;
        switch (field) {
            case 0: c.Frequency = FREQ_DAILY; break;
            case 1: c.Message[0] = 's'; break;
            case 2: c.Day = 1; break;
            case 3: c.Month = 1; break;
            case 4: c.Year = 2001; break;
            case 5: c.Minute = 31; break;
            case 6: c.Hour = 10; break;
            case 7: c.RepeatDay = 3; break;
            case 8: c.LastDayDone = 0; break;
        }
        EXPECT_FALSE(SameReminder(a, c)) << field;
    }
}

}  // namespace
