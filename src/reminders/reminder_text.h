// The texts a reminder is shown with: day and month names, the frequency and time
// columns of the lists, the alert's date line, and the choice of the list icon.
#pragma once

#include <ctime>

#include "reminders/reminder_data.h"

// Size of every output buffer of the functions below; every text they write fits,
// whatever the record's fields hold.
constexpr int REMINDER_TEXT_SIZE = 32;

// 0 and the abbreviation "Sun".."Sat" for 0..6; -1 for any other day, out untouched.
int ConvertIntToDay(int day, char* out);
// 0..6 for an exact, case-sensitive "Sun".."Sat"; -1 otherwise.
int ConvertDayToInt(const char* name);
// 0 and the abbreviation "Jan".."Dec" for 1..12; -1 otherwise, out untouched.
int ConvertIntToMonth(int month, char* out);
// 1..12 for an exact, case-sensitive "Jan".."Dec"; -1 otherwise.
int ConvertMonthToInt(const char* name);
// 0 and the plural "Sundays".."Saturdays" for 0..6; -1 otherwise, out untouched.
int ConvertIntToDayFrequency(int day, char* out);

// The "What day?" text: "Mar 7th, 2000", "Every 15th", "Mondays", "Everyday",
// "Weekdays". A one-time reminder whose Month is outside 1..12 reads "Invalid date".
// Nothing is written for an unknown frequency or a weekly reminder with RepeatDay
// outside 0..6.
void FormatFrequencyString(const REMINDER_DATA* record, char* out);

// The clocks a time of day is shown on (the "TimeFormat" setting).
constexpr int TIME_FORMAT_12 = 12;  // "9:30 AM", "12:05 AM", "11:59 PM"
constexpr int TIME_FORMAT_24 = 24;  // "09:30", "00:05", "23:59"

// The reminder's time on the given clock; any format other than TIME_FORMAT_24 is the
// 12-hour clock. Returns the text's length.
int FormatTimeString(const REMINDER_DATA* record, char* out, int timeFormat = TIME_FORMAT_12);

// The alert's date line: the calendar date of now and the reminder's own time,
// "Tue Mar 7, 2000 9:30 AM" (or "Tue Mar 7, 2000 09:30" on the 24-hour clock).
void FormatDateTimeString(const REMINDER_DATA* record, const struct tm* now, char* out,
                          int timeFormat = TIME_FORMAT_12);

// The English ordinal suffix of a day number: "st" for 1, 21 and 31, "nd" for 2 and 22,
// "rd" for 3 and 23, "th" for the rest (11, 12 and 13 included).
const char* OrdinalSuffix(int n);

// The list icon: 0 a one-time reminder still to come, 1 one that has fired, 2 recurring.
int GetImageIndex(const REMINDER_DATA* record);
// The editor's row icon at now: as above, and IMAGE_MISSED for a one-time reminder that
// has not fired and whose day is before now's: it can no longer fire (one fires only on
// its own day). One whose time passed today still fires at the next check.
constexpr int IMAGE_MISSED = 3;
int GetImageIndex(const REMINDER_DATA* record, const struct tm* now);
