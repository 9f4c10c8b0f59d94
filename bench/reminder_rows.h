// Deterministic pseudo-random reminders. The same index always gives the same record, so
// the benchmarks feed the store and SQLite identical rows and the fuzz seeds stay stable.
#pragma once

#include <cstdint>
#include <vector>

#include "reminders/reminder_data.h"

// Frequency 1..5; a message of 2 to 127 bytes of mixed-case words (a few of them UTF-8);
// a date in 2000..2029; a time on the minute; RepeatDay fitting the frequency;
// LastDayDone 0 for about half of the records, else a day of the month.
REMINDER_DATA MakeReminder(uint32_t index);
std::vector<REMINDER_DATA> MakeReminders(long count);  // records 0..count-1

// A sum over the fields and the message's first two bytes, cheap enough for a walk: two
// readers that saw the same records give the same value.
long ReminderChecksum(const REMINDER_DATA& data);

// Creates path with the reminders layout (reminders_layout.h) holding the rows, appended
// with the header write off and the header written once at the end. 0, or -1 when the
// store refuses the file or a record.
int CreateReminderFile(const char* path, const REMINDER_DATA* rows, long count);
