// DATABASE::QueryUpdate, its arithmetic (QueryUpdateFunction and the date and time part
// functions) and the date and time normalisers.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/date_time_valid.h"
#include "db/file_ops.h"
#include "db/query_update.h"
#include "db/support/db_fixture.h"

using namespace dbtest;

namespace {

// Checks QueryUpdate, which applies one statement of column, operator and value to the selected
// records, or to those present when no query is in force. Fixture tests fill a store, run a
// statement and read the result back through a second DATABASE object, so they see what reached
// the file. Table-driven tests use a separate one-record store for each case. A replaced write
// function simulates a disk error in the middle of a run. The last tests call the arithmetic and
// the date and time normalisers directly, without a store.
MIXED_RECORD Plain(int32_t value) { return MakeMixed("note", 0, 0, value, 0, 2000, 1, 1, 0, 0, 0); }

// Each test starts from an empty store with the mixed columns and adds the records it needs.
class QueryUpdateTest : public StoreTest {
protected:
    void SetUp() override { ASSERT_EQ(CreateStore(db, path, MixedColumns()), 0); }

    // Holds back the header writes while appending and turns them on again at the end, before
    // another object opens the file. It returns void because ASSERT_GE can only leave a function
    // without a result.
    void Add(const std::vector<MIXED_RECORD>& records) {
        db.SetImmediateHeaderWrite(0);
        for (const MIXED_RECORD& record : records) ASSERT_GE(db.Append(&record), 0);
        db.SetImmediateHeaderWrite(1);
    }

    // Record n as a fresh object reads it from the file.
    MIXED_RECORD OnDisk(long n) {
        // The second object has its own cache, so a change that exists only in the memory of db
        // would show up as a mismatch.
        DATABASE reader(path.c_str());
        MIXED_RECORD record{};
        EXPECT_EQ(reader.Read(n, &record), 1);
        return record;
    }

    DATABASE db;
};

// What statement makes of start in a store that holds start alone.
MIXED_RECORD UpdatedAlone(const MIXED_RECORD& start, const char* statement) {
    // A new directory for each call keeps the cases apart: no record, query or cache of an earlier
    // case can affect the result.
    TempDir other;
    DATABASE store;
    EXPECT_EQ(CreateStore(store, other.File("one.db"), MixedColumns()), 0);
    EXPECT_EQ(store.Append(&start), 0);
    EXPECT_EQ(store.QueryUpdate(statement), 1);
    MIXED_RECORD after{};
    EXPECT_EQ(store.Read(0, &after), 1);
    return after;
}

// The parts are printed without padding or range checks, so values the normaliser leaves out of
// range stay visible, as in "1999-12--97".
std::string DateText(const dbDATE& d) {
    return std::to_string(d.Year) + "-" + std::to_string(d.Month) + "-" + std::to_string(d.Day);
}
std::string TimeText(const dbTIME& t) {
    return std::to_string(t.Hour) + ":" + std::to_string(t.Minute) + ":" + std::to_string(t.Second);
}

}  // namespace

