// Where calendar sync keeps its files: beside the reminders file NAME.db, the vdir
// "NAME.calendar" (one .ics file per reminder), the UID side table "NAME.sync.db", and
// "NAME.vdirsyncer" holding the generated vdirsyncer configuration, its status and the
// lock that lets one sync run at a time. The settings are "Tocsinet.ini" beside NAME.db.
#pragma once

#include <string>

struct SYNC_PATHS {
    std::string Database;
    std::string Settings;
    std::string Vdir;
    std::string Ledger;
    std::string Work;    // NAME.vdirsyncer
    std::string Config;  // Work/config
    std::string Status;  // Work/status
    std::string Lock;    // Work/lock
};

// The paths for the reminders file at database, all absolute (a relative database is
// taken from the current directory).
SYNC_PATHS GetSyncPaths(const std::string& database);
