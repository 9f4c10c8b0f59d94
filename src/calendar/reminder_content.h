// What a reminder means as a calendar item: its frequency, message, time of day and the
// date fields its frequency uses. The firing marker and unused fields are not part of it,
// so a reminder that fired, or that a form left stray bytes in, is still the same item.
#pragma once

#include <cstdint>
#include <string>

#include "reminders/reminder_data.h"

// True when a and b mean the same calendar item.
bool SameReminderContent(const REMINDER_DATA& a, const REMINDER_DATA& b);

// A 64-bit FNV-1a hash of the content: equal for reminders SameReminderContent accepts.
uint64_t ReminderContentHash(const REMINDER_DATA& reminder);

// A UID made from the content and the reminder's place (ordinal) among reminders of the
// same content: "tocsinet-HASH-ORDINAL@tocsinet", the same at every export of them.
std::string ContentUid(const REMINDER_DATA& reminder, int ordinal);
