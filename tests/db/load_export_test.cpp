// DATABASE::Export, Load, FormatRecordData and CalculateIOBufferSize: records as
// delimited text lines and back.
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/error_codes.h"
#include "db/file_ops.h"
#include "db/support/db_fixture.h"

using namespace dbtest;

namespace {

// A 16-byte text, a byte, a date and a time.
#pragma pack(push, 1)
struct SHORT_RECORD {
    // Records pass to and from the store as raw bytes, so these fields must match ShortColumns in
    // order and size: 16 + 1 + 4 + 3 = 24 bytes. Packing keeps padding out from between them.
    char Note[16];
    int8_t Byte;
    dbDATE Date;
    dbTIME Time;
};
#pragma pack(pop)

std::vector<COLUMN_ENTRY> ShortColumns() {
    return MakeColumns({{"Note", DB_STRING, 16},
                        {"Byte", DB_CHAR, 1},
                        {"Date", DB_DATE, 4},
                        {"Time", DB_TIME, 3}});
}

// Takes the date and time largest part first and stores them smallest first. A note longer than 15
// bytes is cut to leave room for its NUL.
SHORT_RECORD MakeShort(const char* note, int byte, int year, int month, int day, int hour,
                       int minute, int second) {
    // Zeroing the whole record leaves the bytes after the note's NUL defined, which lets a test
    // compare records with memcmp.
    SHORT_RECORD record{};
    std::snprintf(record.Note, sizeof record.Note, "%s", note);
    record.Byte = int8_t(byte);
    record.Date = {int8_t(day), int8_t(month), int16_t(year)};
    record.Time = {int8_t(second), int8_t(minute), int8_t(hour)};
    return record;
}

class LoadExportTest : public StoreTest {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a store that
    // was not created.
    void SetUp() override { ASSERT_EQ(CreateStore(db, path, ShortColumns()), 0); }

    // A nonzero all exports every present record, 0 only the current result set in its order. The
    // count is checked just for failure; tests that need the number call Export themselves.
    std::string Exported(int all, const char* delimiter) {
        const std::string out = dir.File("out.txt");
        EXPECT_GE(db.Export(out.c_str(), all, delimiter), 0);
        return ReadFileBytes(out);
    }

    long LoadText(const std::string& text, const char* delimiters) {
        const std::string in = dir.File("in.txt");
        WriteFileBytes(in, text);
        return db.Load(in.c_str(), delimiters);
    }

    // NumberOfRecords counts deleted slots as well, so the loop reaches every slot and keeps those
    // where Read returns 1. An index in the result equals the record number only while nothing is
    // deleted.
    std::vector<SHORT_RECORD> All() {
        std::vector<SHORT_RECORD> records;
        DATABASE_HEADER header;
        db.GetHeaderInfo(&header);
        for (long n = 0; n < header.NumberOfRecords; ++n) {
            SHORT_RECORD record{};
            if (db.Read(n, &record) == 1) records.push_back(record);
        }
        return records;
    }

    // As a member of the derived fixture, db is destroyed before what StoreTest holds.
    DATABASE db;
};

}  // namespace

TEST_F(LoadExportTest, ExportWritesEachFieldByItsType) {
    const SHORT_RECORD records[] = {MakeShort("abc", 65, 2000, 3, 5, 9, 30, 0),
                                    MakeShort("", -3, 1999, 12, 31, 23, 59, 7),
                                    MakeShort("x", 0, 2000, 1, 1, 0, 0, 0)};
    for (const SHORT_RECORD& record : records) ASSERT_GE(db.Append(&record), 0);

    // The delimiter follows every field, the last one included, and an empty text becomes one
    // blank. Dates are written as year, month, day and times as hour, minute, second, padded with
    // zeros: 9:30:00 gives 093000.
    EXPECT_EQ(Exported(1, ","),
              "abc,65,20000305,093000,\n"
              " ,-3,19991231,235907,\n"
              "x,0,20000101,000000,\n");
    // From here a byte is written as the character itself: 65 becomes A, and -3 becomes the byte
    // 0xfd (256 - 3 = 253).
    db.SetByteOutputFormat(1);
    // A NUL byte cannot stand in a text line: it is written as a blank, like an empty text.
    EXPECT_EQ(Exported(1, "; "),
              "abc; A; 20000305; 093000; \n"
              " ; \xfd; 19991231; 235907; \n"
              "x;  ; 20000101; 000000; \n");

    TempDir other;
    DATABASE mixed;
    ASSERT_EQ(CreateStore(mixed, other.File("m.db"), MixedColumns()), 0);
    const MIXED_RECORD record = MakeMixed("n", 1, -2, 300000, 1.25f, 2000, 1, 2, 3, 4, 5);
    ASSERT_EQ(mixed.Append(&record), 0);
    ASSERT_EQ(mixed.Export(other.File("m.txt").c_str(), 1, "|"), 1);
    EXPECT_EQ(ReadFileBytes(other.File("m.txt")), "n|1|-2|300000|1.25|20000102|030405|\n");
}

