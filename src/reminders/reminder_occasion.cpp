#include "reminders/reminder_occasion.h"

#include <algorithm>

#include "reminders/reminder_due.h"
#include "util/date_helpers.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr long kSecondsPerMinute = 60;
constexpr long kSecondsPerHour = 3600;
// Offsets from UTC lie within -12 h .. +14 h, so the moment at which the local clock
// reaches a reading lies within this far of that reading taken as UTC.
constexpr long kOffsetReach = 15 * kSecondsPerHour;
// No zone turns its clock back by more than this.
constexpr long kLongestFallBack = 3 * kSecondsPerHour;
// Transitions of a zone lie further apart than this.
constexpr long kTransitionStep = 30 * kSecondsPerMinute;
// A monthly day that exists at all comes back within this many months, leap days
// included (no Gregorian gap between two leap years exceeds eight years).
constexpr int kMonthsSearched = 12 * 9;
// Rounds of NextOccasion's own check before it trusts the calendar's answer.
constexpr int kSettleRounds = 8;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t DaysFromCivil(int64_t year, int month, int day) {
    year -= month <= 2;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Day of month of a day number.
int DayOfMonth(int64_t days) {
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    return static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
}

int DaysInMonth(int64_t year, int month) {
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(static_cast<int>(year))) return 29;
    return kLengths[month - 1];
}

// The first minute of a day at which the time condition of the due rule holds (the
// clock's hour and minute at or past the record's), or -1 when none does.
int FirstMinuteOfDay(int hour, int minute) {
    if (hour > 23) return -1;
    if (hour < 0) return 0;
    if (minute < 0) return hour * 60;
    if (minute > 59) return hour == 23 ? -1 : (hour + 1) * 60;
    return hour * 60 + minute;
}

// Seconds east of UTC at moment, or fallback when it cannot be broken down.
long OffsetAt(time_t moment, long fallback) {
    struct tm local;
    if (!localtime_r(&moment, &local)) return fallback;
    return local.tm_gmtoff;
}

}  // namespace

OccasionFinder::OccasionFinder(time_t from) : FromMoment(from) {
    struct tm local;
    if (!localtime_r(&from, &local)) return;
    IsValid = true;
    Offset = local.tm_gmtoff;
    Year = local.tm_year + 1900;
    Month = local.tm_mon + 1;
    Day = local.tm_mday;
    Weekday = local.tm_wday;
    Today = DaysFromCivil(Year, Month, Day);
    MinuteOfDay = local.tm_hour * 60 + local.tm_min;
    NowMinute = Today * kMinutesPerDay + MinuteOfDay;
}

