// Whole reminders files as calendars: the present reminders of a DATABASE with UIDs, the
// calendar text of them, and appending the items of a calendar text as new reminders.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "calendar/calendar_text.h"
#include "db/database.h"
#include "db/error_codes.h"
#include "reminders/reminder_data.h"

struct StoredReminder {
    long record;
    REMINDER_DATA reminder;  // Message NUL-terminated within the field
};

// The present reminders of an open reminders file in record-number order. False when a
// record cannot be read (the store keeps the code).
bool ReadPresentReminders(DATABASE* database, std::vector<StoredReminder>* reminders);

// ContentUid of each reminder, in order: reminders of the same content are told apart by
// their place among them.
std::vector<std::string> ContentUids(const std::vector<StoredReminder>& reminders);

// Called for a reminder that has no calendar form, with the reason.
using SkippedReminder =
    std::function<void(const StoredReminder& reminder, const std::string& reason)>;

// The calendar text of reminders (uids[i] the UID of reminders[i]), recurring starts on
// or after today, stamped at stamp. Returns the number of items written.
size_t RemindersCalendarText(const std::vector<StoredReminder>& reminders,
                             const std::vector<std::string>& uids, const struct tm& today,
                             time_t stamp, const SkippedReminder& onSkipped, std::string* text);

// Called for an item that is not imported, with the reason.
using SkippedItem = std::function<void(const CalendarItem& item, const std::string& reason)>;

// Appends the mapped items of items to the open reminders file, skipping those whose
// reminder is already there (present before the call). All or nothing: when an append
// fails, the records appended so far are marked deleted again and -1 is returned (the
// store keeps the code). Otherwise the number appended.
long AppendCalendarItems(DATABASE* database, const std::vector<CalendarItem>& items,
                         const SkippedItem& onSkipped);
