// The mapping between a reminder and an iCalendar item (libical components). A reminder
// is a VEVENT at a floating local time with a display alarm at its start; its repetition
// is an RRULE. An item maps back only when it means exactly one of the five repetitions.
#pragma once

#include <ctime>
#include <string>

#include <libical/ical.h>

#include "reminders/reminder_data.h"

// Sets libical up for untrusted input: its errors are reported, never fatal. Call before
// any other libical use; calling again does no harm.
void InitCalendarLibrary();

// Builds the VEVENT of reminder with uid, DTSTAMP and LAST-MODIFIED at stamp (UTC). A
// recurring reminder's DTSTART is its first occasion on or after today (a local date:
// tm_year, tm_mon, tm_mday), so that the rule's occasions are the days the due check fires.
// Null with reason when the record is no valid reminder (unknown frequency, bad date or
// time); the caller frees the result with icalcomponent_free.
icalcomponent* ReminderToEvent(const REMINDER_DATA& reminder, const std::string& uid,
                               const struct tm& today, time_t stamp, std::string* reason);

// Maps a VEVENT or VTODO onto a new reminder (its marker 0): its start (DTSTART, or a
// VTODO's DUE) converted to local time, its SUMMARY as the message (control characters
// become blanks, cut to the field at a character boundary; *cut tells whether it was),
// its RRULE as the frequency. False with reason when the item does not map exactly.
bool ItemToReminder(icalcomponent* item, REMINDER_DATA* reminder, bool* cut, std::string* reason);

// The item's UID, "" when it has none.
std::string ItemUid(icalcomponent* item);
// The item's SUMMARY, "" when it has none.
std::string ItemSummary(icalcomponent* item);
// When the item last changed: LAST-MODIFIED, else DTSTAMP, else 0.
time_t ItemChangeTime(icalcomponent* item);
