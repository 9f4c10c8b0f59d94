/*
 * Moves reminders between an open database and calendar text. For export, ReadPresentReminders
 * loads the records, ContentUids names them, and RemindersCalendarText turns them into events and
 * then text. For import, AppendCalendarItems compares parsed items with the stored reminders and
 * appends the new ones.
 */
#include "calendar/reminders_calendar.h"

#include <cstring>
#include <unordered_map>

#include <libical/ical.h>

#include "calendar/ical_mapping.h"
#include "calendar/reminder_content.h"
#include "reminders/reminder_message.h"

bool ReadPresentReminders(DATABASE* database, std::vector<StoredReminder>* reminders) {
    reminders->clear();
    DATABASE_HEADER header;
    if (database->GetHeaderInfo(&header) != 0) return false;
    for (long record = 0; record < header.NumberOfRecords; ++record) {
        StoredReminder stored;
        stored.record = record;
        int read = database->Read(record, &stored.reminder);
        // Any result but 1 is a failure unless the store says the record is deleted; deleted
        // records are just passed over.
        if (read != 1 && database->GetLastError(nullptr) != DB_ERROR_READ_DELETED) return false;
        if (read != 1) continue;
        TerminateReminderMessage(&stored.reminder);
        reminders->push_back(stored);
    }
    return true;
}

std::vector<std::string> ContentUids(const std::vector<StoredReminder>& reminders) {
    std::vector<std::string> uids;
    std::unordered_map<uint64_t, int> seen;
    for (const StoredReminder& stored : reminders) {
        // The count is taken before it is raised, and a new hash starts at 0: contents A, A, B get
        // the ordinals 0, 1, 0.
        uids.push_back(ContentUid(stored.reminder, seen[ReminderContentHash(stored.reminder)]++));
    }
    return uids;
}

size_t RemindersCalendarText(const std::vector<StoredReminder>& reminders,
                             const std::vector<std::string>& uids, const struct tm& today,
                             time_t stamp, const SkippedReminder& onSkipped, std::string* text) {
    InitCalendarLibrary();
    std::vector<icalcomponent*> events;
    for (size_t i = 0; i < reminders.size(); ++i) {
        std::string reason;
        // uids is read at the same index, so it needs at least as many entries as reminders.
        icalcomponent* event =
            ReminderToEvent(reminders[i].reminder, uids[i], today, stamp, &reason);
        if (event) {
            events.push_back(event);
        } else {
            onSkipped(reminders[i], reason);
        }
    }
    *text = CalendarText(events);
    // The text was made from clones, so the events are still owned here. Freeing them leaves the
    // vector's size, which is the result.
    for (icalcomponent* event : events) icalcomponent_free(event);
    return events.size();
}

long AppendCalendarItems(DATABASE* database, const std::vector<CalendarItem>& items,
                         const SkippedItem& onSkipped) {
    std::vector<StoredReminder> present;
    // The list is read once and not extended below, so items are compared with the earlier
    // records, not with each other.
    if (!ReadPresentReminders(database, &present)) return -1;
    std::vector<long> appended;
    for (const CalendarItem& item : items) {
        if (!item.mapped) {
            // Skips are reported as they are met, so the caller may have heard of some even when a
            // later append fails.
            onSkipped(item, item.reason);
            continue;
        }
        bool known = false;
        for (const StoredReminder& stored : present)
            known = known || SameReminderContent(stored.reminder, item.reminder);
        if (known) {
            onSkipped(item, "the same reminder is already in the file");
            continue;
        }
        long record = database->Append(&item.reminder);
        if (record < 0) {  // the store keeps the append's code: Delete only sets one on failure
            // Only records added by this call are deleted, so the reminders that were there before
            // stay.
            for (long undo : appended) database->Delete(undo);
            return -1;
        }
        appended.push_back(record);
    }
    return static_cast<long>(appended.size());
}
