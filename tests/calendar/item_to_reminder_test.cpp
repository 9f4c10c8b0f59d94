// Calendar items to reminders: what maps exactly onto a repetition, the conversion of UTC
// and zoned times to local time, and the reasons for everything skipped.
#include <gtest/gtest.h>

#include "calendar/reminder_content.h"
#include "calendar/support/calendar_fixtures.h"

namespace {

// A nonzero expected Frequency makes CheckCases require a mapped item and leave reason unread;
// otherwise the item must be skipped and the other fields of expected are unread.
struct MapCase {
    const char* name;
    std::vector<std::string> lines;  // the item's properties between BEGIN and END:VEVENT
    REMINDER_DATA expected;          // Frequency 0: skipped
    const char* reason;              // part of the reason when skipped
};

// Each insertion goes behind the one before it, giving BEGIN, UID, SUMMARY, the given properties,
// END. The fixed values are relied on elsewhere: CheckCases compares the uid with u1, and the
// tables expect Call as the message.
std::vector<std::string> Event(std::vector<std::string> properties, const char* kind = "VEVENT") {
    properties.insert(properties.begin(), std::string("BEGIN:") + kind);
    properties.insert(properties.begin() + 1, "UID:u1");
    properties.insert(properties.begin() + 2, "SUMMARY:Call");
    properties.push_back(std::string("END:") + kind);
    return properties;
}

// Zero initialisation gives Frequency 0, on which CheckCases branches, so a mapped row's FREQ_
// constant must not be 0 or the row would be checked as skipped.
const REMINDER_DATA kSkipped = {};

// A failed ASSERT leaves this function, so later rows of the table do not run; a failed EXPECT
// lets the loop go on.
void CheckCases(const std::vector<MapCase>& cases) {
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CalendarItem> items = ReadItems(c.lines);
        ASSERT_EQ(items.size(), 1u);
        const CalendarItem& item = items[0];
        EXPECT_EQ(item.uid, "u1");
        if (c.expected.Frequency == 0) {
            EXPECT_FALSE(item.mapped);
            // A search for an empty string succeeds at position 0, so a skipped row needs a
            // non-empty reason to test anything here.
            EXPECT_NE(item.reason.find(c.reason), std::string::npos) << item.reason;
        } else {
            ASSERT_TRUE(item.mapped) << item.reason;
            EXPECT_TRUE(SameReminderContent(item.reminder, c.expected))
                << int(item.reminder.Frequency) << " " << int(item.reminder.Hour) << ":"
                << int(item.reminder.Minute) << " day " << int(item.reminder.RepeatDay) << " "
                << item.reminder.Year << "-" << int(item.reminder.Month) << "-"
                << int(item.reminder.Day);
        }
    }
}

