// create, info, delete, undelete, lock, unlock, compress, and the exit statuses.
#include <filesystem>

#include "tools/support/tool_fixture.h"

namespace {

// GoogleTest builds a new fixture object for every test, so each one starts with its own TempDir
// and has to create the store it needs. Run starts the tool as a separate process, so one command
// sees the effect of an earlier one through the store file.
class StoreCommandsTest : public ToolTest {};

// Entries of dir that a compress makes for a moment: "NAME.new.XXXXXX", "NAME.bak.XXXXXX".
int CompressLeftovers(const std::string& dir) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        // The bool adds 0 or 1, so a name that held both marks would count once. The tool.out and
        // tool.err files that Run leaves in the same directory match neither mark.
        count += name.find(".new.") != std::string::npos || name.find(".bak.") != std::string::npos;
    }
    return count;
}

// With no records the file ends where the data would begin, so its size and the data offset are
// both 316. The last column ends at 137 + 1 = 138, yet the record size is 139: a record is one
// byte longer than its columns together.
TEST_F(StoreCommandsTest, CreateRemindersAndInfo) {
    std::string db = Path("Tocsinet.db");
    EXPECT_RUNS(Run({"create", db, "--reminders"}));
    EXPECT_EQ(std::filesystem::file_size(db), 316u);

    ToolResult info = Run({"info", db});
    EXPECT_RUNS(info);
    EXPECT_EQ(info.out,
              "version: 1\n"
              "description: Tocsinet reminders\n"
              "records: 0\n"
              "deleted records: 0\n"
              "active records: 0\n"
              "columns: 6\n"
              "record size: 139\n"
              "data offset: 316\n"
              "reserved: 0\n"
              "column 0: name=Frequency type=char length=1 offset=0 decimals=0\n"
              "column 1: name=Message type=string length=128 offset=1 decimals=0\n"
              "column 2: name=Date type=date length=4 offset=129 decimals=0\n"
              "column 3: name=Time type=time length=3 offset=133 decimals=0\n"
              "column 4: name=RepeatDay type=char length=1 offset=136 decimals=0\n"
              "column 5: name=LastDayDone type=char length=1 offset=137 decimals=0\n");
}

// Note, G and W give a width; the others take the default of their type, such as 2 for short or 8
// with 2 decimals for float. Offsets are running sums: T starts at 43 and takes 3 bytes, so W
// starts at 46 and ends at 52, and the record size is again one more, 53.
TEST_F(StoreCommandsTest, CreateWithColumnsUsesDefaultWidths) {
    std::string db = Path("t.db");
    EXPECT_RUNS(
        Run({"create", db, "--description", "test table", "Note:string:16", "C:char", "S:short",
             "L:long", "F:float", "G:float:8:3", "D:date", "T:time", "W:long:6"}));
    ToolResult info = Run({"info", db});
    EXPECT_RUNS(info);
    for (const char* line : {"description: test table\n", "record size: 53\n", "columns: 9\n",
                             "column 0: name=Note type=string length=16 offset=0 decimals=0\n",
                             "column 1: name=C type=char length=1 offset=16 decimals=0\n",
                             "column 2: name=S type=short length=2 offset=17 decimals=0\n",
                             "column 3: name=L type=long length=4 offset=19 decimals=0\n",
                             "column 4: name=F type=float length=8 offset=23 decimals=2\n",
                             "column 5: name=G type=float length=8 offset=31 decimals=3\n",
                             "column 6: name=D type=date length=4 offset=39 decimals=0\n",
                             "column 7: name=T type=time length=3 offset=43 decimals=0\n",
                             "column 8: name=W type=long length=6 offset=46 decimals=0\n"}) {
        EXPECT_NE(info.out.find(line), std::string::npos) << line << info.out;
    }
}

