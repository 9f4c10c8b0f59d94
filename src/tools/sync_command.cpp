// tocsinet-db sync: one calendar sync of a reminders file through vdirsyncer now.
#include <cstdio>
#include <ctime>

#include "sync/calendar_sync.h"
#include "tools/command.h"
#include "tools/home_reminders.h"
#include "tools/tool_output.h"

namespace {

int RunSync(const Command&, const CommandLine& line) {
    std::string path;
    if (!FindRemindersFile(line, 1, &path)) return EXIT_STORE_ERROR;
    SYNC_REPORT report;
    // The report is filled through the pointer and is read on both outcomes: Error after a
    // failure, the summary after success.
    bool ok = SyncCalendar(path, time(nullptr), &report);
    // The notes are printed before ok is tested, so a failed sync shows them too. They go to
    // standard error, which leaves the summary as the one line on standard output.
    for (const std::string& note : report.Notes)
        std::fprintf(stderr, "tocsinet-db: %s\n", note.c_str());
    if (!ok) return ToolError("sync failed: " + report.Error);
    std::printf("%s\n", SyncSummary(report).c_str());
    return EXIT_OK;
}

}  // namespace

const Command kSyncCommand = {
    "sync",
    "  tocsinet-db sync [FILE]\n"
    "Syncs the reminders file FILE (default: your own Tocsinet.db) with the CalDAV\n"
    "calendar of the [SYNC] settings in Tocsinet.ini beside it, through vdirsyncer,\n"
    "and prints what changed here and on the server. Status 1 with the reason when\n"
    "the sync fails; nothing here changes when the server cannot be reached.\n",
    {},
    0,
    1,
    RunSync,
};
