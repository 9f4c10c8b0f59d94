/*
 * Checks that PrintDebugStatement adds its text and a line feed to the end of the named file, and
 * that the exact word CLEAR empties it.
 */
#include "util/debug_log.h"

#include <gtest/gtest.h>

#include <string>

#include "support/file_text.h"
#include "support/temp_dir.h"

namespace {

TEST(DebugLog, AppendsLinesAndClears) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string path = dir.File("debug.log");

    EXPECT_EQ(PrintDebugStatement("first", path.c_str()), 0);  // creates the file
    EXPECT_EQ(PrintDebugStatement("second line", path.c_str()), 0);
    EXPECT_EQ(ReadFile(path), "first\nsecond line\n");
    EXPECT_EQ(PrintDebugStatement("CLEAR", path.c_str()), 0);
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_EQ(PrintDebugStatement("clear", path.c_str()), 0);  // only the exact word empties
    EXPECT_EQ(ReadFile(path), "clear\n");

    // A missing file is created, but a missing directory is not, so this call fails.
    EXPECT_EQ(PrintDebugStatement("x", dir.File("missing-dir/debug.log").c_str()), -1);
}

}  // namespace
