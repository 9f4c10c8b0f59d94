/*
 * Checks the order in which the home directory is chosen: TOCSINET_HOME first, then for an
 * installed copy XDG_DATA_HOME and after it HOME, and for a copy in the build tree the
 * executable's own directory. Each test sets the variables it depends on through ScopedEnv.
 */
#include "util/home_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "support/scoped_env.h"

namespace {

// Returns the chosen path and hands out the result code when asked. The buffer is returned even
// after a failure, so the tests rely on ChooseHomeDir leaving an empty string there.
std::string Home(bool installed, int* result = nullptr) {
    char out[HOME_PATH_SIZE];
    int found = ChooseHomeDir(installed, out, sizeof out);
    if (result) *result = found;
    return out;
}

}  // namespace

TEST(HomeDirTest, BuildTreeCopyKeepsItsFilesBesideTheExecutable) {
    ScopedEnv home("TOCSINET_HOME", nullptr);
    // Set on purpose: a build-tree copy must ignore it.
    ScopedEnv data("XDG_DATA_HOME", "/srv/data");
    char expected[PATH_MAX];
    ASSERT_NE(realpath(TOCSINET_BINARY_DIR, expected), nullptr);
    EXPECT_EQ(Home(false), expected);
    EXPECT_FALSE(IsInstalledCopy()) << "the test runs from the build tree";
}

TEST(HomeDirTest, InstalledCopyUsesTheUsersDataFolder) {
    ScopedEnv home("TOCSINET_HOME", nullptr);
    {
        ScopedEnv data("XDG_DATA_HOME", "/srv/data/");
        EXPECT_EQ(Home(true), "/srv/data/Tocsinet");
    }
    ScopedEnv user("HOME", "/home/jo");
    // An empty or relative value counts as not set, and the choice falls back to HOME.
    for (const char* unusable : {"", "relative/data"}) {
        ScopedEnv data("XDG_DATA_HOME", unusable);
        EXPECT_EQ(Home(true), "/home/jo/.local/share/Tocsinet") << "XDG_DATA_HOME=" << unusable;
    }
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv noUser("HOME", nullptr);
    int result = 0;
    EXPECT_EQ(Home(true, &result), "");
    EXPECT_EQ(result, HOME_NOT_FOUND);
}

TEST(HomeDirTest, TocsinetHomeOverridesBoth) {
    ScopedEnv data("XDG_DATA_HOME", "/srv/data");
    {
        // Both trailing slashes are dropped.
        ScopedEnv home("TOCSINET_HOME", "/srv/mine//");
        EXPECT_EQ(Home(true), "/srv/mine");
        EXPECT_EQ(Home(false), "/srv/mine");
    }
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ScopedEnv home("TOCSINET_HOME", "rel/dir");
    EXPECT_EQ(Home(true), std::string(here) + "/rel/dir") << "taken from the working directory";
}

TEST(HomeDirTest, LongPathsAreKeptWholeAndTooLongOnesRefused) {
    // The path has 5 + 200 + 1 + 250 + 1 + 250 = 707 characters, with each name below the usual
    // limit of 255.
    std::string deep =
        "/tmp/" + std::string(200, 'd') + "/" + std::string(250, 'e') + "/" + std::string(250, 'f');
    {
        ScopedEnv home("TOCSINET_HOME", deep.c_str());
        EXPECT_EQ(Home(true), deep);
        char path[HOME_PATH_SIZE];
        ASSERT_EQ(HomeFilePath(path, sizeof path, deep.c_str(), "Tocsinet.db"), 0);
        EXPECT_EQ(std::string(path), deep + "/Tocsinet.db");
    }
    // At HOME_PATH_SIZE - 9 characters the path itself would fit the buffer, but not with the 12
    // characters of "/Tocsinet.db" added.
    std::string tooLong = "/" + std::string(HOME_PATH_SIZE - 10, 'x');
    ScopedEnv home("TOCSINET_HOME", tooLong.c_str());
    int result = 0;
    EXPECT_EQ(Home(true, &result), "") << "never cut short: that would name another directory";
    EXPECT_EQ(result, HOME_TOO_LONG);

    char small[8] = "junk";
    EXPECT_EQ(HomeFilePath(small, sizeof small, "/home", "Tocsinet.db"), -1);
    EXPECT_STREQ(small, "");
}

TEST(HomeDirTest, HelpPageOfABuildTreeCopyIsInItsHelpFolder) {
    char page[HOME_PATH_SIZE];
    ASSERT_EQ(FindHelpPage(page, sizeof page), 0);
    char expected[PATH_MAX];
    ASSERT_NE(realpath(TOCSINET_BINARY_DIR, expected), nullptr);
    // The text is compared as it stands, so the double slash is part of the expected result.
    EXPECT_EQ(std::string(page), std::string(expected) + "//help/Tocsinet.html");
}
