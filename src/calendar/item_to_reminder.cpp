// Reading an iCalendar item back into a reminder: only what means exactly one of the
// five repetitions maps; everything else is refused with the reason.
#include <cstring>
#include <string>

#include "calendar/ical_mapping.h"
#include "reminders/reminder_message.h"
#include "util/civil_date.h"
#include "util/date_helpers.h"

namespace {

// libical closes each BY list with this mark, so finding it first means the rule lacks that part.
bool Empty(const short* list) { return list[0] == ICAL_RECURRENCE_ARRAY_MAX; }

// The plain weekdays of by_day as a bit set (bit 0 Sunday); false when a day carries a
// position ("2TU") or is out of range.
bool WeekdaySet(const short* byDay, size_t size, unsigned* set) {
    *set = 0;
    // The size bound stops the loop when the list is filled to its end without a mark.
    for (size_t i = 0; i < size && byDay[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        // One number holds both position and weekday: "2TU" is 2 * 8 + 3 = 19, a plain "TU" is 3
        // with position 0.
        if (icalrecurrencetype_day_position(byDay[i]) != 0) return false;
        // libical counts Sunday as 1, the set as bit 0, so Tuesday's 3 sets bit 2. A missing
        // weekday, 0, becomes -1 and is refused.
        int weekday = static_cast<int>(icalrecurrencetype_day_day_of_week(byDay[i])) - 1;
        if (weekday < 0 || weekday > 6) return false;
        *set |= 1u << weekday;
    }
    return true;
}

// Bits 1 to 5, Monday to Friday.
constexpr unsigned kMondayToFriday = 0x3e;
constexpr unsigned kEveryDay = 0x7f;

// The first BY part other than BYDAY and BYMONTHDAY that the rule uses, or null.
const char* OtherByPart(const struct icalrecurrencetype& rule) {
    // Any use of these parts refuses the rule, even a BYHOUR that only repeats the start's own
    // hour. BYDAY and BYMONTHDAY are left to MapRule, since their meaning depends on the
    // frequency.
    if (!Empty(rule.by_second)) return "BYSECOND";
    if (!Empty(rule.by_minute)) return "BYMINUTE";
    if (!Empty(rule.by_hour)) return "BYHOUR";
    if (!Empty(rule.by_year_day)) return "BYYEARDAY";
    if (!Empty(rule.by_week_no)) return "BYWEEKNO";
    if (!Empty(rule.by_month)) return "BYMONTH";
    if (!Empty(rule.by_set_pos)) return "BYSETPOS";
    return nullptr;
}

// The start in local time: the date as days and the time of day; shift is how many days
// local time moves the start's own date.
struct LocalStart {
    // A start at 23:30 UTC on the 10th, read two hours east of UTC, gives days for the 11th, 1:30
    // and a shift of 1.
    long days;
    int hour;
    int minute;
    long shift;
};

// Finds the start, checks it and brings it to the local clock. The property is kept beside the
// value because only it carries the TZID parameter.
bool StartOf(icalcomponent* item, LocalStart* start, std::string* reason) {
    icalproperty* property = icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    struct icaltimetype time;
    if (property) {
        // DTSTART wins when a VTODO has both; DUE is a fallback for to-dos alone.
        time = icalcomponent_get_dtstart(item);
    } else if (icalcomponent_isa(item) == ICAL_VTODO_COMPONENT &&
               (property = icalcomponent_get_first_property(item, ICAL_DUE_PROPERTY))) {
        time = icalcomponent_get_due(item);
    } else {
        *reason = "it has no start time";
        return false;
    }
    // The ranges are settled before any day arithmetic. Second 60 is let through as a leap second;
    // LocalStart holds no seconds, so 8:30:45 becomes 8:30.
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time) || time.year < 1 ||
        time.year > 9999 || CheckDate(time.year, time.month, time.day) != 0 || time.hour < 0 ||
        time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
        time.second > 60) {
        *reason = "its start time is not valid";
        return false;
    }
    if (time.is_date) {
        *reason = "it is an all-day item without a time";
        return false;
    }
    // This must come before the zone branch: a named zone that libical could not resolve leaves
    // time.zone null, and the time would pass for a floating one.
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (tzid && !time.zone) {
        const char* name = icalparameter_get_tzid(tzid);
        *reason = std::string("its time zone \"") + (name ? name : "") + "\" is unknown";
        return false;
    }
    // The date as written in the item's own zone, kept to measure the shift after conversion.
    long ownDays = DaysFromCivil(time.year, time.month, time.day);
    if (time.zone) {  // UTC or a named zone: convert to the local clock
        time_t moment = icaltime_as_timet_with_zone(time, time.zone);
        struct tm local;
        // localtime_r converts to the process's time zone and returns null when the year does not
        // fit struct tm.
        if (!localtime_r(&moment, &local)) {
            *reason = "its start time is out of range";
            return false;
        }
        start->days = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        start->hour = local.tm_hour;
        start->minute = local.tm_min;
    } else {  // floating: the local clock already
        start->days = ownDays;
        start->hour = time.hour;
        start->minute = time.minute;
    }
    // Always 0 for a floating start; MapRule uses it to refuse rules whose days would move.
    start->shift = start->days - ownDays;
    return true;
}

