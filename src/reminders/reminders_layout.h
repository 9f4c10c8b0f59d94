// The column layout of the reminders database: six columns whose values lie exactly
// where REMINDER_DATA has its fields, so a record's data is one REMINDER_DATA.
#pragma once

#include "db/database.h"

constexpr int REMINDERS_COLUMN_COUNT = 6;

// The record slot of a reminders file: the status byte and one REMINDER_DATA.
constexpr int REMINDERS_RECORD_SIZE = 139;

// Description written into a new reminders file when the caller gives none.
extern const char* const REMINDERS_DESCRIPTION;

// Fills columns with "Frequency", "Message", "Date", "Time", "RepeatDay", "LastDayDone".
void GetRemindersColumns(COLUMN_ENTRY columns[REMINDERS_COLUMN_COUNT]);

// Creates a reminders file at path with the store's Create (database must hold no
// file yet); description may be null for REMINDERS_DESCRIPTION. Create's result.
int CreateRemindersDatabase(DATABASE* database, const char* path, const char* description);

// True when the open file's records are REMINDER_DATA sized, so that reading one into
// a REMINDER_DATA, and writing one back, stays within both.
bool HoldsReminderRecords(DATABASE* database);
