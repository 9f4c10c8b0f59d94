// The snooze file: the snoozed alerts that are still to come back, in a record store
// file of their own beside the reminders file ("Tocsinet.snooze"), so that a snooze
// outlives the program. Each record holds the reminder as it stood when its alert was
// snoozed (all six reminder columns, the firing marker included), the alert's date line
// and the moment it is due (UTC date and time). A snooze comes back only while a present
// reminder still equals its copy: deleting or editing the reminder (an edit clears the
// marker) drops the snooze, so it is never shown for another reminder. Every call opens
// the file afresh, so that several processes may share it.
#pragma once

#include <ctime>
#include <functional>

#include "db/database.h"
#include "reminders/reminder_data.h"
#include "reminders/reminder_text.h"

// The record of one snooze: the data of one record of the snooze file.
#pragma pack(push, 1)
struct SNOOZE_DATA {
    REMINDER_DATA Reminder;
    char DateLine[REMINDER_TEXT_SIZE];
    dbDATE DueDate;  // UTC
    dbTIME DueTime;  // UTC
};
#pragma pack(pop)

constexpr int SNOOZE_COLUMN_COUNT = 9;

// Called for each snooze that is due, with the reminder's copy (its message
// NUL-terminated) and the date line.
using SnoozeDueCallback = std::function<void(const REMINDER_DATA& reminder, const char* dateLine)>;

// Adds a snooze of reminder's alert, due at the moment due, to the snooze file at path,
// creating the file (0600) when there is none. 0, or -1 when it cannot be stored.
int AddSnooze(const char* path, const REMINDER_DATA& reminder, const char* dateLine, time_t due);

// Takes out of the file at path every snooze due at now and hands on, through onDue,
// each whose reminder is still present in reminders; drops the others and those not yet
// due whose reminder is gone. Returns the earliest due moment of the snoozes left, or -1
// when none is left (or there is no file). A file that is no snooze file is left alone.
time_t TakeDueSnoozes(const char* path, DATABASE* reminders, time_t now,
                      const SnoozeDueCallback& onDue);

// Whether two reminders are the same one in the same state: every field, the marker
// included, the messages compared up to their end.
bool SameReminder(const REMINDER_DATA& a, const REMINDER_DATA& b);
