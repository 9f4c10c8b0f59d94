/*
 * Builds test inputs: a normalised local time and an otherwise zeroed reminder.
 */
#include "reminders/support/moment.h"

#include <cstring>

struct tm Moment(int year, int month, int day, int hour, int minute) {
    struct tm moment = {};
    moment.tm_year = year - 1900;
    moment.tm_mon = month - 1;
    moment.tm_mday = day;
    moment.tm_hour = hour;
    moment.tm_min = minute;
    moment.tm_isdst = -1;
    // Called for its side effect of filling in tm_wday; the -1 above lets the zone decide on
    // summer time.
    mktime(&moment);
    return moment;
}

REMINDER_DATA Reminder(int frequency, int hour, int minute) {
    REMINDER_DATA record;
    std::memset(&record, 0, sizeof record);
    record.Frequency = static_cast<int8_t>(frequency);
    record.Hour = static_cast<int8_t>(hour);
    record.Minute = static_cast<int8_t>(minute);
    return record;
}
