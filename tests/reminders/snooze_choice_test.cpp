/*
 * Checks the snooze arithmetic without a reminders file: the text of each choice, the bounds on a
 * plain snooze length and the moment at which a snooze ends. Start and expected end are both built
 * from local clock times in the zone set for the case, so the end test follows the zone's summer
 * time rules and not a fixed count of seconds.
 */
#include "reminders/snooze_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "reminders/support/moment.h"
#include "support/scoped_env.h"

namespace {

// mktime uses the zone in force at the call, so a ScopedTimeZone has to be alive first. Days past
// the month's end roll over.
time_t Local(int year, int month, int day, int hour, int minute) {
    struct tm moment = Moment(year, month, day, hour, minute);
    return mktime(&moment);
}

TEST(SnoozeChoiceTest, ChoicesAndTheirTexts) {
    const char* texts[SNOOZE_CHOICE_COUNT] = {"5 minutes",  "10 minutes", "15 minutes",
                                              "30 minutes", "1 hour",     "Tomorrow"};
    for (int i = 0; i < SNOOZE_CHOICE_COUNT; ++i) {
        char text[32];
        FormatSnoozeChoice(SNOOZE_CHOICES[i], text);
        EXPECT_STREQ(text, texts[i]);
    }
    char text[32];
    FormatSnoozeChoice(1, text);
    EXPECT_STREQ(text, "1 minute");
    FormatSnoozeChoice(1440, text);
    EXPECT_STREQ(text, "1440 minutes");
}

TEST(SnoozeChoiceTest, PlainSnoozeMinutesStayWithinOneTo1440) {
    EXPECT_EQ(ValidSnoozeMinutes(1), 1);
    EXPECT_EQ(ValidSnoozeMinutes(1440), 1440);
    EXPECT_EQ(ValidSnoozeMinutes(0), DEFAULT_SNOOZE_MINUTES);
    EXPECT_EQ(ValidSnoozeMinutes(1441), DEFAULT_SNOOZE_MINUTES);
    EXPECT_EQ(ValidSnoozeMinutes(-1), DEFAULT_SNOOZE_MINUTES);
    EXPECT_EQ(DEFAULT_SNOOZE_MINUTES, 10);
}

TEST(SnoozeChoiceTest, MinutesCountFromNowTomorrowKeepsTheClockTime) {
    // In Berlin on the 29th, 1:50 plus 15 minutes is 3:05: ten minutes reach 2:00, which the clock
    // shows as 3:00, and five remain.
    struct Case {
        const char* zone;
        int day, hour, minute;  // March 2026, local
        int choice;
        int endDay, endHour, endMinute;
    } cases[] = {
        {"UTC", 7, 9, 30, 5, 7, 9, 35},
        {"UTC", 7, 23, 50, 15, 8, 0, 5},
        {"UTC", 31, 22, 0, SNOOZE_TOMORROW, 32, 22, 0},  // 1 April
        // Summer time starts in Berlin on 29 March 2026 at 2:00: tomorrow is 23 hours away.
        {"Europe/Berlin", 28, 9, 30, SNOOZE_TOMORROW, 29, 9, 30},
        {"Europe/Berlin", 29, 1, 50, 15, 29, 3, 5},
        {"America/New_York", 7, 9, 30, SNOOZE_TOMORROW, 8, 9, 30},  // 8 March: summer time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.day) + " " +
                     std::to_string(c.choice));
        ScopedTimeZone zone(c.zone);
        time_t now = Local(2026, 3, c.day, c.hour, c.minute);
        EXPECT_EQ(SnoozeEnd(c.choice, now), Local(2026, 3, c.endDay, c.endHour, c.endMinute));
    }
    ScopedTimeZone berlin("Europe/Berlin");
    time_t saturday = Local(2026, 3, 28, 9, 30);
    // 9:30 is 8:30 UTC on the 28th but 7:30 UTC on the 29th; adding 86400 seconds would end at
    // 10:30.
    EXPECT_EQ(SnoozeEnd(SNOOZE_TOMORROW, saturday) - saturday, 23 * 3600);
}

}  // namespace
