// The snooze choices an alert offers and the moment each one ends: so many minutes from
// now, or the same time of day tomorrow.
#pragma once

#include <ctime>

// A choice in minutes, or this for "Tomorrow" (the same local time on the next day).
constexpr int SNOOZE_TOMORROW = -1;

// What the snooze menu lists, in order: 5, 10, 15, 30 minutes, 1 hour, "Tomorrow".
constexpr int SNOOZE_CHOICE_COUNT = 6;
extern const int SNOOZE_CHOICES[SNOOZE_CHOICE_COUNT];

// "SnoozeMinutes" in [GENERAL], the plain snooze: 1 to MAX_SNOOZE_MINUTES, otherwise
// the default.
constexpr int DEFAULT_SNOOZE_MINUTES = 10;
constexpr int MAX_SNOOZE_MINUTES = 1440;
int ValidSnoozeMinutes(int minutes);

// The menu text of a choice: "5 minutes", "1 hour", "Tomorrow" (out holds 32 bytes).
void FormatSnoozeChoice(int choice, char* out);

// When a snooze chosen at now ends: now plus the minutes, or for SNOOZE_TOMORROW the
// same local time on the next day (-1 when the calendar cannot say).
time_t SnoozeEnd(int choice, time_t now);
