// Readers for the values of tocsinet-db's arguments. Each takes the whole text and
// fails (false) on anything else: no leading blanks, no trailing characters.
#pragma once

#include <string>

// A decimal integer within [min, max].
bool ParseInteger(const std::string& text, long min, long max, long* value);

// A calendar date "YYYY-MM-DD" (a valid date of years 1..9999).
bool ParseDateArgument(const std::string& text, int* year, int* month, int* day);

// A time of day "HH:MM" (or "H:MM") on the 24-hour clock.
bool ParseTimeArgument(const std::string& text, int* hour, int* minute);

// A day of week: "Sun".."Sat" in any case, or 0..6 with 0 = Sunday.
bool ParseWeekdayArgument(const std::string& text, int* day);
