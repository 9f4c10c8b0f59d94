/*
 * Checks that WriteLastCheck and ReadLastCheck carry a moment through a small store file, and that
 * both answer -1 for a file that is not theirs, leaving a reminders file without a new record.
 */
#include "reminders/last_check_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "db/database.h"
#include "reminders/reminders_layout.h"
#include "support/temp_dir.h"

namespace {

TEST(LastCheckFileTest, KeepsTheLastMomentWrittenToTheSecond) {
    TempDir dir;
    std::string path = dir.File("Tocsinet.check");
    EXPECT_EQ(ReadLastCheck(path.c_str()), -1);  // no file yet
    ASSERT_EQ(WriteLastCheck(path.c_str(), 952421400), 0);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadLastCheck(path.c_str()), 952421400);
    // Above 2147483647, so the value would not survive being kept in a signed 32-bit field.
    ASSERT_EQ(WriteLastCheck(path.c_str(), 4102444799), 0);  // past 2038
    EXPECT_EQ(ReadLastCheck(path.c_str()), 4102444799);
    DATABASE file(path.c_str());
    EXPECT_EQ(file.GetNumberOfActiveRecords(), 1);  // written in place
}

TEST(LastCheckFileTest, AnotherFileIsNeitherReadNorWritten) {
    TempDir dir;
    std::string reminders = dir.File("Tocsinet.db");
    DATABASE db;
    ASSERT_EQ(CreateRemindersDatabase(&db, reminders.c_str(), nullptr), 0);
    // A valid store, but with the layout of reminders: being readable as a DATABASE is not enough
    // to be accepted.
    EXPECT_EQ(WriteLastCheck(reminders.c_str(), 952421400), -1);
    EXPECT_EQ(ReadLastCheck(reminders.c_str()), -1);
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 0);

    std::string text = dir.File("text");
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // it is read.
    std::ofstream(text) << "not a store\n";
    EXPECT_EQ(ReadLastCheck(text.c_str()), -1);
    EXPECT_EQ(WriteLastCheck(text.c_str(), 952421400), -1);
    EXPECT_EQ(WriteLastCheck("/nonexistent/dir/Tocsinet.check", 952421400), -1);
}

}  // namespace
