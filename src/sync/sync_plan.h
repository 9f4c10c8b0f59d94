// The plan of one sync: given the reminders as they are now, the ledger of the last sync
// and the vdir as vdirsyncer left it, what changes here (reminders to add, change,
// delete), what changes in the vdir (item files to write or remove) and the new ledger.
// Planning touches no file; ApplySyncPlan (calendar_sync.h) carries it out.
//
// Each ledger entry is matched to a reminder: first in the same file at its record number
// with unchanged content, then by content alone (Compress renumbers), then at its record
// number in the same file with new content (an edit here). An entry left over is a
// reminder deleted here. An entry's item file is unchanged when its hash is the ledger's,
// changed when it differs, deleted when no file has its UID.
//
// When both sides changed one reminder, the later change wins: the change here is dated
// by the reminders file's modification time, the item's by its LAST-MODIFIED (else
// DTSTAMP, else the item file's modification time); on a tie the change here wins. A
// delete here is dated like a change here; a delete there has no date, so a change here
// beats it and the item is made again. An item changed there into something that is no
// reminder is noted and leaves the reminder here as it is.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "calendar/reminders_calendar.h"
#include "sync/sync_ledger.h"
#include "sync/vdir.h"

struct LOCAL_REMINDERS {
    std::vector<StoredReminder> Reminders;
    std::string FileId;   // FileIdOf the reminders file
    time_t Modified = 0;  // its modification time
};

struct SYNC_PLAN {
    struct Append {
        REMINDER_DATA Reminder;
        size_t Entry;  // index in Ledger, whose Record is set once the record exists
    };
    struct Change {
        long Record;
        REMINDER_DATA Before;  // the record must still hold this content
        REMINDER_DATA After;
    };
    struct ItemWrite {
        std::string FileName;
        std::string Text;
    };

    std::vector<Append> Appends;
    std::vector<Change> Changes;
    std::vector<Change> Deletes;  // After unused
    std::vector<ItemWrite> ItemWrites;
    std::vector<std::string> ItemRemoves;
    std::vector<LEDGER_ENTRY> Ledger;
    std::vector<std::string> Notes;  // one line each: items skipped, reminders not synced

    int ItemsAdded = 0;  // ItemWrites of new items; the others change items
    int ItemsChanged = 0;
};

using NewUid = std::function<std::string()>;

// today and stamp date the items written (ReminderToEvent); newUid makes the UID of a
// reminder that has none yet.
SYNC_PLAN PlanSync(const LOCAL_REMINDERS& local, const std::vector<LEDGER_ENTRY>& ledger,
                   const std::vector<VDIR_ITEM>& vdir, const struct tm& today, time_t stamp,
                   const NewUid& newUid);