TEST_F(LoadExportTest, ExportWalksTheResultSetOrEveryPresentRecord) {
    // These become records 0 to 3. Deleting 2 drops "d", the query then leaves "c" and "b", and
    // the sort puts "b" first.
    const SHORT_RECORD records[] = {
        MakeShort("c", 3, 2000, 1, 1, 0, 0, 0), MakeShort("a", 1, 2000, 1, 1, 0, 0, 0),
        MakeShort("d", 4, 2000, 1, 1, 0, 0, 0), MakeShort("b", 2, 2000, 1, 1, 0, 0, 0)};
    for (const SHORT_RECORD& record : records) ASSERT_GE(db.Append(&record), 0);
    ASSERT_EQ(db.Delete(2), 0);
    ASSERT_EQ(db.Query("Byte != 1", QUERY_NEW), 2);
    ASSERT_EQ(db.SortBy("Note", 0), 0);

    EXPECT_EQ(Exported(0, ""), "b220000101000000\nc320000101000000\n");
    // With all set, the selection and its sorting are ignored: "a" is back and the order is by
    // record number. The deleted "d" stays out.
    EXPECT_EQ(db.Export(dir.File("all.txt").c_str(), 1, ""), 3);
    EXPECT_EQ(ReadFileBytes(dir.File("all.txt")),
              "c320000101000000\na120000101000000\nb220000101000000\n");
}

TEST_F(LoadExportTest, ExportNeverCutsALine) {
    TempDir other;
    DATABASE wide;
    ASSERT_EQ(CreateStore(wide, other.File("w.db"),
                          MakeColumns({{"Note", DB_STRING, 16},
                                       {"Byte", DB_CHAR, 1},
                                       {"Short", DB_SHORT, 2},
                                       {"Long", DB_LONG, 4},
                                       {"Float", DB_FLOAT, 8, 0xF},
                                       {"Date", DB_DATE, 4},
                                       {"Time", DB_TIME, 3}})),
              0);
    // Each number takes the lowest value of its type, where the sign and the digits make the
    // longest text.
    MIXED_RECORD record =
        MakeMixed("", -128, -32768, INT32_MIN, -FLT_MAX, -32768, -128, -128, -128, -128, -128);
    std::memset(record.Note, 'n', sizeof record.Note);  // a full field has no NUL
    ASSERT_EQ(wide.Append(&record), 0);
    // Seven delimiters of 100 bytes and 119 bytes of field text make a line of 819 bytes before
    // the newline, so the line buffer has to allow for the delimiter's length as well as the
    // columns.
    const std::string delimiter(100, '#');
    ASSERT_EQ(wide.Export(other.File("w.txt").c_str(), 1, delimiter.c_str()), 1);

    // The float text has a sign, 39 digits, a point and 15 decimals, 56 characters in all, so 64
    // bytes hold it. The 15 matches the 0xF given for the Float column.
    char floatText[64];
    std::snprintf(floatText, sizeof floatText, "%.15f", double{-FLT_MAX});
    const std::string fields[] = {std::string(16, 'n'), "-128",    "-32768",
                                  "-2147483648",        floatText, "-32768-128-128",
                                  "-128-128-128"};
    std::string expected;
    for (const std::string& field : fields) expected += field + delimiter;
    EXPECT_EQ(ReadFileBytes(other.File("w.txt")), expected + "\n");
}

