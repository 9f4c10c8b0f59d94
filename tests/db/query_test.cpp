// DATABASE query statements: splitting, errors, every column type and operator, chains
// of NEW, AND and OR queries, case rules of string comparisons.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "db/compare_vals.h"
#include "db/database.h"
#include "db/support/db_fixture.h"

using namespace dbtest;

namespace {

// Pins down how DATABASE selects records from one-line text statements made of a column, an
// operator and a value. The fixture fills a store with five known records; a test then calls
// Query, which returns the size of the new set or -1, and walks the set to compare record numbers.
// After a refusal the error code is read from the same object. Query keeps state between calls
// (the current set, the last statement, whether a sort was made), so the order of calls inside a
// test matters. The last tests call the comparison functions directly, by operator number.
int LastCode(DATABASE& db) { return db.GetLastError(nullptr); }

// The mixed table with one record per row below.
class QueryTest : public StoreTest {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a store that
    // could not be created.
    void SetUp() override {
        ASSERT_EQ(CreateStore(db, path, MixedColumns()), 0);
        // The position in this array becomes the record number, 0 to 4, that the expected sets
        // use. Adding or reordering a row shifts the expectations of the QueryTest cases.
        const MIXED_RECORD rows[] = {
            MakeMixed("Buy Milk", 1, -300, 100000, 0.1f, 2000, 2, 29, 9, 30, 0),
            MakeMixed("buy milk", 2, 5, -7, 2.5f, 2000, 3, 1, 12, 0, 0),
            MakeMixed("Milkshake", 3, 300, 0, -1.0f, 1999, 12, 31, 11, 59, 59),
            MakeMixed("Café MILK", 1, 0, 7, 0.2f, 2000, 3, 5, 23, 0, 0),
            MakeMixed("MILK café", 2, 32000, 2147483647, 1e30f, 2030, 1, 1, 0, 0, 1),
        };
        for (const MIXED_RECORD& row : rows) db.Append(&row);
    }
    // Returns record numbers in cursor order. Without a sort that is ascending order, which is how
    // the expected lists are written.
    std::vector<long> Selected() { return WalkRecords(db); }
    DATABASE db;
};

using Numbers = std::vector<long>;

}  // namespace

// Blanks before the name and before the operator are skipped, but just one blank is taken after
// the operator. Blanks inside the value belong to it, while a tab or a line end closes it.
TEST(ParseQueryStatement, SplitsNameOperatorAndValue) {
    const std::string longName(31, 'n');
    const std::string longValue(30, 'v');
    // The sum is 31 + 64 + 2 + 30 = 127, the longest statement accepted here. The wide run of
    // blanks reaches that length while name and value still fit their 32-byte buffers with the
    // terminator.
    const std::string padded =
        longName + std::string(64, ' ') + "= " + longValue;  // 127 characters
    const struct {
        std::string statement;
        int result;
        const char *name, *op, *value;
    } cases[] = {
        {"Frequency = 1", 0, "Frequency", "=", "1"},
        {"Note = buy milk", 0, "Note", "=", "buy milk"},
        {"  Frequency   =  1", 0, "Frequency", "=", " 1"},  // a second blank belongs to the value
        {"Note\tcontains\tmilk\tnot this", 0, "Note", "contains", "milk"},
        {"Note = milk\r\n", 0, "Note", "=", "milk"},
        {"Note =\t\tmilk", 0, "Note", "=", "milk"},
        {padded, 0, longName.c_str(), "=", longValue.c_str()},
        {"Frequency =", 1, nullptr, nullptr, nullptr},
        {"Frequency = ", 1, nullptr, nullptr, nullptr},
        {"Frequency", 1, nullptr, nullptr, nullptr},
        {"", 1, nullptr, nullptr, nullptr},
        {padded + " ", 1, nullptr, nullptr, nullptr},                           // 128 characters
        {std::string(32, 'n') + " = 1", 1, nullptr, nullptr, nullptr},          // name of 32
        {"Note " + std::string(32, '=') + " 1", 1, nullptr, nullptr, nullptr},  // operator of 32
        {"Note = " + std::string(32, 'v'), 1, nullptr, nullptr, nullptr},       // value of 32
        {std::string(5000, 'x'), 1, nullptr, nullptr, nullptr},
    };
    DATABASE db;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // The "-" marks a buffer that was not written: an accepted statement that leaves one part
        // unset then fails the comparison instead of reading stray bytes.
        char name[32] = "-", op[32] = "-", value[32] = "-";
        ASSERT_EQ(db.ParseQueryStatement(c.statement.c_str(), name, op, value), c.result);
        // Refused rows carry null expectations. What the buffers hold after a refusal is
        // deliberately not checked.
        if (c.result != 0) continue;
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(op, c.op);
        EXPECT_STREQ(value, c.value);
    }
    char name[32], op[32], value[32];
    EXPECT_EQ(db.ParseQueryStatement(nullptr, name, op, value), 1);
}

