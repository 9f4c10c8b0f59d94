// DATABASE result set and cursor: resets, forward and backward walks, records deleted on
// the way, Update after a step, logical positions.
#include <cstring>
#include <vector>

#include "db/database.h"
#include "db/support/db_fixture.h"

using namespace dbtest;

namespace {

// Six reminders, record i holding Frequency i % 3 + 1 and the message "r<i>".
class ResultSetTest : public StoreTest {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateStore(db, path, ReminderColumns()), 0);
        for (int i = 0; i < 6; ++i) {
            char message[8];
            std::snprintf(message, sizeof message, "r%d", i);
            const REMINDER_DATA reminder = MakeReminderRecord(i % 3 + 1, message);
            ASSERT_EQ(db.Append(&reminder), i);
        }
    }
    std::vector<long> WalkForward() { return WalkRecords(db); }
    std::vector<long> WalkBackward() { return WalkRecords(db, true); }
    DATABASE db;
};

using Numbers = std::vector<long>;

}  // namespace

TEST_F(StoreTest, EmptyDatabaseSelectsNothing) {
    DATABASE db;
    ASSERT_EQ(CreateStore(db, path, ReminderColumns()), 0);
    EXPECT_EQ(db.QueryReset(), 0);
    long number = 77;
    EXPECT_EQ(db.QueryGetFirst(&number), nullptr);
    EXPECT_EQ(db.QueryGetLast(&number), nullptr);
    EXPECT_EQ(number, 77);
    EXPECT_EQ(db.IsQueryActive(), 0);
    // A set exists, though empty: narrowing it is allowed.
    EXPECT_EQ(db.Query("Frequency = 1", QUERY_AND), 0);
}

TEST_F(ResultSetTest, WalksStartWithoutAResetAndGoBothWays) {
    EXPECT_EQ(WalkForward(), (Numbers{0, 1, 2, 3, 4, 5}));  // the first step resets on its own
    EXPECT_EQ(WalkBackward(), (Numbers{5, 4, 3, 2, 1, 0}));

    DATABASE fresh(path.c_str());
    long number = -1;
    ASSERT_NE(fresh.QueryGetLast(&number), nullptr);
    EXPECT_EQ(number, 5);
}

TEST_F(ResultSetTest, CursorStaysWhereItLeftTheRange) {
    long number = -1;
    ASSERT_NE(db.QueryGetLast(&number), nullptr);
    EXPECT_EQ(db.QueryGetNext(&number), nullptr);
    EXPECT_EQ(db.QueryGetNext(&number), nullptr);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(db.QueryGetPrev(&number), nullptr);  // two steps out, one back: still outside
    ASSERT_NE(db.QueryGetPrev(&number), nullptr);
    EXPECT_EQ(number, 5);

    ASSERT_NE(db.QueryGetFirst(&number), nullptr);
    EXPECT_EQ(db.QueryGetPrev(&number), nullptr);
    ASSERT_NE(db.QueryGetNext(&number), nullptr);  // right after the first null
    EXPECT_EQ(number, 0);

    // A walk that does not move looks at one position only.
    ASSERT_EQ(db.Query("Frequency = 2", QUERY_NEW), 2);
    EXPECT_EQ(db.QueryGetXXX(0, 0, &number), nullptr);
    ASSERT_NE(db.QueryGetXXX(1, 0, &number), nullptr);
    EXPECT_EQ(number, 1);
    ASSERT_NE(db.QueryGetXXX(0, 4, &number), nullptr);
    EXPECT_EQ(number, 4);
}

TEST_F(ResultSetTest, DeletedRecordsLeaveTheSet) {
    ASSERT_EQ(db.Delete(1), 0);
    EXPECT_EQ(db.QueryReset(), 5);
    EXPECT_EQ(WalkForward(), (Numbers{0, 2, 3, 4, 5}));
    EXPECT_EQ(db.ConvertPhysToLogRecordNumber(1), -1);

    ASSERT_EQ(db.Delete(3), 0);  // takes its entry out of the set at once
    EXPECT_EQ(WalkBackward(), (Numbers{5, 4, 2, 0}));
    EXPECT_EQ(db.IsQueryActive(), 0);

    // Deleted through another object: this one finds out when its walk fails to read.
    db.SetReadCache(0);
    DATABASE other(path.c_str());
    ASSERT_EQ(other.Delete(4), 0);
    EXPECT_EQ(WalkForward(), (Numbers{0, 2, 5}));
    EXPECT_EQ(db.IsQueryActive(), 1);  // three selected, four active as far as this object knows
}

