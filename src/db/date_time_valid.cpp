/*
 * Normalises dates and times in place, using floor division so that negative parts borrow from the
 * next larger one. A date settles Month before Day, because the days available depend on the month
 * and year reached.
 */
#include "db/date_time_valid.h"

#include "db/column_value.h"
#include "util/date_helpers.h"

namespace {

const int days_per_month[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int DaysInMonth(int month, int year) {
    return month == 2 && IsLeapYear(year) ? 29 : days_per_month[month - 1];
}

// Floor division (rounding toward minus infinity), for a positive divisor.
int FloorDiv(int value, int divisor) {
    // C++ division truncates toward zero, so a negative remainder means the quotient is one too
    // high: -5 / 60 gives 0, remainder -5, hence -1.
    int quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

}  // namespace

void MakeDateValid(dbDATE* date) {
    int carry = FloorDiv(date->Month - 1, 12);
    int month = date->Month - carry * 12;
    int year = KeepInWidth<int16_t>(date->Year + carry);
    int day = date->Day;

    int length = DaysInMonth(month, year);
    if (day > length) {
        day -= length;
        if (++month > 12) {
            month = 1;
            year = KeepInWidth<int16_t>(year + 1);
        }
    } else if (day <= 0) {
        if (--month < 1) {
            month = 12;
            year = KeepInWidth<int16_t>(year - 1);
        }
        // Adds the length of the month stepped back into, so this follows the year change: 0 March
        // 2024 becomes 29 February.
        day += DaysInMonth(month, year);
    }
    // day lies in -128 + 28 .. 127 - 28 here, so it fits its byte.
    date->Day = static_cast<int8_t>(day);
    date->Month = static_cast<int8_t>(month);
    date->Year = static_cast<int16_t>(year);
}

void MakeTimeValid(dbTIME* time) {
    int carry = FloorDiv(time->Second, 60);
    time->Second = static_cast<int8_t>(time->Second - carry * 60);
    int minute = KeepInWidth<int8_t>(time->Minute + carry);

    carry = FloorDiv(minute, 60);
    time->Minute = static_cast<int8_t>(minute - carry * 60);
    int hour = KeepInWidth<int8_t>(time->Hour + carry);

    // After the wrap hour may be anything an int8_t holds, and one day is the most that is taken
    // off or added.
    if (hour > 23) {
        hour -= 24;
    } else if (hour < 0) {
        hour += 24;
    }
    time->Hour = static_cast<int8_t>(hour);
}
