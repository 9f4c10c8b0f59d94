#include "reminders/reminder_text.h"

#include <cstdio>
#include <cstring>

#include "util/date_helpers.h"

namespace {

const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayFrequencies[7] = {"Sundays",   "Mondays", "Tuesdays", "Wednesdays",
                                        "Thursdays", "Fridays", "Saturdays"};

// table[index - first] when index lies in the table, else null.
const char* NameAt(const char* const* table, int count, int first, int index) {
    return index >= first && index < first + count ? table[index - first] : nullptr;
}

// Copies the name into out; 0, or -1 with out untouched when there is none.
int CopyName(const char* name, char* out) {
    if (!name) return -1;
    std::snprintf(out, REMINDER_TEXT_SIZE, "%s", name);
    return 0;
}

// The number of name in the table, counting from first; -1 when it is not there.
int IndexOf(const char* const* table, int count, int first, const char* name) {
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(table[i], name) == 0) return first + i;
    }
    return -1;
}

}  // namespace

const char* OrdinalSuffix(int n) {
    const int lastTwo = (n < 0 ? -n : n) % 100;
    if (lastTwo >= 11 && lastTwo <= 13) return "th";
    switch (lastTwo % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

int ConvertIntToDay(int day, char* out) { return CopyName(NameAt(kDays, 7, 0, day), out); }

int ConvertDayToInt(const char* name) { return IndexOf(kDays, 7, 0, name); }

int ConvertIntToMonth(int month, char* out) { return CopyName(NameAt(months, 12, 1, month), out); }

int ConvertMonthToInt(const char* name) { return IndexOf(months, 12, 1, name); }

int ConvertIntToDayFrequency(int day, char* out) {
    return CopyName(NameAt(kDayFrequencies, 7, 0, day), out);
}

void FormatFrequencyString(const REMINDER_DATA* record, char* out) {
    switch (record->Frequency) {
        case FREQ_DATE: {
            const char* month = NameAt(months, 12, 1, record->Month);
            if (!month) {
                std::snprintf(out, REMINDER_TEXT_SIZE, "Invalid date");
                break;
            }
            std::snprintf(out, REMINDER_TEXT_SIZE, "%s %d%s, %d", month, record->Day,
                          OrdinalSuffix(record->Day), record->Year);
            break;
        }
        case FREQ_MONTHLY:
            std::snprintf(out, REMINDER_TEXT_SIZE, "Every %d%s", record->RepeatDay,
                          OrdinalSuffix(record->RepeatDay));
            break;
        case FREQ_WEEKLY: ConvertIntToDayFrequency(record->RepeatDay, out); break;
        case FREQ_DAILY: std::snprintf(out, REMINDER_TEXT_SIZE, "Everyday"); break;
        case FREQ_WEEKDAYS: std::snprintf(out, REMINDER_TEXT_SIZE, "Weekdays"); break;
        default: break;
    }
}

int FormatTimeString(const REMINDER_DATA* record, char* out, int timeFormat) {
    if (timeFormat == TIME_FORMAT_24)
        return std::snprintf(out, REMINDER_TEXT_SIZE, "%02d:%02d", record->Hour, record->Minute);
    int hour = record->Hour;
    const char* suffix = hour <= 11 ? "AM" : "PM";
    if (hour > 11) hour -= 12;
    if (hour == 0) hour = 12;
        // The zero flag is void beside the precision; the format is kept as the lists have it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    return std::snprintf(out, REMINDER_TEXT_SIZE, "%d:%02.2d %s", hour, record->Minute, suffix);
#pragma GCC diagnostic pop
}

void FormatDateTimeString(const REMINDER_DATA* record, const struct tm* now, char* out,
                          int timeFormat) {
    // A broken-down time from the C library always names a day and a month; "???"
    // stands in for the names of one that does not.
    const char* day = NameAt(kDays, 7, 0, now->tm_wday);
    const char* month = NameAt(months, 12, 0, now->tm_mon);
    char time[REMINDER_TEXT_SIZE];
    int timeLength = FormatTimeString(record, time, timeFormat);
    std::snprintf(out, REMINDER_TEXT_SIZE, "%s %s %d, %ld %.*s", day ? day : "???",
                  month ? month : "???", now->tm_mday, static_cast<long>(now->tm_year) + 1900,
                  timeLength, time);
}

int GetImageIndex(const REMINDER_DATA* record) {
    if (record->Frequency != FREQ_DATE) return 2;
    return record->LastDayDone == 0 ? 0 : 1;
}

int GetImageIndex(const REMINDER_DATA* record, const struct tm* now) {
    const int index = GetImageIndex(record);
    if (index != 0) return index;
    // Year, month and day in that order, as one number wide enough for any field.
    const long long day =
        (static_cast<long long>(record->Year) * 256 + record->Month) * 256 + record->Day;
    const long long today =
        ((static_cast<long long>(now->tm_year) + 1900) * 256 + now->tm_mon + 1) * 256 +
        now->tm_mday;
    return day < today ? IMAGE_MISSED : index;
}
