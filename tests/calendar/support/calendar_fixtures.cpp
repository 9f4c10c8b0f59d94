/*
 * Builds the inputs and expected values of the calendar tests: item lines are wrapped in one
 * VCALENDAR and passed to ReadCalendarText, reminders are filled field by field, and mktime
 * completes the dates.
 */
#include "calendar/support/calendar_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

#include "reminders/reminder_message.h"

REMINDER_DATA MakeReminder(int frequency, int hour, int minute, const char* message, int repeatDay,
                           int year, int month, int day) {
    REMINDER_DATA reminder;
    std::memset(&reminder, 0, sizeof reminder);
    reminder.Frequency = static_cast<int8_t>(frequency);
    reminder.Hour = static_cast<int8_t>(hour);
    reminder.Minute = static_cast<int8_t>(minute);
    reminder.RepeatDay = static_cast<int8_t>(repeatDay);
    reminder.Year = static_cast<int16_t>(year);
    reminder.Month = static_cast<int8_t>(month);
    reminder.Day = static_cast<int8_t>(day);
    SetReminderMessage(&reminder, message);
    return reminder;
}

struct tm LocalDate(int year, int month, int day) {
    struct tm date = {};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // Noon keeps mktime clear of a midnight skipped by a daylight-saving change, which could move
    // the date; the hour is reset only after tm_wday is filled.
    date.tm_hour = 12;
    date.tm_isdst = -1;
    mktime(&date);
    date.tm_hour = 0;
    return date;
}

std::vector<CalendarItem> ReadItems(const std::vector<std::string>& lines) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    text += "END:VCALENDAR\r\n";
    std::vector<CalendarItem> items;
    std::string error;
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(ReadCalendarText(text, &items, &error)) << error;
    return items;
}