TEST_F(LoadExportTest, ExportFailuresAreReported) {
    const SHORT_RECORD record = MakeShort("abc", 65, 2000, 3, 5, 9, 30, 0);
    ASSERT_EQ(db.Append(&record), 0);
    EXPECT_EQ(db.Export(dir.File("no/such/dir.txt").c_str(), 1, ","), -1);
    EXPECT_EQ(db.GetLastError(nullptr), 1901);
    // Not every system has /dev/full. Opening it succeeds and only writing fails, hence code 1904
    // here and not the 1901 of a target that cannot be opened.
    if (FileExists("/dev/full")) {
        EXPECT_EQ(db.Export("/dev/full", 1, ","), -1);  // every write fails: disk full
        EXPECT_EQ(db.GetLastError(nullptr), 1904);
    }
}

TEST_F(LoadExportTest, TheDatabaseFileItselfIsNeitherExportTargetNorLoadSource) {
    const SHORT_RECORD record = MakeShort("abc", 65, 2000, 3, 5, 9, 30, 0);
    ASSERT_EQ(db.Append(&record), 0);
    const std::string before = ReadFileBytes(path);
    // The extra "/./" spells the same file differently, so comparing the names as strings would
    // not recognise it.
    const std::string sameFile = dir.Path() + "/./store.db";
    EXPECT_EQ(db.Export(sameFile.c_str(), 1, ","), -1);
    EXPECT_EQ(db.GetLastError(nullptr), 1901);
    EXPECT_EQ(db.Load(path.c_str(), ",\n"), -1);
    EXPECT_EQ(db.GetLastError(nullptr), 1801);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 1);
}

TEST_F(LoadExportTest, LoadReadsAnExportBack) {
    const SHORT_RECORD records[] = {MakeShort("buy milk", 'M', 2000, 3, 5, 9, 30, 0),
                                    MakeShort("Gr\xc3\xb6\xc3\x9f"
                                              "e",
                                              'x', 1999, 12, 31, 23, 59, 59)};
    for (const SHORT_RECORD& record : records) ASSERT_GE(db.Append(&record), 0);
    // Load takes a DB_CHAR field as its first character, so the bytes must be exported as
    // characters: written as a number, 'M' would be 77 and come back as '7'.
    db.SetByteOutputFormat(1);
    const std::string text = Exported(1, ",");

    TempDir other;
    DATABASE copy;
    ASSERT_EQ(CreateStore(copy, other.File("copy.db"), ShortColumns()), 0);
    WriteFileBytes(other.File("in.txt"), text + "\n\n");  // empty lines are skipped
    EXPECT_EQ(copy.Load(other.File("in.txt").c_str(), ",\n"), 2);
    for (long n = 0; n < 2; ++n) {
        SHORT_RECORD record{};
        ASSERT_EQ(copy.Read(n, &record), 1);
        EXPECT_EQ(std::memcmp(&record, &records[n], sizeof record), 0) << n;
    }
    // Load appends: Update writes the last record loaded.
    const SHORT_RECORD marker = MakeShort("marker", 1, 2000, 1, 1, 0, 0, 0);
    ASSERT_EQ(copy.Update(&marker), 0);
    SHORT_RECORD last{};
    ASSERT_EQ(copy.Read(1, &last), 1);
    EXPECT_STREQ(last.Note, "marker");
}

TEST_F(LoadExportTest, LoadRefusesAFileWithOtherColumns) {
    EXPECT_EQ(db.Load(dir.File("missing.txt").c_str(), ","), -1);
    EXPECT_EQ(db.GetLastError(nullptr), 1801);
    // The first line must have exactly as many fields as the store has columns. Five fields, three
    // fields and an empty file all fail, and the valid second line of the first text does not
    // rescue it.
    const char* const files[] = {"a,1,20000101,000000,extra\nb,2,20000101,000000\n",
                                 "a,1,20000101\n", ""};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(LoadText(file, ",\n"), -1);
        EXPECT_EQ(db.GetLastError(nullptr), 1802);
    }
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 0);
}

