/*
 * Checks how the clock format is read from a settings file and how that file's path follows from
 * the reminders file's path.
 */
#include "reminders/time_format.h"

#include "reminders/reminder_text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(TimeFormat, ReadFromTheGeneralSection) {
    struct Case {
        const char* contents;  // null: no settings file
        int format;
    };
    // Of these contents, just 24 under [GENERAL] selects the 24-hour clock; a missing file, an
    // empty value or 13 falls back to 12.
    const Case cases[] = {
        {nullptr, TIME_FORMAT_12},
        {"[GENERAL]\nSleepInterval=5\n", TIME_FORMAT_12},
        {"[GENERAL]\nTimeFormat=24\n", TIME_FORMAT_24},
        {"[GENERAL]\nTimeFormat=12\n", TIME_FORMAT_12},
        {"[GENERAL]\nTimeFormat=13\n", TIME_FORMAT_12},
        {"[GENERAL]\nTimeFormat=\n", TIME_FORMAT_12},
        {"[OTHER]\nTimeFormat=24\n", TIME_FORMAT_12},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("Tocsinet.ini");
        // The temporary stream closes at the end of this statement, so the text is written out
        // before ReadTimeFormat opens the file.
        if (c.contents) std::ofstream(path) << c.contents;
        EXPECT_EQ(ReadTimeFormat(path.c_str()), c.format) << (c.contents ? c.contents : "none");
    }
}

TEST(TimeFormat, SettingsFileBesideTheReminders) {
    EXPECT_EQ(SettingsBeside("/home/u/Tocsinet/Tocsinet.db"), "/home/u/Tocsinet/Tocsinet.ini");
    EXPECT_EQ(SettingsBeside("/Tocsinet.db"), "/Tocsinet.ini");
    EXPECT_EQ(SettingsBeside("Tocsinet.db"), "Tocsinet.ini");
    EXPECT_EQ(SettingsBeside("data/x.db"), "data/Tocsinet.ini");
}

}  // namespace
