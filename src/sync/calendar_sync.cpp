/*
 * Synchronises a reminders file with a calendar server, using the vdirsyncer program and a local
 * folder of calendar items, the vdir. SyncCalendar first runs vdirsyncer to bring the vdir up to
 * date, then has PlanSync compare the reminders, the vdir and the ledger of the last sync. It
 * applies the plan to the vdir, then to the database, saves the ledger, and runs vdirsyncer again
 * if the vdir was changed. One lock is held from before the first run to the end, and a step that
 * fails puts its reason in the report and ends the sync.
 */
#include "sync/calendar_sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <random>

#include "calendar/reminder_content.h"
#include "db/database.h"
#include "reminders/reminders_layout.h"
#include "sync/run_program.h"
#include "sync/sync_paths.h"
#include "sync/sync_plan.h"
#include "sync/sync_settings.h"
#include "sync/vdirsyncer_config.h"
#include "util/private_files.h"

namespace {

// Holds the per-file sync lock while alive.
class SyncLock {
public:
    bool Take(const std::string& path) {
        // O_CLOEXEC keeps the descriptor out of the programs started during the sync; a flock
        // lasts as long as any copy of its descriptor is open, so a child that lived on could keep
        // the lock.
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) return false;
        int locked;
        // Waits until another holder lets go; a signal that interrupts the wait only starts it
        // again.
        while ((locked = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {}
        return locked == 0;
    }
    ~SyncLock() {
        // Closing the descriptor is what releases the lock. The lock file itself stays where it
        // is.
        if (fd_ >= 0) close(fd_);
    }

private:
    int fd_ = -1;
};

// What vdirsyncer said went wrong: its output without the progress lines and the hint
// about debug output, on one line.
std::string Reason(const std::string& output) {
    // Kept lines are joined with spaces: "Syncing a", "error: no access" and "try later" become
    // "no access try later".
    std::string reason;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line.rfind("Syncing ", 0) == 0 || line.rfind("Discovering ", 0) == 0 ||
            line.find("-vdebug") != std::string::npos) {
            continue;
        }
        if (line.rfind("error: ", 0) == 0) line.erase(0, 7);
        reason += (reason.empty() ? "" : " ") + line;
    }
    for (char& c : reason) {
        // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and being
        // replaced too.
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return reason.empty() ? "no reason given" : reason.substr(0, 300);
}

bool RunVdirsyncer(const SYNC_PATHS& paths, const char* action, std::string* error,
                   bool forceDelete = false) {
    std::string output;
    std::vector<std::string> arguments = {"vdirsyncer", action, VDIRSYNCER_PAIR};
    // Goes in behind the action, giving vdirsyncer sync --force-delete and then the pair.
    if (forceDelete) arguments.insert(arguments.begin() + 2, "--force-delete");
    int status = RunProgram(arguments, {"VDIRSYNCER_CONFIG=" + paths.Config}, &output);
    if (status == 0) return true;
    *error = std::string("vdirsyncer ") + action + ": " + Reason(output);
    return false;
}

// Writes the configuration when it changed; discovers the pair when it is new.
bool PrepareVdirsyncer(const SYNC_PATHS& paths, const SYNC_SETTINGS& settings, std::string* error) {
    std::string text = VdirsyncerConfigText(paths, settings), old;
    bool changed = !ReadPrivateFile(paths.Config, 1 << 20, &old) || old != text;
    if (changed && !WritePrivateFile(paths.Config, text)) {
        *error = "cannot write " + paths.Config;
        return false;
    }
    struct stat info;
    std::string discovered = paths.Status + "/" + VDIRSYNCER_PAIR + ".collections";
    // An unchanged configuration is not enough: if an earlier discovery left no collections file,
    // discovery runs again.
    if (!changed && stat(discovered.c_str(), &info) == 0) return true;
    return RunVdirsyncer(paths, "discover", error);
}

std::string RandomUid() {
    std::random_device device;
    char uid[64];
    // Four 32-bit values make 32 hex digits, and with the fixed parts the id has 50 characters,
    // which fits the 64 bytes.
    std::snprintf(uid, sizeof uid, "tocsinet-%08x%08x%08x%08x@tocsinet", device(), device(),
                  device(), device());
    return uid;
}

bool ReadLocal(DATABASE* database, const std::string& path, LOCAL_REMINDERS* local) {
    if (!ReadPresentReminders(database, &local->Reminders)) return false;
    local->FileId = FileIdOf(path);
    struct stat info;
    local->Modified = stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
    return true;
}

// The record still holds what the plan saw: nothing changed it since.
bool StillHolds(DATABASE* database, long record, const REMINDER_DATA& expected) {
    REMINDER_DATA now;
    return database->Read(record, &now) == 1 && SameReminderContent(now, expected);
}

// Changes and deletes are each checked against the state the plan was made from, and a record that
// differs is left alone. The first failing store call ends the work, and what was done before it
// stays done.
bool ApplyChanges(DATABASE* database, SYNC_PLAN* plan, SYNC_REPORT* report) {
    for (const SYNC_PLAN::Change& change : plan->Changes) {
        if (!StillHolds(database, change.Record, change.Before)) {
            report->Notes.push_back("record " + std::to_string(change.Record) +
                                    " changed meanwhile; kept as it is");
            continue;
        }
        REMINDER_DATA after = change.After;
        after.LastDayDone = 0;  // as after an edit in the editor
        if (database->Write(change.Record, &after) != 0) return false;
        ++report->HereChanged;
    }
    for (const SYNC_PLAN::Change& change : plan->Deletes) {
        if (!StillHolds(database, change.Record, change.Before)) continue;
        if (database->Delete(change.Record) != 0) return false;
        ++report->HereDeleted;
    }
    for (const SYNC_PLAN::Append& append : plan->Appends) {
        long record = database->Append(&append.Reminder);
        if (record < 0) return false;
        // The record number is known only now; the ledger entry must have it before SyncCalendar
        // saves the ledger.
        plan->Ledger[append.Entry].Record = record;
        ++report->HereAdded;
    }
    return true;
}

// The changes as one batch: with the header write off, the store keeps its lock from the
// first change to the end, so no other writer comes in between.
bool ApplyHere(DATABASE* database, SYNC_PLAN* plan, SYNC_REPORT* report) {
    database->SetImmediateHeaderWrite(0);
    bool applied = ApplyChanges(database, plan, report);
    // The call stands on the left of && so that it runs even when the changes failed. The other
    // way round, a failure would leave the header write off.
    return database->SetImmediateHeaderWrite(1) == 0 && applied;
}

bool ApplyToVdir(const SYNC_PATHS& paths, const SYNC_PLAN& plan, std::string* error) {
    for (const SYNC_PLAN::ItemWrite& write : plan.ItemWrites) {
        if (!WriteVdirItem(paths.Vdir, write.FileName, write.Text)) {
            *error = "cannot write " + paths.Vdir + "/" + write.FileName;
            return false;
        }
    }
    for (const std::string& name : plan.ItemRemoves) {
        // An item that is already gone counts as removed, so a plan repeated after a half-finished
        // sync does not stumble over it. errno must be read straight after the call.
        if (!RemoveVdirItem(paths.Vdir, name) && errno != ENOENT) {
            *error = "cannot remove " + paths.Vdir + "/" + name;
            return false;
        }
    }
    return true;
}

}  // namespace

