/*
 * Compares three states, the reminders now, the vdir now and the ledger of the last sync, and
 * collects the resulting actions in a plan. Entries are matched to reminders first, then each
 * entry is settled with its reminder and item. What no entry claimed is new: items are handled
 * before reminders, so that a pair present on both sides is joined before the remaining reminders
 * get fresh UIDs. The taken flags carry this from step to step, and the new ledger is built from
 * nothing, so an entry that is not kept again disappears.
 */
#include "sync/sync_plan.h"

#include <map>

#include "calendar/ical_mapping.h"
#include "calendar/reminder_content.h"
#include "sync/ledger_match.h"

namespace {

constexpr size_t kNone = LEDGER_NO_REMINDER;

// Everything planning looks at, and the plan it fills.
struct Planner {
    // The inputs are held by reference, so a Planner must not outlive the arguments of PlanSync.
    const LOCAL_REMINDERS& local;
    const std::vector<LEDGER_ENTRY>& ledger;
    const std::vector<VDIR_ITEM>& vdir;
    const struct tm& today;
    time_t stamp;
    const NewUid& newUid;
    SYNC_PLAN plan;

    std::vector<size_t> reminderOfEntry;  // index into local.Reminders, or kNone
    // Set for reminders tied to an entry or to a new item; those still false at the end get an
    // item of their own.
    std::vector<bool> reminderTaken;
    std::map<std::string, size_t> itemOfUid;  // index into vdir
    std::vector<bool> itemTaken;

    void MatchEntries();
    void PlanEntry(size_t entry);
    void PlanNewItems();
    void PlanNewReminders();

