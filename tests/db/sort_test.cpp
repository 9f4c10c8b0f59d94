// DATABASE::SortBy: ascending, stable order of the selected records by one column.
#include <strings.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/support/db_fixture.h"

using namespace dbtest;

namespace {

class SortTest : public StoreTest {
protected:
    // A new store of the mixed table in a file of its own, holding records.
    DATABASE& Store(const std::vector<MIXED_RECORD>& records) {
        db = std::make_unique<DATABASE>();
        EXPECT_EQ(
            CreateStore(*db, dir.File("t" + std::to_string(++stores) + ".db"), MixedColumns()), 0);
        db->SetImmediateHeaderWrite(0);
        for (const MIXED_RECORD& record : records) EXPECT_GE(db->Append(&record), 0);
        db->SetImmediateHeaderWrite(1);
        return *db;
    }

    // The record numbers in cursor order.
    std::vector<long> Walk() {
        std::vector<long> order;
        long number = -1;
        for (void* p = db->QueryGetFirst(&number); p; p = db->QueryGetNext(&number))
            order.push_back(number);
        return order;
    }

    std::unique_ptr<DATABASE> db;
    int stores = 0;
};

MIXED_RECORD WithLong(int32_t value) { return MakeMixed("n", 0, 0, value, 0, 2000, 1, 1, 0, 0, 0); }

// The exchange sort that SortBy's order is defined by: passes over neighbouring keys,
// exchanging a pair when the first is greater, until a pass exchanges nothing.
template <typename Key, typename Greater>
std::vector<long> ExchangeSorted(std::vector<Key> keys, Greater greater) {
    std::vector<long> records(keys.size());
    for (size_t i = 0; i < records.size(); ++i) records[i] = long(i);
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
            if (!greater(keys[i], keys[i + 1])) continue;
            std::swap(keys[i], keys[i + 1]);
            std::swap(records[i], records[i + 1]);
            exchanged = true;
        }
    }
    return records;
}

}  // namespace

TEST_F(SortTest, UnknownColumnFailsAndTooFewRecordsLeaveTheSetUnsorted) {
    DATABASE& one = Store({WithLong(1)});
    EXPECT_EQ(one.SortBy("long", 0), -1);  // names are case-sensitive
    EXPECT_EQ(one.GetLastError(nullptr), 1701);

    EXPECT_EQ(one.SortBy("Long", 0), 0);
    // Not sorted, so a narrowing query is still allowed.
    EXPECT_EQ(one.Query("Long = 1", QUERY_AND), 1);
}

