// add, list and due on a reminders file.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "tools/support/tool_fixture.h"

namespace {

// Follows reminders from add, through list and export, to due, with an empty reminders file made
// anew for each test. The tool runs once for each command, so what one command leaves for the next
// is in the file: due writes a marker into a record, and a later due reads it to stay quiet. The
// order of the calls in a test therefore matters. Fixed times passed with --at keep the results
// independent of the clock, apart from the one test that reads it.
class ReminderCommandsTest : public ToolTest {
protected:
    void SetUp() override {
        db_ = Path("Tocsinet.db");
        ASSERT_EQ(Run({"create", db_, "--reminders"}).status, 0);
    }

    // Adds one reminder and checks the record number that the tool prints. Numbers count up from 0
    // in the order of the calls, and the tests use them later to delete records and to recognize
    // output lines.
    void Add(const std::vector<std::string>& args, const char* recordNumber) {
        std::vector<std::string> all = {"add", db_};
        all.insert(all.end(), args.begin(), args.end());
        ToolResult result = Run(all);
        EXPECT_RUNS(result);
        EXPECT_EQ(result.out, std::string(recordNumber) + "\n");
    }

    std::string db_;
};

TEST_F(ReminderCommandsTest, AddEveryFrequencyAndList) {
    Add({"--daily", "09:30", "Stand-up"}, "0");
    Add({"--date", "2000-03-07", "10:00", "Dentist"}, "1");
    // Weekday names are accepted in lower case too, and a number works as well: 0 below is Sunday.
    Add({"--weekly", "wed", "08:00", "Bins"}, "2");
    Add({"--monthly", "22", "00:05", "Rent"}, "3");
    Add({"--weekdays", "23:59", "Timesheet"}, "4");
    // The -- ends the options, so a message that itself begins with dashes is not taken for one.
    Add({"--weekly", "0", "12:00", "--", "--church--"}, "5");
    ToolResult list = Run({"list", db_});
    EXPECT_RUNS(list);
    // The edges of the 12-hour clock: 00:05 is 12:05 AM and 12:00 is 12:00 PM.
    EXPECT_EQ(list.out,
              "0\t2\tStand-up\tEveryday\t9:30 AM\n"
              "1\t0\tDentist\tMar 7th, 2000\t10:00 AM\n"
              "2\t2\tBins\tWednesdays\t8:00 AM\n"
              "3\t2\tRent\tEvery 22nd\t12:05 AM\n"
              "4\t2\tTimesheet\tWeekdays\t11:59 PM\n"
              "5\t2\t--church--\tSundays\t12:00 PM\n");

    // The record is a zero-filled REMINDER_DATA with only its frequency's fields set.
    EXPECT_EQ(Run({"export", db_}).out,
              "4,Stand-up,00000000,093000,0,0,\n"
              "1,Dentist,20000307,100000,0,0,\n"
              "3,Bins,00000000,080000,3,0,\n"
              "2,Rent,00000000,000500,22,0,\n"
              "5,Timesheet,00000000,235900,0,0,\n"
              "3,--church--,00000000,120000,0,0,\n");
}

TEST_F(ReminderCommandsTest, LongMessagesAreCutAtACharacterBoundary) {
    std::string message(126, 'a');
    // The sign takes three bytes. A plain cut at 127 would keep its first byte alone, which is not
    // valid UTF-8, so the whole character goes and 126 bytes remain.
    message += "\xE2\x82\xAC tail";  // the euro sign would cross byte 127
    ToolResult result = Run({"add", db_, "--daily", "09:00", message});
    EXPECT_RUNS(result);
    EXPECT_NE(result.err.find("cut to 126 bytes"), std::string::npos) << result.err;
    EXPECT_EQ(Run({"list", db_}).out, "0\t2\t" + std::string(126, 'a') + "\tEveryday\t9:00 AM\n");
}

TEST_F(ReminderCommandsTest, DueFiresOnceAndWritesTheMarker) {
    Add({"--daily", "09:30", "Stand-up"}, "0");
    Add({"--date", "2000-03-07", "10:00", "Dentist"}, "1");
    Add({"--weekly", "Wed", "08:00", "Bins"}, "2");
    Add({"--monthly", "7", "09:00", "Rent"}, "3");
    // Due at exactly the time of the first check below, so its absence there is owed to the
    // deletion alone.
    Add({"--daily", "09:45", "Deleted"}, "4");
    ASSERT_EQ(Run({"delete", db_, "4"}).status, 0);

    // This day is a Tuesday and the 7th: the daily and the monthly reminder are due, the Wednesday
    // one is not, and the Dentist is 15 minutes away. Lines come in record order, not by time, so
    // 9:30 stands before 9:00.
    ToolResult first = Run({"due", db_, "--at", "2000-03-07 09:45"});
    EXPECT_RUNS(first);
    EXPECT_EQ(first.out,
              "0\tStand-up\tTue Mar 7, 2000 9:30 AM\n"
              "3\tRent\tTue Mar 7, 2000 9:00 AM\n");
    ToolResult quiet = Run({"due", db_, "--at", "2000-03-07 09:50"});
    EXPECT_RUNS(quiet);
    EXPECT_EQ(quiet.out, "");

    // A reminder is due in its own minute, not only after it. The two that fired earlier stay
    // quiet.
    EXPECT_EQ(Run({"due", db_, "--at", "2000-03-07 10:00"}).out,
              "1\tDentist\tTue Mar 7, 2000 10:00 AM\n");
    // On the next day the daily marker, 7, no longer matches, so Stand-up fires again. Wednesday
    // brings Bins, and Rent waits for the next 7th.
    EXPECT_EQ(Run({"due", db_, "--at", "2000-03-08 23:00"}).out,
              "0\tStand-up\tWed Mar 8, 2000 9:30 AM\n"
              "2\tBins\tWed Mar 8, 2000 8:00 AM\n");

    // Markers in the file: day of month, month for the monthly one.
    EXPECT_EQ(Run({"export", db_}).out,
              "4,Stand-up,00000000,093000,0,8,\n"
              "1,Dentist,20000307,100000,0,7,\n"
              "3,Bins,00000000,080000,3,8,\n"
              "2,Rent,00000000,090000,7,3,\n");
    // Once fired, the dated reminder shows 1 in the second column, where it showed 0 before;
    // repeating ones show 2.
    EXPECT_NE(Run({"list", db_}).out.find("1\t1\tDentist\tMar 7th, 2000\t10:00 AM\n"),
              std::string::npos);
}

TEST_F(ReminderCommandsTest, DueAgainstTheClockAndOnOtherFiles) {
    // Midnight has passed at whatever time the test runs, so this reminder is due on the first
    // check.
    Add({"--daily", "00:00", "Every midnight"}, "0");
    ToolResult now = Run({"due", db_});
    EXPECT_RUNS(now);
    // The date between the name and the time depends on the day of the run, so only the two ends
    // are compared. This check is fatal because the substr below needs a long enough output.
    ASSERT_EQ(now.out.rfind("0\tEvery midnight\t", 0), 0u) << now.out;
    EXPECT_EQ(now.out.substr(now.out.size() - std::strlen(" 12:00 AM\n")), " 12:00 AM\n");
    EXPECT_EQ(Run({"due", db_}).out, "");

    std::string other = Path("other.db");
    ASSERT_EQ(Run({"create", other, "Note:string:16"}).status, 0);
    for (const char* command : {"due", "list"}) {
        ToolResult result = Run({command, other});
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_NE(result.err.find("does not hold reminders"), std::string::npos) << result.err;
    }
    EXPECT_EQ(Run({"add", other, "--daily", "09:00", "x"}).status, 1);
    // The refused add must not have written a record into a file with another layout.
    EXPECT_NE(Run({"info", other}).out.find("records: 0\n"), std::string::npos);
}

TEST_F(ReminderCommandsTest, AddRefusesControlCharacters) {
    // The last one is U+0085, a control character that takes two bytes in UTF-8. The no-break
    // space below starts with the same byte, C2, so that byte alone cannot decide.
    for (const char* message : {"Tab\there", "Two\nlines", "Carriage\rreturn", "\x1B[31mred",
                                "Delete\x7F", "Next line\xC2\x85"}) {
        ToolResult result = Run({"add", db_, "--daily", "09:00", message});
        EXPECT_EQ(result.status, 2) << message;
        EXPECT_NE(result.err.find("may not hold control characters"), std::string::npos)
            << result.err;
    }
    EXPECT_EQ(Run({"list", db_}).out, "");
    // Other UTF-8, a no-break space and a backslash among them, is a message like any other.
    Add({"--daily", "09:00", "Caf\xC3\xA9\xC2\xA0\\o/"}, "0");
}

// The field-th tab-separated field (counted from 0) of each line of out.
std::vector<std::string> Fields(const std::string& out, size_t field) {
    std::vector<std::string> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string value;
        // Each getline overwrites the value, so the last one read stays. A line with too few
        // fields gives its last field, because a getline on an exhausted stream leaves the string
        // alone.
        for (size_t i = 0; i <= field; ++i) std::getline(fields, value, '\t');
        found.push_back(value);
    }
    return found;
}