TEST_F(LoadExportTest, LoadTakesLinesAndFieldsOfAnyLength) {
    const std::string longNote(5000, 'n');
    const std::string longNumber = std::string(40, '0') + "66";
    const std::string text =
        "first,1,20000101,000000\n" +               // the first line decides
        longNote + ",2,20000102,010203\n" +         // one record, not several
        "short,3\n" +                               // fewer fields: the rest zero
        "num," + longNumber + ",2000,1\n" +         // a field of 42 digits
        "utf,4,20000101,000000,ignored,fields\n" +  // fields beyond the columns
        "abcdefghijkl\xc3\xb6\xc3\x9f,5,20000101,000000\n";
    EXPECT_EQ(LoadText(text, ",\n"), 6);
    const std::vector<SHORT_RECORD> records = All();
    ASSERT_EQ(records.size(), 6u);

    // The 5000-byte note is cut to 15 bytes, which leaves the sixteenth for the NUL.
    EXPECT_EQ(std::string(records[1].Note), std::string(15, 'n'));
    EXPECT_EQ(records[1].Byte, '2');
    EXPECT_EQ(records[1].Date.Day, 2);
    EXPECT_EQ(records[1].Time.Second, 3);

    const SHORT_RECORD zero{};
    EXPECT_STREQ(records[2].Note, "short");
    EXPECT_EQ(records[2].Byte, '3');
    // One comparison covers both fields, 4 + 3 = 7 bytes, because Time directly follows Date in
    // the packed record.
    EXPECT_EQ(std::memcmp(&records[2].Date, &zero.Date, sizeof zero.Date + sizeof zero.Time), 0);

    // A DB_CHAR field is read as its first character; short date and time fields leave
    // their missing parts zero.
    EXPECT_EQ(records[3].Byte, '0');
    // The braces copy Year into an int, so the macro does not bind to a field at the odd offset 16
    // + 1 + 2 = 19.
    EXPECT_EQ(int{records[3].Date.Year}, 2000);
    EXPECT_EQ(records[3].Date.Month, 0);
    EXPECT_EQ(records[3].Time.Hour, 1);
    EXPECT_EQ(records[3].Time.Minute, 0);

    EXPECT_STREQ(records[4].Note, "utf");
    // Twelve letters and the first two-byte character fill 14 bytes. The second would need 16
    // where only 15 are free, so it is dropped whole.
    EXPECT_EQ(std::string(records[5].Note), "abcdefghijkl\xc3\xb6");  // no character split
}

// Lines are read up to MaxLoadLine bytes: a longer one anywhere in the text refuses the
// whole text, so nothing is appended, and an endless line (/dev/zero) costs no more memory.
TEST_F(LoadExportTest, ALineTooLongRefusesTheTextAndAppendsNothing) {
    const std::string first = "a,1,20000101,000000\n";
    // "x," and the digits add up to exactly MaxLoadLine, the longest line still accepted.
    const std::string longest =
        "x," + std::string(DATABASE::MaxLoadLine - 2, '1') + "\n";  // 1 MiB, newline aside
    EXPECT_EQ(LoadText(first + longest, ",\n"), 2);
    const std::string before = ReadFileBytes(path);
    // Valid lines stand before and after the long one. That none of them goes in shows that the
    // whole text is checked before the first append.
    EXPECT_EQ(
        LoadText(first + "b,2\n" + std::string(DATABASE::MaxLoadLine + 1, 'y') + "\nc,3\n", ",\n"),
        -1);
    EXPECT_EQ(db.GetLastError(nullptr), DB_ERROR_LOAD_FORMAT);
    EXPECT_EQ(db.GetLoadCount(), 0);
    EXPECT_EQ(db.Load("/dev/zero", ",\n"), -1);
    EXPECT_EQ(db.GetLastError(nullptr), DB_ERROR_LOAD_FORMAT);
    EXPECT_EQ(ReadFileBytes(path), before);
}

