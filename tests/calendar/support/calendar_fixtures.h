// Helpers for the calendar tests: reminders built in one line, a local date, a time zone
// set for one test, and one item's text read through the calendar reader.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "calendar/calendar_text.h"
#include "reminders/reminder_data.h"
#include "support/scoped_env.h"

REMINDER_DATA MakeReminder(int frequency, int hour, int minute, const char* message,
                           int repeatDay = 0, int year = 0, int month = 0, int day = 0);

// Midnight of a local date, day of week filled in.
struct tm LocalDate(int year, int month, int day);

// The items of a VCALENDAR whose body is the given lines (CRLF added); fails the test
// when the text does not read.
std::vector<CalendarItem> ReadItems(const std::vector<std::string>& lines);
