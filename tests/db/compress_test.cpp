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
#include <thread>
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

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// What Compress must turn the file bytes into: the header with the kept count and no
// deleted records, the column table, and every slot that is not deleted, marked active.
std::string Compacted(const std::string& file) {
    const int16_t columns = At<int16_t>(file, 44);
    const int16_t recordSize = At<int16_t>(file, 46);
    const size_t dataOffset = 52 + 44 * size_t(columns);
    std::string result = file.substr(0, dataOffset);
    int32_t kept = 0;
    for (size_t slot = dataOffset; slot + size_t(recordSize) <= file.size();
         slot += size_t(recordSize)) {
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

    DATABASE db;
};

}  // namespace

TEST_F(CompressTest, DropsDeletedRecordsAndRenumbersTheRest) {
    Fill(5, {1, 3});
    ASSERT_EQ(db.Lock(4), 0);
    WriteFileBytes(dir.File("store.db.bak.OLDRUN"), "an old backup");
    const std::string expected = Compacted(ReadFileBytes(path));

    ASSERT_EQ(db.Compress(0), 0);
    const std::string file = ReadFileBytes(path);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(file.size(), 52u + 44u * 7 + 3u * 39);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"store.db"});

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
    WriteFileBytes(
        path, BuildStoreBytes(
                  HeaderFor(columns, 3), columns,
                  {{RECORD_ACTIVE, std::string(reinterpret_cast<const char*>(&one), sizeof one)}}));
    DATABASE claimed(path.c_str());
    ASSERT_EQ(claimed.GetLastError(nullptr), 0);
    ASSERT_EQ(claimed.Compress(0), 0);
    EXPECT_EQ(claimed.GetNumberOfActiveRecords(), 1);
    EXPECT_EQ(ReadFileBytes(path).size(), 52u + 44u * 7 + 39u);
}

TEST_F(CompressTest, RefusesWithoutAnOpenFile) {
    DATABASE closed;
    EXPECT_EQ(closed.Compress(0), -1);
    EXPECT_EQ(closed.GetLastError(nullptr), 2707);
    DATABASE missing(dir.File("missing.db").c_str());
    EXPECT_EQ(missing.Compress(0), -1);
    EXPECT_EQ(missing.GetLastError(nullptr), 2707);
}

namespace {

// The temporary and backup paths that Compress uses, as its file calls see them.
std::string createdPath, linkedPath;
const FILE_OPS RecordingOps = [] {
    FILE_OPS ops = SystemFileOps;
    ops.CreateUnique = [](char* path) {
        const int fd = SystemFileOps.CreateUnique(path);
        createdPath = path;
        return fd;
    };
    ops.LinkUnique = [](const char* existing, char* path) {
        const int result = SystemFileOps.LinkUnique(existing, path);
        linkedPath = path;
        return result;
    };
    return ops;
}();

void FillThree(const std::string& path) {
    DATABASE maker;
    ASSERT_EQ(CreateStore(maker, path, MixedColumns()), 0);
    for (int i = 0; i < 3; ++i) {
        const MIXED_RECORD record = MakeMixed("n", i, i, i, 0, 2000, 1, 1, 0, 0, 0);
        maker.Append(&record);
    }
    maker.Delete(1);
}

}  // namespace

// The copy and the backup are named after the whole file name with a suffix of their
// own: "NAME.new.XXXXXX" and "NAME.bak.XXXXXX" beside the database.
TEST(CompressNames, TheCopyAndTheBackupAreNamedAfterTheWholeFileName) {
    const struct {
        const char* name;
        bool relative;  // opened by a path without a directory, from inside it
    } cases[] = {
        {"store.db", false},  {"plain", false},     {"a.b.db", false}, {".db", false},
        {"store.new", false}, {"store.bak", false}, {"here.db", true}, {"bare", true},
    };
    const std::string home = std::filesystem::current_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FillThree(dir.File(c.name));
        if (c.relative) std::filesystem::current_path(dir.Path());
        const std::string opened = c.relative ? c.name : dir.File(c.name);
        DATABASE db(opened.c_str());
        const int result = [&] {
            SCOPED_FILE_OPS recording(&RecordingOps);
            return db.Compress(0);
        }();
        std::filesystem::current_path(home);

        EXPECT_EQ(result, 0);
        EXPECT_TRUE(HasUniqueSuffix(createdPath.c_str(), (opened + ".new.").c_str()))
            << createdPath;
        EXPECT_TRUE(HasUniqueSuffix(linkedPath.c_str(), (opened + ".bak.").c_str())) << linkedPath;
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{c.name});
        EXPECT_EQ(db.GetNumberOfActiveRecords(), 2);
    }
}

