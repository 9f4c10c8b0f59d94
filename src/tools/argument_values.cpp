#include "tools/argument_values.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "reminders/reminder_text.h"
#include "util/date_helpers.h"

namespace {

// Reads the digits of text[start, start + count) into value; false unless all are digits.
bool ReadDigits(const std::string& text, size_t start, size_t count, int* value) {
    if (start + count > text.size()) return false;
    *value = 0;
    for (size_t i = start; i < start + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

bool ParseInteger(const std::string& text, long min, long max, long* value) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < min || parsed > max) return false;
    *value = parsed;
    return true;
}

bool ParseDateArgument(const std::string& text, int* year, int* month, int* day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) ||
        !ReadDigits(text, 8, 2, day)) {
        return false;
    }
    return *year >= 1 && CheckDate(*year, *month, *day) == 0;
}

bool ParseTimeArgument(const std::string& text, int* hour, int* minute) {
    size_t colon = text.find(':');
    if (colon != 1 && colon != 2) return false;
    if (text.size() != colon + 3) return false;
    return ReadDigits(text, 0, colon, hour) && ReadDigits(text, colon + 1, 2, minute) &&
           *hour <= 23 && *minute <= 59;
}

bool ParseWeekdayArgument(const std::string& text, int* day) {
    long number = 0;
    if (ParseInteger(text, 0, 6, &number)) {
        *day = static_cast<int>(number);
        return true;
    }
    if (text.size() != 3) return false;
    std::string name = text;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    for (size_t i = 1; i < name.size(); ++i) {
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    *day = ConvertDayToInt(name.c_str());
    return *day >= 0;
}
