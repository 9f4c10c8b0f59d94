/*
 * Turns a reminder record into a VEVENT that libical can write. ReminderToEvent first checks the
 * record and finds the start as a day number, then builds the properties, has SetRule add the
 * repetition and hangs the alarm on the event. Every refusal comes before the first component is
 * created, so a null result leaves nothing to free.
 */
#include "calendar/ical_mapping.h"

#include <cstring>

#include "reminders/reminder_message.h"
#include "util/civil_date.h"
#include "util/date_helpers.h"

namespace {

// The first of the 400 years of days from from on that match accepts; -1 when none does.
template <typename Accept>
long FirstDayFrom(long from, Accept accept) {
    // The Gregorian calendar repeats after 146097 days, which are also 20871 whole weeks, so a day
    // not found in this span would never come.
    for (long days = from; days < from + 146097; ++days) {
        if (accept(days)) return days;
    }
    return -1;
}

// libical's weekday (ICAL_SUNDAY_WEEKDAY 1 to ICAL_SATURDAY_WEEKDAY 7) of tm_wday's 0 to 6.
short IcalWeekday(int weekday) { return static_cast<short>(weekday + 1); }

void SetRule(icalcomponent* event, icalrecurrencetype_frequency frequency,
             std::initializer_list<int> weekdays, int monthDay) {
    struct icalrecurrencetype rule;
    // Clearing fills the BY lists with libical's end mark, so the entries written below from index
    // 0 are already terminated, and unused lists read as absent.
    icalrecurrencetype_clear(&rule);
    rule.freq = frequency;
    rule.week_start = ICAL_MONDAY_WEEKDAY;
    int i = 0;
    for (int weekday : weekdays) rule.by_day[i++] = IcalWeekday(weekday);
    // A monthDay of 0 means the rule gets no BYMONTHDAY.
    if (monthDay > 0) rule.by_month_day[0] = static_cast<short>(monthDay);
    icalcomponent_add_property(event, icalproperty_new_rrule(rule));
}

bool ValidTime(const REMINDER_DATA& reminder) {
    return reminder.Hour >= 0 && reminder.Hour <= 23 && reminder.Minute >= 0 &&
           reminder.Minute <= 59;
}

}  // namespace

// The setting is global to the process. With a nonzero value libical aborts the program on an
// error.
void InitCalendarLibrary() { icalerror_set_errors_are_fatal(0); }

icalcomponent* ReminderToEvent(const REMINDER_DATA& reminder, const std::string& uid,
                               const struct tm& today, time_t stamp, std::string* reason) {
    if (!ValidTime(reminder)) {
        *reason = "its time is not a time of day";
        return nullptr;
    }
    // struct tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 0 are January
    // 2024.
    long from = DaysFromCivil(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    long start = -1;
    switch (reminder.Frequency) {
        case FREQ_DATE:
            // The year range is tested first, so CheckDate sees only years of 1 to 9999.
            if (reminder.Year < 1 || reminder.Year > 9999 ||
                CheckDate(reminder.Year, reminder.Month, reminder.Day) != 0) {
                *reason = "its date is not a calendar date";
                return nullptr;
            }
            start = DaysFromCivil(reminder.Year, reminder.Month, reminder.Day);
            break;
        case FREQ_MONTHLY:
            if (reminder.RepeatDay < 1 || reminder.RepeatDay > 31) {
                *reason = "its day of the month is not 1 to 31";
                return nullptr;
            }
            // Months without the day are passed over: for day 31 and a today of 10 April the start
            // is 31 May.
            start = FirstDayFrom(from,
                                 [&](long d) { return DayOfMonthOfDays(d) == reminder.RepeatDay; });
            break;
        case FREQ_WEEKLY:
            if (reminder.RepeatDay < 0 || reminder.RepeatDay > 6) {
                *reason = "its day of the week is not Sunday to Saturday";
                return nullptr;
            }
            // Today itself counts. With today a Wednesday (3) and RepeatDay 1, the start is five
            // days on, the next Monday.
            start =
                FirstDayFrom(from, [&](long d) { return WeekdayOfDays(d) == reminder.RepeatDay; });
            break;
        case FREQ_DAILY: start = from; break;
        case FREQ_WEEKDAYS:
            start = FirstDayFrom(
                from, [](long d) { return WeekdayOfDays(d) >= 1 && WeekdayOfDays(d) <= 5; });
            break;
        default: *reason = "its frequency is unknown"; return nullptr;
    }

    char message[REMINDER_MESSAGE_SIZE];
    std::memcpy(message, reminder.Message, sizeof message);
    // libical reads a C string, so the copy is closed here even if the record's field is full to
    // its last byte.
    message[sizeof message - 1] = '\0';

    // The null time has no zone, and none is set, which makes the start a floating local time.
    struct icaltimetype dtstart = icaltime_null_time();
    CivilFromDays(start, &dtstart.year, &dtstart.month, &dtstart.day);
    dtstart.hour = reminder.Hour;
    dtstart.minute = reminder.Minute;
    struct icaltimetype stamped =
        icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone());

    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamped));
    icalcomponent_add_property(event, icalproperty_new_lastmodified(stamped));
    icalcomponent_add_property(event, icalproperty_new_dtstart(dtstart));
    icalcomponent_add_property(event, icalproperty_new_summary(message));
    // FREQ_DATE has no case here: an event without an RRULE happens once.
    switch (reminder.Frequency) {
        case FREQ_MONTHLY: SetRule(event, ICAL_MONTHLY_RECURRENCE, {}, reminder.RepeatDay); break;
        case FREQ_WEEKLY: SetRule(event, ICAL_WEEKLY_RECURRENCE, {reminder.RepeatDay}, 0); break;
        case FREQ_DAILY: SetRule(event, ICAL_DAILY_RECURRENCE, {}, 0); break;
        case FREQ_WEEKDAYS: SetRule(event, ICAL_WEEKLY_RECURRENCE, {1, 2, 3, 4, 5}, 0); break;
    }

    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    struct icaltriggertype trigger;
    // With a null absolute time the trigger is written as its duration, and a zero duration fires
    // at the start.
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_property(alarm, icalproperty_new_description(message));
    // The event now owns the alarm, so the caller's one icalcomponent_free releases both.
    icalcomponent_add_component(event, alarm);
    return event;
}
