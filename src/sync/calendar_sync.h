// One calendar sync of a reminders file: vdirsyncer brings the server's changes into the
// vdir, the plan (sync_plan.h) is carried out on the reminders, the vdir and the ledger,
// and vdirsyncer sends the vdir's changes to the server. One sync at a time per file,
// across processes (a lock in NAME.vdirsyncer). The firing marker is never synced.
//
// When the server cannot be reached (or refuses the login), the first vdirsyncer run
// fails and nothing here changes. When the second run fails, what changed here stays and
// goes out at the next sync.
#pragma once

#include <ctime>
#include <string>
#include <vector>

struct SYNC_REPORT {
    int HereAdded = 0, HereChanged = 0, HereDeleted = 0;
    int ServerAdded = 0, ServerChanged = 0, ServerDeleted = 0;
    std::vector<std::string> Notes;  // items skipped and the like, one line each
    std::string Error;               // why the sync failed
};

// False with report->Error when the sync failed. now dates the items written.
bool SyncCalendar(const std::string& database, time_t now, SYNC_REPORT* report);

// "here: 1 added, 0 changed, 0 deleted; server: ..." of a report.
std::string SyncSummary(const SYNC_REPORT& report);
