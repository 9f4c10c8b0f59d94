#include "util/debug_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DebugLog, AppendsLinesAndClears) {
    char path[] = "/tmp/debug_log_testXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);

    EXPECT_EQ(PrintDebugStatement("first", path), 0);
    EXPECT_EQ(PrintDebugStatement("second line", path), 0);
    EXPECT_EQ(ReadAll(path), "first\nsecond line\n");
    EXPECT_EQ(PrintDebugStatement("CLEAR", path), 0);
    EXPECT_EQ(ReadAll(path), "");
    EXPECT_EQ(PrintDebugStatement("clear", path), 0);  // only the exact word empties
    EXPECT_EQ(ReadAll(path), "clear\n");
    std::remove(path);

    EXPECT_EQ(PrintDebugStatement("x", "/nonexistent-dir/debug.log"), -1);
}

}  // namespace