TEST_F(SortTest, EachTypeSortsAscendingInItsOwnOrder) {
    struct Case {
        const char* column;
        std::vector<MIXED_RECORD> records;
        std::vector<long> walk;
    };
    const Case cases[] = {
        {"Long", {WithLong(3), WithLong(-7), WithLong(2)}, {1, 2, 0}},
        {"Short",
         {MakeMixed("", 0, 300, 0, 0, 2000, 1, 1, 0, 0, 0),
          MakeMixed("", 0, -300, 0, 0, 2000, 1, 1, 0, 0, 0),
          MakeMixed("", 0, 5, 0, 0, 2000, 1, 1, 0, 0, 0)},
         {1, 2, 0}},
        {"Byte",
         {MakeMixed("", 100, 0, 0, 0, 2000, 1, 1, 0, 0, 0),
          MakeMixed("", -100, 0, 0, 0, 2000, 1, 1, 0, 0, 0),
          MakeMixed("", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0)},
         {1, 2, 0}},
        {"Float",
         {MakeMixed("", 0, 0, 0, 2.5f, 2000, 1, 1, 0, 0, 0),
          MakeMixed("", 0, 0, 0, -1.25f, 2000, 1, 1, 0, 0, 0),
          MakeMixed("", 0, 0, 0, 0.5f, 2000, 1, 1, 0, 0, 0)},
         {1, 2, 0}},
        // Calendar order: the year counts before the month, the month before the day.
        {"Date",
         {MakeMixed("", 0, 0, 0, 0, 2000, 1, 31, 0, 0, 0),
          MakeMixed("", 0, 0, 0, 0, 1999, 12, 31, 0, 0, 0),
          MakeMixed("", 0, 0, 0, 0, 2000, 2, 1, 0, 0, 0)},
         {1, 0, 2}},
        // Clock order: the hour counts before the minute and the second.
        {"Time",
         {MakeMixed("", 0, 0, 0, 0, 2000, 1, 1, 10, 0, 0),
          MakeMixed("", 0, 0, 0, 0, 2000, 1, 1, 9, 59, 59),
          MakeMixed("", 0, 0, 0, 0, 2000, 1, 1, 9, 30, 0)},
         {2, 1, 0}},
        // Without regard to case, whatever the case setting.
        {"Note",
         {MakeMixed("cherry", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0),
          MakeMixed("apple", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0),
          MakeMixed("Banana", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0)},
         {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        DATABASE& store = Store(c.records);
        store.SetCaseSensitivity(1);
        ASSERT_EQ(store.SortBy(c.column, 0), 0);
        EXPECT_EQ(Walk(), c.walk);
    }
}

TEST_F(SortTest, EqualKeysKeepTheirOrderAndAFilledKeyHasNoTerminator) {
    // A 16-byte note with no NUL inside sorts by all its 16 bytes.
    MIXED_RECORD full = MakeMixed("", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0);
    std::memset(full.Note, 'b', sizeof full.Note);
    DATABASE& store = Store({MakeMixed("b", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0), full,
                             MakeMixed("B", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0),
                             MakeMixed("a", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0),
                             MakeMixed("b", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0)});
    ASSERT_EQ(store.SortBy("Note", 0), 0);
    EXPECT_EQ(Walk(), (std::vector<long>{3, 0, 2, 4, 1}));
}

TEST_F(SortTest, OnlyTheSelectedRecordsAreOrderedAndASortRefusesNarrowing) {
    DATABASE& store =
        Store({WithLong(5), WithLong(4), WithLong(3), WithLong(2), WithLong(1), WithLong(0)});
    ASSERT_EQ(store.Query("Long != 3", QUERY_NEW), 5);  // record 2 is not selected
    ASSERT_EQ(store.Delete(4), 0);                      // and record 4 goes after the query
    ASSERT_EQ(store.SortBy("Long", 0), 0);
    EXPECT_EQ(Walk(), (std::vector<long>{5, 3, 1, 0}));
    EXPECT_EQ(store.ConvertPhysToLogRecordNumber(2), -1);
    EXPECT_EQ(store.ConvertPhysToLogRecordNumber(1), 2);

    EXPECT_EQ(store.Query("Long > 0", QUERY_AND), -1);
    EXPECT_EQ(store.GetLastError(nullptr), 1601);
    // A reset keeps the sort's mark; a new query with a statement clears it.
    store.QueryReset();
    EXPECT_EQ(store.Query("Long > 0", QUERY_OR), -1);
    EXPECT_EQ(store.Query("Long > 0", QUERY_NEW), 4);
    EXPECT_EQ(store.Query("Long > 3", QUERY_AND), 2);
}

TEST_F(SortTest, MatchesTheExchangeSortOnDuplicatesAndNaNs) {
    // NaNs are never greater nor less than anything: an exchange sort leaves each in its
    // place and orders the runs between them.
    std::mt19937 random(7);
    const float nan = std::nanf("");
    const float pool[] = {nan, -0.0f, 0.0f, 1.5f, -2.0f, 3.0f, 1.5f, -INFINITY, INFINITY};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<float> keys(1 + random() % 40);
        std::vector<MIXED_RECORD> records;
        for (float& key : keys) {
            key = pool[random() % (sizeof pool / sizeof pool[0])];
            records.push_back(MakeMixed("", 0, 0, 0, key, 2000, 1, 1, 0, 0, 0));
        }
        DATABASE& store = Store(records);
        ASSERT_EQ(store.SortBy("Float", 0), 0);
        EXPECT_EQ(Walk(), ExchangeSorted(keys, [](float a, float b) { return a > b; }));
    }
}

TEST_F(SortTest, MatchesTheExchangeSortOnMixedCaseTexts) {
    std::mt19937 random(11);
    const char* const pool[] = {"apple", "Apple", "APPLE", "apricot", "b",
                                "B",     "",      "Zebra", "zebra!",  "caf\xc3\xa9"};
    std::vector<std::string> keys;
    std::vector<MIXED_RECORD> records;
    for (int i = 0; i < 200; ++i) {
        keys.push_back(pool[random() % (sizeof pool / sizeof pool[0])]);
        records.push_back(MakeMixed(keys.back().c_str(), 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0));
    }
    ASSERT_EQ(Store(records).SortBy("Note", 0), 0);
    EXPECT_EQ(Walk(), ExchangeSorted(keys, [](const std::string& a, const std::string& b) {
                  return strcasecmp(a.c_str(), b.c_str()) > 0;
              }));
}
