// tocsinet-db list: the reminders, one line each, as the editor's list shows them.
#include <cstdio>

#include "reminders/reminder_message.h"
#include "reminders/reminder_text.h"
#include "reminders/time_format.h"
#include "tools/command.h"
#include "tools/home_reminders.h"
#include "tools/tool_output.h"

namespace {

int RunList(const Command&, const CommandLine& line) {
    std::string file;
    DATABASE database;
    // The order matters: file is set by FindRemindersFile before OpenReminders reads it. Either
    // one prints its own message on failure.
    if (!FindRemindersFile(line, 1, &file) || !OpenReminders(&database, file)) {
        return EXIT_STORE_ERROR;
    }
    // Times on the clock the settings beside the file ask for.
    const int timeFormat = ReadTimeFormat(SettingsBeside(file).c_str());
    DATABASE_HEADER header;
    database.GetHeaderInfo(&header);
    // Skipped records still use up their number: with record 1 of 3 deleted, the lines carry 0 and
    // 2. These are the numbers that the delete and lock commands take.
    for (long record = 0; record < header.NumberOfRecords; ++record) {
        REMINDER_DATA reminder;
        if (database.Read(record, &reminder) != 1) continue;  // deleted
        // EscapedText walks the message up to its NUL, so the message has to be terminated first.
        TerminateReminderMessage(&reminder);
        // Both buffers start empty, so printf finds a valid string even if a formatter writes
        // nothing.
        char frequency[REMINDER_TEXT_SIZE] = "";
        char time[REMINDER_TEXT_SIZE] = "";
        FormatFrequencyString(&reminder, frequency);
        FormatTimeString(&reminder, time, timeFormat);
        // Escaping keeps a tab or line feed in the message from adding a field or a line to the
        // output.
        std::printf("%ld\t%d\t%s\t%s\t%s\n", record, GetImageIndex(&reminder),
                    EscapedText(reminder.Message).c_str(), frequency, time);
    }
    return EXIT_OK;
}

}  // namespace

const Command kListCommand = {
    "list",
    "  tocsinet-db list [FILE]\n"
    "Prints the present reminders of FILE (without FILE: your own, in Tocsinet's home\n"
    "directory) in record-number order, one line each, the fields\n"
    "tab-separated: record number, icon (0 one-time to come, 1 one-time fired,\n"
    "2 recurring), message, frequency, time (on the 24-hour clock when TimeFormat=24\n"
    "in the Tocsinet.ini beside FILE). Control characters and backslashes in a\n"
    "message are written escaped: \\t, \\n, \\r, \\\\, and \\xNN for each byte of others.\n",
    {},
    0,
    1,
    RunList,
};
