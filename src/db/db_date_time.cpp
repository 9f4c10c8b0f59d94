// The store's date and time helpers: the local clock into dbDATE and dbTIME, their
// comparison, the 12-hour dial and their text forms.
#include <cstdio>
#include <ctime>

#include "db/database.h"
#include "util/date_helpers.h"

namespace {

// Every text below fits here: the longest is "September 127, -32768".
constexpr size_t DATE_TIME_TEXT_SIZE = 32;

int Sign(int difference) { return difference > 0 ? 1 : (difference < 0 ? -1 : 0); }

}  // namespace

void DATABASE::SetToCurrentDate(dbDATE* date) {
    int year = 0, month = 0, day = 0;
    GetDate(&year, &month, &day);
    date->Day = static_cast<int8_t>(day);
    date->Month = static_cast<int8_t>(month);
    date->Year = static_cast<int16_t>(year);
}

void DATABASE::SetToCurrentTime(dbTIME* time) {
    time_t now = std::time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    time->Hour = static_cast<int8_t>(local.tm_hour);
    time->Minute = static_cast<int8_t>(local.tm_min);
    time->Second = static_cast<int8_t>(local.tm_sec);
}

int DATABASE::CompareDates(const dbDATE* a, const dbDATE* b) {
    if (a->Year != b->Year) return Sign(a->Year - b->Year);
    if (a->Month != b->Month) return Sign(a->Month - b->Month);
    return Sign(a->Day - b->Day);
}

int DATABASE::CompareTimes(const dbTIME* a, const dbTIME* b) {
    if (a->Hour != b->Hour) return Sign(a->Hour - b->Hour);
    if (a->Minute != b->Minute) return Sign(a->Minute - b->Minute);
    return Sign(a->Second - b->Second);
}

void DATABASE::ConvertTo12HourTime(const dbTIME* in, dbTIME* out) {
    int hour = in->Hour;
    if (hour > 11) hour -= 12;
    if (hour == 0) hour = 12;
    out->Hour = static_cast<int8_t>(hour);
    out->Minute = in->Minute;
    out->Second = in->Second;
}

// out holds at least 32 bytes.
int DATABASE::GetFormattedDateString(const dbDATE* date, char* out, int format) {
    if (date->Month < 1 || date->Month > 12 || date->Day <= 0) {
        return std::snprintf(out, DATE_TIME_TEXT_SIZE, "%s", "Invalid date");
    }
    switch (format) {
        case 1:
            return std::snprintf(out, DATE_TIME_TEXT_SIZE, "%s %02d, %d", months[date->Month - 1],
                                 date->Day, date->Year);
        case 2:
            return std::snprintf(out, DATE_TIME_TEXT_SIZE, "%s %02d, %d",
                                 longmonths[date->Month - 1], date->Day, date->Year);
        case 3:
            return std::snprintf(out, DATE_TIME_TEXT_SIZE, "%02d-%02d-%d", date->Month, date->Day,
                                 date->Year);
        default: return 0;  // unknown format: out is left as it was
    }
}

// out holds at least 32 bytes.
int DATABASE::GetFormattedTimeString(const dbTIME* time, char* out, int format) {
    dbTIME shown = *time;
    if (format != 2) ConvertTo12HourTime(time, &shown);
// The time's own format: the 0 flags have no effect beside the precisions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    return std::snprintf(out, DATE_TIME_TEXT_SIZE, "%2.2d:%02.2d:%02.2d", shown.Hour, shown.Minute,
                         shown.Second);
#pragma GCC diagnostic pop
}
