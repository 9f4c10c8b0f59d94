// The sync plan without server or files: matching ledger entries to reminders across
// Compress, and which side wins when both changed one reminder.
#include <gtest/gtest.h>

#include <cstring>

#include "calendar/ical_mapping.h"
#include "calendar/reminder_content.h"
#include "reminders/reminder_message.h"
#include "sync/sync_plan.h"

namespace {

REMINDER_DATA Daily(const char* message) {
    REMINDER_DATA reminder;
    std::memset(&reminder, 0, sizeof reminder);
    reminder.Frequency = FREQ_DAILY;
    reminder.Hour = 9;
    SetReminderMessage(&reminder, message);
    return reminder;
}

// The vdir item of reminder under uid, last changed at changed.
VDIR_ITEM Item(const REMINDER_DATA& reminder, const std::string& uid, time_t changed) {
    struct tm today = {};
    today.tm_year = 126;
    today.tm_mday = 1;
    std::string reason;
    icalcomponent* event = ReminderToEvent(reminder, uid, today, changed, &reason);
    std::string text = CalendarText({event});
    icalcomponent_free(event);
    std::vector<CalendarItem> items;
    std::string error;
    ReadCalendarText(text, &items, &error);
    VDIR_ITEM item;
    item.FileName = uid + ".ics";
    item.Hash = ItemTextHash(text);
    item.Item = items.at(0);
    return item;
}

LEDGER_ENTRY Entry(const std::string& uid, long record, const char* fileId, const VDIR_ITEM& item) {
    LEDGER_ENTRY entry;
    entry.Uid = uid;
    entry.Record = record;
    entry.FileId = fileId;
    entry.ItemHash = item.Hash;
    entry.Reminder = item.Item.reminder;
    return entry;
}

SYNC_PLAN Plan(const LOCAL_REMINDERS& local, const std::vector<LEDGER_ENTRY>& ledger,
               const std::vector<VDIR_ITEM>& vdir) {
    struct tm today = {};
    today.tm_year = 126;
    today.tm_mday = 1;
    int next = 0;
    return PlanSync(local, ledger, vdir, today, 1000,
                    [&] { return "new-" + std::to_string(next++); });
}

TEST(PlanSync, CompressRenumbersWithoutChangingAnything) {
    VDIR_ITEM a = Item(Daily("a"), "ua", 10), b = Item(Daily("b"), "ub", 10);
    // Before Compress: a at 3, b at 5 in file 1:1; now b at 0, a at 1 in file 1:2.
    LOCAL_REMINDERS local{{{0, Daily("b")}, {1, Daily("a")}}, "1:2", 50};
    SYNC_PLAN plan = Plan(local, {Entry("ua", 3, "1:1", a), Entry("ub", 5, "1:1", b)}, {a, b});
    EXPECT_TRUE(plan.Appends.empty() && plan.Changes.empty() && plan.Deletes.empty());
    EXPECT_TRUE(plan.ItemWrites.empty() && plan.ItemRemoves.empty());
    ASSERT_EQ(plan.Ledger.size(), 2u);
    EXPECT_EQ(plan.Ledger[0].Uid, "ua");
    EXPECT_EQ(plan.Ledger[0].Record, 1);
    EXPECT_EQ(plan.Ledger[0].FileId, "1:2");
    EXPECT_EQ(plan.Ledger[1].Record, 0);
}

// After Compress a record number means another reminder: an entry whose content no
// longer matches is a delete and the reminder a new one, never an edit of the item.
TEST(PlanSync, AnEntryOfAnotherFileIsNeverMatchedByNumber) {
    VDIR_ITEM a = Item(Daily("a"), "ua", 10);
    LOCAL_REMINDERS local{{{0, Daily("other")}}, "1:2", 50};
    SYNC_PLAN plan = Plan(local, {Entry("ua", 0, "1:1", a)}, {a});
    EXPECT_EQ(plan.ItemRemoves, std::vector<std::string>{"ua.ics"});
    ASSERT_EQ(plan.ItemWrites.size(), 1u);
    EXPECT_EQ(plan.ItemWrites[0].FileName, "new-0.ics");
    EXPECT_EQ(plan.ItemsAdded, 1);
}

TEST(PlanSync, WhenBothSidesChangedTheLaterChangeWins) {
    VDIR_ITEM before = Item(Daily("before"), "u", 10);
    struct Case {
        time_t theirs;    // LAST-MODIFIED of their change
        time_t oursFile;  // modification time of the reminders file
        const char* wins;
    } cases[] = {{100, 50, "theirs"}, {50, 100, "ours"}, {100, 100, "ours"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wins);
        LOCAL_REMINDERS local{{{0, Daily("ours")}}, "1:1", c.oursFile};
        SYNC_PLAN plan =
            Plan(local, {Entry("u", 0, "1:1", before)}, {Item(Daily("theirs"), "u", c.theirs)});
        ASSERT_EQ(plan.Ledger.size(), 1u);
        EXPECT_EQ(std::string(plan.Ledger[0].Reminder.Message), c.wins);
        if (std::string(c.wins) == "theirs") {
            ASSERT_EQ(plan.Changes.size(), 1u);
            EXPECT_EQ(std::string(plan.Changes[0].After.Message), "theirs");
            EXPECT_TRUE(plan.ItemWrites.empty());
        } else {
            EXPECT_TRUE(plan.Changes.empty());
            ASSERT_EQ(plan.ItemWrites.size(), 1u);
            EXPECT_EQ(plan.ItemWrites[0].FileName, "u.ics");
        }
    }
}

TEST(PlanSync, DeletesAgainstChanges) {
    VDIR_ITEM before = Item(Daily("before"), "u", 10);
    // Deleted there, changed here: the change makes the item again.
    {
        LOCAL_REMINDERS local{{{0, Daily("ours")}}, "1:1", 50};
        SYNC_PLAN plan = Plan(local, {Entry("u", 0, "1:1", before)}, {});
        EXPECT_TRUE(plan.Deletes.empty());
        ASSERT_EQ(plan.ItemWrites.size(), 1u);
        EXPECT_EQ(plan.ItemsAdded, 1);
    }
    // Deleted there, unchanged here: deleted here.
    {
        LOCAL_REMINDERS local{{{0, Daily("before")}}, "1:1", 50};
        SYNC_PLAN plan = Plan(local, {Entry("u", 0, "1:1", before)}, {});
        ASSERT_EQ(plan.Deletes.size(), 1u);
        EXPECT_EQ(plan.Deletes[0].Record, 0);
        EXPECT_TRUE(plan.Ledger.empty());
    }
    // Deleted here after their change: removed there; before it: made again here.
    for (time_t here : {200, 50}) {
        LOCAL_REMINDERS local{{}, "1:1", here};
        SYNC_PLAN plan =
            Plan(local, {Entry("u", 0, "1:1", before)}, {Item(Daily("theirs"), "u", 100)});
        EXPECT_EQ(plan.ItemRemoves.size(), here > 100 ? 1u : 0u);
        EXPECT_EQ(plan.Appends.size(), here > 100 ? 0u : 1u);
    }
}

}  // namespace