// Runs eleven refusals of different causes against a set built beforehand. Neither the set nor the
// remembered statement may change, so both are checked once after the loop.
TEST_F(QueryTest, RefusedStatementsLeaveTheResultSetAlone) {
    ASSERT_EQ(db.Query("Byte = 2", QUERY_NEW), 2);
    // This statement has 207 characters and fails on its total length. The shorter one with 40
    // letters fits as a statement but fails because its value does not fit 32 bytes.
    const std::string tooLong = "Note = " + std::string(200, 'x');
    const struct {
        std::string statement;
        int kind;
        // 1602 stands for an unknown column, 1603 for an unknown operator, 1606 for "contains" on
        // a column that is not text, and 1608 for a statement that cannot be split or a kind that
        // does not exist.
        int code;
    } cases[] = {
        {"byte = 2", QUERY_NEW, 1602},  // column names are case-sensitive
        {"Nothing = 2", QUERY_NEW, 1602},
        {"Byte EQ 1", QUERY_NEW, 1603},
        {"Byte =< 1", QUERY_NEW, 1603},
        {"Byte contains 1", QUERY_NEW, 1606},
        {"Date contains 2000", QUERY_AND, 1606},
        {"Byte =", QUERY_NEW, 1608},
        {"Byte", QUERY_OR, 1608},
        {tooLong, QUERY_NEW, 1608},
        {"Note = " + std::string(40, 'x'), QUERY_NEW, 1608},
        {"Byte = 1", 7, 1608},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(db.Query(c.statement.c_str(), c.kind), -1);
        EXPECT_EQ(LastCode(db), c.code);
    }
    EXPECT_EQ(Selected(), (Numbers{1, 4}));
    EXPECT_EQ(db.QueryRefresh(), 2);  // the last statement is still "Byte = 2"
}