TEST_F(ReminderCommandsTest, ListAndDueShowControlCharactersOfAFileEscaped) {
    Add({"--daily", "09:00", "placeholder"}, "0");
    Add({"--daily", "09:00", "C:\\path"}, "1");
    {
        // Another program may have written any bytes into a message: here into record 0's,
        // which starts at byte 318 (records from 316, a status byte, the frequency).
        std::fstream file(db_, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(318);
        const char bytes[] = "Tab\there\nand\r\x1B[0m\x7F\xC2\x85 end";
        // sizeof counts the closing zero byte, which ends the message in the file. The stream
        // closes with this block, so the bytes are written out before the tool opens the file.
        file.write(bytes, sizeof bytes);
        ASSERT_TRUE(file.good());
    }
    // A backslash is doubled, so a real tab, shown as \t, can be told from a backslash followed by
    // a t. With the newline escaped, each reminder also stays on one line, which Fields depends
    // on.
    const std::vector<std::string> expected = {"Tab\\there\\nand\\r\\x1B[0m\\x7F\\xC2\\x85 end",
                                               "C:\\\\path"};

    ToolResult list = Run({"list", db_});
    EXPECT_RUNS(list);
    EXPECT_EQ(Fields(list.out, 2), expected) << list.out;
    ToolResult due = Run({"due", db_, "--at", "2000-03-07 09:00"});
    EXPECT_RUNS(due);
    EXPECT_EQ(Fields(due.out, 1), expected) << due.out;
}

// A file its user may only read is listed, shown and exported; due refuses to fire what it
// could not mark (each check would fire it again), add is refused with the store's
// message, and the file stays as it was.
TEST_F(ReminderCommandsTest, AReadOnlyFileIsListedAndDueSaysItCannotMarkReminders) {
    Add({"--daily", "09:30", "Stand-up"}, "0");
    ASSERT_EQ(chmod(db_.c_str(), 0444), 0);
    // The other user must be able to enter the directory to reach the file, but gets no right to
    // write in it.
    ASSERT_EQ(chmod(dir_.Path().c_str(), 0755), 0);
    const std::string before = ReadFile(db_);
    // Root may write any file: the tool then runs as another user.
    const std::string reader =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    // Puts the prefix in front of the tool's command; it is empty when the test does not run as
    // root, as the file mode then suffices.
    const auto runAsReader = [&](const std::vector<std::string>& args) {
        return RunTool(dir_.Path(), args, reader);
    };

    ToolResult list = runAsReader({"list", db_});
    EXPECT_RUNS(list);
    EXPECT_EQ(list.out, "0\t2\tStand-up\tEveryday\t9:30 AM\n");
    ToolResult info = runAsReader({"info", db_});
    EXPECT_RUNS(info);
    EXPECT_NE(info.out.find("records: 1\n"), std::string::npos) << info.out;
    ToolResult exported = runAsReader({"export", db_});
    EXPECT_RUNS(exported);
    EXPECT_EQ(exported.out, "4,Stand-up,00000000,093000,0,0,\n");

    ToolResult due = runAsReader({"due", db_, "--at", "2000-03-07 09:45"});
    EXPECT_EQ(due.status, 1);
    // Nothing is printed before the refusal, so no reminder appears as fired without its marker.
    EXPECT_EQ(due.out, "");
    EXPECT_EQ(due.err,
              "tocsinet-db: " + db_ + " is read-only: due reminders cannot be marked as fired\n");
    ToolResult add = runAsReader({"add", db_, "--daily", "10:00", "Refused"});
    EXPECT_EQ(add.status, 1);
    EXPECT_EQ(add.err, "tocsinet-db: Write error - file is read-only (code 1304)\n");
    EXPECT_EQ(ReadFile(db_), before);
}

}  // namespace

