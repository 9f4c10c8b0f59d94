// Reminders to VEVENTs: the form of the item, the starts chosen for each repetition, and
// the occasions of the rule, checked against the due check day by day.
#include <gtest/gtest.h>

#include <set>

#include "calendar/ical_mapping.h"
#include "calendar/reminder_content.h"
#include "calendar/support/calendar_fixtures.h"
#include "reminders/reminder_due.h"
#include "util/civil_date.h"

namespace {

// One row of the shared table: a reminder, the day it is exported on, and the property lines
// expected from that. dtstart and rrule hold the whole line with its property name, because
// PropertyText returns it that way.
struct ExportCase {
    const char* name;
    REMINDER_DATA reminder;
    struct tm today;
    const char* dtstart;
    const char* rrule;  // "" for none
};

// Gives the first property of that kind as one line of iCalendar text. A missing property gives
// "", which is how a one-time reminder's empty rrule matches an event without a rule.
std::string PropertyText(icalcomponent* event, icalproperty_kind kind) {
    icalproperty* property = icalcomponent_get_first_property(event, kind);
    if (!property) return "";
    char* text = icalproperty_as_ical_string_r(property);
    // The _r variant hands the buffer to the caller, so the text is copied before the buffer is
    // freed.
    std::string result = text;
    icalmemory_free_buffer(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
    return result;
}

// The rows sit on the edges of choosing a start. From Saturday 26 December 2026 the weekday rule
// must begin on Monday the 28th, while a Tuesday reminder exported on Tuesday the 22nd starts that
// same day, even at 00:00. Day 29 seen from 1 February gives 29 March in 2027 but 29 February in
// 2028. A one-time reminder keeps its date although it is long past.
std::vector<ExportCase> Cases() {
    return {
        {"daily", MakeReminder(FREQ_DAILY, 9, 30, "Stand-up"), LocalDate(2026, 12, 22),
         "DTSTART:20261222T093000", "RRULE:FREQ=DAILY"},
        {"weekdays from a Saturday", MakeReminder(FREQ_WEEKDAYS, 7, 15, "Train"),
         LocalDate(2026, 12, 26), "DTSTART:20261228T071500",
         "RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"},
        {"weekly Monday", MakeReminder(FREQ_WEEKLY, 8, 0, "Bins", 1), LocalDate(2026, 12, 22),
         "DTSTART:20261228T080000", "RRULE:FREQ=WEEKLY;BYDAY=MO"},
        {"weekly on today's day", MakeReminder(FREQ_WEEKLY, 0, 0, "Midnight", 2),
         LocalDate(2026, 12, 22), "DTSTART:20261222T000000", "RRULE:FREQ=WEEKLY;BYDAY=TU"},
        {"monthly 31st skips February", MakeReminder(FREQ_MONTHLY, 12, 0, "Rent", 31),
         LocalDate(2027, 2, 1), "DTSTART:20270331T120000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=31"},
        {"monthly 29th in a common year", MakeReminder(FREQ_MONTHLY, 23, 59, "Late", 29),
         LocalDate(2027, 2, 1), "DTSTART:20270329T235900", "RRULE:FREQ=MONTHLY;BYMONTHDAY=29"},
        {"monthly 29th in a leap year", MakeReminder(FREQ_MONTHLY, 23, 59, "Late", 29),
         LocalDate(2028, 2, 1), "DTSTART:20280229T235900", "RRULE:FREQ=MONTHLY;BYMONTHDAY=29"},
        {"one-time keeps its date", MakeReminder(FREQ_DATE, 10, 0, "Dentist", 5, 2000, 3, 7),
         LocalDate(2026, 12, 22), "DTSTART:20000307T100000", ""},
    };
}

TEST(ReminderToEvent, ItemFormStartAndRule) {
    InitCalendarLibrary();
    for (const ExportCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::string reason;
        // The fourth argument is the stamp in UTC seconds: 1766390400 is 2025-12-22 08:00:00, a
        // year before most rows' today, so DTSTAMP cannot pass by being taken from today.
        icalcomponent* event = ReminderToEvent(c.reminder, "uid-1", c.today, 1766390400, &reason);
        ASSERT_NE(event, nullptr) << reason;
        EXPECT_EQ(icalcomponent_isa(event), ICAL_VEVENT_COMPONENT);
        EXPECT_EQ(PropertyText(event, ICAL_DTSTART_PROPERTY),
                  c.dtstart);  // floating: no Z, no TZID
        EXPECT_EQ(PropertyText(event, ICAL_RRULE_PROPERTY), c.rrule);
        EXPECT_EQ(PropertyText(event, ICAL_UID_PROPERTY), "UID:uid-1");
        EXPECT_EQ(PropertyText(event, ICAL_DTSTAMP_PROPERTY), "DTSTAMP:20251222T080000Z");
        EXPECT_EQ(PropertyText(event, ICAL_SUMMARY_PROPERTY),
                  std::string("SUMMARY:") + c.reminder.Message);
        icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
        ASSERT_NE(alarm, nullptr);
        EXPECT_EQ(PropertyText(alarm, ICAL_ACTION_PROPERTY), "ACTION:DISPLAY");
        EXPECT_EQ(PropertyText(alarm, ICAL_TRIGGER_PROPERTY), "TRIGGER:PT0S");
        // The caller owns the event; freeing it also frees the alarm, which is a part of it and
        // must not be freed separately.
        icalcomponent_free(event);
    }
}

// Every occasion the rule yields in the 800 days from today is a day the due check fires
// the reminder on, and the other way round.
TEST(ReminderToEvent, RuleOccasionsAreTheDueCheckDays) {
    InitCalendarLibrary();
    for (const ExportCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::string reason;
        icalcomponent* event = ReminderToEvent(c.reminder, "uid", c.today, 0, &reason);
        ASSERT_NE(event, nullptr) << reason;
        long first = DaysFromCivil(c.today.tm_year + 1900, c.today.tm_mon + 1, c.today.tm_mday);
        // 800 days span more than two years, so the monthly 29th from February 2027 has to skip
        // that February, hit 29 February 2028 and skip February 2029.
        long last = first + 800;
        struct icaltimetype start = icalcomponent_get_dtstart(event);

        std::set<long> occasions;
        icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        // Without a rule the start is the single occasion.
        if (!rrule) {
            occasions.insert(DaysFromCivil(start.year, start.month, start.day));
        } else {
            icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
            ASSERT_NE(it, nullptr);
            // These rules have neither COUNT nor UNTIL, so the iterator would go on far past the
            // window; the break on the first day after last is what ends the loop.
            for (struct icaltimetype next = icalrecur_iterator_next(it);
                 !icaltime_is_null_time(next); next = icalrecur_iterator_next(it)) {
                EXPECT_EQ(next.hour * 60 + next.minute, c.reminder.Hour * 60 + c.reminder.Minute);
                long days = DaysFromCivil(next.year, next.month, next.day);
                if (days > last) break;
                occasions.insert(days);
            }
            icalrecur_iterator_free(it);
        }

        std::set<long> dueDays;
        // The one-time reminder lies before today, so its scan begins at its own date in 2000;
        // starting at first would never meet that day and the sets would differ.
        long from = c.reminder.Frequency == FREQ_DATE ? std::min(first, *occasions.begin()) : first;
        for (long days = from; days <= last; ++days) {
            int year, month, day;
            CivilFromDays(days, &year, &month, &day);
            struct tm endOfDay = LocalDate(year, month, day);
            // At 23:59 the time of day of every row has been reached, including the one set for
            // 23:59, so only the date decides whether it is due.
            endOfDay.tm_hour = 23;
            endOfDay.tm_min = 59;
            // ReminderDue takes a pointer it can write through; a new copy for each day keeps one
            // day's result from influencing the next.
            REMINDER_DATA fresh = c.reminder;
            if (ReminderDue(&fresh, &endOfDay)) dueDays.insert(days);
        }
        EXPECT_EQ(occasions, dueDays);
        icalcomponent_free(event);
    }
}

// Each row breaks one rule, mostly by a value just outside its range, such as hour 24 or day 32.
// The result must be null, with a reason that contains the given words; the message only labels
// the row in a failure.
TEST(ReminderToEvent, RecordsWithoutACalendarFormAreRefused) {
    struct Case {
        REMINDER_DATA reminder;
        const char* reason;
    } cases[] = {
        {MakeReminder(0, 9, 0, "zero"), "frequency"},
        {MakeReminder(6, 9, 0, "six"), "frequency"},
        {MakeReminder(FREQ_DAILY, 24, 0, "hour"), "time of day"},
        {MakeReminder(FREQ_DAILY, 9, 60, "minute"), "time of day"},
        {MakeReminder(FREQ_DAILY, -1, 0, "negative"), "time of day"},
        {MakeReminder(FREQ_DATE, 9, 0, "Feb 30", 0, 2001, 2, 30), "calendar date"},
        {MakeReminder(FREQ_DATE, 9, 0, "year 0", 0, 0, 1, 1), "calendar date"},
        {MakeReminder(FREQ_MONTHLY, 9, 0, "day 0", 0), "1 to 31"},
        {MakeReminder(FREQ_MONTHLY, 9, 0, "day 32", 32), "1 to 31"},
        {MakeReminder(FREQ_WEEKLY, 9, 0, "day 7", 7), "Sunday to Saturday"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(ReminderToEvent(c.reminder, "u", LocalDate(2026, 1, 1), 0, &reason), nullptr)
            << c.reminder.Message;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.reminder.Message << ": " << reason;
    }
}

// Export then read back gives the same reminders, in any local time zone: the times are
// floating, so they stay local.
TEST(ReminderToEvent, ReadsBackAsTheSameReminder) {
    // The zones lie on both sides of UTC. If 09:30 were converted to UTC in Kiritimati, 14 hours
    // ahead, it would read 19:30 on the day before.
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Pacific/Kiritimati"}) {
        ScopedTimeZone scoped(zone);
        std::vector<icalcomponent*> events;
        std::vector<ExportCase> cases = Cases();
        // A summary this long exceeds the 75 octets of an iCalendar line, so it must survive
        // folding and come back uncut. The start and rule stay empty because this test does not
        // read them.
        cases.push_back({"longest message",
                         MakeReminder(FREQ_DAILY, 1, 2, std::string(127, 'x').c_str()),
                         LocalDate(2026, 1, 1), "", ""});
        // Comma, semicolon and backslash are escaped in iCalendar text and must be restored on
        // reading.
        cases.push_back({"UTF-8 and commas",
                         MakeReminder(FREQ_WEEKLY, 6, 5, "Caf\xC3\xA9, tea; \"x\"\\", 0),
                         LocalDate(2026, 1, 1), "", ""});
        for (const ExportCase& c : cases) {
            std::string reason;
            // The row's name serves as the UID, so the check below also shows that the items come
            // back in the order they were written.
            events.push_back(ReminderToEvent(c.reminder, c.name, c.today, 0, &reason));
            ASSERT_NE(events.back(), nullptr) << reason;
        }
        std::vector<CalendarItem> items;
        std::string error;
        ASSERT_TRUE(ReadCalendarText(CalendarText(events), &items, &error)) << error;
        // Stops here on a different count, since the loop indexes both lists with the same i.
        ASSERT_EQ(items.size(), cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(zone) + " " + cases[i].name);
            EXPECT_TRUE(items[i].mapped) << items[i].reason;
            EXPECT_FALSE(items[i].cut);
            EXPECT_EQ(items[i].uid, cases[i].name);
            EXPECT_TRUE(SameReminderContent(items[i].reminder, cases[i].reminder))
                << items[i].reminder.Message << " " << int(items[i].reminder.Frequency);
            // A reminder read from a calendar must not count as already fired.
            EXPECT_EQ(items[i].reminder.LastDayDone, 0);
        }
        // The events still belong to the test after CalendarText has turned them into text.
        for (icalcomponent* event : events) icalcomponent_free(event);
    }
}

}  // namespace