// Files and links planted where an older scheme put its copy and backup, and links
// planted under our own names, are never written through nor removed.
TEST(CompressNames, PlantedFilesAndLinksAreNeverTouched) {
    TempDir dir, victimDir;
    const std::string victim = victimDir.File("profile"), other = victimDir.File("other");
    WriteFileBytes(victim, "the victim's own file");
    WriteFileBytes(other, "another file");
    ASSERT_EQ(chmod(victim.c_str(), 0640), 0);
    const std::string path = dir.File("Tocsinet.db");
    FillThree(path);
    const struct {
        const char* name;
        const std::string* target;
    } plants[] = {
        {"Tocsinet.new", &victim},
        {"Tocsinet.bak", &other},
        {"Tocsinet.db.new.AAAAAA", &victim},
        {"Tocsinet.db.bak.BBBBBB", &other},
    };
    for (const auto& plant : plants)
        ASSERT_EQ(symlink(plant.target->c_str(), dir.File(plant.name).c_str()), 0);
    WriteFileBytes(dir.File("Tocsinet.dat"), "a different file sharing the stem");

    DATABASE db(path.c_str());
    for (int round = 0; round < 3; ++round) ASSERT_EQ(db.Compress(0), 0);
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 2);
    EXPECT_EQ(ReadFileBytes(victim), "the victim's own file");
    EXPECT_EQ(ReadFileBytes(other), "another file");
    EXPECT_EQ(ReadFileBytes(dir.File("Tocsinet.dat")), "a different file sharing the stem");
    struct stat info;
    ASSERT_EQ(stat(victim.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    for (const auto& plant : plants) {
        ASSERT_EQ(lstat(dir.File(plant.name).c_str(), &info), 0) << plant.name;
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << plant.name;
    }
}

// Two databases whose names share a stem ("x.db", "x.dat") compressed at the same time
// each keep their own records.
TEST(CompressNames, DatabasesSharingAStemStayApart) {
    TempDir dir;
    const std::string names[2] = {dir.File("x.db"), dir.File("x.dat")};
    for (int which = 0; which < 2; ++which) {
        DATABASE maker;
        ASSERT_EQ(CreateStore(maker, names[which], MakeColumns({{"Long", DB_LONG, 4}})), 0);
        for (int32_t i = 0; i < 200; ++i) {
            const int32_t value = which * 1000 + i;
            ASSERT_GE(maker.Append(&value), 0);
        }
    }
    for (int round = 0; round < 20; ++round) {
        std::thread threads[2];
        int results[2] = {-1, -1};
        for (int which = 0; which < 2; ++which)
            threads[which] = std::thread([&, which] {
                DATABASE db(names[which].c_str());
                results[which] = db.Compress(0);
            });
        for (std::thread& thread : threads) thread.join();
        ASSERT_EQ(results[0], 0);
        ASSERT_EQ(results[1], 0);
    }
    for (int which = 0; which < 2; ++which) {
        DATABASE db(names[which].c_str());
        ASSERT_EQ(db.GetNumberOfActiveRecords(), 200);
        for (long i = 0; i < 200; ++i) {
            int32_t value = -1;
            ASSERT_EQ(db.Read(i, &value), 1);
            EXPECT_EQ(value, which * 1000 + i);
        }
    }
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"x.dat", "x.db"}));
}

// Copies and backups that killed runs left behind are removed at the next run; files
// that only look similar stay.
TEST(CompressNames, LeftoversOfInterruptedRunsAreRemoved) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    FillThree(path);
    for (const char* name : {"store.db.new.Ab3dE9", "store.db.bak.zzzzzz"})
        WriteFileBytes(dir.File(name), "left");
    const char* kept[] = {"store.db.new.toolong1", "store.db.new.ab-d", "store.new", "store.db.bak",
                          "other.db.new.AAAAAA"};
    for (const char* name : kept) WriteFileBytes(dir.File(name), "not ours");
    DATABASE db(path.c_str());
    ASSERT_EQ(db.Compress(0), 0);
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    expected.push_back("store.db");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir.Path()), expected);
}

