// The reminder's message text: UTF-8 of at most REMINDER_MESSAGE_SIZE - 1 bytes in its
// field, never cut inside a character.
#pragma once

#include <cstddef>

#include "reminders/reminder_data.h"

// Length of the longest start of text that has at most maxBytes bytes, ends before
// text's NUL and does not end inside a UTF-8 character.
size_t Utf8PrefixLength(const char* text, size_t maxBytes);

// Stores text as the record's Message, cut at a character boundary when it is longer
// than the field holds; the rest of the field is zero-filled. Returns the number of
// bytes kept, less than strlen(text) when the text was cut.
size_t SetReminderMessage(REMINDER_DATA* record, const char* text);

// Makes sure the record's Message ends inside its field (a damaged file may hold a
// field without NUL), cutting at a character boundary. Returns its length.
size_t TerminateReminderMessage(REMINDER_DATA* record);