    // Writes the item of reminder under uid into fileName; false (with a note) when the
    // reminder has no calendar form.
    bool WriteItem(const REMINDER_DATA& reminder, const std::string& uid,
                   const std::string& fileName, bool isNew, std::string* hash);
    void KeepEntry(const std::string& uid, long record, const REMINDER_DATA& reminder,
                   const std::string& hash);
    void AppendHere(const REMINDER_DATA& reminder, const std::string& uid, const std::string& hash);
    void Skip(const VDIR_ITEM& item, const std::string& reason);
};

bool Matches(const LEDGER_ENTRY& entry, const StoredReminder& stored) {
    return SameReminderContent(entry.Reminder, stored.reminder);
}

void Planner::MatchEntries() {
    // Edits count here, so an edited reminder stays with its entry instead of looking like a
    // deletion and a new reminder.
    reminderOfEntry = MatchLedgerEntries(ledger, local.Reminders, local.FileId, true);
    reminderTaken.assign(local.Reminders.size(), false);
    for (size_t r : reminderOfEntry) {
        if (r != kNone) reminderTaken[r] = true;
    }
}

bool Planner::WriteItem(const REMINDER_DATA& reminder, const std::string& uid,
                        const std::string& fileName, bool isNew, std::string* hash) {
    std::string reason;
    icalcomponent* event = ReminderToEvent(reminder, uid, today, stamp, &reason);
    if (!event) {
        plan.Notes.push_back("reminder \"" + std::string(reminder.Message) +
                             "\" is not synced: " + reason);
        return false;
    }
    std::string text = CalendarText({event});
    icalcomponent_free(event);
    *hash = ItemTextHash(text);
    plan.ItemWrites.push_back({fileName, text});
    ++(isNew ? plan.ItemsAdded : plan.ItemsChanged);
    return true;
}

void Planner::KeepEntry(const std::string& uid, long record, const REMINDER_DATA& reminder,
                        const std::string& hash) {
    LEDGER_ENTRY entry;
    entry.Uid = uid;
    entry.Record = record;
    entry.FileId = local.FileId;
    entry.ItemHash = hash;
    entry.Reminder = reminder;
    // LastDayDone is cleared, so the ledger does not carry it from one sync to the next.
    entry.Reminder.LastDayDone = 0;
    plan.Ledger.push_back(entry);
}

void Planner::AppendHere(const REMINDER_DATA& reminder, const std::string& uid,
                         const std::string& hash) {
    // The record number stays -1 until the reminder has been added. The append refers to its entry
    // by index because plan.Ledger may still grow and move its elements.
    KeepEntry(uid, -1, reminder, hash);
    plan.Appends.push_back({reminder, plan.Ledger.size() - 1});
}

void Planner::Skip(const VDIR_ITEM& item, const std::string& reason) {
    plan.Notes.push_back(DescribeItem(item.Item) + " skipped: " + reason);
}

// Settles one entry from four facts: deleted or changed, here and there. The branches run in
// order, and each relies on the earlier ones having returned.
void Planner::PlanEntry(size_t e) {
    const LEDGER_ENTRY& entry = ledger[e];
    size_t r = reminderOfEntry[e];
    auto found = itemOfUid.find(entry.Uid);
    const VDIR_ITEM* item = nullptr;
    if (found != itemOfUid.end() && !itemTaken[found->second]) {
        item = &vdir[found->second];
        // Claimed even if the item is later skipped, so PlanNewItems does not take it for a new
        // one.
        itemTaken[found->second] = true;
    }
    bool deletedHere = r == kNone;
    bool changedHere = !deletedHere && !Matches(entry, local.Reminders[r]);
    bool deletedThere = item == nullptr;
    bool changedThere = !deletedThere && item->Hash != entry.ItemHash;
    std::string fileName = item ? item->FileName : VdirFileName(entry.Uid);

    if (changedThere && (changedHere || deletedHere)) {  // both changed: the later one wins
        // An item without a change time, marked by 0, is dated by its file. If local.Modified is
        // 1000, an item dated 1000 loses and one dated 1001 wins. A losing item is treated as
        // unchanged, so the code below removes it or writes over it.
        time_t there = item->Item.changed ? item->Item.changed : item->Modified;
        if (there <= local.Modified) changedThere = false;
    }
    if (changedThere && !item->Item.mapped) {
        // The item's new hash goes into the entry, so the same item is not reported again at the
        // next sync unless it changes once more.
        Skip(*item, item->Item.reason + "; the reminder here stays as it is");
        if (deletedHere) return;
        // The content of the last sync stays: a change here still goes out next time.
        KeepEntry(entry.Uid, local.Reminders[r].record, entry.Reminder, item->Hash);
        return;
    }

    if (changedThere) {
        const REMINDER_DATA& theirs = item->Item.reminder;
        if (deletedHere) {
            AppendHere(theirs, entry.Uid, item->Hash);
        } else {
            const StoredReminder& ours = local.Reminders[r];
            // Both sides may have made the same edit; then no record changes, but the entry still
            // needs the new item hash.
            if (!SameReminderContent(ours.reminder, theirs)) {
                plan.Changes.push_back({ours.record, ours.reminder, theirs});
            }
            KeepEntry(entry.Uid, ours.record, theirs, item->Hash);
        }
        return;
    }
    // If the item is gone too, nothing is left to do, and the entry simply falls out of the
    // ledger.
    if (deletedHere) {
        if (!deletedThere) plan.ItemRemoves.push_back(item->FileName);
        return;
    }
    const StoredReminder& ours = local.Reminders[r];
    if (deletedThere && !changedHere) {
        plan.Deletes.push_back({ours.record, ours.reminder, ours.reminder});
        return;
    }
    // With no change on either side the old hash is kept, and the entry only takes up the
    // reminder's present record number.
    std::string hash = entry.ItemHash;
    if ((changedHere || deletedThere) &&
        !WriteItem(ours.reminder, entry.Uid, fileName, deletedThere, &hash))
        return;
    KeepEntry(entry.Uid, ours.record, ours.reminder, hash);
}

// Items of the vdir that no entry knows: made elsewhere. One that is the same as a
// reminder here that no entry knows either (both sides had it before their first sync)
// is tied to it rather than added twice.
void Planner::PlanNewItems() {
    for (size_t i = 0; i < vdir.size(); ++i) {
        if (itemTaken[i]) continue;
        const VDIR_ITEM& item = vdir[i];
        if (!item.Item.mapped) {
            Skip(item, item.Item.reason);
            continue;
        }
        // The limit leaves room for the terminating zero: 255 bytes pass, 256 do not. A UID cut
        // short in the ledger would no longer match its item.
        if (item.Item.uid.size() >= LEDGER_UID_SIZE) {
            Skip(item, "its UID is longer than 255 bytes");
            continue;
        }
        size_t same = kNone;
        for (size_t r = 0; same == kNone && r < local.Reminders.size(); ++r) {
            // Skipping taken reminders lets two identical items tie to two identical reminders,
            // one each.
            if (!reminderTaken[r] &&
                SameReminderContent(local.Reminders[r].reminder, item.Item.reminder))
                same = r;
        }
        if (same != kNone) {
            reminderTaken[same] = true;
            KeepEntry(item.Item.uid, local.Reminders[same].record, local.Reminders[same].reminder,
                      item.Hash);
        } else {
            AppendHere(item.Item.reminder, item.Item.uid, item.Hash);
        }
    }
}

void Planner::PlanNewReminders() {
    for (size_t r = 0; r < local.Reminders.size(); ++r) {
        if (reminderTaken[r]) continue;
        const StoredReminder& ours = local.Reminders[r];
        std::string uid = newUid(), hash;
        // A reminder without a calendar form gets no entry, so it is tried again, with a new UID,
        // at the next sync.
        if (WriteItem(ours.reminder, uid, VdirFileName(uid), true, &hash))
            KeepEntry(uid, ours.record, ours.reminder, hash);
    }
}

}  // namespace

SYNC_PLAN PlanSync(const LOCAL_REMINDERS& local, const std::vector<LEDGER_ENTRY>& ledger,
                   const std::vector<VDIR_ITEM>& vdir, const struct tm& today, time_t stamp,
                   const NewUid& newUid) {
    InitCalendarLibrary();
    Planner planner{local, ledger, vdir, today, stamp, newUid, {}, {}, {}, {}, {}};
    // emplace keeps the first item when a UID occurs twice.
    for (size_t i = 0; i < vdir.size(); ++i) planner.itemOfUid.emplace(vdir[i].Item.uid, i);
    planner.itemTaken.assign(vdir.size(), false);
    planner.MatchEntries();
    for (size_t e = 0; e < ledger.size(); ++e) planner.PlanEntry(e);
    planner.PlanNewItems();
    planner.PlanNewReminders();
    return planner.plan;
}
