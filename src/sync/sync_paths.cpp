#include "sync/sync_paths.h"

#include <unistd.h>
#include <climits>

#include "reminders/time_format.h"

namespace {

// vdirsyncer takes relative paths from different places: the paths are made absolute.
std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    std::string dir = cwd;
    return (dir == "/" ? "" : dir) + "/" + path;
}

}  // namespace

SYNC_PATHS GetSyncPaths(const std::string& path) {
    std::string database = Absolute(path);
    size_t slash = database.rfind('/');
    std::string dir = database.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? database : database.substr(slash + 1);
    size_t dot = name.rfind('.');
    // Only the last extension goes; a name's leading dot does not start one.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    std::string base = (dir == "/" ? "" : dir) + "/" + name;

    SYNC_PATHS paths;
    paths.Database = database;
    paths.Settings = SettingsBeside(database);
    paths.Vdir = base + ".calendar";
    paths.Ledger = base + ".sync.db";
    paths.Work = base + ".vdirsyncer";
    paths.Config = paths.Work + "/config";
    paths.Status = paths.Work + "/status";
    paths.Lock = paths.Work + "/lock";
    return paths;
}
