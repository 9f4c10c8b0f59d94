// DATABASE::QueryUpdate changes the file block by block; what it leaves must be what
// reading and updating the selected records one by one leaves: the count, LastError,
// the record that Update writes next, the file and the read cache window.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/support/db_fixture.h"

using namespace dbtest;

namespace {

// A 200-byte text and a number: RecordSize 205, so a 1-kilobyte cache holds 4 records.
#pragma pack(push, 1)
struct WIDE_RECORD {
    char Text[200];
    int32_t Long;
};
#pragma pack(pop)

constexpr int RECORDS = 12;

struct Scenario {
    const char* what;
    std::vector<std::pair<const char*, int>> queries;  // statement and kind, in order
    bool sortByText;                  // Text runs backwards, so the sort reverses the set
    std::vector<long> deletedBefore;  // deleted through the store before it is opened
    std::vector<long> deletedAside;   // deleted through another object after the set was built
    int lostSlots;                    // counted by the header but missing from the file
    int cacheKilobytes;
    long readBefore;  // read just before the update, -1 for none
};

// Runs the scenario with QueryUpdate, or with Read and Update record by record, then
// describes what it left. probe is read after its slot was changed on disk behind the
// store's back, which tells whether the cache window holds it.
std::string Outcome(const Scenario& s, bool oneByOne, long probe) {
    TempDir dir;
    const std::string path = dir.File("wide.db");
    {
        DATABASE maker;
        EXPECT_EQ(
            CreateStore(maker, path, MakeColumns({{"Text", DB_STRING, 200}, {"Long", DB_LONG, 4}})),
            0);
        maker.SetImmediateHeaderWrite(0);
        for (int i = 0; i < RECORDS; ++i) {
            WIDE_RECORD record{};
            std::snprintf(record.Text, sizeof record.Text, "%c", 'z' - i);
            record.Long = i;
            maker.Append(&record);
        }
        for (long r : s.deletedBefore) maker.Delete(r);
        maker.SetImmediateHeaderWrite(1);
    }
    if (s.lostSlots > 0) {
        std::string bytes = ReadFileBytes(path);
        const int32_t counted = RECORDS + s.lostSlots;
        std::memcpy(&bytes[36], &counted, sizeof counted);
        WriteFileBytes(path, bytes);
    }

    DATABASE db(path.c_str());
    for (const auto& [statement, kind] : s.queries) db.Query(statement, kind);
    if (s.sortByText) db.SortBy("Text", 0);
    {
        DATABASE aside(path.c_str());
        for (long r : s.deletedAside) aside.Delete(r);
    }
    db.SetReadCache(s.cacheKilobytes);
    WIDE_RECORD record{};
    if (s.readBefore >= 0) db.Read(s.readBefore, &record);
    db.GetLastError(nullptr);

    long result = 0;
    if (!oneByOne) {
        result = db.QueryUpdate("Long + 10");
    } else {
        if (s.queries.empty()) db.QueryReset();  // no statement in force: every present record
        for (long r = 0; r < RECORDS + s.lostSlots; ++r) {
            if (db.ConvertPhysToLogRecordNumber(r) < 0 || db.Read(r, &record) != 1) continue;
            record.Long += 10;
            if (db.Update(&record) != 0) {
                result = -1;
                break;
            }
            ++result;
        }
    }

    std::ostringstream out;
    out << "result " << result << ", error " << db.GetLastError(nullptr);
    WIDE_RECORD marker{};
    marker.Long = -1;
    out << ", update " << db.Update(&marker) << ", file "
        << std::hash<std::string>()(ReadFileBytes(path));

    std::string bytes = ReadFileBytes(path);
    const size_t at = 52 + 2 * 44 + size_t(probe) * 205 + 1 + 200;
    const int32_t patched = 5000;
    std::memcpy(&bytes[at], &patched, sizeof patched);
    WriteFileBytes(path, bytes);
    const int got = db.Read(probe, &record);
    out << ", probe " << got << " " << (got == 1 ? record.Long : 0);
    return out.str();
}

}  // namespace

TEST(QueryUpdateEquivalence, LeavesWhatReadingAndUpdatingOneByOneLeaves) {
    const Scenario scenarios[] = {
        {"every record, large cache", {}, false, {}, {}, 0, 256, -1},
        {"every record, small windows", {}, false, {}, {}, 0, 1, 0},
        {"one record inside the window: the window is cut",
         {{"Long = 2", QUERY_NEW}},
         false,
         {},
         {},
         0,
         1,
         0},
        {"records behind the window", {{"Long > 6", QUERY_NEW}}, false, {}, {}, 0, 1, 2},
        {"the last selected record deleted aside: its window stays",
         {{"Long = 5", QUERY_NEW}, {"Long = 6", QUERY_OR}},
         false,
         {},
         {6},
         0,
         1,
         -1},
        {"no cache", {{"Long != 4", QUERY_NEW}}, false, {}, {}, 0, 0, 3},
        {"slots lost from the file", {}, false, {}, {}, 2, 1, 9},
        {"a sorted set", {{"Long > 3", QUERY_NEW}}, true, {}, {}, 0, 1, 11},
        {"deleted records: the reset reads them all", {}, false, {3, 4}, {}, 0, 1, -1},
        {"deleted aside, every record", {}, false, {}, {0, 7, 11}, 0, 1, 5},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        for (long probe = 0; probe < RECORDS; ++probe) {
            SCOPED_TRACE(probe);
            ASSERT_EQ(Outcome(s, false, probe), Outcome(s, true, probe));
        }
    }
}
