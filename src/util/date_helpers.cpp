/*
 * Reads the local clock, checks and formats dates, and converts hours between the two clocks,
 * keeping no state between calls. GetDate and GetTime each take their own reading through
 * LocalNow, so a pair of calls can straddle midnight. FormatDate parses with ReadDigits and takes
 * its month names from the tables below.
 */
#include "util/date_helpers.h"

#include <cctype>
#include <cstdio>
#include <ctime>

const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const longmonths[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};

namespace {

struct tm LocalNow() {
    time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

// On failure value holds the digits read so far: "12x" with count 3 leaves 12.
bool ReadDigits(const char* text, int count, int* value) {
    *value = 0;
    for (int i = 0; i < count; ++i) {
        // The cast is needed because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

void GetDate(int* year, int* month, int* day) {
    struct tm local = LocalNow();
    if (year) *year = local.tm_year + 1900;
    if (month) *month = local.tm_mon + 1;
    if (day) *day = local.tm_mday;
}

void GetTime(int* hour, int* minute, int* second) {
    struct tm local = LocalNow();
    *hour = local.tm_hour > 12 ? local.tm_hour - 12 : local.tm_hour;
    *minute = local.tm_min;
    *second = local.tm_sec;
}

int CheckDate(int year, int month, int day) {
    if (day <= 0 || month < 1 || month > 12) return 1;
    switch (month) {
        case 4:
        case 6:
        case 9:
        case 11: return day > 30 ? 1 : 0;
        case 2: return (day > 29 || (day == 29 && !IsLeapYear(year))) ? 1 : 0;
        default: return day > 31 ? 1 : 0;
    }
}

// Century years need the 400 rule: 2000 is a leap year, 1900 is not.
int IsLeapYear(int year) { return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0; }

int FormatDate(const char* yyyymmdd, char* out, size_t outSize, int style) {
    if (outSize == 0) return -1;
    if (yyyymmdd[0] == '\0') {
        out[0] = '\0';
        return 0;
    }
    // Tested before parsing, so an unknown style returns 0 even for malformed input.
    if (style < 0 || style > 2) return 0;

    int year = 0, month = 0, day = 0;
    // The order matters: a short text fails at its NUL, and the later offsets beyond it are then
    // not read.
    if (!ReadDigits(yyyymmdd, 4, &year) || !ReadDigits(yyyymmdd + 4, 2, &month) ||
        !ReadDigits(yyyymmdd + 6, 2, &day) || month < 1 || month > 12) {
        out[0] = '\0';
        return -1;
    }
    int length;
    if (style == 1) {
        length = std::snprintf(out, outSize, "%02d-%02d-%d", month, day, year);
    } else {
        const char* name = style == 0 ? months[month - 1] : longmonths[month - 1];
        length = std::snprintf(out, outSize, "%s %02d, %d", name, day, year);
    }
    // snprintf returns the length the whole text needs without its NUL, so "Mar 07, 2000", 12
    // characters, needs an outSize of 13.
    if (length < 0 || static_cast<size_t>(length) >= outSize) {
        out[0] = '\0';
        return -1;
    }
    return 0;
}

void Time12To24(int* hour, int pm) {
    if (pm) {
        if (*hour != 12) *hour += 12;
    } else if (*hour == 12) {
        *hour = 0;
    }
}

int Time24To12(int* hour) {
    if (*hour == 0) {
        *hour = 12;
        return 0;
    }
    // Noon passes both tests unchanged and counts as PM; 13 becomes 1.
    if (*hour < 12) return 0;
    if (*hour > 12) *hour -= 12;
    return 1;
}