// Run by root on another user's file, Compress leaves the file that user's, with its
// group and permission bits.
TEST(CompressNames, TheFileKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    TempDir dir;
    const std::string path = dir.File("store.db");
    FillThree(path);
    ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    DATABASE db(path.c_str());
    ASSERT_EQ(db.Compress(0), 0);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 2);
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
        for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
            bytes.append(block, got);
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
    [](char* path) { return Inject("CreateUnique") ? -1 : SystemFileOps.CreateUnique(path); },
    [](int fd, unsigned owner, unsigned group, unsigned mode) {
        return Inject("Own") ? -1 : SystemFileOps.Own(fd, owner, group, mode);
    },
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
    [](const char* from, const char* to) {
        return Inject("Rename") ? -1 : SystemFileOps.Rename(from, to);
    },
    [](const char* existing, char* name) {
        return Inject("LinkUnique") ? -1 : SystemFileOps.LinkUnique(existing, name);
    },
    [](const char* path) { return Inject("Remove") ? -1 : SystemFileOps.Remove(path); },
    [](const char* path) {
        return Inject("SyncDirectory") ? -1 : SystemFileOps.SyncDirectory(path);
    },
    SystemFileOps.Lock,
    SystemFileOps.DataSync,
    SystemFileOps.Open,
    SystemFileOps.Map,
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
        ASSERT_EQ(
            CreateStore(store, big, MakeColumns({{"Text", DB_STRING, 4000}, {"Long", DB_LONG, 4}})),
            0);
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
    } expectedCodes[] = {{"CreateUnique", 2705}, {"Own", 2705},          {"Write", 2706},
                         {"Sync", 2706},         {"Close", 2706},        {"LinkUnique", 2702},
                         {"Rename", 2703},       {"SyncDirectory", 2703}};

    SCOPED_FILE_OPS faulty(&FaultyOps);
    int writes = 0, removes = 0;
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(failAt);
        ASSERT_LT(failAt, 100);
        DATABASE store(big.c_str());
        ASSERT_EQ(store.GetLastError(nullptr), 0);
        WriteFileBytes(work.File("big.db.bak.OLDRUN"), "an old backup");
        plan.FailAt = failAt;
        plan.Calls = 0;
        plan.Failed = nullptr;
        const int result = store.Compress(0);
        if (plan.Failed == nullptr) {  // every call has had its turn
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Contents(big), plan.After);
            EXPECT_EQ(Entries(work.Path()), std::vector<std::string>{"big.db"});
            break;
        }
        SCOPED_TRACE(plan.Failed);
        // Only a leftover of an earlier run that cannot be removed lets the run succeed.
        const bool leftoverStayed = std::strcmp(plan.Failed, "Remove") == 0 && result == 0;
        if (!leftoverStayed) {
            EXPECT_EQ(result, -1);
        }
        const int code = leftoverStayed ? 0 : store.GetLastError(nullptr);
        writes += std::strcmp(plan.Failed, "Write") == 0;
        if (std::strcmp(plan.Failed, "Remove") == 0) {
            // The old backup is a leftover, no reason to stop; the backup after the swap
            // is reported.
            EXPECT_TRUE(code == 0 || code == 2704) << code;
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
        for (const std::string& name : Entries(work.Path()))
            EXPECT_FALSE(HasUniqueSuffix(name.c_str(), "big.db.new.")) << name;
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
            {
                SCOPED_FILE_OPS system(nullptr);
                EXPECT_EQ(store.Compress(0), 0);
            }
            EXPECT_EQ(Contents(big), plan.After);
        }
        WriteFileBytes(big, plan.Before);
    }
    EXPECT_TRUE(plan.NameAlwaysWhole);
    EXPECT_GE(writes, 4);  // the column table, two or more blocks of records, the header
    EXPECT_EQ(removes, 2);
}

namespace {

const FILE_OPS NoHardLinkOps = [] {
    FILE_OPS ops = SystemFileOps;
    ops.LinkUnique = [](const char*, char*) {
        errno = EPERM;
        return -1;
    };
    return ops;
}();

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
    const int result = [&] {
        SCOPED_FILE_OPS noHardLinks(&NoHardLinkOps);
        return store.Compress(0);
    }();
    ASSERT_EQ(result, 0);
    EXPECT_EQ(store.GetNumberOfActiveRecords(), 2);
    int32_t value = 0;
    ASSERT_EQ(store.Read(1, &value), 1);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(Entries(work.Path()), std::vector<std::string>{"x.db"});
}
