/*
 * Checks that the in-memory REMINDER_DATA and the column description of the database file agree,
 * which the store relies on when it writes whole records and queries single fields. The columns
 * are first compared with the struct's offsets, then a file is created, reopened, filled and
 * queried. A last test makes sure that a file with other records is not taken for reminders.
 */
#include "reminders/reminders_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>

#include "reminders/reminder_message.h"
#include "reminders/support/moment.h"
#include "support/temp_dir.h"

namespace {

// Some columns span several fields: Date starts at Day and covers day, month and year in 1 + 1 + 2
// = 4 bytes, and Time starts at Second. Reordering the struct's fields breaks these offsets.
TEST(RemindersLayout, ColumnsLieWhereTheRecordHasItsFields) {
    COLUMN_ENTRY columns[REMINDERS_COLUMN_COUNT];
    GetRemindersColumns(columns);
    struct Expected {
        const char* name;
        int type;
        int length;
        size_t offset;
    };
    const Expected expected[REMINDERS_COLUMN_COUNT] = {
        {"Frequency", DB_CHAR, 1, offsetof(REMINDER_DATA, Frequency)},
        {"Message", DB_STRING, 128, offsetof(REMINDER_DATA, Message)},
        {"Date", DB_DATE, 4, offsetof(REMINDER_DATA, Day)},
        {"Time", DB_TIME, 3, offsetof(REMINDER_DATA, Second)},
        {"RepeatDay", DB_CHAR, 1, offsetof(REMINDER_DATA, RepeatDay)},
        {"LastDayDone", DB_CHAR, 1, offsetof(REMINDER_DATA, LastDayDone)},
    };
    for (int i = 0; i < REMINDERS_COLUMN_COUNT; ++i) {
        EXPECT_STREQ(columns[i].Name, expected[i].name);
        EXPECT_EQ(columns[i].Type, expected[i].type) << expected[i].name;
        EXPECT_EQ(columns[i].Length, expected[i].length) << expected[i].name;
        EXPECT_EQ(static_cast<size_t>(columns[i].Offset), expected[i].offset) << expected[i].name;
    }
}

TEST(RemindersLayout, CreatedFileHasTheReminderRecord) {
    TempDir dir;
    std::string path = dir.File("Tocsinet.db");
    {
        // The inner scope closes the file before its size is taken and before it is opened again
        // by path.
        DATABASE db;
        ASSERT_EQ(CreateRemindersDatabase(&db, path.c_str(), nullptr), 0);
        EXPECT_TRUE(HoldsReminderRecords(&db));
    }
    EXPECT_EQ(std::filesystem::file_size(path), 316u);

    DATABASE db(path.c_str());
    DATABASE_HEADER header;
    ASSERT_EQ(db.GetHeaderInfo(&header), 0);
    EXPECT_EQ(header.RecordSize, REMINDERS_RECORD_SIZE);
    EXPECT_EQ(header.NumberOfColumns, REMINDERS_COLUMN_COUNT);
    EXPECT_EQ(header.NumberOfRecords, 0);
    EXPECT_STREQ(header.Description, REMINDERS_DESCRIPTION);
    EXPECT_TRUE(HoldsReminderRecords(&db));

    // The store's queries see the record's fields through the columns.
    REMINDER_DATA dentist = Reminder(FREQ_DATE, 9, 30);
    dentist.Day = 7;
    dentist.Month = 3;
    dentist.Year = 2000;
    dentist.LastDayDone = 7;
    SetReminderMessage(&dentist, "Dentist, bring milk");
    REMINDER_DATA standUp = Reminder(FREQ_DAILY, 9, 30);
    SetReminderMessage(&standUp, "Stand-up");
    // Append returns the new record's index, counted from 0.
    ASSERT_EQ(db.Append(&dentist), 0);
    ASSERT_EQ(db.Append(&standUp), 1);
    // Each record adds 139 bytes, so two make 316 + 278 = 594.
    EXPECT_EQ(std::filesystem::file_size(path), 316u + 2 * 139u);

    // QUERY_NEW starts over from all records, while QUERY_AND narrows the previous result.
    EXPECT_EQ(db.Query("Frequency = 1", QUERY_NEW), 1);
    EXPECT_EQ(db.Query("LastDayDone > 0", QUERY_AND), 1);
    EXPECT_EQ(db.Query("Date = 20000307", QUERY_NEW), 1);
    EXPECT_EQ(db.Query("Time = 093000", QUERY_NEW), 2);
    EXPECT_EQ(db.Query("Message contains MILK", QUERY_NEW), 1);
    EXPECT_EQ(db.Query("RepeatDay = 0", QUERY_NEW), 2);
}

// A record of one 16-byte text is refused, and so is a database object with no file open, which
// gives false like any other mismatch.
TEST(RemindersLayout, OtherRecordSizesAreNotReminders) {
    TempDir dir;
    std::string path = dir.File("other.db");
    COLUMN_ENTRY column = {};
    std::strcpy(column.Name, "Note");
    column.Type = DB_STRING;
    column.Length = 16;
    DATABASE db;
    ASSERT_EQ(db.Create(path.c_str(), "other", 1, &column), 0);
    EXPECT_FALSE(HoldsReminderRecords(&db));

    DATABASE none;  // no file at all
    EXPECT_FALSE(HoldsReminderRecords(&none));
}

}  // namespace
