// DATABASE::Compress: the file rewritten without its deleted records, replaced atomically,
// and never lost, whichever file call fails.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/file_ops.h"
#include "db/support/db_fixture.h"

using namespace dbtest;

namespace {

template <typename T>
T At(const std::string& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// What Compress must turn the file bytes into: the header with the kept count and no
// deleted records, the column table, and every slot that is not deleted, marked active.
std::string Compacted(const std::string& file) {
    const int16_t columns = At<int16_t>(file, 44);
    const int16_t recordSize = At<int16_t>(file, 46);
    const size_t dataOffset = 52 + 44 * size_t(columns);
    std::string result = file.substr(0, dataOffset);
    int32_t kept = 0;
    for (size_t slot = dataOffset; slot + size_t(recordSize) <= file.size(); slot += size_t(recordSize)) {
        if (file[slot] == RECORD_DELETED) continue;
        result += char(RECORD_ACTIVE);
        result += file.substr(slot + 1, size_t(recordSize) - 1);
        ++kept;
    }
    const int32_t zero = 0;
    std::memcpy(&result[36], &kept, 4);
    std::memcpy(&result[40], &zero, 4);
    return result;
}

class CompressTest : public StoreTest {
protected:
    void SetUp() override { ASSERT_EQ(CreateStore(db, path, MixedColumns()), 0); }

    // Appends count records whose Long column is their number; deletes those in deleted.
    void Fill(int count, const std::vector<long>& deleted) {
        db.SetImmediateHeaderWrite(0);
        for (int i = 0; i < count; ++i) {
            const MIXED_RECORD record = MakeMixed("n", i, i, i, float(i), 2000, 1, 1, 0, 0, 0);
            ASSERT_EQ(db.Append(&record), i);
        }
        for (long n : deleted) ASSERT_EQ(db.Delete(n), 0);
        db.SetImmediateHeaderWrite(1);
    }

    std::string Temp() const { return dir.File("store.new"); }
    std::string Backup() const { return dir.File("store.bak"); }

    DATABASE db;
};

}  // namespace

TEST_F(CompressTest, DropsDeletedRecordsAndRenumbersTheRest) {
    Fill(5, {1, 3});
    ASSERT_EQ(db.Lock(4), 0);
    WriteFileBytes(Backup(), "an old backup");
    const std::string expected = Compacted(ReadFileBytes(path));

    ASSERT_EQ(db.Compress(0), 0);
    const std::string file = ReadFileBytes(path);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(file.size(), 52u + 44u * 7 + 3u * 39);
    EXPECT_FALSE(FileExists(Temp()));
    EXPECT_FALSE(FileExists(Backup()));

    // The object holds the new file: three records, 0 to 2 in their old order, no lock.
    DATABASE_HEADER header;
    db.GetHeaderInfo(&header);
    EXPECT_EQ(header.NumberOfRecords, 3);
    EXPECT_EQ(header.NumberOfDeletedRecords, 0);
    const int32_t longs[] = {0, 2, 4};
    for (long n = 0; n < 3; ++n) {
        MIXED_RECORD record{};
        ASSERT_EQ(db.Read(n, &record), 1);
        EXPECT_EQ(int32_t{record.Long}, longs[n]);
    }
    EXPECT_EQ(db.IsLocked(2), 0);
    const MIXED_RECORD more = MakeMixed("more", 9, 9, 9, 9, 2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(db.Append(&more), 3);
    DATABASE reopened(path.c_str());
    EXPECT_EQ(reopened.GetNumberOfActiveRecords(), 4);
}

TEST_F(CompressTest, OldNumbersAndTheResultSetAreGone) {
    Fill(4, {0});
    ASSERT_EQ(db.Query("Long >= 2", QUERY_NEW), 2);
    MIXED_RECORD record{};
    ASSERT_EQ(db.Read(3, &record), 1);  // Update would write record 3
    db.GetLastError(nullptr);
    ASSERT_EQ(db.Compress(0), 0);
    EXPECT_EQ(db.GetLastError(nullptr), 1202);  // the deleted record, left out, did not read

    EXPECT_EQ(db.Update(&record), -1);  // record 3 no longer exists as it was
    EXPECT_EQ(db.GetLastError(nullptr), 2101);
    // The statement stays in force without a set: an update finds nothing to change, a
    // refresh selects by the new numbers.
    EXPECT_EQ(db.QueryUpdate("Long + 10"), 0);
    EXPECT_EQ(db.QueryRefresh(), 2);
    EXPECT_EQ(WalkRecords(db), (std::vector<long>{1, 2}));
    EXPECT_EQ(db.QueryUpdate("Long + 10"), 2);

    ASSERT_EQ(db.Compress(0), 0);
    std::vector<int32_t> walk;  // a walk without a set resets to every record
    for (void* p = db.QueryGetFirst(nullptr); p; p = db.QueryGetNext(nullptr))
        walk.push_back(int32_t{static_cast<MIXED_RECORD*>(p)->Long});
    EXPECT_EQ(walk, (std::vector<int32_t>{1, 12, 13}));
}

TEST_F(CompressTest, KeepsBufferedAppendsAndThePermissions) {
    Fill(2, {});
    db.SetImmediateHeaderWrite(0);
    const MIXED_RECORD late = MakeMixed("late", 7, 7, 7, 7, 2000, 1, 1, 0, 0, 0);
    ASSERT_EQ(db.Append(&late), 2);  // still in the stream's buffer, header not written
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const mode_t oldMask = umask(077);
    const int result = db.Compress(0);
    umask(oldMask);
    ASSERT_EQ(result, 0);

    DATABASE reopened(path.c_str());
    EXPECT_EQ(reopened.GetNumberOfActiveRecords(), 3);
    MIXED_RECORD record{};
    ASSERT_EQ(reopened.Read(2, &record), 1);
    EXPECT_STREQ(record.Note, "late");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(CompressTest, SlotsTheFileDoesNotHoldAreNotInvented) {
    // A header claiming two records more than the file holds, as after a lost tail.
    const std::vector<COLUMN_ENTRY> columns = Packed(MixedColumns());
    const MIXED_RECORD one = MakeMixed("one", 1, 1, 1, 1, 2000, 1, 1, 0, 0, 0);
    WriteFileBytes(path, BuildStoreBytes(HeaderFor(columns, 3), columns,
                                         {{RECORD_ACTIVE, std::string(reinterpret_cast<const char*>(&one), sizeof one)}}));
    DATABASE claimed(path.c_str());
    ASSERT_EQ(claimed.GetLastError(nullptr), 0);
    ASSERT_EQ(claimed.Compress(0), 0);
    EXPECT_EQ(claimed.GetNumberOfActiveRecords(), 1);
    EXPECT_EQ(ReadFileBytes(path).size(), 52u + 44u * 7 + 39u);
}

TEST_F(CompressTest, RefusesWithoutAnOpenFileOrWhereTheCopyWouldHitTheDatabase) {
    DATABASE closed;
    EXPECT_EQ(closed.Compress(0), -1);
    EXPECT_EQ(closed.GetLastError(nullptr), 2707);
    DATABASE missing(dir.File("missing.db").c_str());
    EXPECT_EQ(missing.Compress(0), -1);
    EXPECT_EQ(missing.GetLastError(nullptr), 2707);

    // A database named *.new would be overwritten by its own copy, *.bak by its backup.
    for (const char* name : {"store.new", "store.bak"}) {
        SCOPED_TRACE(name);
        DATABASE odd;
        ASSERT_EQ(CreateStore(odd, dir.File(name), MixedColumns()), 0);
        const MIXED_RECORD record = MakeMixed("x", 1, 1, 1, 1, 2000, 1, 1, 0, 0, 0);
        ASSERT_EQ(odd.Append(&record), 0);
        const std::string before = ReadFileBytes(dir.File(name));
        EXPECT_EQ(odd.Compress(0), -1);
        EXPECT_EQ(odd.GetLastError(nullptr), 2705);
        EXPECT_EQ(ReadFileBytes(dir.File(name)), before);
        EXPECT_EQ(odd.GetNumberOfActiveRecords(), 1);
    }
}

namespace {

// The temporary and backup paths that Compress uses, as its file calls see them.
std::string createdPath, linkedPath;
const FILE_OPS RecordingOps = {
    [](const char* path, unsigned mode) {
        createdPath = path;
        return SystemFileOps.Create(path, mode);
    },
    SystemFileOps.Write, SystemFileOps.Sync, SystemFileOps.Close, SystemFileOps.Rename,
    [](const char* existing, const char* name) {
        linkedPath = name;
        return SystemFileOps.Link(existing, name);
    },
    SystemFileOps.Remove, SystemFileOps.SyncDirectory,
};

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(CompressNames, TheCopyAndTheBackupSitBesideTheDatabase) {
    const struct {
        const char* name;
        bool relative;  // opened by a path without a directory, from inside it
        const char *temp, *backup;
    } cases[] = {
        {"store.db", false, "store.new", "store.bak"}, {"plain", false, "plain.new", "plain.bak"},
        {"a.b.db", false, "a.b.new", "a.b.bak"},       {".db", false, ".new", ".bak"},
        {"here.db", true, "./here.new", "./here.bak"},  {"bare", true, "./bare.new", "./bare.bak"},
    };
    const std::string home = std::filesystem::current_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            DATABASE maker;
            ASSERT_EQ(CreateStore(maker, dir.File(c.name), MixedColumns()), 0);
            for (int i = 0; i < 3; ++i) {
                const MIXED_RECORD record = MakeMixed("n", i, i, i, 0, 2000, 1, 1, 0, 0, 0);
                maker.Append(&record);
            }
            maker.Delete(1);
        }
        WriteFileBytes(dir.File(std::filesystem::path(c.backup).filename()), "an old backup");
        if (c.relative) std::filesystem::current_path(dir.Path());
        const std::string opened = c.relative ? c.name : dir.File(c.name);
        DATABASE db(opened.c_str());
        const FILE_OPS* previous = SetFileOps(&RecordingOps);
        const int result = db.Compress(0);
        SetFileOps(previous);
        std::filesystem::current_path(home);

        EXPECT_EQ(result, 0);
        const std::string prefix = c.relative ? "" : dir.Path() + "/";
        EXPECT_EQ(createdPath, prefix + c.temp);
        EXPECT_EQ(linkedPath, prefix + c.backup);
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{c.name});
        EXPECT_EQ(db.GetNumberOfActiveRecords(), 2);
    }
}

// ---- A failure at each file call ----

namespace {

// Counts the file calls and fails the one numbered FailAt; before each call it checks
// that the database's name holds one complete file, the old or the compacted one.
struct FaultPlan {
    int FailAt = 0;
    int Calls = 0;
    const char* Failed = nullptr;
    std::string Path, Before, After;
    bool NameAlwaysWhole = true;
};
FaultPlan plan;

// The whole file, read in one go (the checks below read it often).
std::string Contents(const std::string& path) {
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char block[65536];
        for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
        std::fclose(file);
    }
    return bytes;
}

bool Inject(const char* name) {
    const std::string now = Contents(plan.Path);
    if (now != plan.Before && now != plan.After) plan.NameAlwaysWhole = false;
    if (++plan.Calls != plan.FailAt) return false;
    plan.Failed = name;
    errno = EIO;
    return true;
}

const FILE_OPS FaultyOps = {
    [](const char* path, unsigned mode) { return Inject("Create") ? -1 : SystemFileOps.Create(path, mode); },
    [](int fd, iovec* parts, int count, int64_t position) {
        return Inject("Write") ? -1 : SystemFileOps.Write(fd, parts, count, position);
    },
    [](int fd) { return Inject("Sync") ? -1 : SystemFileOps.Sync(fd); },
    [](int fd) {
        // A failed close still releases the descriptor.
        const bool fail = Inject("Close");
        const int result = SystemFileOps.Close(fd);
        return fail ? -1 : result;
    },
    [](const char* from, const char* to) { return Inject("Rename") ? -1 : SystemFileOps.Rename(from, to); },
    [](const char* existing, const char* name) { return Inject("Link") ? -1 : SystemFileOps.Link(existing, name); },
    [](const char* path) { return Inject("Remove") ? -1 : SystemFileOps.Remove(path); },
    [](const char* path) { return Inject("SyncDirectory") ? -1 : SystemFileOps.SyncDirectory(path); },
};

}  // namespace

