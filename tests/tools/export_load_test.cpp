// export, load and update: text lines out and in, selections and sorting.
#include "tools/support/tool_fixture.h"

namespace {

// Each test drives the command-line tool on a fresh store and compares its exit status, output and
// files with exact text. SetUp creates a store of five fields but leaves it empty, and writes
// three records as text next to it, so a test that needs records must load them first. Steps
// within a test build on one another: an export shows what the updates before it did. Without a
// sort, export gives the records in the order they were loaded.
class ExportLoadTest : public ToolTest {
protected:
    void SetUp() override {
        db_ = Path("t.db");
        ASSERT_EQ(Run({"create", db_, "Note:string:16", "Count:char", "Day:date", "At:time",
                       "Price:float:8:3"})
                      .status,
                  0);
        WriteFile(Path("in.txt"),
                  "abc,A,20000305,093000,1.500,\n"
                  "\n"
                  "Buy Milk,B,19991231,235959,-2.250,\n"
                  "cherry,C,20000101,120000,0.100,\n");
    }

    std::string db_;
};

TEST_F(ExportLoadTest, LoadThenExportRoundTrip) {
    ToolResult load = Run({"load", db_, Path("in.txt")});
    EXPECT_RUNS(load);
    EXPECT_EQ(load.out, "3\n");  // the empty line is skipped

    ToolResult out = Run({"export", db_, "--byte-format", "1"});
    EXPECT_RUNS(out);
    // The first line is 28 characters plus its newline, offsets 0 to 28, so offset 29 is the
    // newline of the empty line.
    EXPECT_EQ(out.out, ReadFile(Path("in.txt")).erase(29, 1));  // without the empty line

    ToolResult numbers = Run({"export", db_, "--delimiter", ";"});
    EXPECT_RUNS(numbers);
    // Without --byte-format 1 the char field comes out as a number: the A that was loaded is 65.
    EXPECT_EQ(numbers.out.substr(0, numbers.out.find('\n')), "abc;65;20000305;093000;1.500;");

    // A char field loads as its first character; through --out, and back into a second file of the
    // same layout.
    ToolResult toFile = Run({"export", db_, "--byte-format", "1", "--out", Path("out.txt")});
    EXPECT_RUNS(toFile);
    EXPECT_EQ(toFile.out, "3\n");
    ASSERT_EQ(Run({"create", Path("copy.db"), "Note:string:16", "Count:char", "Day:date", "At:time",
                   "Price:float:8:3"})
                  .status,
              0);
    EXPECT_EQ(Run({"load", Path("copy.db"), Path("out.txt")}).out, "3\n");
    EXPECT_EQ(Run({"export", Path("copy.db"), "--byte-format", "1"}).out, out.out);
}

TEST_F(ExportLoadTest, StandardOutputMayBeAPipeOrAFileOpenedForAppending) {
    ASSERT_EQ(Run({"load", db_, Path("in.txt")}).status, 0);
    std::string expected = Run({"export", db_}).out;
    // Guards the comparisons below, which two empty outputs would also pass.
    ASSERT_FALSE(expected.empty());

    std::string piped = Path("piped.txt");
    // The shell returns the status of cat, the last command in the pipe, so a failing export shows
    // up only in the contents compared next.
    EXPECT_EQ(RunShell("TOOL export '" + db_ + "' | cat > '" + piped + "'"), 0);
    EXPECT_EQ(ReadFile(piped), expected);

    std::string appended = Path("appended.txt");
    WriteFile(appended, "first line\n");
    EXPECT_EQ(RunShell("TOOL export '" + db_ + "' >> '" + appended + "'"), 0);
    EXPECT_EQ(ReadFile(appended), "first line\n" + expected);
}

TEST_F(ExportLoadTest, OutMayNotBeTheStoreFileItself) {
    ASSERT_EQ(Run({"load", db_, Path("in.txt")}).status, 0);
    std::string before = ReadFile(db_);
    // The extra ./ makes the text differ from db_ while the file is the same, so comparing the two
    // names as strings would not be enough.
    std::string sameFile = Path("./t.db");
    ToolResult result = Run({"export", db_, "--out", sameFile});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--out names FILE itself"), std::string::npos) << result.err;
    // Opening the output for writing would already have emptied the store, so the refusal has to
    // come before that.
    EXPECT_EQ(ReadFile(db_), before);
}

TEST_F(ExportLoadTest, QueriesAndSortSelectAndOrder) {
    ASSERT_EQ(Run({"load", db_, Path("in.txt")}).status, 0);
    // Runs export with the given options and joins the first field of each line with bars, so one
    // string shows both which records were chosen and their order. No match gives an empty string.
    auto notes = [this](const std::vector<std::string>& options) {
        std::vector<std::string> args = {"export", db_};
        args.insert(args.end(), options.begin(), options.end());
        ToolResult result = Run(args);
        EXPECT_RUNS(result);
        std::string firstFields;
        // Relies on each line ending in a newline, the last one included, because the next start
        // is taken from its position.
        for (size_t start = 0; start < result.out.size();) {
            size_t end = result.out.find('\n', start);
            firstFields += result.out.substr(start, result.out.find(',', start) - start) + "|";
            start = end + 1;
        }
        return firstFields;
    };
    EXPECT_EQ(notes({}), "abc|Buy Milk|cherry|");
    // The bound is inclusive: cherry is on 20000101 itself and stays, while Buy Milk, one day
    // earlier, drops out.
    EXPECT_EQ(notes({"--where", "Day >= 20000101"}), "abc|cherry|");
    // Here the bound is exclusive, so cherry at exactly 120000 is left out.
    EXPECT_EQ(notes({"--where", "Day >= 20000101", "--and", "At < 120000"}), "abc|");
    EXPECT_EQ(notes({"--where", "Count = 65", "--or", "Count = 67"}), "abc|cherry|");
    EXPECT_EQ(notes({"--where", "Note contains MIL"}), "Buy Milk|");
    EXPECT_EQ(notes({"--case-sensitive", "--where", "Note contains MIL"}), "");
    EXPECT_EQ(notes({"--sort", "Day"}), "Buy Milk|cherry|abc|");
    // Prices sort as signed numbers: -2.250, 0.100, 1.500.
    EXPECT_EQ(notes({"--sort", "Price"}), "Buy Milk|cherry|abc|");
    EXPECT_EQ(notes({"--where", "Day >= 20000101", "--sort", "Note"}), "abc|cherry|");
}

TEST_F(ExportLoadTest, UpdateChangesTheSelectedRecords) {
    ASSERT_EQ(Run({"load", db_, Path("in.txt")}).status, 0);
    ToolResult some = Run({"update", db_, "Count + 1", "--where", "Day >= 20000101"});
    EXPECT_RUNS(some);
    EXPECT_EQ(some.out, "2\n");
    ToolResult all = Run({"update", db_, "Day + 1"});
    EXPECT_RUNS(all);
    EXPECT_EQ(all.out, "3\n");
    // After the first update the counts are 66, 66 and 68, so 99 selects nothing; that is a result
    // of 0 and not an error.
    EXPECT_EQ(Run({"update", db_, "Note = renamed", "--where", "Count = 99"}).out, "0\n");
    // Day + 1 steps through the calendar: 19991231 becomes 20000101, where plain addition would
    // give 19991232.
    EXPECT_EQ(Run({"export", db_, "--byte-format", "1"}).out,
              "abc,B,20000306,093000,1.500,\n"
              "Buy Milk,B,20000101,235959,-2.250,\n"
              "cherry,D,20000102,120000,0.100,\n");
}

TEST_F(ExportLoadTest, LoadFailures) {
    WriteFile(Path("wide.txt"), "abc,65,20000305,093000,1.5,extra,\n");
    ToolResult wide = Run({"load", db_, Path("wide.txt")});
    EXPECT_EQ(wide.status, 1);
    EXPECT_EQ(wide.err, "tocsinet-db: Load error - invalid input data format (code 1802)\n");
    ToolResult missing = Run({"load", db_, Path("missing.txt")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("(code 1801)"), std::string::npos);
    // Neither failed load may leave a record behind.
    EXPECT_NE(Run({"info", db_}).out.find("records: 0\n"), std::string::npos);

    WriteFile(Path("semi.txt"), "x;65;20000305;093000;1.5;\n");
    ToolResult semi = Run({"load", db_, Path("semi.txt"), "--delimiters", ";\n"});
    EXPECT_RUNS(semi);
    EXPECT_EQ(semi.out, "1\n");
}

// The disk fills up part way (a file size limit stands in for it): the tool says how many
// lines went in, and exactly those, the first ones, are in the file.
TEST_F(ExportLoadTest, ALoadCutShortByAFullDiskSaysHowManyLinesWentIn) {
    std::string text;
    std::vector<std::string> exported;  // each line as export writes it back
    const int lines = 2000;
    for (int i = 0; i < lines; ++i) {
        text += "n" + std::to_string(i) + ",A,20000305,093000,1.500,\n";
        exported.push_back("n" + std::to_string(i) + ",65,20000305,093000,1.500,\n");
    }
    WriteFile(Path("many.txt"), text);
    // Going over the limit raises XFSZ, which would kill the tool; ignored, it makes the write
    // fail with an error instead, and the ignored state survives exec. The limit counts blocks of
    // 512 bytes, so 20 is 10240 bytes. The tool's path arrives as $0 and its arguments as $@.
    const std::string fullAt10KiB = "sh -c 'trap \"\" XFSZ; ulimit -f 20; exec \"$0\" \"$@\"'";
    ToolResult load = RunTool(dir_.Path(), {"load", db_, Path("many.txt")}, fullAt10KiB);
    EXPECT_EQ(load.status, 1);
    const std::string said =
        "tocsinet-db: Write error - invalid record number (code 1302)\n"
        "tocsinet-db: ";
    // Fatal, because the substr and stol below need the number to follow this prefix.
    ASSERT_EQ(load.err.rfind(said, 0), 0u) << load.err;
    const long appended = std::stol(load.err.substr(said.size()));
    EXPECT_EQ(load.err.substr(said.size() + std::to_string(appended).size()),
              " lines were appended before the failure\n");
    EXPECT_GT(appended, 0);
    EXPECT_LT(appended, lines);

    EXPECT_NE(Run({"info", db_}).out.find("\nrecords: " + std::to_string(appended) + "\n"),
              std::string::npos);
    ToolResult out = Run({"export", db_});
    EXPECT_RUNS(out);
    std::string first;
    for (long i = 0; i < appended; ++i) first += exported[i];
    EXPECT_EQ(out.out, first);
}

}  // namespace
