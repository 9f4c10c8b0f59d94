/*
 * Describes the records of a reminders file to the record store and recognises such a file by its
 * record size. Names, types and lengths come from one table and the offsets are summed from it, so
 * the order of its rows must follow the fields of REMINDER_DATA.
 */
#include "reminders/reminders_layout.h"

#include <cstdio>
#include <cstring>

#include "reminders/reminder_data.h"

static_assert(REMINDERS_RECORD_SIZE == sizeof(REMINDER_DATA) + 1, "status byte + REMINDER_DATA");

const char* const REMINDERS_DESCRIPTION = "Tocsinet reminders";

void GetRemindersColumns(COLUMN_ENTRY columns[REMINDERS_COLUMN_COUNT]) {
    struct Column {
        const char* name;
        int type;
        int length;
    };
    static const Column kColumns[REMINDERS_COLUMN_COUNT] = {
        {"Frequency", DB_CHAR, 1}, {"Message", DB_STRING, REMINDER_MESSAGE_SIZE},
        {"Date", DB_DATE, 4},      {"Time", DB_TIME, 3},
        {"RepeatDay", DB_CHAR, 1}, {"LastDayDone", DB_CHAR, 1},
    };
    // The sum of the lengths so far, without padding: Frequency lies at 0, Message at 1, Date at 1
    // + REMINDER_MESSAGE_SIZE.
    int offset = 0;
    for (int i = 0; i < REMINDERS_COLUMN_COUNT; ++i) {
        COLUMN_ENTRY& column = columns[i];
        std::memset(&column, 0, sizeof column);
        std::snprintf(column.Name, sizeof column.Name, "%s", kColumns[i].name);
        column.Type = static_cast<int8_t>(kColumns[i].type);
        column.Length = static_cast<int16_t>(kColumns[i].length);
        column.Offset = static_cast<int16_t>(offset);
        offset += kColumns[i].length;
    }
}

int CreateRemindersDatabase(DATABASE* database, const char* path, const char* description) {
    COLUMN_ENTRY columns[REMINDERS_COLUMN_COUNT];
    GetRemindersColumns(columns);
    return database->Create(path, description ? description : REMINDERS_DESCRIPTION,
                            REMINDERS_COLUMN_COUNT, columns);
}

bool HoldsReminderRecords(DATABASE* database) {
    DATABASE_HEADER header;
    database->GetHeaderInfo(&header);
    // Only the size is compared, not the names or types of the columns.
    return header.RecordSize == REMINDERS_RECORD_SIZE;
}
