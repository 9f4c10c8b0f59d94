/*
 * Decides whether a reminder fires now: the time of day must have come, the day must match, and
 * the marker must differ from the last one stored.
 */
#include "reminders/reminder_due.h"

bool ReminderDue(REMINDER_DATA* record, const struct tm* now) {
    // A later hour passes whatever its minute: a 9:30 reminder checked at 10:05 still fires.
    if (record->Hour > now->tm_hour ||
        (record->Hour == now->tm_hour && record->Minute > now->tm_min)) {
        return false;
    }

    // Wide enough for any field of a caller's broken-down time.
    long marker;
    switch (record->Frequency) {
        case FREQ_DATE:
            if (record->Month - 1 != now->tm_mon || record->Day != now->tm_mday ||
                record->Year != static_cast<long>(now->tm_year) + 1900) {
                return false;
            }
            marker = now->tm_mday;
            break;
        case FREQ_MONTHLY:
            if (record->RepeatDay != now->tm_mday) return false;
            // The day of month would be the same at each firing; the month changes, so 3 in March
            // lets April's 4 fire.
            marker = static_cast<long>(now->tm_mon) + 1;
            break;
        case FREQ_WEEKLY:
            if (record->RepeatDay != now->tm_wday) return false;
            marker = now->tm_mday;
            break;
        case FREQ_DAILY: marker = now->tm_mday; break;
        case FREQ_WEEKDAYS:
            if (now->tm_wday < 1 || now->tm_wday > 5) return false;
            marker = now->tm_wday;
            break;
        default: return false;
    }

    if (record->LastDayDone == marker) return false;
    record->LastDayDone = static_cast<int8_t>(marker);
    return true;
}
