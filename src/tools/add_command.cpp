// tocsinet-db add: appends a new reminder, as the editor's Add does.
#include <cstdio>
#include <cstring>

#include "reminders/reminder_message.h"
#include "tools/argument_values.h"
#include "tools/command.h"
#include "tools/home_reminders.h"
#include "tools/tool_output.h"

namespace {

// SetFrequency looks the options up in this order, not that of the command line: "--daily --date
// 2024-05-01" is refused as "not both --date and --daily". The names must match the options of
// kAddCommand.
const char* const kFrequencyOptions[] = {"date", "monthly", "weekly", "weekdays", "daily"};

// Fills the frequency fields from the one frequency option of line; false with error.
bool SetFrequency(const CommandLine& line, REMINDER_DATA* reminder, std::string* error) {
    const char* chosen = nullptr;
    for (const char* name : kFrequencyOptions) {
        if (!line.Has(name)) continue;
        // Only two different frequencies clash. One option given twice passes, and its last value
        // counts.
        if (chosen) {
            *error = std::string("give one frequency, not both --") + chosen + " and --" + name;
            return false;
        }
        chosen = name;
    }
    if (!chosen) {
        *error = "give a frequency: --date, --monthly, --weekly, --weekdays or --daily";
        return false;
    }
    // Not null, since Has found the option. For --weekdays and --daily it is an empty string that
    // is not used.
    const std::string* value = line.Value(chosen);
    if (std::strcmp(chosen, "date") == 0) {
        int year, month, day;
        if (!ParseDateArgument(*value, &year, &month, &day)) {
            *error = "--date is a valid date YYYY-MM-DD";
            return false;
        }
        reminder->Frequency = FREQ_DATE;
        // The narrowing is lossless: the parser has limited the year to 1 to 9999, and the month
        // and day to a valid date.
        reminder->Year = static_cast<int16_t>(year);
        reminder->Month = static_cast<int8_t>(month);
        reminder->Day = static_cast<int8_t>(day);
    } else if (std::strcmp(chosen, "monthly") == 0) {
        long day = 0;
        if (!ParseInteger(*value, 1, 31, &day)) {
            *error = "--monthly is a day of the month, 1 to 31";
            return false;
        }
        reminder->Frequency = FREQ_MONTHLY;
        reminder->RepeatDay = static_cast<int8_t>(day);
    } else if (std::strcmp(chosen, "weekly") == 0) {
        int day = 0;
        if (!ParseWeekdayArgument(*value, &day)) {
            *error = "--weekly is a day of the week, Sun to Sat or 0 to 6";
            return false;
        }
        reminder->Frequency = FREQ_WEEKLY;
        // RepeatDay depends on Frequency for its meaning: 0 to 6 from Sunday here, 1 to 31 for a
        // monthly reminder.
        reminder->RepeatDay = static_cast<int8_t>(day);
    } else {
        // Just the two options without a value are left at this point.
        reminder->Frequency = std::strcmp(chosen, "daily") == 0 ? FREQ_DAILY : FREQ_WEEKDAYS;
    }
    return true;
}

int RunAdd(const Command& command, const CommandLine& line) {
    REMINDER_DATA reminder;
    // Fields that the chosen frequency does not set are stored as zero, not as leftover memory.
    std::memset(&reminder, 0, sizeof reminder);
    std::string error;
    if (!SetFrequency(line, &reminder, &error)) return UsageError(command, error);
    // Counted from the end, so an optional FILE in front does not matter: with three arguments
    // first is 1, with two it is 0. Fewer than two would wrap the unsigned subtraction, so the
    // minimum in kAddCommand must stay at 2.
    const size_t first = line.positional.size() - 2;  // TIME and MESSAGE come last
    int hour, minute;
    if (!ParseTimeArgument(line.positional[first], &hour, &minute)) {
        return UsageError(command, "TIME is HH:MM on the 24-hour clock");
    }
    reminder.Hour = static_cast<int8_t>(hour);
    reminder.Minute = static_cast<int8_t>(minute);
    const std::string& message = line.positional[first + 1];
    // A tab or line feed would break the lines of list and due into extra fields.
    if (HoldsControlCharacters(message.c_str())) {
        return UsageError(command, "MESSAGE may not hold control characters (tab, line feed, ...)");
    }
    // The result is the number of bytes kept, compared with the full length after the append to
    // tell whether the message was cut.
    size_t kept = SetReminderMessage(&reminder, message.c_str());

    std::string file;
    DATABASE database;
    // The file is looked for and opened only after the arguments have been checked, so a malformed
    // line ends before the store is touched. The order within the condition matters too, as
    // OpenReminders needs the name found first.
    if (!FindRemindersFile(line, 3, &file) || !OpenReminders(&database, file))
        return EXIT_STORE_ERROR;
    long record = database.Append(&reminder);
    // Zero is a valid record number; only a negative value is a failure.
    if (record < 0) return StoreError(&database);
    if (kept < message.size()) {
        // A cut message is still a success. The notice goes to stderr so that standard output
        // holds just the record number for a script to read.
        std::fprintf(stderr, "tocsinet-db: the message was cut to %zu bytes\n", kept);
    }
    std::printf("%ld\n", record);
    return EXIT_OK;
}

}  // namespace

const Command kAddCommand = {
    "add",
    "  tocsinet-db add [FILE] FREQUENCY TIME MESSAGE\n"
    "Appends a reminder to the reminders file FILE (without FILE: your own, in\n"
    "Tocsinet's home directory) and prints its record number.\n"
    "  FREQUENCY one of\n"
    "    --date YYYY-MM-DD   once, on that date\n"
    "    --monthly DAY       every month on that day of the month (1 to 31)\n"
    "    --weekly WEEKDAY    every week on that day (Sun to Sat, or 0 to 6 from Sunday)\n"
    "    --weekdays          Monday to Friday\n"
    "    --daily             every day\n"
    "  TIME      HH:MM on the 24-hour clock\n"
    "  MESSAGE   UTF-8 without control characters; a message longer than 127 bytes is cut\n"
    "            at a character boundary\n"
    "Example: tocsinet-db add Tocsinet.db --daily 09:30 \"Stand-up\"\n",
    {{"date", true}, {"monthly", true}, {"weekly", true}, {"weekdays", false}, {"daily", false}},
    2,
    3,
    RunAdd,
};
