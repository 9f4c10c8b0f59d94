/*
 * Starts from the content UID of each reminder and overwrites it where a ledger entry matches, so
 * the result keeps the order and length of reminders.
 */
#include "sync/synced_uids.h"

#include "calendar/reminder_content.h"
#include "sync/ledger_match.h"
#include "sync/sync_paths.h"

std::vector<std::string> ExportUids(const std::string& database,
                                    const std::vector<StoredReminder>& reminders) {
    std::vector<std::string> uids = ContentUids(reminders);
    std::vector<LEDGER_ENTRY> ledger;
    // A ledger that fails to load counts as an empty one.
    if (!LoadLedger(GetSyncPaths(database).Ledger, &ledger) || ledger.empty()) return uids;
    std::vector<size_t> reminderOf =
        MatchLedgerEntries(ledger, reminders, FileIdOf(database), false);
    for (size_t e = 0; e < ledger.size(); ++e) {
        if (reminderOf[e] != LEDGER_NO_REMINDER) uids[reminderOf[e]] = ledger[e].Uid;
    }
    return uids;
}
