/*
 * Stores snoozed alerts as database records and gives them back when they fall due. AddSnooze
 * writes a copy of the reminder with its date line and due moment. TakeDueSnoozes reads the
 * records, matches each copy against the reminders that exist now, and deletes a due record before
 * passing it to the callback. Both open the file themselves and check its record size before
 * touching a record, so nothing is remembered between calls.
 */
#include "reminders/snooze_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "reminders/reminder_message.h"
#include "reminders/reminders_layout.h"
#include "reminders/utc_moment.h"

static_assert(sizeof(SNOOZE_DATA) == 177, "reminder, date line, due date and time");

namespace {

const char* const SNOOZE_DESCRIPTION = "Tocsinet snoozes";
constexpr int SNOOZE_RECORD_SIZE = int(sizeof(SNOOZE_DATA)) + 1;

void GetSnoozeColumns(COLUMN_ENTRY columns[SNOOZE_COLUMN_COUNT]) {
    GetRemindersColumns(columns);
    struct Column {
        const char* name;
        int type;
        int length;
    };
    static const Column kMore[] = {{"DateLine", DB_STRING, REMINDER_TEXT_SIZE},
                                   {"DueDate", DB_DATE, 4},
                                   {"DueTime", DB_TIME, 3}};
    // The added columns follow the reminder's 138 bytes: DateLine at 138, DueDate at 170 and
    // DueTime at 174, which ends at 177 like SNOOZE_DATA itself.
    int offset = int(sizeof(REMINDER_DATA));
    for (int i = REMINDERS_COLUMN_COUNT; i < SNOOZE_COLUMN_COUNT; ++i) {
        const Column& more = kMore[i - REMINDERS_COLUMN_COUNT];
        COLUMN_ENTRY& column = columns[i];
        std::memset(&column, 0, sizeof column);
        std::snprintf(column.Name, sizeof column.Name, "%s", more.name);
        column.Type = static_cast<int8_t>(more.type);
        column.Length = static_cast<int16_t>(more.length);
        column.Offset = static_cast<int16_t>(offset);
        offset += more.length;
    }
}

bool HoldsSnoozeRecords(DATABASE* file) {
    DATABASE_HEADER header;
    file->GetHeaderInfo(&header);
    return header.RecordSize == SNOOZE_RECORD_SIZE;
}

// The present reminders, each as REMINDER_DATA with its message terminated.
std::vector<REMINDER_DATA> PresentReminders(DATABASE* reminders) {
    std::vector<REMINDER_DATA> present;
    // Without a store, or with one of another record size, the list stays empty; TakeDueSnoozes
    // then finds no match for its snoozes and drops them.
    if (!reminders || !HoldsReminderRecords(reminders)) return present;
    DATABASE_HEADER header;
    reminders->GetHeaderInfo(&header);
    for (long record = 0; record < header.NumberOfRecords; ++record) {
        REMINDER_DATA reminder;
        if (reminders->Read(record, &reminder) != 1) continue;
        TerminateReminderMessage(&reminder);
        present.push_back(reminder);
    }
    return present;
}

bool StillPresent(const REMINDER_DATA& copy, const std::vector<REMINDER_DATA>& present) {
    for (const REMINDER_DATA& reminder : present)
        if (SameReminder(copy, reminder)) return true;
    return false;
}

}  // namespace

// Goes field by field and not over the raw bytes, so whatever lies behind the end of a message
// makes no difference.
bool SameReminder(const REMINDER_DATA& a, const REMINDER_DATA& b) {
    return a.Frequency == b.Frequency && a.Day == b.Day && a.Month == b.Month && a.Year == b.Year &&
           a.Second == b.Second && a.Minute == b.Minute && a.Hour == b.Hour &&
           a.RepeatDay == b.RepeatDay && a.LastDayDone == b.LastDayDone &&
           strncmp(a.Message, b.Message, REMINDER_MESSAGE_SIZE) == 0;
}

int AddSnooze(const char* path, const REMINDER_DATA& reminder, const char* dateLine, time_t due) {
    DATABASE file;
    // The file is created only when it cannot be opened. One that opens but has another record
    // size is refused below, not replaced.
    if (file.Open(path) != 0) {
        COLUMN_ENTRY columns[SNOOZE_COLUMN_COUNT];
        GetSnoozeColumns(columns);
        if (file.Create(path, SNOOZE_DESCRIPTION, SNOOZE_COLUMN_COUNT, columns) != 0) return -1;
    }
    if (!HoldsSnoozeRecords(&file)) return -1;
    // Zeroed first, so that the bytes behind the end of the date line are defined when the record
    // is stored.
    SNOOZE_DATA snooze = {};
    snooze.Reminder = reminder;
    TerminateReminderMessage(&snooze.Reminder);
    std::snprintf(snooze.DateLine, sizeof snooze.DateLine, "%s", dateLine);
    SetUtcMoment(due, &snooze.DueDate, &snooze.DueTime);
    return file.Append(&snooze) >= 0 ? 0 : -1;
}

// With now at 1000 and snoozes of existing reminders due at 900, 1300 and 1200, the first is
// deleted and handed on, and 1200 is returned.
time_t TakeDueSnoozes(const char* path, DATABASE* reminders, time_t now,
                      const SnoozeDueCallback& onDue) {
    DATABASE file;
    if (file.Open(path) != 0 || !HoldsSnoozeRecords(&file)) return -1;
    DATABASE_HEADER header;
    file.GetHeaderInfo(&header);
    // True for an empty file and for one with nothing but deleted records, which saves reading the
    // reminders.
    if (header.NumberOfRecords == header.NumberOfDeletedRecords) return -1;

    std::vector<REMINDER_DATA> present = PresentReminders(reminders);
    time_t earliest = -1;
    bool dropped = false;
    for (long record = 0; record < header.NumberOfRecords; ++record) {
        SNOOZE_DATA snooze;
        if (file.Read(record, &snooze) != 1) continue;
        TerminateReminderMessage(&snooze.Reminder);
        snooze.DateLine[sizeof snooze.DateLine - 1] = '\0';
        bool stays = StillPresent(snooze.Reminder, present);
        time_t due = GetUtcMoment(snooze.DueDate, snooze.DueTime);
        if (stays && due > now) {
            if (earliest < 0 || due < earliest) earliest = due;
            continue;
        }
        // Taken out before it is shown: a snooze is never shown twice.
        if (file.Delete(record) != 0) continue;
        dropped = true;
        if (stays) onDue(snooze.Reminder, snooze.DateLine);
    }
    // Left until the loop is over, so that the record numbers it walks through keep their meaning.
    if (dropped) file.Compress(0);
    return earliest;
}
