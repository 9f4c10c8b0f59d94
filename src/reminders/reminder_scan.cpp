/*
 * Runs one due check over a fresh query of the whole database, passing each record through the due
 * rule, the next-occasion search and, if it fired, the write-back and callback.
 */
#include "reminders/reminder_scan.h"

#include <cstring>

#include "reminders/reminder_due.h"
#include "reminders/reminder_message.h"
#include "reminders/reminder_text.h"
#include "reminders/reminders_layout.h"

long ScanReminders(DATABASE* database, const struct tm* now, const ReminderFiredCallback& onFired,
                   EarliestOccasion* next, int timeFormat) {
    if (!HoldsReminderRecords(database)) return -1;
    long selected = database->Query(nullptr, QUERY_NEW);
    if (selected <= 0) return selected;

    long fired = 0;
    long number = -1;
    for (void* data = database->QueryGetFirst(&number); data;
         data = database->QueryGetNext(&number)) {
        REMINDER_DATA reminder;
        std::memcpy(&reminder, data, sizeof reminder);
        const bool due = ReminderDue(&reminder, now);
        // Must follow ReminderDue: with its old marker, a reminder that just fired would count as
        // due again at this same moment.
        if (next) next->Consider(reminder);
        if (!due) continue;
        database->Update(&reminder);

        // Comes after Update, so the added NUL stays in this copy.
        TerminateReminderMessage(&reminder);
        char dateLine[REMINDER_TEXT_SIZE];
        FormatDateTimeString(&reminder, now, dateLine, timeFormat);
        onFired(number, reminder, dateLine);
        ++fired;
    }
    return fired;
}