LocalMinute OccasionFinder::LocalNext(const REMINDER_DATA& r) const {
    if (!IsValid) return NEVER_LOCAL_MINUTE;
    const int first = FirstMinuteOfDay(r.Hour, r.Minute);
    if (first < 0) return NEVER_LOCAL_MINUTE;
    const int done = r.LastDayDone;

    // The day number of the first day after today whose day condition holds and whose
    // marker differs from the record's, or -1.
    int64_t day = -1;
    bool today = false;
    switch (r.Frequency) {
        case FREQ_DATE: {
            if (r.Month < 1 || r.Month > 12 || r.Day < 1 || r.Day > DaysInMonth(r.Year, r.Month) ||
                r.Day == done) {
                return NEVER_LOCAL_MINUTE;
            }
            const int64_t date = DaysFromCivil(r.Year, r.Month, r.Day);
            if (date < Today) return NEVER_LOCAL_MINUTE;
            today = date == Today;
            day = date;
            break;
        }
        case FREQ_MONTHLY: {
            if (r.RepeatDay < 1 || r.RepeatDay > 31) return NEVER_LOCAL_MINUTE;
            today = r.RepeatDay == Day && Month != done;
            int64_t year = Year;
            int month = Month;
            for (int i = 0; i < kMonthsSearched; ++i) {
                const bool later = i > 0 || r.RepeatDay > Day;
                if (later && month != done && r.RepeatDay <= DaysInMonth(year, month)) {
                    day = DaysFromCivil(year, month, r.RepeatDay);
                    break;
                }
                if (++month > 12) {
                    month = 1;
                    ++year;
                }
            }
            break;
        }
        case FREQ_WEEKLY: {
            if (r.RepeatDay < 0 || r.RepeatDay > 6) return NEVER_LOCAL_MINUTE;
            today = r.RepeatDay == Weekday && Day != done;
            int ahead = (r.RepeatDay - Weekday + 7) % 7;
            if (ahead == 0) ahead = 7;
            day = Today + ahead;
            // A week on the day of month differs: no month has seven days.
            if (DayOfMonth(day) == done) day += 7;
            break;
        }
        case FREQ_DAILY:
            today = Day != done;
            // Tomorrow's day of month is not today's, which is the marker here.
            day = Today + 1;
            break;
        case FREQ_WEEKDAYS:
            today = Weekday >= 1 && Weekday <= 5 && Weekday != done;
            for (int ahead = 1; ahead <= 7; ++ahead) {
                const int weekday = (Weekday + ahead) % 7;
                if (weekday >= 1 && weekday <= 5 && weekday != done) {
                    day = Today + ahead;
                    break;
                }
            }
            break;
        default: return NEVER_LOCAL_MINUTE;
    }

    if (today) {
        if (MinuteOfDay >= first) return NowMinute;
        return Today * kMinutesPerDay + first;
    }
    if (day <= Today) return NEVER_LOCAL_MINUTE;
    return day * kMinutesPerDay + first;
}

time_t OccasionFinder::ToMoment(LocalMinute minute) const {
    if (!IsValid || minute == NEVER_LOCAL_MINUTE) return -1;
    if (minute <= NowMinute) return FromMoment;
    const int64_t reading = minute * kSecondsPerMinute;

    // Usually the offset is the same at from and at the occasion, and no clock change
    // lies just before the occasion (which could have shown this reading earlier).
    const time_t guess = static_cast<time_t>(reading - Offset);
    if (OffsetAt(guess, Offset) == Offset && OffsetAt(guess - kLongestFallBack, Offset) == Offset &&
        guess >= FromMoment) {
        return guess;
    }

    // Otherwise walk the stretches of constant offset around the reading: the answer is
    // the first moment of the first stretch whose clock has reached the reading.
    time_t start = std::max<time_t>(FromMoment, reading - kOffsetReach);
    const time_t end = reading + kOffsetReach;
    long offset = OffsetAt(start, Offset);
    while (start < end) {
        time_t next = start + kTransitionStep;
        long nextOffset = OffsetAt(next, offset);
        if (nextOffset != offset) {
            // Narrow down to the first second of the new offset.
            time_t before = start;
            while (next - before > 1) {
                const time_t middle = before + (next - before) / 2;
                if (OffsetAt(middle, offset) == offset) {
                    before = middle;
                } else {
                    next = middle;
                }
            }
            nextOffset = OffsetAt(next, offset);
        }
        const time_t reached = std::max<time_t>(start, reading - offset);
        if (reached < next) return reached;
        start = next;
        offset = nextOffset;
    }
    return guess;
}

time_t NextOccasion(const REMINDER_DATA& r, time_t from) {
    // The calendar's answer is checked against the due rule itself: where a clock change
    // crosses midnight the reading reached may belong to another day. The search then
    // goes on from the minute after.
    time_t moment = -1;
    for (int round = 0; round < kSettleRounds; ++round) {
        OccasionFinder finder(from);
        moment = finder.ToMoment(finder.LocalNext(r));
        if (moment < 0) return -1;
        struct tm local;
        if (!localtime_r(&moment, &local)) return -1;
        REMINDER_DATA probe = r;
        if (ReminderDue(&probe, &local)) return moment;
        from = moment + 1;
    }
    return moment;
}

void EarliestOccasion::Consider(const REMINDER_DATA& r) {
    Earliest = std::min(Earliest, Finder.LocalNext(r));
}
