#include "sync/synced_uids.h"

#include "calendar/reminder_content.h"
#include "sync/sync_ledger.h"
#include "sync/sync_paths.h"

std::vector<std::string> ExportUids(const std::string& database, const std::vector<StoredReminder>& reminders) {
    std::vector<std::string> uids = ContentUids(reminders);
    std::vector<LEDGER_ENTRY> ledger;
    if (!LoadLedger(GetSyncPaths(database).Ledger, &ledger) || ledger.empty()) return uids;
    std::string fileId = FileIdOf(database);
    std::vector<bool> used(ledger.size(), false);
    std::vector<bool> found(reminders.size(), false);
    auto assign = [&](bool byRecord) {
        for (size_t r = 0; r < reminders.size(); ++r) {
            for (size_t e = 0; !found[r] && e < ledger.size(); ++e) {
                if (used[e] || !SameReminderContent(ledger[e].Reminder, reminders[r].reminder)) continue;
                if (byRecord && (ledger[e].FileId != fileId || ledger[e].Record != reminders[r].record)) continue;
                used[e] = found[r] = true;
                uids[r] = ledger[e].Uid;
            }
        }
    };
    assign(true);
    assign(false);
    return uids;
}