// A write that fails part way stops the load; the records before it stay, and
// GetLoadCount tells how many they are.
TEST_F(LoadExportTest, AFailedAppendReportsTheLinesThatWentIn) {
    // Static, because a lambda stored as a plain function pointer cannot capture a local variable.
    static int writesLeft;
    FILE_OPS failing = SystemFileOps;
    failing.Write = [](int fd, iovec* parts, int count, int64_t position) {
        // Starting from 3, the counter lets three writes through (2, 1, 0) and fails the fourth at
        // -1, which is the append of "d".
        if (--writesLeft < 0) {
            errno = ENOSPC;
            return -1;
        }
        return SystemFileOps.Write(fd, parts, count, position);
    };
    writesLeft = 3;  // each append writes its header through the table
    long result = 0;
    {
        SCOPED_FILE_OPS full(&failing);
        result = LoadText("a,1,20000101,000000\nb,2\nc,3\nd,4\ne,5\n", ",\n");
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(db.GetLastError(nullptr), DB_ERROR_WRITE_NUMBER);
    EXPECT_EQ(db.GetLoadCount(), 3);
    // A fresh opening takes the count from the file, so it confirms what was stored and not just
    // what db remembers.
    EXPECT_EQ(DATABASE(path.c_str()).GetNumberOfActiveRecords(), 3);
}

TEST_F(LoadExportTest, LongNumberTextsAreReadInFull) {
    TempDir other;
    DATABASE mixed;
    ASSERT_EQ(CreateStore(mixed, other.File("m.db"), MixedColumns()), 0);
    const std::string zeros(40, '0');
    // Forty leading zeros make each number longer than its value needs; a reader that cut the
    // field at a fixed width would lose the digits that count. The second line has the sign in
    // front, and 1e3 checks the exponent form.
    WriteFileBytes(other.File("in.txt"), "n,x," + zeros + "-7," + zeros + "123456," + zeros +
                                             "2.5,20000101,000000\n" + "n,x,-" + zeros +
                                             "12,70000,1e3,20000101,000000\n");
    ASSERT_EQ(mixed.Load(other.File("in.txt").c_str(), ",\n"), 2);
    MIXED_RECORD first{}, second{};
    ASSERT_EQ(mixed.Read(0, &first), 1);
    ASSERT_EQ(mixed.Read(1, &second), 1);
    EXPECT_EQ(int{first.Short}, 0);  // "000...0-7": the digits stop at the sign
    EXPECT_EQ(int32_t{first.Long}, 123456);
    EXPECT_EQ(float{first.Float}, 2.5f);
    EXPECT_EQ(int{second.Short}, -12);
    EXPECT_EQ(int32_t{second.Long}, 70000);
    EXPECT_EQ(float{second.Float}, 1000.0f);
}

TEST_F(LoadExportTest, CalculateIOBufferSizeCountsEachColumn) {
    // The terms follow the column order, with 18 for the 16-byte text, 8 and 6 for the digits of
    // date and time, and a last term of one byte per column: 4 here, 7 for the mixed store.
    EXPECT_EQ(db.CalculateIOBufferSize(), 18 + 1 + 8 + 6 + 4);
    TempDir other;
    DATABASE mixed;
    ASSERT_EQ(CreateStore(mixed, other.File("m.db"), MixedColumns()), 0);
    EXPECT_EQ(mixed.CalculateIOBufferSize(), 18 + 1 + 16 + 16 + 16 + 8 + 6 + 7);
}

TEST_F(LoadExportTest, FormatRecordDataStaysInsideTheLine) {
    const SHORT_RECORD record = MakeShort("abc", 65, 2000, 3, 5, 9, 30, 0);
    // The buffer is two bytes larger than the size passed, and the '?' fill makes a write past the
    // limit visible.
    char line[12];
    std::memset(line, '?', sizeof line);
    // The size includes the NUL: of 10 bytes, 9 hold text, so the line stops inside the date. With
    // size 1 only the NUL fits.
    db.FormatRecordData(line, 10, reinterpret_cast<const char*>(&record), ",");
    EXPECT_STREQ(line, "abc,65,20");
    EXPECT_EQ(line[10], '?');
    db.FormatRecordData(line, 1, reinterpret_cast<const char*>(&record), ",");
    EXPECT_STREQ(line, "");
}
