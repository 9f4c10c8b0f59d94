// tocsinet-db due: one due-check scan, the same the tray program runs at each pulse.
#include <cstdio>
#include <ctime>

#include "reminders/reminder_scan.h"
#include "reminders/time_format.h"
#include "tools/argument_values.h"
#include "tools/command.h"
#include "tools/home_reminders.h"
#include "tools/tool_output.h"

namespace {

// Reads "YYYY-MM-DD HH:MM" as a local moment, seconds 0, its day of week filled in.
bool ParseMoment(const std::string& text, struct tm* moment) {
    size_t blank = text.find(' ');
    if (blank == std::string::npos) return false;
    int year, month, day, hour, minute;
    if (!ParseDateArgument(text.substr(0, blank), &year, &month, &day) ||
        !ParseTimeArgument(text.substr(blank + 1), &hour, &minute)) {
        return false;
    }
    *moment = {};
    moment->tm_year = year - 1900;
    moment->tm_mon = month - 1;
    moment->tm_mday = day;
    moment->tm_hour = hour;
    moment->tm_min = minute;
    moment->tm_isdst = -1;
    // mktime fills in the day of week; a time skipped by a clock change moves on.
    return mktime(moment) != static_cast<time_t>(-1);
}

int RunDue(const Command& command, const CommandLine& line) {
    struct tm now = {};
    const std::string* at = line.Value("at");
    if (at) {
        if (!ParseMoment(*at, &now)) return UsageError(command, "--at is \"YYYY-MM-DD HH:MM\"");
    } else {
        time_t clock = time(nullptr);
        localtime_r(&clock, &now);
    }

    std::string file;
    DATABASE database;
    if (!FindRemindersFile(line, 1, &file) || !OpenReminders(&database, file)) {
        return EXIT_STORE_ERROR;
    }
    // Without its marks every due reminder would fire again at each check.
    if (database.IsReadOnly())
        return ToolError(file + " is read-only: due reminders cannot be marked as fired");
    long fired = ScanReminders(
        &database, &now,
        [](long record, const REMINDER_DATA& reminder, const char* dateLine) {
            std::printf("%ld\t%s\t%s\n", record, EscapedText(reminder.Message).c_str(), dateLine);
        },
        nullptr, ReadTimeFormat(SettingsBeside(file).c_str()));
    if (fired < 0) return StoreError(&database);
    return EXIT_OK;
}

}  // namespace

const Command kDueCommand = {
    "due",
    "  tocsinet-db due [FILE] [--at \"YYYY-MM-DD HH:MM\"]\n"
    "Runs one due check against the local clock, or the given local moment: each\n"
    "reminder that falls due is marked as fired in FILE (without FILE: your own, in\n"
    "Tocsinet's home directory), as the tray program does,\n"
    "and printed as record number, message and date line, tab-separated; the message\n"
    "is escaped as list writes it.\n",
    {{"at", true}},
    0,
    1,
    RunDue,
};
