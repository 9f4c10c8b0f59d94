#include "reminders/snooze_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Local time as zone for the test's lifetime.
class ZoneTest : public ::testing::Test {
protected:
    void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    void TearDown() override { UseZone("UTC"); }

    static time_t Local(int year, int month, int day, int hour, int minute) {
        struct tm moment = {};
        moment.tm_year = year - 1900;
        moment.tm_mon = month - 1;
        moment.tm_mday = day;
        moment.tm_hour = hour;
        moment.tm_min = minute;
        moment.tm_isdst = -1;
        return mktime(&moment);
    }
};

using SnoozeChoiceTest = ZoneTest;

TEST_F(SnoozeChoiceTest, ChoicesAndTheirTexts) {
    const char* texts[SNOOZE_CHOICE_COUNT] = {"5 minutes", "10 minutes", "15 minutes", "30 minutes",
                                              "1 hour", "Tomorrow"};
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

TEST_F(SnoozeChoiceTest, PlainSnoozeMinutesStayWithinOneTo1440) {
    EXPECT_EQ(ValidSnoozeMinutes(1), 1);
    EXPECT_EQ(ValidSnoozeMinutes(1440), 1440);
    EXPECT_EQ(ValidSnoozeMinutes(0), DEFAULT_SNOOZE_MINUTES);
    EXPECT_EQ(ValidSnoozeMinutes(1441), DEFAULT_SNOOZE_MINUTES);
    EXPECT_EQ(ValidSnoozeMinutes(-1), DEFAULT_SNOOZE_MINUTES);
    EXPECT_EQ(DEFAULT_SNOOZE_MINUTES, 10);
}

TEST_F(SnoozeChoiceTest, MinutesCountFromNowTomorrowKeepsTheClockTime) {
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
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.day) + " " + std::to_string(c.choice));
        UseZone(c.zone);
        time_t now = Local(2026, 3, c.day, c.hour, c.minute);
        EXPECT_EQ(SnoozeEnd(c.choice, now), Local(2026, 3, c.endDay, c.endHour, c.endMinute));
    }
    UseZone("Europe/Berlin");
    time_t saturday = Local(2026, 3, 28, 9, 30);
    EXPECT_EQ(SnoozeEnd(SNOOZE_TOMORROW, saturday) - saturday, 23 * 3600);
}

}  // namespace
