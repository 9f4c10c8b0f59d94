#include "util/file_stamp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "support/file_text.h"
#include "support/temp_dir.h"

namespace {

// Sets the file's modification time to exactly seconds + nanoseconds.
void SetModified(const std::string& path, time_t seconds, long nanoseconds) {
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileStamp, MissingFileGivesTheDefaultStamp) {
    TempDir dir;
    const FileStamp stamp = GetFileStamp(dir.File("absent.db").c_str());
    EXPECT_EQ(stamp.Size, -1);
    EXPECT_TRUE(stamp == FileStamp{});
}

TEST(FileStamp, EveryKindOfChangeGivesAnotherStamp) {
    TempDir dir;
    const std::string path = dir.File("Tocsinet.db");
    WriteFile(path, "1234");
    SetModified(path, 1000000000, 500);
    const FileStamp original = GetFileStamp(path.c_str());
    EXPECT_EQ(original.Size, 4);
    EXPECT_TRUE(GetFileStamp(path.c_str()) == original);  // nothing happened in between

    SetModified(path, 1000000000, 501);  // rewritten within the same second
    EXPECT_FALSE(GetFileStamp(path.c_str()) == original);

    WriteFile(path, "12345");
    SetModified(path, 1000000000, 500);  // grown, same time
    EXPECT_FALSE(GetFileStamp(path.c_str()) == original);

    // Replaced by another file of the same size and time: only the inode tells.
    const std::string other = dir.File("other.db");
    WriteFile(other, "abcd");
    SetModified(other, 1000000000, 500);
    const FileStamp before = GetFileStamp(path.c_str());
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    const FileStamp replaced = GetFileStamp(path.c_str());
    EXPECT_EQ(replaced.Size, 4);
    EXPECT_FALSE(replaced == before);
    EXPECT_FALSE(replaced == original);

    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_TRUE(GetFileStamp(path.c_str()) == FileStamp{});
}

}  // namespace