// 2201 covers an absent statement and an operator that QueryUpdate does not have, even one that
// Query accepts such as CONTAINS. 2205 means the statement cannot be split, 2202 an unknown
// column, and 2203 arithmetic on text.
TEST_F(QueryUpdateTest, RefusedStatementsChangeNothing) {
    Add({Plain(1), Plain(2)});
    const std::string before = ReadFileBytes(path);
    const struct {
        const char* statement;
        int code;
    } cases[] = {
        {nullptr, 2201},    {"", 2201},          {"Long", 2205},
        {"Long +", 2205},   {"Long += 1", 2201}, {"Long CONTAINS 1", 2201},
        {"long + 1", 2202},  // names are case-sensitive
        {"Note + x", 2203}, {"Note / 2", 2203},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement ? c.statement : "null");
        EXPECT_EQ(db.QueryUpdate(c.statement), -1);
        EXPECT_EQ(db.GetLastError(nullptr), c.code);
    }
    // Too long to be a statement, or a part too long to be one: refused, not cut.
    const std::string longStatement = "Long = 1" + std::string(130, ' ');
    // The statement has 138 characters. Only blanks follow the valid beginning, yet it is refused
    // for its length.
    EXPECT_EQ(db.QueryUpdate(longStatement.c_str()), -1);
    EXPECT_EQ(db.GetLastError(nullptr), 2205);
    const std::string longValue = "Note = " + std::string(32, 'v');
    EXPECT_EQ(db.QueryUpdate(longValue.c_str()), -1);
    EXPECT_EQ(db.GetLastError(nullptr), 2205);
    // The whole file is compared, header included, so a refusal may not even touch the
    // bookkeeping.
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(QueryUpdateTest, ChangesEveryPresentRecordOrTheQueriedOnes) {
    Add({Plain(1), Plain(2), Plain(3), Plain(4), Plain(5)});
    ASSERT_EQ(db.Delete(1), 0);
    // The lock is set to see what the update does with it; record 3 is changed like the others.
    ASSERT_EQ(db.Lock(3), 0);

    EXPECT_EQ(db.QueryUpdate("Long + 10"), 4);
    const int32_t all[] = {11, 2, 13, 14, 15};
    // Record 1 is left out because reading a deleted record fails. Its old value is checked after
    // the UnDelete.
    for (long n : {0L, 2L, 3L, 4L}) EXPECT_EQ(int32_t{OnDisk(n).Long}, all[n]) << n;
    EXPECT_EQ(db.UnDelete(1), 0);
    EXPECT_EQ(int32_t{OnDisk(1).Long}, 2);  // the deleted record stayed as it was
    EXPECT_EQ(db.IsLocked(3), 0);           // written back like Write does: unlocked

    // The longs are now 11, 2, 13, 14 and 15, so the set holds records 2, 3 and 4. The update that
    // follows must leave records 0 and 1 as they are.
    ASSERT_EQ(db.Query("Long >= 13", QUERY_NEW), 3);
    EXPECT_EQ(db.QueryUpdate("Long = 0"), 3);
    const int32_t queried[] = {11, 2, 0, 0, 0};
    for (long n = 0; n < 5; ++n) EXPECT_EQ(int32_t{OnDisk(n).Long}, queried[n]) << n;
}

TEST_F(QueryUpdateTest, ReadsSeeTheChangeAndUpdateTargetsTheLastRecordChanged) {
    Add({Plain(3), Plain(1), Plain(2)});
    MIXED_RECORD record{};
    ASSERT_EQ(db.Read(0, &record), 1);  // fills the read cache
    ASSERT_EQ(db.Query("Long > 0", QUERY_NEW), 3);
    ASSERT_EQ(db.SortBy("Long", 0), 0);  // cursor order 1, 2, 0
    EXPECT_EQ(db.QueryUpdate("Long * 10"), 3);

    // The run goes in record-number order whatever the sort: the last one changed is 2.
    MIXED_RECORD marker = Plain(-5);
    // Update takes no record number; it writes to the record last read or changed. Following the
    // cursor order instead would have put the -5 into record 0.
    ASSERT_EQ(db.Update(&marker), 0);
    EXPECT_EQ(int32_t{OnDisk(2).Long}, -5);
    EXPECT_EQ(int32_t{OnDisk(1).Long}, 10);
    // Record 0 was cached before the update with the value 3, so reading 30 shows that the cache
    // did not keep the old value.
    ASSERT_EQ(db.Read(0, &record), 1);
    EXPECT_EQ(int32_t{record.Long}, 30);
}

