/*
 * Checks the form of an argument's text first and then the range of its numbers. ParseInteger sets
 * its result only on success, but the other readers may have written to theirs before they fail,
 * so a caller may use the results only after true.
 */
#include "tools/argument_values.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "reminders/reminder_text.h"
#include "util/date_helpers.h"

bool ParseInteger(const std::string& text, long min, long max, long* value) {
    // strtol would skip leading blanks by itself, so they are refused beforehand. A sign is
    // accepted: "+5" reads as 5.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so an old error
    // would look like a new one.
    errno = 0;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < min || parsed > max) return false;
    *value = parsed;
    return true;
}

bool ParseDateArgument(const std::string& text, int* year, int* month, int* day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    const char* digits = text.c_str();
    if (!ReadDigits(digits, 4, year) || !ReadDigits(digits + 5, 2, month) ||
        !ReadDigits(digits + 8, 2, day)) {
        return false;
    }
    return *year >= 1 && CheckDate(*year, *month, *day) == 0;
}

bool ParseTimeArgument(const std::string& text, int* hour, int* minute) {
    size_t colon = text.find(':');
    if (colon != 1 && colon != 2) return false;
    // Two digits must follow the colon: "9:05" has its colon at 1 and size 4 and passes, "9:5"
    // does not.
    if (text.size() != colon + 3) return false;
    return ReadDigits(text.c_str(), static_cast<int>(colon), hour) &&
           ReadDigits(text.c_str() + colon + 1, 2, minute) && *hour <= 23 && *minute <= 59;
}

bool ParseWeekdayArgument(const std::string& text, int* day) {
    long number = 0;
    if (ParseInteger(text, 0, 6, &number)) {
        *day = static_cast<int>(number);
        return true;
    }
    if (text.size() != 3) return false;
    // The name is brought to the form "Mon" before the lookup, so "MON" and "mon" are the same
    // day.
    std::string name = text;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    for (size_t i = 1; i < name.size(); ++i) {
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    *day = ConvertDayToInt(name.c_str());
    return *day >= 0;
}