bool SyncCalendar(const std::string& path, time_t now, SYNC_REPORT* report) {
    *report = SYNC_REPORT();
    SYNC_PATHS paths = GetSyncPaths(path);
    SYNC_SETTINGS settings = ReadSyncSettings(paths.Settings);
    if (settings.Url.empty()) {
        report->Error = "sync is not set up: [SYNC] Url is empty in " + paths.Settings;
        return false;
    }
    {
        // Opened in a block of its own, so it is closed again before vdirsyncer runs. A wrong path
        // is thus reported before any folder is made.
        DATABASE check;
        if (check.Open(path.c_str()) != 0 || !HoldsReminderRecords(&check)) {
            report->Error = "cannot open the reminders file " + path;
            return false;
        }
    }
    if (!MakePrivateFolder(paths.Work) || !MakePrivateFolder(paths.Status) ||
        !MakePrivateFolder(paths.Vdir)) {
        report->Error = "cannot make the private folders " + paths.Work + " and " + paths.Vdir;
        return false;
    }
    SyncLock lock;
    if (!lock.Take(paths.Lock)) {
        report->Error = "cannot lock " + paths.Lock;
        return false;
    }
    if (!PrepareVdirsyncer(paths, settings, &report->Error)) return false;
    if (!RunVdirsyncer(paths, "sync", &report->Error)) return false;

    std::vector<VDIR_ITEM> vdir;
    if (!ReadVdir(paths.Vdir, &vdir, &report->Notes)) {
        report->Error = "cannot read " + paths.Vdir;
        return false;
    }
    std::vector<LEDGER_ENTRY> ledger;
    if (!LoadLedger(paths.Ledger, &ledger)) {
        report->Error = paths.Ledger + " is not a sync side file; move it away to start afresh";
        return false;
    }
    // Opened only after the first vdirsyncer run, so the reminders are read as they stand when the
    // plan is made.
    DATABASE database(path.c_str());
    LOCAL_REMINDERS local;
    if (!ReadLocal(&database, path, &local)) {
        report->Error = "cannot read the reminders file " + path;
        return false;
    }
    struct tm today;
    localtime_r(&now, &today);
    SYNC_PLAN plan = PlanSync(local, ledger, vdir, today, now, RandomUid);
    report->Notes.insert(report->Notes.end(), plan.Notes.begin(), plan.Notes.end());

    if (!ApplyToVdir(paths, plan, &report->Error)) return false;
    if (!ApplyHere(&database, &plan, report)) {
        char message[128] = "";
        database.GetLastError(message);
        report->Error = std::string("cannot change the reminders file: ") + message;
        return false;
    }
    // Saved after both sides have been changed: a failure above returns first and leaves the old
    // ledger for the next sync to compare with.
    if (!SaveLedger(paths.Ledger, plan.Ledger)) {
        report->Error = "cannot write " + paths.Ledger;
        return false;
    }
    // Taken from the plan before the second run, so the report holds these numbers even if that
    // run fails.
    report->ServerAdded = plan.ItemsAdded;
    report->ServerChanged = plan.ItemsChanged;
    report->ServerDeleted = static_cast<int>(plan.ItemRemoves.size());
    // With no item written or removed there is nothing to send, and the second run is skipped.
    if (plan.ItemWrites.empty() && plan.ItemRemoves.empty()) return true;
    // vdirsyncer refuses to pass on a vdir emptied at one go, as a guard against a lost
    // folder; when our own deletes emptied it, that is what is meant.
    bool emptied = !plan.ItemRemoves.empty() && VdirIsEmpty(paths.Vdir);
    if (!RunVdirsyncer(paths, "sync", &report->Error, emptied)) {
        report->Error += "; the changes here are kept and go out at the next sync";
        return false;
    }
    return true;
}

std::string SyncSummary(const SYNC_REPORT& report) {
    char text[160];
    // Six counts of at most 11 characters and the fixed words come to fewer than 160 bytes, so the
    // text is not cut.
    std::snprintf(
        text, sizeof text,
        "here: %d added, %d changed, %d deleted; server: %d added, %d changed, %d deleted",
        report.HereAdded, report.HereChanged, report.HereDeleted, report.ServerAdded,
        report.ServerChanged, report.ServerDeleted);
    return text;
}
