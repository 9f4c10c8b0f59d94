// The due rule: whether a reminder fires at a given moment, and the firing marker
// that keeps it from firing twice on one occasion.
#pragma once

#include <ctime>

#include "reminders/reminder_data.h"

// True when the reminder fires at now (local broken-down time): its time of day has
// come (seconds ignored), its day condition holds, and it has not fired on this
// occasion yet. It then stores the occasion's marker in LastDayDone (in the record
// only; the caller writes it back). The marker is the day of month for one-time,
// weekly and daily reminders, the month for monthly ones and the day of week for
// weekday ones.
bool ReminderDue(REMINDER_DATA* record, const struct tm* now);