// Without FILE, add, list and due work on Tocsinet.db in the home directory, which is
// made first when it is missing.
TEST_F(ReminderCommandsTest, WithoutFileTheUsersOwnRemindersAreUsed) {
    // Neither data nor Tocsinet exists yet, so the first add has to make both levels.
    const std::string home = Path("data/Tocsinet");
    setenv("TOCSINET_HOME", home.c_str(), 1);
    ToolResult added = Run({"add", "--daily", "09:30", "Stand-up"});
    ToolResult list = Run({"list"});
    ToolResult due = Run({"due", "--at", "2000-03-07 10:00"});
    // A name of 5000 characters is longer than the system allows for a path, so this home
    // directory cannot be used.
    setenv("TOCSINET_HOME", ("/" + std::string(5000, 'x')).c_str(), 1);
    ToolResult tooLong = Run({"list"});
    // Removed before the checks, so the later list on db_ and other tests run without it.
    unsetenv("TOCSINET_HOME");

    EXPECT_RUNS(added);
    EXPECT_EQ(added.out, "0\n");
    EXPECT_EQ(list.out, "0\t2\tStand-up\tEveryday\t9:30 AM\n");
    EXPECT_EQ(due.out, "0\tStand-up\tTue Mar 7, 2000 9:30 AM\n");
    std::ifstream settings(home + "/Tocsinet.ini");
    EXPECT_FALSE(settings.good()) << "the settings, and the first start, are tocsinet's";
    EXPECT_EQ(Run({"list", db_}).out, "") << "the file named on the command line is another";

    EXPECT_EQ(tooLong.status, 1);
    EXPECT_NE(tooLong.err.find("home directory"), std::string::npos) << tooLong.err;
}