// 7 March 2027 is a Sunday, 8 March a Monday, and RepeatDay counts from Sunday as 0. A weekly rule
// without BYDAY thus gives 0 for the 7th, while BYDAY=SA gives 6 although that item starts on a
// Monday: the rule's day wins. The order within BYDAY does not matter. A VTODO with both times
// uses DTSTART, 09:00, not DUE, 18:30.
TEST(ItemToReminder, TheFiveRepetitions) {
    CheckCases({
        {"one-time", Event({"DTSTART:20270307T100000"}),
         MakeReminder(FREQ_DATE, 10, 0, "Call", 0, 2027, 3, 7), ""},
        {"daily", Event({"DTSTART:20270307T100000", "RRULE:FREQ=DAILY"}),
         MakeReminder(FREQ_DAILY, 10, 0, "Call"), ""},
        {"daily with INTERVAL=1", Event({"DTSTART:20270307T100000", "RRULE:FREQ=DAILY;INTERVAL=1"}),
         MakeReminder(FREQ_DAILY, 10, 0, "Call"), ""},
        {"weekly on every day is daily",
         Event({"DTSTART:20270307T100000", "RRULE:FREQ=WEEKLY;BYDAY=SU,MO,TU,WE,TH,FR,SA"}),
         MakeReminder(FREQ_DAILY, 10, 0, "Call"), ""},
        {"weekdays", Event({"DTSTART:20270308T071500", "RRULE:FREQ=WEEKLY;BYDAY=FR,MO,TU,WE,TH"}),
         MakeReminder(FREQ_WEEKDAYS, 7, 15, "Call"), ""},
        {"daily on weekdays",
         Event({"DTSTART:20270308T071500", "RRULE:FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR"}),
         MakeReminder(FREQ_WEEKDAYS, 7, 15, "Call"), ""},
        {"weekly by BYDAY", Event({"DTSTART:20270308T080000", "RRULE:FREQ=WEEKLY;BYDAY=SA"}),
         MakeReminder(FREQ_WEEKLY, 8, 0, "Call", 6), ""},
        {"weekly on the start's day", Event({"DTSTART:20270307T080000", "RRULE:FREQ=WEEKLY"}),
         MakeReminder(FREQ_WEEKLY, 8, 0, "Call", 0), ""},
        {"monthly by BYMONTHDAY",
         Event({"DTSTART:20270331T120000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=31"}),
         MakeReminder(FREQ_MONTHLY, 12, 0, "Call", 31), ""},
        {"monthly on the start's day", Event({"DTSTART:20270315T120000", "RRULE:FREQ=MONTHLY"}),
         MakeReminder(FREQ_MONTHLY, 12, 0, "Call", 15), ""},
        {"a VTODO's DUE", Event({"DUE:20270307T183000"}, "VTODO"),
         MakeReminder(FREQ_DATE, 18, 30, "Call", 0, 2027, 3, 7), ""},
        {"a VTODO's DTSTART",
         Event({"DTSTART:20270307T090000", "DUE:20270307T183000", "RRULE:FREQ=DAILY"}, "VTODO"),
         MakeReminder(FREQ_DAILY, 9, 0, "Call"), ""},
    });
}

// Berlin is one hour ahead of UTC in winter and two in summer, so 08:00Z becomes 09:00 in January
// and 10:00 in July. Friday 15 January, 23:30Z, is 00:30 on Saturday, hence RepeatDay 6 when the
// rule names no day. The same shift turns Monday to Friday into Tuesday to Saturday, which no
// repetition expresses, so that item is skipped.
TEST(ItemToReminder, UtcAndZonedTimesBecomeLocal) {
    // The expected hours hold only in this zone, so it must be set before CheckCases reads the
    // items.
    ScopedTimeZone berlin("Europe/Berlin");
    // 15 January falls under STANDARD, which runs from the first Sunday in November to the second
    // in March, so the offset is -0500: 09:00 there is 14:00 UTC and 15:00 in Berlin, still
    // Friday, RepeatDay 5.
    const std::vector<std::string> newYork = {"BEGIN:VTIMEZONE",
                                              "TZID:Eastern",
                                              "BEGIN:STANDARD",
                                              "DTSTART:19701101T020000",
                                              "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU",
                                              "TZOFFSETFROM:-0400",
                                              "TZOFFSETTO:-0500",
                                              "END:STANDARD",
                                              "BEGIN:DAYLIGHT",
                                              "DTSTART:19700308T020000",
                                              "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU",
                                              "TZOFFSETFROM:-0500",
                                              "TZOFFSETTO:-0400",
                                              "END:DAYLIGHT",
                                              "END:VTIMEZONE"};
    std::vector<std::string> zoned = newYork;
    for (const std::string& line :
         Event({"DTSTART;TZID=Eastern:20270115T090000", "RRULE:FREQ=WEEKLY;BYDAY=FR"})) {
        zoned.push_back(line);
    }
    // Tokyo is nine hours ahead of UTC, so 18:00 there is 09:00 UTC and 10:00 in Berlin, with no
    // VTIMEZONE given.
    CheckCases({
        {"UTC in winter", Event({"DTSTART:20270115T080000Z"}),
         MakeReminder(FREQ_DATE, 9, 0, "Call", 0, 2027, 1, 15), ""},
        {"UTC in summer", Event({"DTSTART:20270715T080000Z", "RRULE:FREQ=DAILY"}),
         MakeReminder(FREQ_DAILY, 10, 0, "Call"), ""},
        {"UTC late evening moves a one-time item to the next day",
         Event({"DTSTART:20271231T233000Z"}), MakeReminder(FREQ_DATE, 0, 30, "Call", 0, 2028, 1, 1),
         ""},
        {"UTC weekly without BYDAY follows the local start",
         Event({"DTSTART:20270115T233000Z", "RRULE:FREQ=WEEKLY"}),
         MakeReminder(FREQ_WEEKLY, 0, 30, "Call", 6), ""},
        {"TZID from the calendar's VTIMEZONE", zoned, MakeReminder(FREQ_WEEKLY, 15, 0, "Call", 5),
         ""},
        {"TZID of the system's zone database", Event({"DTSTART;TZID=Asia/Tokyo:20270115T180000"}),
         MakeReminder(FREQ_DATE, 10, 0, "Call", 0, 2027, 1, 15), ""},
        {"UTC weekdays moved to another day",
         Event({"DTSTART:20270115T233000Z", "RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"}), kSkipped,
         "another day"},
        {"UTC monthly moved to another day",
         Event({"DTSTART:20270115T233000Z", "RRULE:FREQ=MONTHLY"}), kSkipped,
         "another day of the month"},
        {"an unknown TZID", Event({"DTSTART;TZID=Nowhere/Atlantis:20270115T090000"}), kSkipped,
         "Nowhere/Atlantis"},
    });
}