// Sets the frequency fields of reminder from the item's one RRULE.
bool MapRule(const struct icalrecurrencetype& rule, const LocalStart& start,
             REMINDER_DATA* reminder, std::string* reason) {
    // An absent INTERVAL reads as 1. This and the following checks refuse whatever a reminder has
    // no field for, and they run before reminder is touched.
    if (rule.interval > 1) {
        *reason = "its rule has INTERVAL=" + std::to_string(rule.interval);
        return false;
    }
    // A count of 0 means the rule has no COUNT. A reminder repeats without end, so a rule that
    // ends cannot be kept exactly.
    if (rule.count > 0) {
        *reason = "its rule ends after COUNT occasions";
        return false;
    }
    if (!icaltime_is_null_time(rule.until)) {
        *reason = "its rule ends at UNTIL";
        return false;
    }
    if (const char* part = OtherByPart(rule)) {
        *reason = std::string("its rule uses ") + part;
        return false;
    }
    if (rule.rscale) {
        *reason = "its rule uses RSCALE";
        return false;
    }
    unsigned days = 0;
    if (!WeekdaySet(rule.by_day, ICAL_BY_DAY_SIZE, &days)) {
        *reason = "its rule names an occurrence of a weekday (BYDAY with a number)";
        return false;
    }
    bool hasMonthDay = !Empty(rule.by_month_day);
    const char* moved = "in local time its start falls on another day, which moves its weekdays";

    switch (rule.freq) {
        // Both frequencies share one path because with BYDAY they mean the same days: DAILY and
        // WEEKLY with MO,TU,WE,TH,FR both become FREQ_WEEKDAYS.
        case ICAL_DAILY_RECURRENCE:
        case ICAL_WEEKLY_RECURRENCE: {
            if (hasMonthDay) {
                *reason = "its rule uses BYMONTHDAY";
                return false;
            }
            // Without BYDAY a weekly rule follows its start, so the local weekday is right even
            // after a shift: Monday 23:30 UTC may be a local Tuesday. Named weekdays belong to the
            // item's own zone and would be a day off, unless all seven are named.
            if (days == 0) {
                days = rule.freq == ICAL_DAILY_RECURRENCE ? kEveryDay
                                                          : 1u << WeekdayOfDays(start.days);
            } else if (start.shift != 0 && days != kEveryDay) {
                *reason = moved;
                return false;
            }
            if (days == kEveryDay) {
                reminder->Frequency = FREQ_DAILY;
            } else if (days == kMondayToFriday) {
                reminder->Frequency = FREQ_WEEKDAYS;
            } else if ((days & (days - 1)) == 0) {
                // Taking away the lowest set bit leaves 0 only for a single day: 0x04 & 0x03 is 0,
                // while Monday and Wednesday, 0x0a & 0x09, leave 0x08. The set is never empty
                // here, so the search below ends.
                reminder->Frequency = FREQ_WEEKLY;
                int weekday = 0;
                while (!(days & (1u << weekday))) ++weekday;
                reminder->RepeatDay = static_cast<int8_t>(weekday);
            } else {
                *reason = "its rule names several weekdays other than Monday to Friday";
                return false;
            }
            return true;
        }
        case ICAL_MONTHLY_RECURRENCE: {
            if (days != 0) {
                *reason = "its monthly rule uses BYDAY";
                return false;
            }
            int monthDay = DayOfMonthOfDays(start.days);
            // A shifted monthly rule has no fixed local day. One on the 31st that becomes the 1st
            // locally gives 1 February, then 1 April, as February has no 31st.
            if (start.shift != 0) {
                *reason = "in local time its start falls on another day of the month";
                return false;
            }
            if (hasMonthDay) {
                // An end mark in the second place proves that the list holds exactly one day.
                if (rule.by_month_day[1] != ICAL_RECURRENCE_ARRAY_MAX) {
                    *reason = "its rule names several days of the month";
                    return false;
                }
                monthDay = rule.by_month_day[0];
                // Negative values count back from the month's end, -1 being its last day, which
                // RepeatDay cannot express.
                if (monthDay < 1 || monthDay > 31) {
                    *reason = "its rule counts days from the end of the month";
                    return false;
                }
            }
            reminder->Frequency = FREQ_MONTHLY;
            reminder->RepeatDay = static_cast<int8_t>(monthDay);
            return true;
        }
        default:
            // Yearly, hourly and other frequencies end here. The name may be null, which
            // std::string must not be given.
            const char* name = icalrecur_freq_to_string(rule.freq);
            *reason = std::string("its rule repeats FREQ=") + (name ? name : "?");
            return false;
    }
}