TEST_F(CompressTest, AFailureAtAnyFileCallLosesNothing) {
    // Records large enough for the copy to take several writes.
    TempDir work;
    const std::string big = work.File("big.db");
    plan = FaultPlan();
    plan.Path = big;
    {
        DATABASE store;
        ASSERT_EQ(CreateStore(store, big, MakeColumns({{"Text", DB_STRING, 4000}, {"Long", DB_LONG, 4}})), 0);
        store.SetImmediateHeaderWrite(0);
        std::vector<char> record(4004, 0);
        for (int32_t i = 0; i < 300; ++i) {
            std::snprintf(record.data(), 4000, "record %d", i);
            std::memcpy(&record[4000], &i, 4);
            ASSERT_EQ(store.Append(record.data()), i);
            if (i % 3 == 1) {
                ASSERT_EQ(store.Delete(i), 0);
            }
        }
        store.SetImmediateHeaderWrite(1);
    }
    plan.Before = Contents(big);
    plan.After = Compacted(plan.Before);
    const DATABASE_HEADER* header = reinterpret_cast<const DATABASE_HEADER*>(plan.After.data());
    const int32_t kept = header->NumberOfRecords;
    ASSERT_EQ(kept, 200);

    // The code each failing call gives; after the rename the compacted file stays.
    const struct {
        const char* call;
        int code;
    } expectedCodes[] = {{"Create", 2705}, {"Write", 2706}, {"Sync", 2706}, {"Close", 2706},
                         {"Link", 2702},   {"Rename", 2703}, {"SyncDirectory", 2703}};

    const FILE_OPS* previous = SetFileOps(&FaultyOps);
    int writes = 0, removes = 0;
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(failAt);
        ASSERT_LT(failAt, 100);
        DATABASE store(big.c_str());
        ASSERT_EQ(store.GetLastError(nullptr), 0);
        WriteFileBytes(work.File("big.bak"), "an old backup");
        plan.FailAt = failAt;
        plan.Calls = 0;
        plan.Failed = nullptr;
        const int result = store.Compress(0);
        if (plan.Failed == nullptr) {  // every call has had its turn
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Contents(big), plan.After);
            EXPECT_FALSE(FileExists(work.File("big.bak")));
            break;
        }
        SCOPED_TRACE(plan.Failed);
        EXPECT_EQ(result, -1);
        const int code = store.GetLastError(nullptr);
        writes += std::strcmp(plan.Failed, "Write") == 0;
        if (std::strcmp(plan.Failed, "Remove") == 0) {
            // The old backup before the swap, or the backup after it.
            EXPECT_EQ(code, 2704);
            ++removes;
        } else {
            for (const auto& expected : expectedCodes) {
                if (std::strcmp(plan.Failed, expected.call) == 0) {
                    EXPECT_EQ(code, expected.code);
                }
            }
        }

        // The name holds the old file or the whole new one, the copy is gone, and the
        // object has the file that the name holds, open and usable.
        const std::string now = Contents(big);
        const bool swapped = now == plan.After;
        EXPECT_TRUE(swapped || now == plan.Before);
        EXPECT_FALSE(FileExists(work.File("big.new")));
        EXPECT_EQ(store.GetNumberOfActiveRecords(), kept);
        DATABASE_HEADER info;
        store.GetHeaderInfo(&info);
        EXPECT_EQ(info.NumberOfRecords, swapped ? kept : 300);
        std::vector<char> record(4004);
        ASSERT_EQ(store.Read(swapped ? 1 : 2, record.data()), 1);
        EXPECT_STREQ(record.data(), "record 2");
        DATABASE fresh(big.c_str());
        EXPECT_EQ(fresh.GetLastError(nullptr), 0);

        if (!swapped) {
            // A failed compress can simply be run again.
            SetFileOps(previous);
            EXPECT_EQ(store.Compress(0), 0);
            EXPECT_EQ(Contents(big), plan.After);
            SetFileOps(&FaultyOps);
        }
        WriteFileBytes(big, plan.Before);
    }
    SetFileOps(previous);
    EXPECT_TRUE(plan.NameAlwaysWhole);
    EXPECT_GE(writes, 4);  // the column table, two or more blocks of records, the header
    EXPECT_EQ(removes, 2);
}

