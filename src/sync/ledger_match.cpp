/*
 * Pairs saved ledger entries with the reminders now in the file, working in passes from the surest
 * match to the weakest. The passes share two arrays: one holds the reminder found for each entry,
 * the other marks reminders already used, so a later pass sees only what earlier ones left.
 * Entries still unpaired at the end keep LEDGER_NO_REMINDER.
 */
#include "sync/ledger_match.h"

#include <map>

#include "calendar/reminder_content.h"

std::vector<size_t> MatchLedgerEntries(const std::vector<LEDGER_ENTRY>& ledger,
                                       const std::vector<StoredReminder>& reminders,
                                       const std::string& fileId, bool editsCount) {
    std::vector<size_t> reminderOfEntry(ledger.size(), LEDGER_NO_REMINDER);
    std::vector<bool> taken(reminders.size(), false);
    std::map<long, size_t> reminderOfRecord;
    for (size_t i = 0; i < reminders.size(); ++i) reminderOfRecord[reminders[i].record] = i;
    auto take = [&](size_t entry, size_t reminder) {
        reminderOfEntry[entry] = reminder;
        taken[reminder] = true;
    };
    // An empty fileId has to be refused on its own, since an entry saved with an empty FileId
    // would otherwise equal it.
    auto atRecord = [&](size_t entry) -> size_t {
        if (ledger[entry].FileId != fileId || fileId.empty()) return LEDGER_NO_REMINDER;
        auto found = reminderOfRecord.find(ledger[entry].Record);
        return found == reminderOfRecord.end() || taken[found->second] ? LEDGER_NO_REMINDER
                                                                       : found->second;
    };
    auto same = [&](size_t entry, size_t reminder) {
        return SameReminderContent(ledger[entry].Reminder, reminders[reminder].reminder);
    };
    for (size_t e = 0; e < ledger.size(); ++e) {  // same file, same place, same content
        size_t r = atRecord(e);
        if (r != LEDGER_NO_REMINDER && same(e, r)) take(e, r);
    }
    for (size_t e = 0; e < ledger.size(); ++e) {  // same content elsewhere: renumbered
        for (size_t r = 0; reminderOfEntry[e] == LEDGER_NO_REMINDER && r < reminders.size(); ++r) {
            if (!taken[r] && same(e, r)) take(e, r);
        }
    }
    if (!editsCount) return reminderOfEntry;
    // Run earlier, this pass could claim a reminder whose content belongs to another entry.
    for (size_t e = 0; e < ledger.size(); ++e) {  // same file, same place, new content: edited
        if (reminderOfEntry[e] != LEDGER_NO_REMINDER) continue;
        size_t r = atRecord(e);
        if (r != LEDGER_NO_REMINDER) take(e, r);
    }
    return reminderOfEntry;
}