// Results wrap in the column's width: 100 + 100 = 200 becomes -56 in 8 bits, and 300 * 300 = 90000
// becomes 24464 in 16 bits. Division cuts towards zero, so 7 / -2 is -3, and dividing by 0 leaves
// the value alone.
TEST_F(QueryUpdateTest, NumbersStayInTheirWidth) {
    const struct {
        const char* column;
        MIXED_RECORD start;
        const char* statement;
        int64_t expected;  // the column's value afterwards (floats: times 100)
    } cases[] = {
        {"Byte", MakeMixed("", 100, 0, 0, 0, 2000, 1, 1, 0, 0, 0), "Byte + 100", -56},
        {"Byte", MakeMixed("", -128, 0, 0, 0, 2000, 1, 1, 0, 0, 0), "Byte / -1", -128},
        {"Byte", MakeMixed("", 7, 0, 0, 0, 2000, 1, 1, 0, 0, 0), "Byte = 300", 44},
        {"Short", MakeMixed("", 0, 32767, 0, 0, 2000, 1, 1, 0, 0, 0), "Short + 1", -32768},
        {"Short", MakeMixed("", 0, 300, 0, 0, 2000, 1, 1, 0, 0, 0), "Short * 300", 24464},
        {"Long", MakeMixed("", 0, 0, INT32_MIN, 0, 2000, 1, 1, 0, 0, 0), "Long / -1", INT32_MIN},
        {"Long", MakeMixed("", 0, 0, INT32_MAX, 0, 2000, 1, 1, 0, 0, 0), "Long * 2", -2},
        {"Long", MakeMixed("", 0, 0, 7, 0, 2000, 1, 1, 0, 0, 0), "Long / -2", -3},
        {"Long", MakeMixed("", 0, 0, 7, 0, 2000, 1, 1, 0, 0, 0), "Long / 0", 7},
        // The value wraps in the column's width as the exact number would.
        {"Long", MakeMixed("", 0, 0, 7, 0, 2000, 1, 1, 0, 0, 0), "Long - 99999999999999999999999",
         159383560},
        {"Long", MakeMixed("", 0, 0, 7, 0, 2000, 1, 1, 0, 0, 0), "Long = 12abc", 12},
        {"Float", MakeMixed("", 0, 0, 0, 1.5f, 2000, 1, 1, 0, 0, 0), "Float * 2.5", 375},
        {"Float", MakeMixed("", 0, 0, 0, 1.5f, 2000, 1, 1, 0, 0, 0), "Float / 0", 150},
        {"Float", MakeMixed("", 0, 0, 0, 1.5f, 2000, 1, 1, 0, 0, 0), "Float - 0.25", 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const MIXED_RECORD after = UpdatedAlone(c.start, c.statement);
        // The named column has its new value, and nothing else changed.
        MIXED_RECORD expected = c.start;
        const std::string column = c.column;
        int64_t value;
        if (column == "Byte") {
            // The new value is copied into the expected record as well, so the byte comparison at
            // the end of the loop tests everything except this column.
            value = expected.Byte = after.Byte;
        } else if (column == "Short") {
            value = expected.Short = after.Short;
        } else if (column == "Long") {
            value = expected.Long = after.Long;
        } else {
            expected.Float = after.Float;
            // Scaling by 100 and rounding lets floats share the integer table: 1.5 * 2.5 = 3.75
            // becomes 375.
            value = std::llround(after.Float * 100);
        }
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(std::memcmp(&expected, &after, sizeof after), 0);
    }
}

// The number is split into bytes. For a date the lowest byte is the day, the next the month and
// the upper 16 bits the year, so 256 is one month and 65536 one year: 131072773 = 2000 * 65536 + 3
// * 256 + 5. A time holds seconds, minutes and hours in the same way, and 663040 = 10 * 65536 + 30
// * 256 gives 10:30:00. The parts are signed: 16777215 is -1 in all three, so subtracting it adds
// one to each.
TEST_F(QueryUpdateTest, DatesAndTimesMovePartByPartAndAreNormalised) {
    const struct {
        const char* statement;
        MIXED_RECORD start;
        std::string expected;
    } cases[] = {
        {"Date + 1", MakeMixed("", 0, 0, 0, 0, 2000, 1, 31, 0, 0, 0), "2000-2-1"},
        {"Date + 256", MakeMixed("", 0, 0, 0, 0, 1999, 12, 15, 0, 0, 0), "2000-1-15"},
        {"Date - 1", MakeMixed("", 0, 0, 0, 0, 2000, 3, 1, 0, 0, 0), "2000-2-29"},
        {"Date - 1", MakeMixed("", 0, 0, 0, 0, 2001, 3, 1, 0, 0, 0), "2001-2-28"},
        {"Date + 65536", MakeMixed("", 0, 0, 0, 0, 2000, 2, 29, 0, 0, 0), "2001-3-1"},
        {"Date = 131072773", MakeMixed("", 0, 0, 0, 0, 1999, 1, 1, 0, 0, 0), "2000-3-5"},
        {"Date * 3", MakeMixed("", 0, 0, 0, 0, 2000, 3, 5, 0, 0, 0), "2000-3-5"},
        {"Date / 0", MakeMixed("", 0, 0, 0, 0, 2000, 3, 5, 0, 0, 0), "2000-3-5"},
        // Parts pushed beyond their width wrap there before normalising: 100 + 127 days
        // is -29, then one month back; 32767 + 1 years is -32768; 120 + 127 seconds is -9.
        {"Date + 127", MakeMixed("", 0, 0, 0, 0, 2000, 3, 100, 0, 0, 0), "2000-2-0"},
        {"Date + 65536", MakeMixed("", 0, 0, 0, 0, 32767, 6, 1, 0, 0, 0), "-32768-6-1"},
        {"Time + 1", MakeMixed("", 0, 0, 0, 0, 2000, 1, 1, 23, 59, 59), "0:0:0"},
        {"Time + 60", MakeMixed("", 0, 0, 0, 0, 2000, 1, 1, 10, 59, 30), "11:0:30"},
        {"Time - 1", MakeMixed("", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0), "23:59:59"},
        {"Time = 663040", MakeMixed("", 0, 0, 0, 0, 2000, 1, 1, 1, 2, 3), "10:30:0"},
        {"Time + 127", MakeMixed("", 0, 0, 0, 0, 2000, 1, 1, 12, 0, 120), "11:59:51"},
        {"Time - 16777215", MakeMixed("", 0, 0, 0, 0, 2000, 1, 1, 12, 0, 0), "13:1:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const MIXED_RECORD after = UpdatedAlone(c.start, c.statement);
        // The first letter of the statement tells which column is under test; the other one must
        // still have its starting value.
        const bool date = c.statement[0] == 'D';
        EXPECT_EQ(date ? DateText(after.Date) : TimeText(after.Time), c.expected);
        EXPECT_EQ(date ? TimeText(after.Time) : DateText(after.Date),
                  date ? TimeText(c.start.Time) : DateText(c.start.Date));
    }
}

TEST_F(QueryUpdateTest, TextIsSetAndCutWithoutSplittingACharacter) {
    Add({Plain(1), Plain(2)});
    EXPECT_EQ(db.QueryUpdate("Note = buy milk"), 2);
    EXPECT_STREQ(OnDisk(1).Note, "buy milk");

    // "Größe": G r ö(2 bytes) ß(2 bytes) e. With 15 bytes of room, the 16-byte value
    // below loses its last character whole.
    EXPECT_EQ(db.QueryUpdate("Note = abcdefghijkl\xc3\xb6\xc3\x9f"), 2);
    const MIXED_RECORD record = OnDisk(0);
    EXPECT_EQ(std::string(record.Note), "abcdefghijkl\xc3\xb6");
    // The rest of the field must be zero up to its end. Half of the dropped character, left behind
    // at byte 14, would be found here.
    for (size_t i = std::strlen(record.Note); i < sizeof record.Note; ++i)
        EXPECT_EQ(record.Note[i], 0) << i;
    // Seventeen plain letters are cut to fifteen, which leaves one byte for the terminator.
    EXPECT_EQ(db.QueryUpdate("Note = abcdefghijklmnopq"), 2);
    EXPECT_EQ(std::string(OnDisk(0).Note), "abcdefghijklmno");
}

// Appends and deletion marks need not be written to the file yet when QueryUpdate runs. It must
// still count ten records and skip two, which gives 8.
TEST_F(QueryUpdateTest, SeesAppendsAndMarksStillHeldBack) {
    db.SetImmediateHeaderWrite(0);
    for (int i = 0; i < 10; ++i) {
        const MIXED_RECORD record = Plain(i);
        ASSERT_EQ(db.Append(&record), i);
    }
    ASSERT_EQ(db.Delete(3), 0);
    ASSERT_EQ(db.Delete(7), 0);
    EXPECT_EQ(db.QueryUpdate("Long + 100"), 8);
    // Writes are made immediate again before the reader opens the file, because the reader knows
    // nothing of what db holds back.
    db.SetImmediateHeaderWrite(1);
    DATABASE reader(path.c_str());
    for (long n = 0; n < 10; ++n) {
        MIXED_RECORD record{};
        if (n == 3 || n == 7) {
            EXPECT_EQ(reader.Read(n, &record), -1) << n;  // still deleted
        } else {
            ASSERT_EQ(reader.Read(n, &record), 1) << n;
            EXPECT_EQ(long{record.Long}, n + 100) << n;
        }
    }
}

TEST_F(QueryUpdateTest, RunsOverManyBlocksOfRecords) {
    // More records than one block holds; every third one is selected.
    std::vector<MIXED_RECORD> records;
    for (int i = 0; i < 20000; ++i) records.push_back(Plain(i));
    Add(records);
    // The set is built while all records are present; the deletions that follow thin it out to
    // every third record.
    ASSERT_EQ(db.Query("Long >= 0", QUERY_NEW), 20000);
    db.SetImmediateHeaderWrite(0);
    for (long n = 0; n < 20000; ++n) {
        if (n % 3 != 0) {
            ASSERT_EQ(db.Delete(n), 0);
        }
    }
    ASSERT_EQ(db.UnDelete(19999), 0);  // present, but not in the set
    db.SetImmediateHeaderWrite(1);
    // The numbers 0, 3, ... 19998 remain, which makes 19998 / 3 + 1 = 6667. Record 19999 is
    // present again but does not count.
    EXPECT_EQ(db.QueryUpdate("Long * -1"), 6667);

    DATABASE reader(path.c_str());
    for (long n = 0; n < 20000; ++n) {
        MIXED_RECORD record{};
        // Passes over the deleted records. Record 19999 is readable and must still hold its old
        // value, which the other branch of the comparison expects.
        if (reader.Read(n, &record) != 1) continue;
        ASSERT_EQ(long{record.Long}, n % 3 == 0 ? -n : n) << n;
    }
}

namespace {

int writesLeft = 0;  // writes that succeed before the next one fails

// Stands in for the write function and fails exactly once: the counter goes on to -1 after the
// failure, so later writes pass through. It is a plain function, which is why the counter is a
// global.
int FailingWrite(int fd, iovec* parts, int count, int64_t position) {
    if (writesLeft-- == 0) {
        errno = EIO;
        return -1;
    }
    return SystemFileOps.Write(fd, parts, count, position);
}

}  // namespace

TEST_F(QueryUpdateTest, AFailedWriteStopsTheRunAndIsReported) {
    std::vector<MIXED_RECORD> records;
    for (int i = 1; i <= 20000; ++i) records.push_back(Plain(i));  // several blocks
    Add(records);
    // Starts as a copy of the real operations, so everything but Write behaves as usual.
    FILE_OPS failing = SystemFileOps;
    failing.Write = FailingWrite;
    // The first write goes through and the second one fails, which puts the failure in the middle
    // of the run.
    writesLeft = 1;
    // The lambda limits the replaced operations to this one call; the reads and updates that
    // follow need the real ones.
    const long result = [&] {
        SCOPED_FILE_OPS failingWrites(&failing);
        return db.QueryUpdate("Long * -1");
    }();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(db.GetLastError(nullptr), 1302);

    // What was written before the failure stays: a run of records from the first.
    DATABASE reader(path.c_str());
    long changed = 0;
    MIXED_RECORD record{};
    while (reader.Read(changed, &record) == 1 && record.Long < 0) ++changed;
    // The longs start at 1, so a negative one has been changed. After the loop, changed is the
    // number of the first record that still has its old value, and it must be above 0 because one
    // write succeeded.
    EXPECT_GT(changed, 0);
    for (long n = changed; n < 20000; ++n) {
        ASSERT_EQ(reader.Read(n, &record), 1);
        ASSERT_EQ(long{record.Long}, n + 1) << n;
    }
    // Update writes the record whose write failed; a second run completes the rest.
    const MIXED_RECORD marker = Plain(0);
    ASSERT_EQ(db.Update(&marker), 0);
    EXPECT_EQ(int32_t{OnDisk(changed).Long}, 0);
    EXPECT_EQ(db.QueryUpdate("Long * -1"), 20000);
    // This record started with the value of changed and was negated in both runs, so it is
    // positive again. The last record was reached by the second run alone and is negative.
    EXPECT_EQ(int32_t{OnDisk(changed - 1).Long}, int32_t(changed));
    EXPECT_EQ(int32_t{OnDisk(19999).Long}, -20000);
}

// The operators are numbered 0 for =, then 1 to 4 for +, -, * and /. A number outside that range
// leaves the field as it is, as does dividing by 0.
TEST(QueryUpdateFunctionTest, AppliesEachOperator) {
    const struct {
        int op;
        int32_t start, v, expected;
    } cases[] = {
        {0, 5, 9, 9},   {1, 5, 9, 14}, {2, 5, 9, -4}, {3, 5, 9, 45}, {4, 45, 9, 5},
        {4, -7, 2, -3}, {4, 5, 0, 5},  {5, 5, 9, 5},  {-1, 5, 9, 5},
    };
    for (const auto& c : cases) {
        int32_t field = c.start;
        QueryUpdateFunction(c.op, &field, c.v);
        EXPECT_EQ(field, c.expected) << c.op << " " << c.start << " " << c.v;
    }
    float real = 2.0f;
    QueryUpdateFunction(4, &real, 0.0f);
    EXPECT_EQ(real, 2.0f);
    // The first product, 2e38, still fits a float; the second goes beyond its range and becomes
    // infinity instead of wrapping.
    QueryUpdateFunction(3, &real, 1e38f);
    QueryUpdateFunction(3, &real, 1e38f);
    EXPECT_TRUE(std::isinf(real));

    // The part functions leave * and / alone.
    dbDATE date = {5, 3, 2000};
    // Holds a 1 in each of the three parts, so one call moves day, month and year, or second,
    // minute and hour, by one. The initialisers list the smallest part first: {5, 3, 2000} is 5
    // March 2000.
    const long v = 0x00010101;
    QueryUpdateDateFunction(3, &date, &v);
    QueryUpdateDateFunction(4, &date, &v);
    EXPECT_EQ(DateText(date), "2000-3-5");
    QueryUpdateDateFunction(2, &date, &v);
    EXPECT_EQ(DateText(date), "1999-2-4");
    dbTIME time = {30, 20, 10};
    QueryUpdateTimeFunction(1, &time, &v);
    EXPECT_EQ(TimeText(time), "11:21:31");
}

// Months are brought into 1 to 12 completely, with the year carried along: month 127 of 2000
// becomes July 2010. Days move by one month at most, so 75 January becomes 44 February and day
// -128 becomes -97. The year wraps in 16 bits. The 1900 row checks that a century year is not a
// leap year by default, unlike 2000.
TEST(MakeDateValidTest, BringsMonthsAndDaysIntoRange) {
    const struct {
        int year, month, day;
        std::string expected;
    } cases[] = {
        {2000, 13, 1, "2001-1-1"},    {2000, 24, 1, "2001-12-1"},    {2000, 0, 1, "1999-12-1"},
        {2000, -12, 5, "1998-12-5"},  {2000, 127, 5, "2010-7-5"},    {2000, -128, 5, "1989-4-5"},
        {2000, 1, 32, "2000-2-1"},    {2000, 1, 75, "2000-2-44"},    {2000, 3, 0, "2000-2-29"},
        {1900, 3, 0, "1900-2-28"},    {2000, 1, 0, "1999-12-31"},    {2000, 12, 32, "2001-1-1"},
        {2000, 2, 30, "2000-3-1"},    {2001, 2, 29, "2001-3-1"},     {2000, 1, -128, "1999-12--97"},
        {-32768, 0, 1, "32767-12-1"}, {32767, 12, 32, "-32768-1-1"}, {2000, 4, 30, "2000-4-30"},
    };
    for (const auto& c : cases) {
        // The casts match the widths of the stored parts, and the table stays within them, so each
        // row reaches the function unchanged.
        dbDATE date = {int8_t(c.day), int8_t(c.month), int16_t(c.year)};
        MakeDateValid(&date);
        EXPECT_EQ(DateText(date), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
}

// Seconds and minutes are carried until they fit, but the hour moves by 24 only once, so 127
// becomes 103. The minute wraps in 8 bits during the carry: for 10:-128:-128 the seconds become 52
// and take 3 minutes, -131 wraps to 125, and that is 2 hours and 5 minutes, giving 12:5:52.
TEST(MakeTimeValidTest, CarriesSecondsAndMinutesAndWrapsTheHourOnce) {
    const struct {
        int hour, minute, second;
        std::string expected;
    } cases[] = {
        {10, 0, -5, "9:59:55"},   {10, 0, -60, "9:59:0"}, {10, 0, 75, "10:1:15"},
        {23, 59, 60, "0:0:0"},    {0, 0, -1, "23:59:59"}, {10, -128, -128, "12:5:52"},
        {10, 127, 127, "7:53:7"}, {127, 0, 0, "103:0:0"}, {-128, 0, 0, "-104:0:0"},
        {0, 127, 120, "21:53:0"},
    };
    for (const auto& c : cases) {
        dbTIME time = {int8_t(c.second), int8_t(c.minute), int8_t(c.hour)};
        MakeTimeValid(&time);
        EXPECT_EQ(TimeText(time), c.expected) << c.hour << ":" << c.minute << ":" << c.second;
    }
}
