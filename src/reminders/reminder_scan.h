// One due-check scan over the reminders database: every present reminder is checked
// against one moment, and each one that fires is written back at once and handed to
// the caller, who shows it. The tray program and tocsinet-db share it.
#pragma once

#include <ctime>
#include <functional>

#include "db/database.h"
#include "reminders/reminder_data.h"
#include "reminders/reminder_occasion.h"
#include "reminders/reminder_text.h"

// Called once per fired reminder with its record number, the record with its new marker
// (its Message NUL-terminated within the field; the file keeps the bytes it had) and the
// alert's date line.
using ReminderFiredCallback =
    std::function<void(long record, const REMINDER_DATA& reminder, const char* dateLine)>;

// Selects every present record, and for each that ReminderDue finds due at now:
// Update (its result is not checked: a reminder whose write failed fires again at the
// next scan), FormatDateTimeString on the clock timeFormat into REMINDER_TEXT_SIZE bytes,
// then onFired.
// When next is given (made for the same moment as now), every record, with its marker as
// the check left it, is considered for the next occasion in the same pass.
// Returns the number fired, 0 for an empty database, or -1 when the query fails (the
// store keeps the code) or the file does not hold reminder records (nothing read).
long ScanReminders(DATABASE* database, const struct tm* now, const ReminderFiredCallback& onFired,
                   EarliestOccasion* next = nullptr, int timeFormat = TIME_FORMAT_12);