// The store is never created here, and a missing store gives status 1, as the failure test below
// shows. Status 2 for commands such as delete or due therefore also proves that the arguments are
// checked before the store is opened.
TEST_F(StoreCommandsTest, MalformedCommandLinesExitWithStatus2) {
    std::string db = Path("t.db");
    // Several cases sit just past a limit: the long column name and the long description have 32
    // characters each, and two strings of 20000 bytes are refused together as one of 40000 is. A
    // string needs a width, while char does not. 2001 was no leap year, so its February 29 does
    // not exist.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", db},
        {"create", db},
        {"create", db, "--reminders", "X:char"},
        {"create", db, "Note:string"},
        {"create", db, "Note:text:4"},
        {"create", db, "Note"},
        {"create", db, "A:char", "A:long"},
        {"create", db, "A:long:2"},
        {"create", db, "A:char:1:2"},
        {"create", db, ":char"},
        {"create", db, "ThisColumnNameIsLongerThan31Byte:char"},
        {"create", db, "A:string:40000"},
        {"create", db, "A:string:20000", "B:string:20000"},
        {"create", db, "--description", "a description of more than 31 by", "A:char"},
        {"create", db, "--colour", "red", "A:char"},
        {"create", db, "A:char", "--description"},
        {"info"},
        {"info", db, db},
        {"delete", db, "first"},
        {"delete", db, "1x"},
        {"delete", db, "99999999999"},
        {"lock", db},
        {"export", db, "--byte-format", "3"},
        {"export", db, "--delimiter", ""},
        {"export", db, "--where", std::string(128, 'x')},
        {"update", db},
        {"due", db, "--at", "2000-02-30 09:00"},
        {"due", db, "--at", "2000-03-07 24:00"},
        {"due", db, "--at", "2000-03-07"},
        {"add", db, "09:30", "no frequency"},
        {"add", db, "--daily", "--weekdays", "09:30", "two"},
        {"add", db, "--daily", "9.30", "bad time"},
        {"add", db, "--monthly", "32", "09:30", "bad day"},
        {"add", db, "--weekly", "Sunday", "09:30", "bad weekday"},
        {"add", db, "--date", "2001-02-29", "09:30", "no such date"},
    };
    for (const std::vector<std::string>& args : cases) {
        ToolResult result = Run(args);
        // The joined arguments tell which case failed, since all cases share the same checks.
        std::string shown;
        for (const std::string& arg : args) shown += arg + " ";
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_NE(result.err.find("usage"), std::string::npos) << shown << result.err;
        EXPECT_EQ(result.out, "") << shown;
    }
    // A refused create must not leave a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(db));
}

TEST_F(StoreCommandsTest, HelpOnEveryCommand) {
    for (const char* command : {"create", "info", "export", "load", "update", "delete", "undelete",
                                "lock", "unlock", "compress", "list", "due", "add"}) {
        ToolResult result = Run({command, "--help"});
        EXPECT_EQ(result.status, 0) << command;
        // A search by rfind from position 0 can match only at the very start, so this asks whether
        // the help begins with the usage of this command. Help that was asked for goes to standard
        // output, unlike the usage text after a mistake.
        EXPECT_EQ(result.out.rfind(std::string("usage:\n  tocsinet-db ") + command, 0), 0u)
            << result.out;
    }
    ToolResult overview = Run({"--help"});
    EXPECT_EQ(overview.status, 0);
    EXPECT_NE(overview.out.find("tocsinet-db due [FILE]"), std::string::npos);
}

