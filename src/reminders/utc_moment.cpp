/*
 * Converts between a time_t and the store's date and time fields, in UTC both ways.
 */
#include "reminders/utc_moment.h"

bool SetUtcMoment(time_t moment, dbDATE* date, dbTIME* time) {
    struct tm utc = {};
    bool known = gmtime_r(&moment, &utc) != nullptr;
    *date = {int8_t(utc.tm_mday), int8_t(utc.tm_mon + 1), int16_t(utc.tm_year + 1900)};
    *time = {int8_t(utc.tm_sec), int8_t(utc.tm_min), int8_t(utc.tm_hour)};
    return known;
}

time_t GetUtcMoment(const dbDATE& date, const dbTIME& time) {
    struct tm utc = {};
    // struct tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    utc.tm_year = date.Year - 1900;
    utc.tm_mon = date.Month - 1;
    utc.tm_mday = date.Day;
    utc.tm_hour = time.Hour;
    utc.tm_min = time.Minute;
    utc.tm_sec = time.Second;
    return timegm(&utc);
}