TEST_F(ResultSetTest, IsQueryActiveWhenFewerThanAllAreSelected) {
    EXPECT_EQ(db.IsQueryActive(), 0);  // no set yet
    EXPECT_EQ(db.QueryReset(), 6);
    EXPECT_EQ(db.IsQueryActive(), 0);
    EXPECT_EQ(db.Query("Frequency = 3", QUERY_NEW), 2);
    EXPECT_EQ(db.IsQueryActive(), 1);
    EXPECT_EQ(db.Query("Frequency > 0", QUERY_NEW), 6);
    EXPECT_EQ(db.IsQueryActive(), 0);
}

TEST_F(ResultSetTest, UpdateWritesWhatTheLastStepReturned) {
    ASSERT_EQ(db.Query("Frequency = 2", QUERY_NEW), 2);  // records 1 and 4
    long number = -1;
    REMINDER_DATA* reminder = static_cast<REMINDER_DATA*>(db.QueryGetFirst(&number));
    ASSERT_NE(reminder, nullptr);
    reminder->LastDayDone = 21;
    EXPECT_EQ(db.Update(reminder), 0);
    reminder = static_cast<REMINDER_DATA*>(db.QueryGetNext(&number));
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(number, 4);
    REMINDER_DATA other{};
    ASSERT_EQ(db.Read(2, &other), 1);  // moves the target
    reminder->LastDayDone = 22;
    EXPECT_EQ(db.Update(reminder), 0);
    EXPECT_EQ(db.QueryGetNext(&number), nullptr);
    EXPECT_EQ(db.Update(reminder), 0);  // a null step leaves the target: record 2 again

    const int expected[] = {0, 21, 22, 0, 0, 0};
    for (long i = 0; i < 6; ++i) {
        ASSERT_EQ(db.Read(i, &other), 1);
        EXPECT_EQ(other.LastDayDone, expected[i]) << i;
    }
    ASSERT_EQ(db.Read(2, &other), 1);
    EXPECT_STREQ(other.Message, "r4");  // the buffer handed out held record 4's data
}

TEST_F(ResultSetTest, LogicalPositionCountsSelectedEntries) {
    EXPECT_EQ(db.ConvertPhysToLogRecordNumber(0), -1);    // no set yet
    ASSERT_EQ(db.Query("Frequency != 2", QUERY_NEW), 4);  // records 0, 2, 3, 5
    EXPECT_EQ(db.ConvertPhysToLogRecordNumber(0), 0);
    EXPECT_EQ(db.ConvertPhysToLogRecordNumber(3), 2);
    EXPECT_EQ(db.ConvertPhysToLogRecordNumber(5), 3);
    EXPECT_EQ(db.ConvertPhysToLogRecordNumber(4), -1);
    EXPECT_EQ(db.ConvertPhysToLogRecordNumber(-1), -1);
    EXPECT_EQ(db.ConvertPhysToLogRecordNumber(99), -1);

    ASSERT_EQ(db.SortBy("Message", 0), 0);  // cursor order after sorting: still by message here
    EXPECT_EQ(db.ConvertPhysToLogRecordNumber(5), 3);
}

TEST_F(ResultSetTest, TheSetCoversTheRecordsThatExistedWhenItWasBuilt) {
    EXPECT_EQ(db.QueryReset(), 6);
    const REMINDER_DATA late = MakeReminderRecord(1, "r6");
    ASSERT_EQ(db.Append(&late), 6);
    EXPECT_EQ(WalkForward().size(), 6u);
    EXPECT_EQ(db.QueryReset(), 7);
    EXPECT_EQ(WalkForward().size(), 7u);
}