// Control characters become blanks: a message is one line of text. Trailing
// and leading blanks go, as libical drops them when it reads a value.
std::string MessageText(const std::string& summary) {
    std::string text = summary;
    // Bytes from 0x80 up are left alone, so UTF-8 characters survive.
    for (char& c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = ' ';
    }
    size_t first = text.find_first_not_of(' ');
    // An empty or all-blank text has no first character to cut from, so it is answered before the
    // arithmetic below.
    if (first == std::string::npos) return "";
    // For "  Tea " first is 2 and the last letter is at 4, giving 3 bytes.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// True means refused, the reverse of the other helpers here. These parts change which occasions
// exist, so ignoring one would make a reminder that fires on wrong days.
bool RefuseParts(icalcomponent* item, std::string* reason) {
    if (icalcomponent_get_first_property(item, ICAL_RECURRENCEID_PROPERTY)) {
        *reason = "it changes one occasion of another item (RECURRENCE-ID)";
        return true;
    }
    if (icalcomponent_get_first_property(item, ICAL_RDATE_PROPERTY)) {
        *reason = "it adds occasions (RDATE)";
        return true;
    }
    if (icalcomponent_get_first_property(item, ICAL_EXDATE_PROPERTY)) {
        *reason = "it leaves out occasions (EXDATE)";
        return true;
    }
    if (icalcomponent_get_first_property(item, ICAL_EXRULE_PROPERTY)) {
        *reason = "it leaves out occasions (EXRULE)";
        return true;
    }
    // ItemToReminder reads just the first RRULE, so further ones must be caught here.
    if (icalcomponent_count_properties(item, ICAL_RRULE_PROPERTY) > 1) {
        *reason = "it has several RRULEs";
        return true;
    }
    icalproperty* status = icalcomponent_get_first_property(item, ICAL_STATUS_PROPERTY);
    // Just this status refuses; an item with another status, or none, goes on.
    if (status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED) {
        *reason = "it is cancelled";
        return true;
    }
    return false;
}

}  // namespace

// The refusals run before the start is read, and the start before the rule, because MapRule needs
// the local day and shift.
bool ItemToReminder(icalcomponent* item, REMINDER_DATA* reminder, bool* cut, std::string* reason) {
    icalcomponent_kind kind = icalcomponent_isa(item);
    if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT) {
        *reason = "it is neither a VEVENT nor a VTODO";
        return false;
    }
    if (RefuseParts(item, reason)) return false;
    LocalStart start;
    if (!StartOf(item, &start, reason)) return false;

    // The record is built aside, so the caller's reminder changes only on success. Zeroing it
    // clears the marker and the fields its frequency does not use.
    REMINDER_DATA mapped;
    std::memset(&mapped, 0, sizeof mapped);
    mapped.Hour = static_cast<int8_t>(start.hour);
    mapped.Minute = static_cast<int8_t>(start.minute);
    if (icalproperty* rrule = icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY)) {
        if (!MapRule(icalproperty_get_rrule(rrule), start, &mapped, reason)) return false;
    } else {
        int year, month, day;
        CivilFromDays(start.days, &year, &month, &day);
        // Conversion can pass the limit StartOf checked: 31 December 9999, 23:30 UTC, is in year
        // 10000 east of UTC.
        if (year > 9999) {
            *reason = "its start time is out of range";
            return false;
        }
        mapped.Frequency = FREQ_DATE;
        mapped.Year = static_cast<int16_t>(year);
        mapped.Month = static_cast<int8_t>(month);
        mapped.Day = static_cast<int8_t>(day);
    }
    std::string text = MessageText(ItemSummary(item));
    // Blanks are stripped before measuring, so they take no room from the message. One byte of the
    // field stays free for the NUL.
    size_t kept = Utf8PrefixLength(text.c_str(), REMINDER_MESSAGE_SIZE - 1);
    *cut = kept < text.size();
    text = MessageText(text.substr(0, kept));  // a cut may leave blanks at the end
    SetReminderMessage(&mapped, text.c_str());
    *reminder = mapped;
    return true;
}

std::string ItemUid(icalcomponent* item) {
    const char* uid = icalcomponent_get_uid(item);
    // libical returns null for a missing UID, and a std::string cannot be made from null.
    return uid ? uid : "";
}

std::string ItemSummary(icalcomponent* item) {
    const char* summary = icalcomponent_get_summary(item);
    return summary ? summary : "";
}

time_t ItemChangeTime(icalcomponent* item) {
    icalproperty* property = icalcomponent_get_first_property(item, ICAL_LASTMODIFIED_PROPERTY);
    struct icaltimetype time = icaltime_null_time();
    if (property) time = icalproperty_get_lastmodified(property);
    // DTSTAMP is consulted when LAST-MODIFIED is missing or null, not when it is present but
    // invalid; that case gives 0 below.
    if (icaltime_is_null_time(time)) {
        property = icalcomponent_get_first_property(item, ICAL_DTSTAMP_PROPERTY);
        if (property) time = icalproperty_get_dtstamp(property);
    }
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time)) return 0;
    // A time without a zone is read as UTC, the form both properties are meant to have.
    return icaltime_as_timet_with_zone(time,
                                       time.zone ? time.zone : icaltimezone_get_utc_timezone());
}