// Status 1 means that the command line was well formed but the store or the query refused the
// work; status 2 is kept for usage errors. Scripts can tell the two apart without reading the
// message.
TEST_F(StoreCommandsTest, StoreFailuresExitWithStatus1AndTheStoreMessage) {
    std::string db = Path("Tocsinet.db");
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case missing[] = {
        {{"info", Path("missing.db")}, "Open error - file could not be opened (code 1103)"},
        {{"list", Path("missing.db")}, "Open error - file could not be opened (code 1103)"},
        {{"compress", Path("missing.db")}, "Open error - file could not be opened (code 1103)"},
    };
    for (const Case& c : missing) {
        ToolResult result = Run(c.args);
        EXPECT_EQ(result.status, 1) << c.args[0];
        EXPECT_EQ(result.err, std::string("tocsinet-db: ") + c.err + "\n");
    }

    ASSERT_EQ(Run({"create", db, "--reminders"}).status, 0);
    // The second create must neither succeed nor touch the existing store, hence the size check
    // after it.
    ToolResult again = Run({"create", db, "--reminders"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "tocsinet-db: Create error - file already exists (code 1102)\n");
    EXPECT_EQ(std::filesystem::file_size(db), 316u);

    // Column names are matched by case: the store has Frequency, so frequency is unknown.
    ToolResult query = Run({"export", db, "--where", "frequency = 1"});
    EXPECT_EQ(query.status, 1);
    EXPECT_EQ(query.err, "tocsinet-db: Query error - invalid column name (code 1602)\n");
    // An --and with no --where before it has nothing to join, and is reported as a query error
    // rather than a usage error.
    ToolResult chain = Run({"export", db, "--and", "Frequency = 1"});
    EXPECT_EQ(chain.status, 1);
    EXPECT_NE(chain.err.find("(code 1607)"), std::string::npos) << chain.err;
    ToolResult sort = Run({"export", db, "--sort", "Nothing"});
    EXPECT_EQ(sort.status, 1);
    EXPECT_NE(sort.err.find("(code 1701)"), std::string::npos) << sort.err;
    // Message is a string column.
    ToolResult update = Run({"update", db, "Message + 1"});
    EXPECT_EQ(update.status, 1);
    EXPECT_NE(update.err.find("(code 2203)"), std::string::npos) << update.err;
}

TEST_F(StoreCommandsTest, RecordStatusCommandsAndCompress) {
    std::string db = Path("Tocsinet.db");
    ASSERT_EQ(Run({"create", db, "--reminders"}).status, 0);
    for (const char* message : {"zero", "one", "two", "three"}) {
        ASSERT_EQ(Run({"add", db, "--daily", "09:00", message}).status, 0);
    }

    EXPECT_RUNS(Run({"delete", db, "1"}));
    EXPECT_RUNS(Run({"delete", db, "2"}));
    ToolResult twice = Run({"delete", db, "2"});
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.err, "tocsinet-db: Delete error - record is already deleted (code 1403)\n");
    EXPECT_RUNS(Run({"undelete", db, "2"}));
    EXPECT_EQ(Run({"undelete", db, "2"}).status, 1);
    // Four records are numbered 0 to 3, so 4 is the first number past the end. The -1 below also
    // gives status 1, not 2: it is read as a number and refused as a record, whereas "1x" is a
    // usage error.
    ToolResult invalid = Run({"delete", db, "4"});
    EXPECT_EQ(invalid.status, 1);
    EXPECT_NE(invalid.err.find("(code 1402)"), std::string::npos);
    EXPECT_EQ(Run({"delete", db, "-1"}).status, 1);

    // The lock outlasts the process that set it, so the second run finds the record locked.
    // Unlocking twice fails in the same way as undeleting twice.
    EXPECT_RUNS(Run({"lock", db, "3"}));
    ToolResult locked = Run({"lock", db, "3"});
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.err.find("(code 2303)"), std::string::npos);
    EXPECT_RUNS(Run({"unlock", db, "3"}));
    EXPECT_EQ(Run({"unlock", db, "3"}).status, 1);
    EXPECT_EQ(Run({"lock", db, "1"}).status, 1);  // deleted

    // A deleted record still counts among the records and keeps its number until compress. Record
    // 2 was restored, so only record 1 is missing from the active ones.
    ToolResult info = Run({"info", db});
    EXPECT_NE(info.out.find("records: 4\ndeleted records: 1\nactive records: 3\n"),
              std::string::npos)
        << info.out;

    EXPECT_RUNS(Run({"compress", db}));
    // Three records remain: 316 + 3 * 139 = 733 bytes.
    EXPECT_EQ(std::filesystem::file_size(db), 316u + 3 * 139u);
    EXPECT_EQ(CompressLeftovers(Path(".")), 0);
    ToolResult list = Run({"list", db});
    // Compress keeps the order and closes the gap, so "two" moves from number 2 to 1 and "three"
    // from 3 to 2. Record numbers noted before a compress may name other records after it.
    EXPECT_EQ(list.out,
              "0\t2\tzero\tEveryday\t9:00 AM\n"
              "1\t2\ttwo\tEveryday\t9:00 AM\n"
              "2\t2\tthree\tEveryday\t9:00 AM\n");
}

TEST_F(StoreCommandsTest, CompressOfAFileInTheCurrentDirectory) {
    ASSERT_EQ(Run({"create", Path("here.db"), "--reminders"}).status, 0);
    ASSERT_EQ(Run({"add", Path("here.db"), "--daily", "09:00", "a"}).status, 0);
    ASSERT_EQ(Run({"delete", Path("here.db"), "0"}).status, 0);
    // The shell changes directory first so that the tool gets a bare file name with no folder
    // part. Run passes full paths and would not cover this.
    EXPECT_EQ(RunShell("cd '" + Path(".") + "' && TOOL compress here.db"), 0);
    // The only record was deleted, so the store shrinks back to the size of an empty one.
    EXPECT_EQ(std::filesystem::file_size(Path("here.db")), 316u);
    EXPECT_EQ(CompressLeftovers(Path(".")), 0);
}

}  // namespace
