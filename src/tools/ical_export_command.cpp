// tocsinet-db ical-export: the reminders as an iCalendar file for calendar programs.
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "calendar/reminders_calendar.h"
#include "sync/synced_uids.h"
#include "tools/command.h"
#include "tools/home_reminders.h"
#include "tools/tool_output.h"

namespace {

bool WriteText(const std::string& text, FILE* out) {
    // The flush pushes buffered bytes out, so a full disk or a closed pipe turns the result false
    // while the status can still change.
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

int RunIcalExport(const Command& command, const CommandLine& line) {
    std::string path;
    if (!FindRemindersFile(line, 1, &path)) return EXIT_STORE_ERROR;
    const std::string* out = line.Value("out");
    std::error_code unknown;
    // equivalent compares the files themselves, so another spelling of the path or a link to it is
    // caught too. When PATH does not exist yet the result is false and the export goes on.
    if (out && std::filesystem::equivalent(path, *out, unknown))
        return UsageError(command, "--out names FILE itself");
    DATABASE database;
    if (!OpenReminders(&database, path)) return EXIT_STORE_ERROR;
    std::vector<StoredReminder> reminders;
    if (!ReadPresentReminders(&database, &reminders)) return StoreError(&database);

    // One reading of the clock gives both today and now, so they cannot fall on different sides of
    // midnight.
    time_t now = time(nullptr);
    struct tm today;
    localtime_r(&now, &today);
    std::string text;
    // The whole calendar is built before PATH is opened, so a store that cannot be read leaves an
    // existing PATH as it was. Skipped records go to standard error, apart from the calendar text.
    size_t written = RemindersCalendarText(
        reminders, ExportUids(path, reminders), today, now,
        [](const StoredReminder& stored, const std::string& reason) {
            std::fprintf(stderr, "tocsinet-db: record %ld skipped: %s\n", stored.record,
                         reason.c_str());
        },
        &text);

    if (!out)
        return WriteText(text, stdout) ? EXIT_OK : ToolError("cannot write to standard output");
    FILE* file = std::fopen(out->c_str(), "wb");
    if (!file) return ToolError("cannot create " + *out);
    bool ok = WriteText(text, file);
    // fclose stands first so that the file is closed even after a failed write; its own failure
    // counts as well.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::remove(out->c_str());
        return ToolError("cannot write " + *out);
    }
    std::printf("%zu\n", written);
    return EXIT_OK;
}

}  // namespace

const Command kIcalExportCommand = {
    "ical-export",
    "  tocsinet-db ical-export [FILE] [--out PATH]\n"
    "Writes every present reminder of FILE (default: your own Tocsinet.db) as an\n"
    "iCalendar VEVENT at its local time,\n"
    "repeating by an RRULE, with an alarm at its start.\n"
    "  --out PATH   write to PATH and print the number of items (default: the\n"
    "               calendar goes to standard output)\n",
    {{"out", true}},
    0,
    1,
    RunIcalExport,
};
