/*
 * Checks what MakeHomeFiles creates in a home folder and what it leaves alone. Each test prepares
 * a temporary directory in some state (empty, already filled, holding symbolic links, or blocked
 * by a plain file), makes the call, and then looks at modes and contents on disk.
 */
#include "reminders/home_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "db/database.h"
#include "reminders/reminders_layout.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace {

// Uses lstat, so a symbolic link would give its own mode and not its target's. The mask drops the
// file type bits; a path that is not there gives 0, which matches none of the expected modes.
mode_t Mode(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

TEST(HomeFilesTest, AFreshHomeGetsPrivateFoldersAndDefaultFiles) {
    TempDir temp;
    std::string home = temp.File("share/deep/Tocsinet");
    bool madeSettings = false;
    // Neither share nor deep exists yet, so the call has to make the parent folders as well.
    ASSERT_EQ(MakeHomeFiles(home.c_str(), &madeSettings), 0);
    EXPECT_TRUE(madeSettings);
    EXPECT_EQ(Mode(temp.File("share")), 0700u);
    EXPECT_EQ(Mode(home), 0700u);
    EXPECT_EQ(Mode(home + "/Tocsinet.ini"), 0600u);
    EXPECT_EQ(Mode(home + "/Tocsinet.db"), 0600u);
    EXPECT_EQ(ReadFile(home + "/Tocsinet.ini"), DEFAULT_SETTINGS);
    EXPECT_NE(std::string(DEFAULT_SETTINGS).find("SleepInterval=5"), std::string::npos);

    DATABASE database((home + "/Tocsinet.db").c_str());
    EXPECT_TRUE(HoldsReminderRecords(&database));
    EXPECT_EQ(database.GetNumberOfActiveRecords(), 0);
}

TEST(HomeFilesTest, WhatExistsIsNeverTouched) {
    TempDir temp;
    std::string home = temp.Path();
    ASSERT_EQ(chmod(home.c_str(), 0755), 0);
    WriteFile(home + "/Tocsinet.ini", "[GENERAL]\nSleepInterval=60\n");
    ASSERT_EQ(chmod((home + "/Tocsinet.ini").c_str(), 0640), 0);
    WriteFile(home + "/Tocsinet.db", "not a store, but the user's");
    // Starts as true so that the check below proves the call sets it to false, rather than leaving
    // it alone. The modes 0755 and 0640 likewise differ from the 0700 and 0600 given to new items.
    bool madeSettings = true;
    ASSERT_EQ(MakeHomeFiles(home.c_str(), &madeSettings), 0);
    EXPECT_FALSE(madeSettings);
    EXPECT_EQ(ReadFile(home + "/Tocsinet.ini"), "[GENERAL]\nSleepInterval=60\n");
    EXPECT_EQ(Mode(home + "/Tocsinet.ini"), 0640u);
    EXPECT_EQ(ReadFile(home + "/Tocsinet.db"), "not a store, but the user's");
    EXPECT_EQ(Mode(home), 0755u) << "an existing folder keeps its mode";

    // Only the missing one is made.
    ASSERT_EQ(unlink((home + "/Tocsinet.ini").c_str()), 0);
    ASSERT_EQ(MakeHomeFiles(home.c_str(), &madeSettings), 0);
    EXPECT_TRUE(madeSettings);
    EXPECT_EQ(ReadFile(home + "/Tocsinet.ini"), DEFAULT_SETTINGS);
    EXPECT_EQ(ReadFile(home + "/Tocsinet.db"), "not a store, but the user's");
}

TEST(HomeFilesTest, PlantedLinksAreNotFollowed) {
    TempDir temp;
    std::string home = temp.File("home");
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    std::string victim = temp.File("victim");
    for (const char* name : {"/Tocsinet.ini", "/Tocsinet.db"}) {
        // The target does not exist, so a plain creating open would follow the link and make the
        // file victim. Its absence at the end is the proof; the call's own result is left open
        // here.
        ASSERT_EQ(symlink(victim.c_str(), (home + name).c_str()), 0);
    }
    MakeHomeFiles(home.c_str());
    EXPECT_NE(access(victim.c_str(), F_OK), 0) << "nothing was written through a link";
}

TEST(HomeFilesTest, AHomeThatCannotBeMadeFails) {
    TempDir temp;
    // A plain file stands where a parent folder would be needed, so no folder can be made below
    // it.
    WriteFile(temp.File("file"), "x");
    EXPECT_EQ(MakeHomeFiles(temp.File("file/Tocsinet").c_str()), -1);
    EXPECT_EQ(MakeHomeFiles(""), -1);
}