// Several rows are near misses of rules that do map, such as INTERVAL=2 beside INTERVAL=1 or
// BYMONTHDAY=-1 beside 31. Dropping the unsupported part would give wrong reminders: COUNT=5 would
// turn into daily without end. Hour 70 and 31 February have the right number of digits, so only a
// range check catches them.
TEST(ItemToReminder, WhatDoesNotMapIsSkippedWithItsReason) {
    CheckCases({
        {"INTERVAL", Event({"DTSTART:20270307T100000", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO"}),
         kSkipped, "INTERVAL=2"},
        {"COUNT", Event({"DTSTART:20270307T100000", "RRULE:FREQ=DAILY;COUNT=5"}), kSkipped,
         "COUNT"},
        {"UNTIL", Event({"DTSTART:20270307T100000", "RRULE:FREQ=DAILY;UNTIL=20270401T000000"}),
         kSkipped, "UNTIL"},
        {"several weekdays", Event({"DTSTART:20270307T100000", "RRULE:FREQ=WEEKLY;BYDAY=MO,WE"}),
         kSkipped, "several weekdays"},
        {"BYSETPOS",
         Event({"DTSTART:20270301T100000", "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"}),
         kSkipped, "BY"},
        {"numbered weekday", Event({"DTSTART:20270301T100000", "RRULE:FREQ=MONTHLY;BYDAY=2TU"}),
         kSkipped, "BYDAY"},
        {"from the month's end",
         Event({"DTSTART:20270331T100000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1"}), kSkipped,
         "end of the month"},
        {"several month days",
         Event({"DTSTART:20270301T100000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=1,15"}), kSkipped,
         "several days"},
        {"yearly", Event({"DTSTART:20270307T100000", "RRULE:FREQ=YEARLY"}), kSkipped,
         "FREQ=YEARLY"},
        {"hourly", Event({"DTSTART:20270307T100000", "RRULE:FREQ=HOURLY"}), kSkipped,
         "FREQ=HOURLY"},
        {"BYMONTH", Event({"DTSTART:20270307T100000", "RRULE:FREQ=DAILY;BYMONTH=3"}), kSkipped,
         "BYMONTH"},
        {"all-day", Event({"DTSTART;VALUE=DATE:20270307"}), kSkipped, "all-day"},
        {"no start", Event({"DTEND:20270307T100000"}), kSkipped, "no start"},
        {"a VEVENT's DUE is no start", Event({"DUE:20270307T100000"}), kSkipped, "no start"},
        {"EXDATE", Event({"DTSTART:20270307T100000", "RRULE:FREQ=DAILY", "EXDATE:20270308T100000"}),
         kSkipped, "EXDATE"},
        {"RDATE", Event({"DTSTART:20270307T100000", "RDATE:20270309T100000"}), kSkipped, "RDATE"},
        {"RECURRENCE-ID", Event({"DTSTART:20270307T110000", "RECURRENCE-ID:20270307T100000"}),
         kSkipped, "RECURRENCE-ID"},
        {"two rules", Event({"DTSTART:20270307T100000", "RRULE:FREQ=DAILY", "RRULE:FREQ=WEEKLY"}),
         kSkipped, "several RRULEs"},
        {"cancelled", Event({"DTSTART:20270307T100000", "STATUS:CANCELLED"}), kSkipped,
         "cancelled"},
        {"garbage start", Event({"DTSTART:2027XX07T100000"}), kSkipped, "start"},
        {"hour 70", Event({"DTSTART:20270307T701500"}), kSkipped, "not valid"},
        {"February 31st", Event({"DTSTART:20270231T100000"}), kSkipped, "not valid"},
    });
}

TEST(ItemToReminder, SummaryBecomesOneLineMessageCutAtACharacter) {
    std::string euro = "\xE2\x82\xAC";
    std::string summary = std::string(125, 'a') + euro + "tail";
    // In the first summary the euro sign would take bytes 126 to 128, so the expected message ends
    // before it, at 125. The second holds iCalendar escapes: the inner newline becomes a space,
    // the comma loses its backslash, and the final newline vanishes without setting cut.
    std::vector<CalendarItem> items =
        ReadItems({"BEGIN:VEVENT", "UID:u1", "DTSTART:20270307T100000", "SUMMARY:" + summary,
                   "END:VEVENT", "BEGIN:VEVENT", "UID:u2", "DTSTART:20270307T100000",
                   "SUMMARY:two\\nlines\\, one\\n", "END:VEVENT"});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].cut);
    EXPECT_EQ(std::string(items[0].reminder.Message), std::string(125, 'a'));
    EXPECT_FALSE(items[1].cut);
    EXPECT_EQ(std::string(items[1].reminder.Message), "two lines, one");
}

TEST(ReadCalendarText, SeveralCalendarsBareItemsAndBadText) {
    std::string one =
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20270101T100000\r\nEND:VEVENT\r\nEND:"
        "VCALENDAR\r\n";
    // LF line ends and no VCALENDAR around the item, unlike the text above. The Z time converts to
    // whatever zone the test runs in, so the hour is not checked.
    std::string bare = "BEGIN:VTODO\nUID:b\nDUE:20270101T100000Z\nEND:VTODO\n";
    std::vector<CalendarItem> items;
    std::string error;
    // The same calendar twice gives two items with uid a, so equal uids are not merged, and the
    // VTODO makes the third.
    ASSERT_TRUE(ReadCalendarText(one + one + bare, &items, &error)) << error;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].uid, "b");
    EXPECT_TRUE(items[2].mapped) << items[2].reason;

    // The third text needs its length: 15 characters, CR LF, the zero byte and x make 19. Without
    // it the string would end before the zero byte.
    for (const std::string& bad :
         {std::string(""), std::string("hello\n"), std::string("BEGIN:VCALENDAR\r\n\0x", 19)}) {
        EXPECT_FALSE(ReadCalendarText(bad, &items, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
