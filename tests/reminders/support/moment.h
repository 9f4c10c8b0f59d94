// Test moments: a local broken-down time with its day of week filled in.
#pragma once

#include <ctime>

#include "reminders/reminder_data.h"

struct tm Moment(int year, int month, int day, int hour, int minute);

// A zero-filled record of the given frequency and time.
REMINDER_DATA Reminder(int frequency, int hour, int minute);
