// DATABASE: one writer at a time across objects and processes. Every change works on the
// file as it is now (its header read again, a compacted file followed), readers never see a
// record half written, a read-only file is read, and acknowledged changes are synced.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/error_codes.h"
#include "db/file_ops.h"
#include "db/support/db_fixture.h"

using namespace dbtest;

namespace {

// One column: the record is a 32-bit number.
std::vector<COLUMN_ENTRY> NumberColumn() { return MakeColumns({{"Long", DB_LONG, 4}}); }

// The numbers of the present records, in record-number order.
std::vector<int32_t> Numbers(const std::string& path) {
    DATABASE db(path.c_str());
    std::vector<int32_t> numbers;
    long record = 0;
    for (void* data = db.QueryGetFirst(&record); data; data = db.QueryGetNext(&record)) {
        int32_t value;
        std::memcpy(&value, data, sizeof value);
        numbers.push_back(value);
    }
    return numbers;
}

// Runs body in a child process; its exit status (0 for success) comes back.
template <typename Body>
pid_t Spawn(Body body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class LockTest : public StoreTest {
protected:
    void SetUp() override {
        DATABASE maker;
        ASSERT_EQ(CreateStore(maker, path, NumberColumn()), 0);
    }
    long Add(DATABASE& db, int32_t value) { return db.Append(&value); }
};

}  // namespace

// Two openings of one file: each append reads the header first and lands in its own slot.
TEST_F(LockTest, AppendsOfTwoOpeningsLandInTheirOwnSlots) {
    DATABASE a(path.c_str()), b(path.c_str());
    EXPECT_EQ(Add(a, 1), 0);
    EXPECT_EQ(Add(b, 2), 1);
    EXPECT_EQ(Add(a, 3), 2);
    EXPECT_EQ(b.Delete(0), 0);
    EXPECT_EQ(a.Delete(2), 0);  // a's counts come from the file: one deleted already
    DATABASE_HEADER header;
    DATABASE(path.c_str()).GetHeaderInfo(&header);
    EXPECT_EQ(header.NumberOfRecords, 3);
    EXPECT_EQ(header.NumberOfDeletedRecords, 2);
    EXPECT_EQ(Numbers(path), std::vector<int32_t>{2});
}

// A change that meets a file compacted by another opening follows the name to the new file;
// a change by a record number of the old file is refused instead of hitting another record.
TEST_F(LockTest, AChangeFollowsACompactedFileAndRefusesOldRecordNumbers) {
    DATABASE a(path.c_str());
    for (int32_t i = 0; i < 4; ++i) ASSERT_EQ(Add(a, i), i);
    DATABASE b(path.c_str());
    ASSERT_EQ(b.Delete(0), 0);
    ASSERT_EQ(b.Compress(0), 0);  // 1, 2, 3 are records 0, 1, 2 now

    const int32_t changed = 99;
    EXPECT_EQ(a.Write(3, &changed), -1);  // record 3 of the old file: not in the new one
    EXPECT_EQ(a.GetLastError(nullptr), DB_ERROR_WRITE_NUMBER);
    EXPECT_EQ(a.Delete(1), -1);  // would hit 2 instead of 1
    EXPECT_EQ(a.GetLastError(nullptr), DB_ERROR_DELETE_NUMBER);
    int32_t value = 0;
    EXPECT_EQ(a.Read(1, &value), -1);
    EXPECT_EQ(Add(a, 4), 3);  // an append needs no old number: it lands after the others
    EXPECT_EQ(Numbers(path), (std::vector<int32_t>{1, 2, 3, 4}));

    // A new selection gives numbers of the new file: changes by them work again.
    EXPECT_EQ(a.QueryReset(), 4);
    EXPECT_EQ(a.Write(0, &changed), 0);
    EXPECT_EQ(Numbers(path), (std::vector<int32_t>{99, 2, 3, 4}));
}

// A query starts from the file as it is: records another opening appended are seen.
TEST_F(LockTest, AQuerySeesTheFileAsItIsNow) {
    DATABASE reader(path.c_str());
    EXPECT_EQ(reader.QueryReset(), 0);
    DATABASE writer(path.c_str());
    ASSERT_EQ(Add(writer, 7), 0);
    ASSERT_EQ(Add(writer, 8), 1);
    EXPECT_EQ(reader.Query("Long > 7", QUERY_NEW), 1);
    ASSERT_EQ(writer.Compress(0), 0);
    EXPECT_EQ(reader.QueryReset(), 2);
}

// While the header write is off, the object keeps the lock: another process's append waits
// until the counts held back are written, and lands after them.
TEST_F(LockTest, HeldBackCountsKeepTheLockUntilTheyAreWritten) {
    DATABASE batch(path.c_str());
    batch.SetImmediateHeaderWrite(0);
    ASSERT_EQ(Add(batch, 1), 0);
    const pid_t child = Spawn([&] {
        DATABASE other(path.c_str());
        return Add(other, 2) == 2 ? 0 : 1;
    });
    usleep(100 * 1000);  // the child is waiting for the lock by now
    ASSERT_EQ(Add(batch, 3), 1);
    ASSERT_EQ(batch.SetImmediateHeaderWrite(1), 0);
    EXPECT_EQ(Wait(child), 0);
    EXPECT_EQ(Numbers(path), (std::vector<int32_t>{1, 3, 2}));
}

// Processes appending at once and one compacting: every acknowledged record is in the
// file exactly once.
TEST_F(LockTest, ConcurrentAppendsAndCompressionsLoseNothing) {
    constexpr int WRITERS = 4, EACH = 150;
    std::vector<pid_t> children;
    for (int w = 0; w < WRITERS; ++w) {
        children.push_back(Spawn([&, w] {
            for (int i = 0; i < EACH; ++i) {
                DATABASE db(path.c_str());
                if (Add(db, w * 1000 + i) < 0) return 1;
            }
            return 0;
        }));
    }
    children.push_back(Spawn([&] {
        for (int i = 0; i < 30; ++i) {
            DATABASE db(path.c_str());
            db.QueryReset();
            if (db.Delete(0) == 0 && db.UnDelete(0) != 0) return 1;
            if (db.Compress(0) != 0) return 1;
        }
        return 0;
    }));
    for (const pid_t child : children) EXPECT_EQ(Wait(child), 0);

    const std::vector<int32_t> numbers = Numbers(path);
    const std::set<int32_t> unique(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers.size(), size_t(WRITERS * EACH));
    EXPECT_EQ(unique.size(), size_t(WRITERS * EACH));
    for (int w = 0; w < WRITERS; ++w)
        for (int i = 0; i < EACH; ++i) EXPECT_EQ(unique.count(w * 1000 + i), 1u) << w << " " << i;
}

// A record rewritten again and again by another process is always read whole.
TEST(LockReads, ARecordIsNeverReadHalfWritten) {
    TempDir dir;
    const std::string path = dir.File("torn.db");
    constexpr int SIZE = 30000;  // a slot across several pages
    {
        DATABASE maker;
        ASSERT_EQ(CreateStore(maker, path, MakeColumns({{"Text", DB_STRING, SIZE}})), 0);
        std::string record(SIZE, 'A');
        record[SIZE - 1] = '\0';
        ASSERT_EQ(maker.Append(record.data()), 0);
    }
    const pid_t writer = Spawn([&] {
        DATABASE db(path.c_str());
        std::string record(SIZE, '\0');
        if (db.Read(0, record.data()) != 1) return 1;
        for (int i = 0; i < 3000; ++i) {
            std::memset(record.data(), i % 2 ? 'B' : 'A', SIZE - 1);
            if (db.Update(record.data()) != 0) return 1;  // unsynced: many writes a second
        }
        return 0;
    });
    DATABASE reader(path.c_str());
    reader.SetReadCache(0);
    std::string data(SIZE, '\0');
    int torn = 0, reads = 0, status = 0;
    for (; waitpid(writer, &status, WNOHANG) == 0 || reads == 0; ++reads) {
        ASSERT_EQ(reader.Read(0, data.data()), 1);
        if (data.find_first_not_of(data[0]) != size_t(SIZE - 1)) ++torn;
    }
    EXPECT_GT(reads, 10);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(torn, 0);
}

// A file its user may only read is opened for reading: records read, every change is
// refused with its own code and the file stays as it was.
TEST_F(LockTest, AReadOnlyFileIsReadAndNeverChanged) {
    {
        DATABASE db(path.c_str());
        ASSERT_EQ(Add(db, 5), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    const std::string before = ReadFileBytes(path);
    // Root may write any file: the checks run as another user.
    const pid_t child = Spawn([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        DATABASE db(path.c_str());
        if (db.GetLastError(nullptr) != 0 || db.IsReadOnly() != 1) return 11;
        int32_t value = 0;
        if (db.Read(0, &value) != 1 || value != 5 || db.QueryReset() != 1) return 12;
        const int32_t six = 6;
        if (db.Append(&six) != -1 || db.GetLastError(nullptr) != DB_ERROR_READ_ONLY) return 13;
        if (db.Write(0, &six) != -1 || db.GetLastError(nullptr) != DB_ERROR_READ_ONLY) return 14;
        if (db.Delete(0) != -1 || db.GetLastError(nullptr) != DB_ERROR_READ_ONLY) return 15;
        if (db.QueryUpdate("Long = 6") != -1 || db.GetLastError(nullptr) != DB_ERROR_READ_ONLY)
            return 16;
        if (db.Compress(0) != -1 || db.GetLastError(nullptr) != DB_ERROR_READ_ONLY) return 17;
        return 0;
    });
    EXPECT_EQ(Wait(child), 0);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(DATABASE(path.c_str()).IsReadOnly(), geteuid() == 0 ? 0 : 1);
}

namespace {

int syncs = 0;
bool lockFails = false;

const FILE_OPS CountingOps = [] {
    FILE_OPS ops = SystemFileOps;
    ops.DataSync = [](int fd) {
        ++syncs;
        return SystemFileOps.DataSync(fd);
    };
    ops.Lock = [](int fd, int type) {
        if (lockFails && type != F_UNLCK) {
            errno = ENOLCK;
            return -1;
        }
        return SystemFileOps.Lock(fd, type);
    };
    return ops;
}();

}  // namespace

// An add, edit or delete reaches the disk before it reports success; the firing marks
// (Update) need not; a batch with the header write off syncs once at its end.
TEST_F(LockTest, AcknowledgedChangesAreSynced) {
    DATABASE db(path.c_str());
    SCOPED_FILE_OPS counting(&CountingOps);
    const int32_t value = 1;
    const struct {
        const char* change;
        std::function<bool()> run;
        int syncs;
    } cases[] = {
        {"Append", [&] { return db.Append(&value) == 0; }, 1},
        {"Write", [&] { return db.Write(0, &value) == 0; }, 1},
        {"Update", [&] { return db.Update(&value) == 0; }, 0},
        {"Delete", [&] { return db.Delete(0) == 0; }, 1},
        {"UnDelete", [&] { return db.UnDelete(0) == 0; }, 1},
        {"QueryUpdate", [&] { return db.QueryUpdate("Long + 1") == 1; }, 1},
        {"batch",
         [&] {
             db.SetImmediateHeaderWrite(0);
             for (int i = 0; i < 5; ++i) db.Append(&value);
             return db.SetImmediateHeaderWrite(1) == 0;
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        syncs = 0;
        EXPECT_TRUE(c.run());
        EXPECT_EQ(syncs, c.syncs);
    }
}

// A lock that cannot be taken fails the change, and nothing is written.
TEST_F(LockTest, AChangeWithoutTheLockIsRefused) {
    DATABASE db(path.c_str());
    ASSERT_EQ(Add(db, 1), 0);
    const std::string before = ReadFileBytes(path);
    SCOPED_FILE_OPS counting(&CountingOps);
    lockFails = true;
    const int32_t value = 2;
    EXPECT_EQ(db.Append(&value), -1);
    EXPECT_EQ(db.GetLastError(nullptr), DB_ERROR_LOCK);
    EXPECT_EQ(db.Write(0, &value), -1);
    EXPECT_EQ(db.GetLastError(nullptr), DB_ERROR_LOCK);
    EXPECT_EQ(db.Compress(0), -1);
    EXPECT_EQ(db.GetLastError(nullptr), DB_ERROR_LOCK);
    lockFails = false;
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(Add(db, 3), 1);
}
