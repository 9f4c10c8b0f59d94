// FILE_MAP: reads through the file's mapping answer as pread would, while the file grows
// and shrinks under it and when it cannot be mapped; the store reads the same either way.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/file_map.h"
#include "db/file_ops.h"
#include "db/support/db_fixture.h"

using namespace dbtest;

namespace {

int maps = 0;

// Every mapping refused: reads must go to the file.
const FILE_OPS UnmappableOps = [] {
    FILE_OPS ops = SystemFileOps;
    ops.Map = [](int, size_t, void*, size_t) -> void* {
        ++maps;
        errno = ENODEV;
        return nullptr;
    };
    return ops;
}();

const FILE_OPS CountingMapOps = [] {
    FILE_OPS ops = SystemFileOps;
    ops.Map = [](int fd, size_t length, void* mapping, size_t oldLength) {
        ++maps;
        return SystemFileOps.Map(fd, length, mapping, oldLength);
    };
    return ops;
}();

std::string Pattern(size_t size, char seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(seed + i * 7);
    return bytes;
}

// What Read hands out for size bytes at position.
std::string ReadBack(FILE_MAP& map, int fd, int64_t position, size_t size) {
    std::string out(size + 8, '#');
    const size_t got = map.Read(fd, position, out.data(), size);
    EXPECT_EQ(out.substr(size), "########");  // nothing written past size
    out.resize(got);
    return out;
}

class FileMapTest : public StoreTest, public ::testing::WithParamInterface<const FILE_OPS*> {};

TEST_P(FileMapTest, ReadsAsTheFileHoldsItWhileItGrowsAndShrinks) {
    const SCOPED_FILE_OPS ops(GetParam());
    maps = 0;
    const std::string first = Pattern(10000, 'a');
    WriteFileBytes(path, first);
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FILE_MAP map;
    EXPECT_EQ(ReadBack(map, fd, 0, 16), first.substr(0, 16));
    EXPECT_EQ(ReadBack(map, fd, 9990, 100), first.substr(9990));  // cut at the end
    EXPECT_EQ(ReadBack(map, fd, 10000, 10), "");
    EXPECT_EQ(ReadBack(map, fd, 20000, 10), "");
    EXPECT_TRUE(map.IsSound());

    // Grown by another writer, across several pages: the new bytes read.
    const std::string more = Pattern(50000, 'k');
    ASSERT_EQ(WriteAt(fd, more.data(), more.size(), 10000), 0);
    EXPECT_EQ(ReadBack(map, fd, 9995, 20), first.substr(9995) + more.substr(0, 15));
    EXPECT_EQ(ReadBack(map, fd, 59990, 50), more.substr(49990));
    // Changed in place: the change reads at once.
    ASSERT_EQ(WriteAt(fd, "XYZ", 3, 100), 0);
    EXPECT_EQ(ReadBack(map, fd, 99, 5), first.substr(99, 1) + "XYZ" + first.substr(103, 1));

    // Shortened under the mapping: what is gone reads as gone, and nothing faults.
    ASSERT_EQ(ftruncate(fd, 5000), 0);
    EXPECT_EQ(ReadBack(map, fd, 4990, 100), first.substr(4990, 10));
    EXPECT_EQ(ReadBack(map, fd, 8192, 100), "");
    EXPECT_EQ(ReadBack(map, fd, -1, 10), "");
    EXPECT_TRUE(map.IsSound());
    // Mapped once and grown once; a refusal is not asked again for every read.
    EXPECT_EQ(maps, GetParam() == &UnmappableOps ? 1 : 2);
    map.Unmap();
    close(fd);
}

// A page that cannot be fetched stops no process: the file is shortened by another
// program right after the length was asked and the mapping made, so the copy meets pages
// past the end. The read answers what the file holds, and the mapping serves again.
TEST_F(StoreTest, APageThatCannotBeFetchedReadsFromTheFile) {
    static int shortenedTo = -1;
    const FILE_OPS shortening = [] {
        FILE_OPS ops = SystemFileOps;
        ops.Map = [](int fd, size_t length, void* mapping, size_t oldLength) {
            void* mapped = SystemFileOps.Map(fd, length, mapping, oldLength);
            if (shortenedTo >= 0 && ftruncate(fd, shortenedTo) != 0)
                return static_cast<void*>(nullptr);
            return mapped;
        };
        return ops;
    }();
    const std::string bytes = Pattern(3 * 65536, 'p');
    WriteFileBytes(path, bytes);
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const SCOPED_FILE_OPS ops(&shortening);
    FILE_MAP map;
    shortenedTo = 4096;
    EXPECT_EQ(ReadBack(map, fd, 65536, 100), "") << "the bytes are gone";
    shortenedTo = -1;
    EXPECT_EQ(ReadBack(map, fd, 4000, 200), bytes.substr(4000, 96));
    const std::string more = Pattern(70000, 'q');
    ASSERT_EQ(WriteAt(fd, more.data(), more.size(), 4096), 0);
    EXPECT_EQ(ReadBack(map, fd, 4090, 20), bytes.substr(4090, 6) + more.substr(0, 14));
    EXPECT_TRUE(map.IsSound());
    map.Unmap();
    close(fd);
}

INSTANTIATE_TEST_SUITE_P(MappedAndNot, FileMapTest,
                         ::testing::Values(&CountingMapOps, &UnmappableOps), [](const auto& info) {
                             return info.param == &UnmappableOps ? "Unmappable" : "Mapped";
                         });

// The store reads the same records, through the cache and without it, whether or not its
// file can be mapped.
TEST_F(StoreTest, RecordsReadTheSameWhenTheFileCannotBeMapped) {
    {
        DATABASE db;
        ASSERT_EQ(CreateStore(db, path, MixedColumns()), 0);
        for (int i = 0; i < 300; ++i) {
            const MIXED_RECORD record =
                MakeMixed("note", i % 100, i, i, float(i), 2000, 1, 1, 1, 0, 0);
            ASSERT_EQ(db.Append(&record), i);
        }
        ASSERT_EQ(db.Delete(7), 0);
    }
    const auto readAll = [this](int cache) {
        DATABASE db(path.c_str());
        EXPECT_EQ(db.SetReadCache(cache), 0);
        std::vector<int32_t> values;
        for (long number : WalkRecords(db)) {
            MIXED_RECORD data{};
            EXPECT_EQ(db.UnBufferedRead(number, &data), 1);
            values.push_back(int32_t{data.Long});
        }
        MIXED_RECORD data{};
        EXPECT_EQ(db.Read(7, &data), -1);
        EXPECT_EQ(db.GetLastError(nullptr), 1202);
        return values;
    };
    for (int cache : {256, 1, 0}) {
        SCOPED_TRACE(cache);
        const std::vector<int32_t> mapped = readAll(cache);
        ASSERT_EQ(mapped.size(), 299u);
        EXPECT_EQ(mapped[7], 8);
        const SCOPED_FILE_OPS unmappable(&UnmappableOps);
        maps = 0;
        EXPECT_EQ(readAll(cache), mapped);
        EXPECT_GT(maps, 0);
    }
}

}  // namespace
