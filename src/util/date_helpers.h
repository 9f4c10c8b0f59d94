// Calendar helpers: month names, the local date and time, date validity, the date in
// words, and conversion between the 12-hour and the 24-hour clock.
#pragma once

#include <cstddef>

// Month names indexed by month - 1.
extern const char* const months[12];
extern const char* const longmonths[12];

// Fills the non-null ones from the local clock: full year, month 1..12, day of month.
void GetDate(int* year, int* month, int* day);

// Fills all three (none may be null) from the local clock; the hour is on a 12-hour
// dial without AM or PM: 0 at midnight, 12 at noon, 1 at 13:00.
void GetTime(int* hour, int* minute, int* second);

// 1 when the date is not a valid calendar date, 0 when it is. The year is not checked.
int CheckDate(int year, int month, int day);

// 1 for a Gregorian leap year, else 0.
int IsLeapYear(int year);

// Reads exactly count decimal digits from the start of text into value; false when one
// of them is not a digit (the terminating NUL included, so a short text is refused).
bool ReadDigits(const char* text, int count, int* value);

// Writes the date given as eight digits "YYYYMMDD" into out (outSize bytes):
// style 0 "Mar 07, 2000", 1 "03-07-2000", 2 "March 07, 2000".
// An empty input gives "" and 0; any other style leaves out as it was and returns 0.
// Input that does not start with eight digits, a month outside 1..12 or a text that
// does not fit gives "" and -1.
int FormatDate(const char* yyyymmdd, char* out, size_t outSize, int style);

// 12 AM becomes 0, 12 PM stays 12, other PM hours get 12 added; in place.
void Time12To24(int* hour, int pm);

// 0 becomes 12 AM, 13..23 lose 12; in place. Returns 1 for PM, 0 for AM.
int Time24To12(int* hour);