// Numbers are compared in the column's own type. Dates compare as year, month, day digits and
// times as hour, minute, second digits: 29 February 2000 is 20000229 and so falls below 20000301.
// Text ignores case by default, so "Milkshake" comes after "milk".
TEST_F(QueryTest, OperatorsOnEveryColumnType) {
    const struct {
        const char* statement;
        Numbers selected;
    } cases[] = {
        {"Byte = 1", {0, 3}},
        {"Byte != 1", {1, 2, 4}},
        {"Byte < 2", {0, 3}},
        {"Byte <= 2", {0, 1, 3, 4}},
        {"Byte > 2", {2}},
        {"Byte >= 2", {1, 2, 4}},
        {"Byte = 257", {0, 3}},  // the value is kept in 8 bits
        {"Short < 0", {0}},
        {"Short >= 300", {2, 4}},
        {"Short = -300", {0}},
        {"Long > 99999", {0, 4}},
        {"Long < 0", {1}},
        {"Long = 2147483647", {4}},
        {"Long = 7abc", {3}},  // reading stops at the first other character
        {"Long = abc", {2}},   // no digits: 0
        {"Float = 0.1", {0}},  // both 32-bit floats
        {"Float > 0.15", {1, 3, 4}},
        {"Float < -0.5", {2}},
        {"Float = +2.5", {1}},
        {"Date >= 20000301", {1, 3, 4}},
        {"Date < 20000301", {0, 2}},
        {"Date = 20000229", {0}},
        {"Time < 120000", {0, 2, 4}},
        {"Time = 093000", {0}},
        {"Time >= 230000", {3}},
        {"time < 1", {}},
        {"Note = buy milk", {0, 1}},
        {"Note != BUY MILK", {2, 3, 4}},
        {"Note < C", {0, 1}},
        {"Note > milk", {2, 4}},
        {"Note CONTAINS MIL", {0, 1, 2, 4}},  // "Café MILK": letters behind é keep their case
        {"Note Contains milk", {0, 1, 2, 4}},
        {"Note contains café", {3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const long count = db.Query(c.statement, QUERY_NEW);
        // The lowercase "time" is no column name, so Query gives -1 where an empty set would give
        // 0. The walk is skipped because the set of the previous row is still in force.
        if (std::strncmp(c.statement, "time", 4) == 0) {
            EXPECT_EQ(count, -1);
            continue;
        }
        // The returned count and the walked set are checked separately, since a correct count
        // could still go with wrong record numbers.
        EXPECT_EQ(count, long(c.selected.size()));
        EXPECT_EQ(Selected(), c.selected);
    }
}

// Guards the agreement of three conversions from text: the one in Query, the one in QueryUpdate
// and the one in Load. If one of them clamped a value where another wrapped it, the record would
// not be found by the text that wrote it.
TEST_F(StoreTest, StatementValuesCompareAsTheyAreStored) {
    // Values beyond their column's width, and floats beyond a float's range: a query finds
    // what QueryUpdate and Load store from the same text.
    const struct {
        const char* column;
        int field;  // the column's field in a loaded line; -1: Load takes it as a character
        const char* value;
    } cases[] = {
        {"Byte", -1, "300"},
        {"Byte", -1, "-99999999999999999999"},
        {"Short", 2, "70000"},
        {"Short", 2, "-99999999999999999999"},
        {"Long", 3, "99999999999999999999"},
        {"Long", 3, "4294967297"},
        {"Float", 4, "1e50"},
        {"Float", 4, "-1e50"},
        {"Float", 4, "1e-50"},
        {"Float", 4, "0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        TempDir other;
        DATABASE db;
        ASSERT_EQ(CreateStore(db, other.File("v.db"), MixedColumns()), 0);
        // Both records start at zero, so they can match the statement later only through the
        // update.
        const MIXED_RECORD zero = MakeMixed("z", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0);
        ASSERT_EQ(db.Append(&zero), 0);
        ASSERT_EQ(db.Append(&zero), 1);
        // One text serves both calls, because "=" assigns in QueryUpdate and compares in Query.
        // "Byte = 300" stores 44, and the query must bring 300 down to 44 as well to find it.
        const std::string statement = std::string(c.column) + " = " + c.value;
        ASSERT_EQ(db.QueryUpdate(statement.c_str()), 2);
        EXPECT_EQ(db.Query(statement.c_str(), QUERY_NEW), 2);
        if (c.field < 0) continue;

        // The fields follow the column order, so index 2 is Short, 3 is Long and 4 is Float. The
        // value under test replaces one "0" and the other fields stay valid.
        std::string fields[7] = {"loaded", "1", "0", "0", "0", "20000101", "000000"};
        fields[c.field] = c.value;
        std::string line;
        for (const std::string& field : fields) line += field + ",";
        WriteFileBytes(other.File("in.txt"), line + "\n");
        ASSERT_EQ(db.Load(other.File("in.txt").c_str(), ",\n"), 1);
        // The third match is the loaded record, which joins the two that QueryUpdate changed.
        EXPECT_EQ(db.Query(statement.c_str(), QUERY_NEW), 3);
    }
}

// With case in force, capitals sort before small letters. "Note < a" therefore takes the four
// notes that begin with B, M or C and leaves out "buy milk".
TEST_F(QueryTest, CaseSensitiveComparisons) {
    db.SetCaseSensitivity(1);
    const struct {
        const char* statement;
        Numbers selected;
    } cases[] = {
        {"Note = buy milk", {1}},
        {"Note contains MIL", {3, 4}},
        {"Note contains Milk", {0, 2}},
        {"Note < a", {0, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(db.Query(c.statement, QUERY_NEW), long(c.selected.size()));
        EXPECT_EQ(Selected(), c.selected);
    }
}

TEST_F(QueryTest, ChainsNarrowAndWiden) {
    EXPECT_EQ(db.Query("Byte = 1", QUERY_AND), -1);  // no set yet
    EXPECT_EQ(LastCode(db), 1607);

    EXPECT_EQ(db.Query("Byte = 1", QUERY_NEW), 2);
    EXPECT_EQ(db.Query("Long > 0", QUERY_AND), 2);
    EXPECT_EQ(db.Query("Float > 0.15", QUERY_AND), 1);
    EXPECT_EQ(Selected(), (Numbers{3}));
    EXPECT_EQ(db.Query("Byte = 2", QUERY_OR), 3);
    EXPECT_EQ(Selected(), (Numbers{1, 3, 4}));
    EXPECT_EQ(db.IsQueryActive(), 1);

    // A refresh repeats only the last statement of the chain.
    EXPECT_EQ(db.QueryRefresh(), 2);
    // Record 3 is gone because the refresh runs "Byte = 2" as a new query and does not add to the
    // old set.
    EXPECT_EQ(Selected(), (Numbers{1, 4}));

    // An empty statement resets, whatever the kind.
    EXPECT_EQ(db.Query("", QUERY_AND), 5);
    // Puts a statement in force again, so that the null statement below has something to reset.
    EXPECT_EQ(db.Query("Byte = 3", QUERY_NEW), 1);
    EXPECT_EQ(db.Query(nullptr, QUERY_NEW), 5);
    EXPECT_EQ(db.QueryRefresh(), 5);  // after a reset the refresh resets
}

// After a sort, both AND and OR are refused with 1601, where the same AND on an unsorted store
// without a set gives 1607. A reset does not lift this; a new query with a real statement does.
TEST_F(QueryTest, SortingBlocksNarrowingUntilANewQuery) {
    ASSERT_EQ(db.SortBy("Long", 0), 0);
    EXPECT_EQ(db.Query("Byte = 1", QUERY_AND), -1);
    EXPECT_EQ(LastCode(db), 1601);
    EXPECT_EQ(db.QueryReset(), 5);
    EXPECT_EQ(db.Query("Byte = 1", QUERY_OR), -1);
    EXPECT_EQ(LastCode(db), 1601);
    EXPECT_EQ(db.Query("", QUERY_NEW), 5);  // no statement: Sorted stays
    EXPECT_EQ(db.Query("Byte = 1", QUERY_AND), -1);
    EXPECT_EQ(db.Query("Byte > 0", QUERY_NEW), 5);
    EXPECT_EQ(db.Query("Byte = 1", QUERY_AND), 2);
}

TEST_F(QueryTest, DeletedAndLateRecords) {
    ASSERT_EQ(db.Query("Byte = 2", QUERY_NEW), 2);  // records 1 and 4
    ASSERT_EQ(db.Delete(4), 0);                     // leaves the set at once
    // Record 4 holds 2147483647 and would pass this test too, so a count of 1 shows that the
    // deletion already took it out of the set.
    ASSERT_EQ(db.Query("Long > -100", QUERY_AND), 1);
    // The OR brings in records 0 and 3 beside the remaining record 1.
    EXPECT_EQ(db.Query("Byte = 1", QUERY_OR), 3);
    EXPECT_EQ(Selected(), (Numbers{0, 1, 3}));

    const MIXED_RECORD late = MakeMixed("late", 1, 0, 0, 0, 2000, 1, 1, 0, 0, 0);
    ASSERT_EQ(db.Append(&late), 5);
    EXPECT_EQ(db.Query("Byte = 1", QUERY_OR), 3);  // the set covers records 0..4 only
    // A new query goes over the whole store again and so reaches record 5, which the OR above
    // could not add.
    EXPECT_EQ(db.Query("Byte = 1", QUERY_NEW), 3);
    EXPECT_EQ(Selected(), (Numbers{0, 3, 5}));
    EXPECT_EQ(db.Query("Note = late", QUERY_NEW), 1);
}

// Frequency 1 picks records 0, 1 and 3, and the AND drops record 0, whose last day is 0. The OR
// then adds records 2 and 5. Record 2 enters although its last day is 0 as well, because an OR is
// not bound by the AND before it.
TEST_F(QueryTest, ReminderSelectionOfTheOptionsDialog) {
    DATABASE reminders;
    ASSERT_EQ(CreateStore(reminders, dir.File("reminders.db"), ReminderColumns()), 0);
    const int frequencies[] = {1, 1, 2, 1, 4, 2};
    const int lastDays[] = {0, 5, 0, 9, 3, 1};
    for (int i = 0; i < 6; ++i) {
        const REMINDER_DATA reminder = MakeReminderRecord(frequencies[i], "x", lastDays[i]);
        reminders.Append(&reminder);
    }
    // The text before the number takes 12 characters and an int at most 11, so 32 bytes leave room
    // for the terminator.
    char statement[32];
    std::snprintf(statement, sizeof statement, "Frequency = %d", 1);
    EXPECT_EQ(reminders.Query(statement, QUERY_NEW), 3);
    EXPECT_EQ(reminders.Query("LastDayDone > 0", QUERY_AND), 2);
    EXPECT_EQ(reminders.Query("Frequency = 2", QUERY_OR), 4);
}

TEST_F(StoreTest, HostileColumnsQueryInBounds) {
    // A DB_TIME column declared one byte wide at the very end, a DB_DATE column of width 0
    // and a text column whose value fills it without a terminating NUL.
    std::vector<COLUMN_ENTRY> columns =
        Packed(MakeColumns({{"Text", DB_STRING, 4}, {"Date", DB_DATE, 0}, {"Time", DB_TIME, 1}}));
    // A record has five data bytes: four of text, none for the date and one for the time. The
    // lengths are passed explicitly because the second string contains NULs that would end it
    // early.
    const std::string bytes =
        BuildStoreBytes(HeaderFor(columns, 2), columns,
                        {{0, std::string("abcd\x05", 5)}, {0, std::string("ab\0\0\x07", 5)}});
    WriteFileBytes(path, bytes);
    DATABASE db(path.c_str());
    ASSERT_EQ(db.GetLastError(nullptr), 0);
    EXPECT_EQ(db.Query("Text = abcd", QUERY_NEW), 1);
    EXPECT_EQ(db.Query("Text contains BC", QUERY_NEW), 1);
    // Matches "abcd", which has no terminator, and "ab", which ends at its first NUL.
    EXPECT_EQ(db.Query("Text contains B", QUERY_NEW), 2);
    // The seconds come first in a stored time, so the single byte is read as seconds while minutes
    // and hours count as 0. The bytes 5 and 7 compare as 000005 and 000007.
    EXPECT_EQ(db.Query("Time = 000005", QUERY_NEW), 1);
    EXPECT_EQ(db.Query("Time < 000010", QUERY_NEW), 2);
    // A date without bytes compares as 0 in both records.
    EXPECT_EQ(db.Query("Date = 0", QUERY_NEW), 2);
}

TEST(CompareVals, RelationsOfNumbersAndFloats) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The tables are indexed by operator number: 0 to 5 mean =, !=, <, <=, > and >=. Number 6 is
    // "contains", which gives 0 for numbers, and 7 is no operator.
    const int expectedLess[] = {0, 1, 1, 1, 0, 0, 0, 0};
    const int expectedEqual[] = {1, 0, 0, 1, 0, 1, 0, 0};
    // A NaN satisfies != and nothing else, even against another NaN.
    const int expectedNaN[] = {0, 1, 0, 0, 0, 0, 0, 0};
    for (int op = 0; op < 8; ++op) {
        SCOPED_TRACE(op);
        EXPECT_EQ(CompareVals<int8_t>(op, -5, 3), expectedLess[op]);
        EXPECT_EQ(CompareVals<int16_t>(op, 7, 7), expectedEqual[op]);
        // The two ends of the range are compared because their difference does not fit 32 bits; a
        // comparison by subtraction would give the wrong sign.
        EXPECT_EQ(CompareVals<int32_t>(op, INT32_MIN, INT32_MAX), expectedLess[op]);
        EXPECT_EQ(CompareVals<float>(op, nan, 1.0f), expectedNaN[op]);
        EXPECT_EQ(CompareVals<float>(op, nan, nan), expectedNaN[op]);
    }
    // The values are equal, so the 0 comes from the operator number alone.
    EXPECT_EQ(CompareVals<long>(-1, 1, 1), 0);
}

// The first string is the field and the second the value to compare with, which matters for
// "contains". Each rule is tried with case ignored and again after SetCaseSensitivity(1).
TEST(CompareStringVals, OperatorsAndCaseRules) {
    DATABASE db;  // no file needed
    EXPECT_EQ(db.CompareStringVals(0, "Milk", "mILK"), 1);
    EXPECT_EQ(db.CompareStringVals(2, "apple", "Banana"), 1);
    EXPECT_EQ(db.CompareStringVals(6, "Buy Milk", "MIL"), 1);
    EXPECT_EQ(db.CompareStringVals(7, "a", "a"), 0);
    EXPECT_EQ(db.CompareStringVals(-1, "a", "a"), 0);
    const std::string longText = std::string(500, 'x') + "NEEDLE";  // longer than any fold buffer
    EXPECT_EQ(db.CompareStringVals(6, longText.c_str(), "needle"), 1);
    db.SetCaseSensitivity(1);
    EXPECT_EQ(db.CompareStringVals(0, "Milk", "mILK"), 0);
    // The result turns over from the folded case above: "a" comes before "b", but a small "a"
    // comes after a capital "B".
    EXPECT_EQ(db.CompareStringVals(2, "apple", "Banana"), 0);
    EXPECT_EQ(db.CompareStringVals(6, "Buy Milk", "MIL"), 0);
    EXPECT_EQ(db.CompareStringVals(6, "Buy Milk", "Mil"), 1);
}