namespace {

const FILE_OPS NoHardLinkOps = {
    SystemFileOps.Create, SystemFileOps.Write, SystemFileOps.Sync, SystemFileOps.Close, SystemFileOps.Rename,
    [](const char*, const char*) {
        errno = EPERM;
        return -1;
    },
    SystemFileOps.Remove, SystemFileOps.SyncDirectory,
};

}  // namespace

// On a file system without hard links the database is still compacted, in one rename.
TEST_F(CompressTest, WorksWhereTheFileSystemHasNoHardLinks) {
    TempDir work;
    const std::string path = work.File("x.db");
    {
        DATABASE store;
        ASSERT_EQ(CreateStore(store, path, MakeColumns({{"Long", DB_LONG, 4}})), 0);
        for (int32_t i = 0; i < 3; ++i) ASSERT_EQ(store.Append(&i), i);
        ASSERT_EQ(store.Delete(1), 0);
    }
    DATABASE store(path.c_str());
    const FILE_OPS* previous = SetFileOps(&NoHardLinkOps);
    const int result = store.Compress(0);
    SetFileOps(previous);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(store.GetNumberOfActiveRecords(), 2);
    int32_t value = 0;
    ASSERT_EQ(store.Read(1, &value), 1);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(Entries(work.Path()), std::vector<std::string>{"x.db"});
}
