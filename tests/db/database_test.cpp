// DATABASE: file format, Create and Open, record access, status marks, the read cache,
// CurrentRecord and the last error.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/error_messages.h"
#include "db/support/db_fixture.h"

using namespace dbtest;

namespace {

// Takes an explicit length, so zero bytes inside the data are kept. The result can be compared
// with a slice of the file's contents.
std::string Bytes(const void* data, size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

template <typename T>
T At(const std::string& bytes, size_t offset) {
    // Copies the value out with memcpy because fields in the file need not be aligned: a record's
    // data starts one byte after its slot does. There is no bounds check, so the caller must make
    // sure that offset plus the size of T stays within bytes.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Overwrites bytes of the file behind the store's back.
void Patch(const std::string& path, long offset, const void* data, size_t size) {
    // Mode rb+ needs an existing file and does not truncate it, so the bytes around the patch
    // survive. A failed ASSERT here returns from Patch only; the calling test keeps running.
    FILE* file = std::fopen(path.c_str(), "rb+");
    ASSERT_NE(file, nullptr);
    std::fseek(file, offset, SEEK_SET);
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// Passes null because only the code is wanted. LastErrorKeepsTheFailureUntilRead shows that
// reading an error resets it, so ask once after each failure.
int LastCode(DATABASE& db) { return db.GetLastError(nullptr); }

// Fills the struct with 0xAB first, so a GetHeaderInfo that wrote nothing, or only some of the
// fields, would not pass for an all-zero header.
bool HeaderIsEmpty(DATABASE& db) {
    DATABASE_HEADER header;
    std::memset(&header, 0xAB, sizeof header);
    db.GetHeaderInfo(&header);
    const DATABASE_HEADER zero{};
    return std::memcmp(&header, &zero, sizeof header) == 0;
}

// A mixed table holding records whose Long column is 0..count-1.
class MixedStoreTest : public StoreTest {
protected:
    // The five appends give record i the Long value i and leave record 4 as the current record.
    // UpdateWritesTheCurrentRecord starts from that state.
    void SetUp() override {
        ASSERT_EQ(CreateStore(db, path, MixedColumns()), 0);
        for (int i = 0; i < 5; ++i) Add(i);
    }

public:
    // Returns the number of the new record. It has to be public because the step lambdas in
    // UpdateWritesTheCurrentRecord call it through a plain MixedStoreTest reference, which may not
    // reach protected members.
    long Add(int value) {
        MIXED_RECORD record =
            MakeMixed("note", value, value, value, float(value), 2000, 1, 1, 1, 0, 0);
        return db.Append(&record);
    }
    // Goes through Read, so the answer may come from the cache window, and a success makes the
    // record current. A failed read, a deleted record included, gives -1000, a value that no test
    // here stores in the Long column.
    int32_t LongOf(long record) {
        MIXED_RECORD data{};
        if (db.Read(record, &data) != 1) return -1000;
        return data.Long;
    }
    // The Long value of record as the file holds it.
    int32_t LongOnDisk(long record) {
        // Reads the file afresh, past the store and its cache, so it sees only what has reached
        // the file. A slot is 39 bytes, one status byte and 38 data bytes. Record 2 therefore
        // starts at 360 + 78 = 438 and its data at 439.
        return At<int32_t>(ReadFileBytes(path),
                           size_t(DataOffset() + record * 39 + 1 + offsetof(MIXED_RECORD, Long)));
    }
    void PatchLong(long record, int32_t value) {
        Patch(path, DataOffset() + record * 39 + 1 + long(offsetof(MIXED_RECORD, Long)), &value,
              sizeof value);
    }
    // The slots follow a 52-byte header and seven 44-byte column entries, which gives 360. Change
    // this together with MixedColumns.
    static long DataOffset() { return 52 + 44 * 7; }

protected:
    // Some tests destroy this object by hand to close the file. They must build a new one in its
    // place before they end, since the fixture's own destructor destroys it again.
    DATABASE db;
};

}  // namespace

// ---- File format and Create ----

TEST_F(StoreTest, CreateWritesTheReminderLayoutByteForByte) {
    DATABASE db;
    ASSERT_EQ(CreateStore(db, path, ReminderColumns(), "Tocsinet reminders"), 0);
    const std::string file = ReadFileBytes(path);
    // 52 header bytes plus six column entries of 44 bytes make 316, with no slots yet.
    ASSERT_EQ(file.size(), 316u);
    // These are the little-endian bytes of the float 1.0. The length 4 must be given, as the text
    // starts with a zero byte and would otherwise end up empty.
    EXPECT_EQ(file.substr(0, 4), std::string("\x00\x00\x80\x3F", 4));
    EXPECT_STREQ(file.c_str() + 4, "Tocsinet reminders");
    EXPECT_EQ(At<int32_t>(file, 36), 0);
    EXPECT_EQ(At<int32_t>(file, 40), 0);
    EXPECT_EQ(At<int16_t>(file, 44), 6);
    // The record size counts the status byte: the six columns take 138 bytes and the slot takes
    // 139.
    EXPECT_EQ(At<int16_t>(file, 46), 139);
    EXPECT_EQ(At<int32_t>(file, 48), 0);

    const struct {
        const char* name;
        int type, length, offset;
    } expected[] = {{"Frequency", DB_CHAR, 1, 0},   {"Message", DB_STRING, 128, 1},
                    {"Date", DB_DATE, 4, 129},      {"Time", DB_TIME, 3, 133},
                    {"RepeatDay", DB_CHAR, 1, 136}, {"LastDayDone", DB_CHAR, 1, 137}};
    for (int i = 0; i < 6; ++i) {
        const size_t entry = 52 + 44 * size_t(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(file.c_str() + entry, expected[i].name);
        EXPECT_EQ(At<int8_t>(file, entry + 32), expected[i].type);
        EXPECT_EQ(At<int16_t>(file, entry + 34), expected[i].length);
        EXPECT_EQ(At<int16_t>(file, entry + 36), expected[i].offset);
        EXPECT_EQ(At<int32_t>(file, entry + 40), 0);
        // What GetColumnInfo hands out must match the entry in the file byte for byte, padding
        // included.
        COLUMN_ENTRY column;
        ASSERT_EQ(db.GetColumnInfo(i, &column), 0);
        EXPECT_EQ(Bytes(&column, 44), file.substr(entry, 44));
    }

    // The object is as after Open of the new file: a first Append lands at byte 316.
    const REMINDER_DATA reminder = MakeReminderRecord(FREQ_DAILY, "Stand-up", 7);
    EXPECT_EQ(db.Append(&reminder), 0);
    const std::string grown = ReadFileBytes(path);
    ASSERT_EQ(grown.size(), 316u + 139u);
    // The status byte sits at 316 and the record's data follows from 317. The column offsets in
    // the table count from the data, not from the status byte.
    EXPECT_EQ(grown[316], RECORD_ACTIVE);
    EXPECT_EQ(grown.substr(317), Bytes(&reminder, sizeof reminder));
    EXPECT_EQ(At<int32_t>(grown, 36), 1);
}

// A width of -1 is replaced by the width of the type. For a float, decimals of 0 and of 0x10 both
// become 2, while 3 and 0x13 are kept; for a long column the 7 is dropped to 0.
TEST_F(StoreTest, CreateFillsInDefaultWidthsAndDecimals) {
    std::vector<COLUMN_ENTRY> columns = MakeColumns({{"c", DB_CHAR, -1},
                                                     {"s", DB_SHORT, -1},
                                                     {"l", DB_LONG, -1},
                                                     {"f", DB_FLOAT, -1, 0},
                                                     {"d", DB_DATE, -1},
                                                     {"t", DB_TIME, -1},
                                                     {"f3", DB_FLOAT, 8, 3},
                                                     {"f19", DB_FLOAT, 8, 0x13},
                                                     {"f16", DB_FLOAT, 8, 0x10},
                                                     {"l7", DB_LONG, 4, 7}});
    columns[1].Offset = 99;  // the caller's offsets do not count
    DATABASE db;
    ASSERT_EQ(CreateStore(db, path, columns), 0);
    const int lengths[] = {1, 2, 4, 8, 4, 3, 8, 8, 8, 4};
    const int decimals[] = {0, 0, 0, 2, 0, 0, 3, 0x13, 2, 0};
    int offset = 0;
    for (int i = 0; i < 10; ++i) {
        COLUMN_ENTRY column;
        ASSERT_EQ(db.GetColumnInfo(i, &column), 0);
        // The unary plus passes EXPECT_EQ a promoted copy instead of a reference to the field. A
        // reference cannot be bound to a member of a packed struct, and an 8-bit value would print
        // as a character.
        EXPECT_EQ(+column.Length, lengths[i]) << i;
        EXPECT_EQ(+column.Offset, offset) << i;
        EXPECT_EQ(+column.Decimals, decimals[i]) << i;
        // Columns lie back to back in the order given, so each offset is the sum of the widths
        // before it. The ten widths add up to 50, and the status byte makes the record size 51.
        offset += lengths[i];
    }
    DATABASE_HEADER header;
    db.GetHeaderInfo(&header);
    EXPECT_EQ(+header.RecordSize, offset + 1);
    EXPECT_EQ(+header.Version, 1.0f);
}

// Both texts have 32-byte fields and are cut to 31 characters plus a terminator. Opening the file
// again checks that the terminator was really stored, because Open refuses unterminated names and
// descriptions.
TEST_F(StoreTest, CreateCutsLongNamesAndDescription) {
    const std::string longText(40, 'n');
    std::vector<COLUMN_ENTRY> columns(1);
    std::memset(columns[0].Name, 'x', sizeof columns[0].Name);  // not terminated at all
    columns[0].Type = DB_CHAR;
    columns[0].Length = 1;
    DATABASE db;
    ASSERT_EQ(CreateStore(db, path, columns, longText.c_str()), 0);
    DATABASE_HEADER header;
    db.GetHeaderInfo(&header);
    EXPECT_EQ(std::string(header.Description), std::string(31, 'n'));
    COLUMN_ENTRY column;
    db.GetColumnInfo(0, &column);
    EXPECT_EQ(std::string(column.Name), std::string(31, 'x'));
    DATABASE reopened(path.c_str());
    EXPECT_EQ(LastCode(reopened), 0);
}

// A file that already exists gives its own code, 1102; the other failed creates checked below give
// 1103.
TEST_F(StoreTest, CreateRefusesAnExistingFileAndLeavesItUntouched) {
    WriteFileBytes(path, "keep me");
    DATABASE db;
    EXPECT_EQ(CreateStore(db, path, ReminderColumns()), -1);
    EXPECT_EQ(LastCode(db), 1102);
    EXPECT_EQ(ReadFileBytes(path), "keep me");
}

// A new store is its owner's alone, whatever the umask, and a link planted at the path
// (even a dangling one) is neither followed nor replaced.
TEST_F(StoreTest, CreateMakesAPrivateFileAndNeverFollowsALink) {
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        const std::string made = dir.File("private" + std::to_string(mask) + ".db");
        const mode_t oldMask = umask(mask);
        DATABASE db;
        const int result = CreateStore(db, made, ReminderColumns());
        // Puts the process's umask back before any assertion can leave the test, so a failure here
        // does not change the file modes in later tests.
        umask(oldMask);
        ASSERT_EQ(result, 0);
        struct stat info;
        ASSERT_EQ(stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
    // The link points to a file that does not exist. If Create followed it, the target would
    // appear, which is what the last check looks for.
    const std::string target = dir.File("target");
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    DATABASE db;
    EXPECT_EQ(CreateStore(db, path, ReminderColumns()), -1);
    EXPECT_EQ(LastCode(db), 1102);
    EXPECT_FALSE(FileExists(target));
}

// Create on an object that already has a store open must not give that store up until the new one
// has succeeded. Each failing call is made on the same object, and the end of the test reads the
// old record through it.
TEST_F(StoreTest, FailedCreateLeavesTheOpenDatabaseInPlace) {
    DATABASE db;
    ASSERT_EQ(CreateStore(db, path, ReminderColumns()), 0);
    const REMINDER_DATA reminder = MakeReminderRecord(FREQ_DATE, "dentist");
    ASSERT_EQ(db.Append(&reminder), 0);

    // The p's alone use up DB_MAX_PATH, so the path is too long whatever the length of the
    // temporary directory's name.
    const std::string tooLong = dir.Path() + "/" + std::string(DB_MAX_PATH, 'p');
    const struct {
        std::string path;
        std::vector<COLUMN_ENTRY> columns;
        int code;
    } cases[] = {
        {dir.File("missing/dir/x.db"), ReminderColumns(), 1103},  // cannot be created
        {tooLong, ReminderColumns(), 1103},                       // longer than FileName holds
        {dir.File("s.db"), MakeColumns({{"s", DB_STRING, -1}}),
         1103},  // a text column needs a width
        {dir.File("t.db"), MakeColumns({{"a", DB_STRING, 30000}, {"b", DB_STRING, 3000}}),
         1103},  // > 32767
    };
    for (const auto& c : cases) {
        // Create takes a pointer to non-const columns, and the cases are const, so each call works
        // on a copy.
        std::vector<COLUMN_ENTRY> columns = c.columns;
        EXPECT_EQ(db.Create(c.path.c_str(), "x", int(columns.size()), columns.data()), -1);
        EXPECT_EQ(LastCode(db), c.code);
        // A refused Create must not leave a new file behind, even when it is the columns that are
        // at fault and the path could have been used.
        EXPECT_FALSE(FileExists(c.path));
    }
    EXPECT_EQ(db.Create(dir.File("n.db").c_str(), "x", -1, nullptr), -1);
    EXPECT_EQ(db.Create(nullptr, "x", 0, nullptr), -1);

    REMINDER_DATA back{};
    EXPECT_EQ(db.Read(0, &back), 1);
    EXPECT_STREQ(back.Message, "dentist");
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 1);
}

// ---- Open ----

TEST_F(StoreTest, OpenReadsHeaderAndColumns) {
    {
        // The inner scope ends the first object, and so closes its file, before the second one
        // opens the same path. The deleted record still counts as one of the three records: 3 - 1
        // = 2 are active.
        DATABASE db;
        ASSERT_EQ(CreateStore(db, path, ReminderColumns(), "mine"), 0);
        for (int i = 0; i < 3; ++i) {
            const REMINDER_DATA reminder = MakeReminderRecord(i + 1, "r");
            db.Append(&reminder);
        }
        db.Delete(1);
    }
    DATABASE db(path.c_str());
    EXPECT_EQ(LastCode(db), 0);
    DATABASE_HEADER header;
    EXPECT_EQ(db.GetHeaderInfo(&header), 0);
    EXPECT_STREQ(header.Description, "mine");
    EXPECT_EQ(+header.NumberOfRecords, 3);
    EXPECT_EQ(+header.NumberOfDeletedRecords, 1);
    EXPECT_EQ(+header.NumberOfColumns, 6);
    EXPECT_EQ(+header.RecordSize, 139);
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 2);
    COLUMN_ENTRY column;
    EXPECT_EQ(db.GetColumnInfo(5, &column), 0);
    EXPECT_STREQ(column.Name, "LastDayDone");
    EXPECT_EQ(db.GetColumnInfo(6, &column), -1);
    EXPECT_EQ(LastCode(db), 1101);
    EXPECT_EQ(db.GetColumnInfo(-1, &column), -1);
    EXPECT_EQ(LastCode(db), 1101);
}

// Opening a missing path fails with 1103 and does not create the file. The object stays usable but
// empty: the query calls succeed with nothing to return, and reads and appends fail.
TEST_F(StoreTest, ObjectWithoutAFileHoldsNoRecordsAndDoesNotAppend) {
    DATABASE db(dir.File("absent.db").c_str());
    EXPECT_EQ(LastCode(db), 1103);
    EXPECT_TRUE(HeaderIsEmpty(db));
    char data[64] = {};
    EXPECT_EQ(db.Read(0, data), -1);
    EXPECT_EQ(LastCode(db), 1201);
    EXPECT_EQ(db.Append(data), -1);
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 0);
    EXPECT_TRUE(HeaderIsEmpty(db));
    EXPECT_EQ(db.QueryReset(), 0);
    EXPECT_EQ(db.QueryGetFirst(nullptr), nullptr);
    EXPECT_FALSE(FileExists(dir.File("absent.db")));

    // No open was tried, so there is no error yet. Update then fails with 2101 because no record
    // is current.
    DATABASE none;  // constructed without a path
    EXPECT_EQ(LastCode(none), 0);
    EXPECT_EQ(none.Append(data), -1);
    EXPECT_EQ(none.Update(data), -1);
    EXPECT_EQ(LastCode(none), 2101);
}

TEST_F(StoreTest, OpenRefusesAPathLongerThanFileNameInsteadOfCuttingIt) {
    // A real file whose path is exactly DB_MAX_PATH - 1 characters long.
    std::string prefix = dir.Path();
    // Builds the path from directories of 200 characters, since a single path component has its
    // own, shorter limit. The loop stops when at most 200 characters remain for the file name. The
    // slash and the name then bring the total to exactly DB_MAX_PATH - 1, leaving room for a
    // terminator.
    while (prefix.size() + 201 < DB_MAX_PATH - 1) {
        prefix += "/" + std::string(200, 'd');
        ASSERT_EQ(::mkdir(prefix.c_str(), 0700), 0);
    }
    const std::string file = prefix + "/" + std::string(DB_MAX_PATH - 2 - prefix.size(), 'f');
    ASSERT_EQ(file.size(), size_t(DB_MAX_PATH - 1));
    {
        DATABASE db;
        ASSERT_EQ(CreateStore(db, file, ReminderColumns()), 0);
    }
    DATABASE exact(file.c_str());
    EXPECT_EQ(LastCode(exact), 0);
    // If the longer path were cut to fit, it would name the existing file above and open it
    // without complaint. The 1103 shows that it was refused instead.
    DATABASE longer((file + "zz").c_str());
    EXPECT_EQ(LastCode(longer), 1103);
    EXPECT_TRUE(HeaderIsEmpty(longer));
}

// Each case starts from a sound store of three records and spoils one thing, so a refusal can be
// traced to that change. A refused file must give an empty object, and none of the calls made on
// it may alter the file.
TEST_F(StoreTest, OpenRefusesHeadersAndColumnTablesThatCannotBeRight) {
    const std::vector<COLUMN_ENTRY> columns = Packed(MixedColumns());
    const std::string record(38, 'r');
    auto slots = [&](int count) { return std::vector<RawSlot>(size_t(count), RawSlot{0, record}); };

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    auto withHeader = [&](const char* what, auto change) {
        DATABASE_HEADER header = HeaderFor(columns, 3);
        change(header);
        cases.push_back({what, BuildStoreBytes(header, columns, slots(3))});
    };
    auto withColumns = [&](const char* what, auto change) {
        std::vector<COLUMN_ENTRY> changed = columns;
        change(changed);
        cases.push_back({what, BuildStoreBytes(HeaderFor(columns, 3), changed, slots(3))});
    };
    withHeader("negative record count", [](DATABASE_HEADER& h) { h.NumberOfRecords = -1; });
    withHeader("absurd record count", [](DATABASE_HEADER& h) { h.NumberOfRecords = INT32_MAX; });
    withHeader("more deleted than records",
               [](DATABASE_HEADER& h) { h.NumberOfDeletedRecords = 4; });
    withHeader("negative deleted count", [](DATABASE_HEADER& h) { h.NumberOfDeletedRecords = -1; });
    withHeader("negative column count", [](DATABASE_HEADER& h) { h.NumberOfColumns = -2; });
    // 200 entries would need 8800 bytes, while the whole file has 360 + 3 * 39 = 477.
    withHeader("column table beyond the file", [](DATABASE_HEADER& h) { h.NumberOfColumns = 200; });
    withHeader("zero record size", [](DATABASE_HEADER& h) { h.RecordSize = 0; });
    withHeader("negative record size", [](DATABASE_HEADER& h) { h.RecordSize = -139; });
    // The columns and the status byte need exactly 39 bytes. The next case is only one byte over
    // and is refused as well, so the size has to match and not merely suffice.
    withHeader("record size too small", [](DATABASE_HEADER& h) { h.RecordSize = 20; });
    withHeader("record size too large", [](DATABASE_HEADER& h) { h.RecordSize = 40; });
    withHeader("unterminated description",
               [](DATABASE_HEADER& h) { std::memset(h.Description, 'd', 32); });
    // Offset 37 is the last of the 38 data bytes, so a column wider than one byte runs past the
    // end of the record.
    withColumns("column beyond the record", [](std::vector<COLUMN_ENTRY>& c) { c[6].Offset = 37; });
    withColumns("negative offset", [](std::vector<COLUMN_ENTRY>& c) { c[0].Offset = -1; });
    withColumns("negative length", [](std::vector<COLUMN_ENTRY>& c) {
        c[0].Length = -4;
        c[1].Length = 5;
    });
    withColumns("unterminated name",
                [](std::vector<COLUMN_ENTRY>& c) { std::memset(c[6].Name, 'n', 32); });
    cases.push_back({"shorter than a header", std::string(30, '\0')});
    cases.push_back({"empty file", std::string()});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(path, c.bytes);
        DATABASE db(path.c_str());
        EXPECT_EQ(LastCode(db), 1103);
        EXPECT_TRUE(HeaderIsEmpty(db));
        char data[64];
        EXPECT_EQ(db.Read(0, data), -1);
        EXPECT_EQ(db.QueryReset(), 0);
        EXPECT_EQ(db.Query("Long = 1", QUERY_NEW), -1);
        EXPECT_EQ(db.Append(data), -1);
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
    }
}

// The header counts four records, but the file holds two whole slots and 29 bytes of the third.
// Open accepts such a file, and the missing slots are treated as invalid record numbers, not as
// deleted records.
TEST_F(StoreTest, SlotsTheFileDoesNotHoldInFullDoNotRead) {
    const std::vector<COLUMN_ENTRY> columns = Packed(MixedColumns());
    const MIXED_RECORD first = MakeMixed("first", 1, 1, 1, 1, 2000, 1, 1, 0, 0, 0);
    const MIXED_RECORD second = MakeMixed("second", 2, 2, 2, 2, 2000, 1, 2, 0, 0, 0);
    std::string bytes =
        BuildStoreBytes(HeaderFor(columns, 4), columns,
                        {{0, Bytes(&first, 38)}, {0, Bytes(&second, 38)}, {0, Bytes(&second, 38)}});
    bytes.resize(bytes.size() - 10);  // the third slot is cut, the fourth missing
    WriteFileBytes(path, bytes);

    // Runs once with a cache window and once without, as the two ways of reading must both notice
    // the short file.
    for (int cache : {256, 0}) {
        SCOPED_TRACE(cache);
        DATABASE db(path.c_str());
        ASSERT_EQ(LastCode(db), 0);
        db.SetReadCache(cache);
        MIXED_RECORD data{};
        EXPECT_EQ(db.Read(1, &data), 1);
        EXPECT_STREQ(data.Note, "second");
        // A known fill shows whether a failed read copied part of the cut slot into the caller's
        // buffer.
        std::memset(&data, 0x5A, sizeof data);
        for (long record : {2, 3}) {
            EXPECT_EQ(db.Read(record, &data), -1);
            EXPECT_EQ(LastCode(db), 1201);
            EXPECT_EQ(db.UnBufferedRead(record, &data), -1);
            EXPECT_EQ(LastCode(db), 1201);
        }
        EXPECT_EQ(+data.Long, 0x5A5A5A5A);  // nothing handed out
        EXPECT_EQ(db.Write(2, &first), -1);
        EXPECT_EQ(LastCode(db), 1302);
        EXPECT_EQ(db.Delete(3), -1);
        EXPECT_EQ(LastCode(db), 1402);
        EXPECT_EQ(db.Read(0, &data), 1);
        EXPECT_STREQ(data.Note, "first");
        // The walk passes over what does not read.
        long number = -1;
        // The walk ends with number still at 1: the last QueryGetNext returns null and leaves the
        // number of the last good record in place.
        int walked = 0;
        for (void* r = db.QueryGetFirst(&number); r != nullptr; r = db.QueryGetNext(&number))
            ++walked;
        EXPECT_EQ(walked, 2);
        EXPECT_EQ(number, 1);
    }
}

// The new record keeps the number that the header promises, 5, so slots 2 to 4 have to be filled
// in as deleted. If the cut slot was already counted as deleted, it must not be counted twice:
// both runs end with 6 records, 3 of them deleted.
TEST_F(StoreTest, AnAppendBehindLostSlotsMarksThemDeleted) {
    // The header counts five slots; the file holds two and the status byte and a few data
    // bytes of the third, whose status byte may say deleted (and is counted so).
    const std::vector<COLUMN_ENTRY> columns = Packed(MixedColumns());
    const MIXED_RECORD first = MakeMixed("first", 1, 1, 1, 1, 2000, 1, 1, 0, 0, 0);
    for (uint8_t cutStatus : {RECORD_ACTIVE, RECORD_DELETED}) {
        SCOPED_TRACE(int{cutStatus});
        const int32_t deleted = cutStatus == RECORD_DELETED ? 1 : 0;
        std::string bytes =
            BuildStoreBytes(HeaderFor(columns, 5, deleted), columns,
                            {{0, Bytes(&first, 38)}, {0, Bytes(&first, 38)}, {cutStatus, "abc"}});
        WriteFileBytes(path, bytes);
        {
            DATABASE db(path.c_str());
            ASSERT_EQ(db.GetNumberOfActiveRecords(), 5 - deleted);
            ASSERT_EQ(db.Append(&first), 5);  // the slot after the last counted one
            EXPECT_EQ(db.GetNumberOfActiveRecords(), 3);
            MIXED_RECORD data{};
            for (long r : {2, 3, 4}) {
                EXPECT_EQ(db.Read(r, &data), -1) << r;  // not a record of zeros
                EXPECT_EQ(LastCode(db), 1202);
            }
            EXPECT_EQ(db.Read(5, &data), 1);
            EXPECT_STREQ(data.Note, "first");
            EXPECT_EQ(db.QueryReset(), 3);
            EXPECT_EQ(WalkRecords(db), (std::vector<long>{0, 1, 5}));
        }
        // The scope above has closed the store, so the file is complete here: 360 + 6 * 39 = 594
        // bytes.
        const std::string file = ReadFileBytes(path);
        ASSERT_EQ(file.size(), size_t(52 + 44 * 7 + 6 * 39));
        EXPECT_EQ(At<int32_t>(file, 36), 6);
        EXPECT_EQ(At<int32_t>(file, 40), 3);
    }
}

TEST_F(MixedStoreTest, ACacheWindowCutShortByTheFileHandsOutNoStaleBytes) {
    // Loads all five records into the buffer before the file is cut, so that old bytes for records
    // 3 and 4 are there to be handed out by mistake.
    EXPECT_EQ(LongOf(4), 4);  // window 4..4
    EXPECT_EQ(LongOf(0), 0);  // window 0..4
    // Leaves three whole slots and 20 bytes of the fourth. The next window can get only records 0
    // to 2 and must end there, although the header still counts five.
    ASSERT_EQ(::truncate(path.c_str(), DataOffset() + 3 * 39 + 20), 0);
    db.SetReadCache(256);  // empties the window
    EXPECT_EQ(LongOf(0), 0);
    EXPECT_EQ(LongOf(2), 2);
    EXPECT_EQ(LongOf(3), -1000);
    EXPECT_EQ(LongOf(4), -1000);
}

// ---- Record access ----

TEST_F(MixedStoreTest, RecordOperationsRefuseInvalidAndDeletedRecords) {
    MIXED_RECORD data = MakeMixed("x", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0);
    ASSERT_EQ(db.Delete(2), 0);
    // The codes do not follow one pattern. For Write and Delete the deleted record has the higher
    // code (1302 and 1303), while for Lock, IsLocked and UnLock the invalid number does (2301 and
    // 2302).
    const struct {
        const char* what;
        std::function<int()> call;
        int code;
    } cases[] = {
        {"Read -1", [&] { return db.Read(-1, &data); }, 1201},
        {"Read N", [&] { return db.Read(5, &data); }, 1201},
        {"Read deleted", [&] { return db.Read(2, &data); }, 1202},
        {"UnBufferedRead N", [&] { return db.UnBufferedRead(5, &data); }, 1201},
        {"UnBufferedRead deleted", [&] { return db.UnBufferedRead(2, &data); }, 1202},
        {"Write N", [&] { return db.Write(5, &data); }, 1302},
        {"Write deleted", [&] { return db.Write(2, &data); }, 1303},
        {"Delete -1", [&] { return db.Delete(-1); }, 1402},
        {"Delete deleted", [&] { return db.Delete(2); }, 1403},
        {"UnDelete N", [&] { return db.UnDelete(7); }, 1502},
        {"UnDelete active", [&] { return db.UnDelete(1); }, 1503},
        {"Lock N", [&] { return db.Lock(5); }, 2302},
        {"Lock deleted", [&] { return db.Lock(2); }, 2301},
        {"IsLocked N", [&] { return db.IsLocked(-3); }, 2502},
        {"IsLocked deleted", [&] { return db.IsLocked(2); }, 2501},
        {"UnLock N", [&] { return db.UnLock(5); }, 2402},
        {"UnLock deleted", [&] { return db.UnLock(2); }, 2401},
        {"UnLock unlocked", [&] { return db.UnLock(1); }, 2403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(LastCode(db), c.code);
    }
    // None of the refused calls may touch the counts: only the Delete at the start has taken
    // effect. UnDelete then brings the old data back, since Delete changes the mark and not the
    // contents.
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 4);
    EXPECT_EQ(db.UnDelete(2), 0);
    EXPECT_EQ(LongOf(2), 2);
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 5);
}

TEST_F(MixedStoreTest, StatusBytesOnDisk) {
    const size_t slot2 = size_t(DataOffset() + 2 * 39);
    // Reads the file again on each call, so every check sees the mark as it stands on disk right
    // after the operation.
    auto status = [&] { return ReadFileBytes(path)[slot2]; };
    EXPECT_EQ(db.Lock(2), 0);
    EXPECT_EQ(status(), RECORD_LOCKED);
    EXPECT_EQ(db.IsLocked(2), 1);
    EXPECT_EQ(LongOf(2), 2);  // a locked record reads normally
    EXPECT_EQ(db.Lock(2), -1);
    EXPECT_EQ(LastCode(db), 2303);
    EXPECT_EQ(db.UnLock(2), 0);
    EXPECT_EQ(status(), RECORD_ACTIVE);
    EXPECT_EQ(db.IsLocked(2), 0);

    EXPECT_EQ(db.Lock(2), 0);
    MIXED_RECORD changed = MakeMixed("changed", 9, 9, 99, 9, 2001, 2, 3, 4, 5, 6);
    EXPECT_EQ(db.Write(2, &changed), 0);  // writing unlocks
    EXPECT_EQ(db.IsLocked(2), 0);
    const std::string file = ReadFileBytes(path);
    EXPECT_EQ(file[slot2], RECORD_ACTIVE);
    EXPECT_EQ(file.substr(slot2 + 1, 38), Bytes(&changed, 38));

    EXPECT_EQ(db.Delete(2), 0);
    EXPECT_EQ(status(), RECORD_DELETED);
    EXPECT_EQ(At<int32_t>(ReadFileBytes(path), 40), 1);
    EXPECT_EQ(db.UnDelete(2), 0);
    EXPECT_EQ(status(), RECORD_ACTIVE);
    EXPECT_EQ(At<int32_t>(ReadFileBytes(path), 40), 0);
    EXPECT_EQ(LongOf(2), 99);
}

// With the setting off, appended slots are readable through the object, but the count on disk
// stays at 6. Turning it on writes the header at once, without waiting for the next change, and
// the count becomes 8.
TEST_F(MixedStoreTest, AppendGrowsTheFileAndTheHeaderFollowsTheSetting) {
    const size_t before = ReadFileBytes(path).size();
    EXPECT_EQ(Add(50), 5);
    EXPECT_EQ(ReadFileBytes(path).size(), before + 39);
    EXPECT_EQ(At<int32_t>(ReadFileBytes(path), 36), 6);

    EXPECT_EQ(db.SetImmediateHeaderWrite(0), 0);
    EXPECT_EQ(Add(60), 6);
    EXPECT_EQ(Add(70), 7);
    EXPECT_EQ(LongOf(7), 70);  // readable at once, though the header on disk lags
    EXPECT_EQ(At<int32_t>(ReadFileBytes(path), 36), 6);
    EXPECT_EQ(db.SetImmediateHeaderWrite(1), 0);
    EXPECT_EQ(At<int32_t>(ReadFileBytes(path), 36), 8);
    EXPECT_EQ(ReadFileBytes(path).size(), before + 3 * 39);
}

TEST_F(MixedStoreTest, TheDestructorDoesNotWriteTheHeader) {
    db.SetImmediateHeaderWrite(0);
    Add(80);
    // Ends the object early to close the file, then builds a new one in the same storage. The
    // header still says 5, so the new object does not count the sixth slot although its bytes are
    // in the file.
    db.~DATABASE();
    new (&db) DATABASE(path.c_str());
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 5);
    EXPECT_EQ(LongOnDisk(5), 80);  // the slot itself was written out at the close
}

// Open refuses a negative deleted count and one above the record count. Marks and counts can
// disagree after a close with the header off, so Delete and UnDelete must keep the count within 0
// and the number of records, or the file could not be opened again.
TEST_F(MixedStoreTest, CountsThatLagBehindTheMarksStayOpenable) {
    // Closed with the header off, the file keeps counts that its marks contradict.
    db.SetImmediateHeaderWrite(0);
    ASSERT_EQ(db.Delete(1), 0);
    db.~DATABASE();
    new (&db) DATABASE(path.c_str());
    ASSERT_EQ(db.GetNumberOfActiveRecords(), 5);
    ASSERT_EQ(db.UnDelete(1), 0);  // one deleted record fewer than none
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 5);
    db.SetImmediateHeaderWrite(0);
    for (long r = 0; r < 5; ++r) ASSERT_EQ(db.Delete(r), 0);
    db.SetImmediateHeaderWrite(1);
    db.~DATABASE();
    // Marked deleted again, with the header on, the other way round: more deleted than records.
    std::string bytes = ReadFileBytes(path);
    // The header now says that all five are deleted, while every mark says active. The Delete
    // below would bring the count to 6 of 5, so it has to stay at 5.
    for (long r = 0; r < 5; ++r) bytes[size_t(DataOffset() + r * 39)] = RECORD_ACTIVE;
    WriteFileBytes(path, bytes);
    new (&db) DATABASE(path.c_str());
    ASSERT_EQ(db.GetNumberOfActiveRecords(), 0);
    EXPECT_EQ(db.Delete(2), 0);
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 0);

    DATABASE reopened(path.c_str());
    EXPECT_EQ(LastCode(reopened), 0);
    EXPECT_EQ(reopened.GetNumberOfActiveRecords(), 0);
}

TEST_F(MixedStoreTest, MarksMadeWithTheHeaderOffReachTheFile) {
    for (int i = 5; i < 400; ++i) Add(i);
    // Keeps the status each slot should end with. It has 402 entries for the 400 records plus the
    // two appended later, which start out active.
    std::vector<int> expected(402, RECORD_ACTIVE);
    db.SetImmediateHeaderWrite(0);
    for (long r = 0; r < 400; r += 3) {  // forward
        ASSERT_EQ(db.Delete(r), 0) << r;
        expected[size_t(r)] = RECORD_DELETED;
    }
    // Visits 398, 391 and so on down to 6, and turns each mark around. Record 0 is not reached, so
    // it is still deleted when the next check tries to delete it again.
    for (long r = 398; r > 0; r -= 7) {  // backward, over some deleted ones
        const bool deleted = expected[size_t(r)] == RECORD_DELETED;
        EXPECT_EQ(deleted ? db.UnDelete(r) : db.Delete(r), 0) << r;
        expected[size_t(r)] = deleted ? RECORD_ACTIVE : RECORD_DELETED;
    }
    EXPECT_EQ(db.Delete(0), -1);
    EXPECT_EQ(LastCode(db), 1403);
    EXPECT_EQ(db.Lock(1), 0);
    expected[1] = RECORD_LOCKED;
    EXPECT_EQ(db.Delete(2), 0);
    expected[2] = RECORD_DELETED;
    // A mark that is still held back must already count for reads through the same object.
    EXPECT_EQ(LongOf(2), -1000);
    EXPECT_EQ(LongOf(4), 4);
    EXPECT_EQ(db.Delete(5), 0);
    expected[5] = RECORD_DELETED;
    EXPECT_EQ(Add(400), 400);  // an append among held-back marks
    EXPECT_EQ(db.Delete(397), 0);
    expected[397] = RECORD_DELETED;
    EXPECT_EQ(Add(401), 401);
    long deleted = 0;
    for (int status : expected) deleted += status == RECORD_DELETED;
    // The forward pass deletes 134 records. The backward pass restores 19 of them and deletes 38
    // others, and records 2, 5 and 397 come on top. That makes 156 deleted and 246 active.
    EXPECT_EQ(db.GetNumberOfActiveRecords(), 402 - deleted);

    db.~DATABASE();  // the header stays behind, the marks and slots do not
    const std::string file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), size_t(DataOffset() + 402 * 39));
    for (size_t r = 0; r < 402; ++r)
        EXPECT_EQ(file[size_t(DataOffset()) + r * 39], expected[r]) << r;
    // The header was last written when it counted 400 records. The two later appends are in the
    // file as slots only.
    EXPECT_EQ(At<int32_t>(file, 36), 400);
    new (&db) DATABASE(path.c_str());
}

TEST_F(MixedStoreTest, UpdateWritesTheCurrentRecord) {
    MIXED_RECORD data{};
    auto updateWith = [&](int32_t value) {
        MIXED_RECORD record = MakeMixed("u", 0, 0, value, 0, 2000, 1, 1, 0, 0, 0);
        return db.Update(&record);
    };
    EXPECT_EQ(updateWith(100), 0);  // the last Append of SetUp
    EXPECT_EQ(LongOnDisk(4), 100);
    // Deleting any record, not just the current one, leaves no current record: record 4 was
    // current here and record 0 is deleted. Update then has nothing to write to and fails with
    // 2101.
    ASSERT_EQ(db.Delete(0), 0);
    EXPECT_EQ(updateWith(101), -1);
    EXPECT_EQ(LastCode(db), 2101);
    ASSERT_EQ(db.UnDelete(0), 0);

    // The steps run in order on one store and build on each other. The failed Read, for example,
    // expects record 0 because the step before it left that one current.
    const struct {
        const char* what;
        int (*step)(MixedStoreTest&, DATABASE&);
        long target;
    } steps[] = {
        {"Read",
         [](MixedStoreTest&, DATABASE& d) {
             MIXED_RECORD r;
             return d.Read(3, &r);
         },
         3},
        {"UnBufferedRead",
         [](MixedStoreTest&, DATABASE& d) {
             MIXED_RECORD r;
             return d.UnBufferedRead(1, &r);
         },
         1},
        {"Write",
         [](MixedStoreTest&, DATABASE& d) {
             MIXED_RECORD r = MakeMixed("w", 0, 0, 0, 0, 2000, 1, 1, 0, 0, 0);
             return d.Write(4, &r);
         },
         4},
        {"Append", [](MixedStoreTest& t, DATABASE&) { return int(t.Add(5)); }, 5},
        {"Lock", [](MixedStoreTest&, DATABASE& d) { return d.Lock(0); }, 0},
        {"UnLock", [](MixedStoreTest&, DATABASE& d) { return d.UnLock(0); }, 0},
        {"failed Read keeps",
         [](MixedStoreTest&, DATABASE& d) {
             MIXED_RECORD r;
             return d.Read(99, &r);
         },
         0},
        {"UnDelete",
         [](MixedStoreTest&, DATABASE& d) {
             d.Delete(2);
             return d.UnDelete(2);
         },
         2},
    };
    int32_t value = 200;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.step(*this, db);
        // Each step writes a new value, from 201 up, so a value left by an earlier step cannot
        // make the check on the target slot pass.
        EXPECT_EQ(updateWith(++value), 0);
        EXPECT_EQ(LongOnDisk(s.target), value);
    }
    ASSERT_EQ(db.Read(1, &data), 1);
    ASSERT_EQ(db.Delete(3), 0);
    EXPECT_EQ(updateWith(1), -1);
    EXPECT_EQ(LastCode(db), 2101);
}

// ---- Read cache ----

TEST_F(MixedStoreTest, CacheWindowFollowsReadsWritesAndDeletes) {
    EXPECT_EQ(LongOf(0), 0);  // window 0..4
    PatchLong(4, 40);         // changed behind the store's back
    EXPECT_EQ(LongOf(4), 4);  // served from the window
    // A change of mark or a new slot at the end does not alter the data in the window, so the old
    // value of record 4 is still served.
    ASSERT_EQ(db.Lock(1), 0);
    ASSERT_EQ(db.UnLock(1), 0);
    ASSERT_EQ(Add(5), 5);
    EXPECT_EQ(LongOf(4), 4);  // Lock, UnLock and Append leave the window

    MIXED_RECORD record = MakeMixed("w", 0, 0, 33, 0, 2000, 1, 1, 0, 0, 0);
    // Write cuts the window off at the record written and drops everything behind it. Record 4
    // therefore comes from the file with its patched value 40, while records 0 to 2 could still
    // come from the window.
    ASSERT_EQ(db.Write(3, &record), 0);  // window now ends at 2
    EXPECT_EQ(LongOf(2), 2);
    EXPECT_EQ(LongOf(4), 40);
    EXPECT_EQ(LongOf(3), 33);

    // Record 0 lies before the window that the last read loaded, so this loads a new one. Each
    // patch of record 1 below then shows whether the next call has emptied the window.
    EXPECT_EQ(LongOf(0), 0);  // window 0..5
    PatchLong(1, 10);
    ASSERT_EQ(db.Delete(4), 0);  // empties the window
    EXPECT_EQ(LongOf(1), 10);
    PatchLong(1, 11);
    ASSERT_EQ(db.UnDelete(4), 0);
    EXPECT_EQ(LongOf(1), 11);
    PatchLong(1, 12);
    db.SetReadCache(256);
    EXPECT_EQ(LongOf(1), 12);
}

TEST_F(MixedStoreTest, CacheWindowStartsAtTheRecordAsked) {
    for (int i = 5; i < 60; ++i) Add(i);
    ASSERT_EQ(db.SetReadCache(1), 0);  // 1024 / 39 = 26 records a window
    EXPECT_EQ(LongOf(10), 10);         // window 10..35
    // The patches fall before the window, on its last record and on the first one behind it. Only
    // record 35 may still show its old value, which pins down both ends of the window.
    PatchLong(5, 500);
    PatchLong(35, 3500);
    PatchLong(36, 3600);
    EXPECT_EQ(LongOf(35), 35);
    EXPECT_EQ(LongOf(36), 3600);  // outside: window 36..59
    EXPECT_EQ(LongOf(5), 500);    // window 5..30
    EXPECT_EQ(LongOf(35), 3500);  // window 35..59
    ASSERT_EQ(db.SetReadCache(0), 0);
    PatchLong(35, 7);
    EXPECT_EQ(LongOf(35), 7);  // no cache: every read goes to the file
    // A refused size gives 2601 and does not stop later reads from working.
    EXPECT_EQ(db.SetReadCache(-1), -1);
    EXPECT_EQ(LastCode(db), 2601);
    EXPECT_EQ(LongOf(36), 3600);
}

// A slot takes 2005 bytes and the cache only 1024, so not even one record fits a window. Read and
// Query must then go to the file directly.
TEST_F(StoreTest, RecordsLargerThanTheCacheReadUnbuffered) {
    DATABASE db;
    ASSERT_EQ(CreateStore(db, path, MakeColumns({{"Big", DB_STRING, 2000}, {"N", DB_LONG, 4}})), 0);
    ASSERT_EQ(db.SetReadCache(1), 0);
    std::vector<char> record(2004, 0);
    for (int32_t i = 0; i < 3; ++i) {
        std::snprintf(record.data(), 2000, "big %d", i);
        // The Long column follows the 2000-byte text, so it starts at byte 2000 of the data.
        // Records 1 and 2 meet the query's condition.
        std::memcpy(record.data() + 2000, &i, 4);
        ASSERT_EQ(db.Append(record.data()), i);
    }
    std::vector<char> back(2004, 0);
    EXPECT_EQ(db.Read(2, back.data()), 1);
    EXPECT_STREQ(back.data(), "big 2");
    EXPECT_EQ(db.Query("N >= 1", QUERY_NEW), 2);
}

// ---- Settings and errors ----

TEST(DatabaseSettings, SettersReturnWhatTheyStore) {
    DATABASE db;
    EXPECT_EQ(db.SetCaseSensitivity(1), 1);
    EXPECT_EQ(db.SetCaseSensitivity(0), 0);
    EXPECT_EQ(db.SetByteOutputFormat(1), 1);
    // Unlike the other setters here, this one returns a status and not the value stored: 0 means
    // success for both settings.
    EXPECT_EQ(db.SetImmediateHeaderWrite(1), 0);  // no file: nothing to write
}

TEST_F(MixedStoreTest, LastErrorKeepsTheFailureUntilRead) {
    char text[80];
    DATABASE fresh;
    EXPECT_EQ(fresh.GetLastError(text), 0);
    EXPECT_STREQ(text, "No error");

    MIXED_RECORD data;
    ASSERT_EQ(db.Read(-1, &data), -1);
    ASSERT_EQ(db.Read(1, &data), 1);  // a success does not clear it
    EXPECT_EQ(db.GetLastError(text), 1201);
    EXPECT_STREQ(text, "Read error - ivalid record number");
    EXPECT_EQ(db.GetLastError(text), 0);
    EXPECT_STREQ(text, "No error");
}

// Reading the code between the cases resets it, so each 1202 has to come from that case's own
// call. Compress comes last, so the others still find record 1 marked as deleted whatever it does
// to the file.
TEST_F(MixedStoreTest, InternalReadsLeaveTheirFailureInLastError) {
    // Operations that read every record pass over a deleted one as Read fails on it:
    // they succeed, and LastError holds 1202 until it is read.
    ASSERT_EQ(db.Delete(1), 0);
    const std::string out = dir.File("out.txt");
    const struct {
        const char* what;
        std::function<long()> call;
    } cases[] = {
        {"QueryReset", [&] { return db.QueryReset(); }},
        {"Query", [&] { return db.Query("Long >= 0", QUERY_NEW); }},
        {"Export", [&] { return db.Export(out.c_str(), 1, ","); }},
        {"Compress", [&] { return long{db.Compress(0)}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_GE(c.call(), 0);
        EXPECT_EQ(LastCode(db), 1202);
    }
}

// The codes must rise strictly, which also rules out duplicates. The last entry, -1, stands
// outside that order and holds the text for unknown codes, so the loop stops before it.
TEST(ErrorMessages, TableHoldsEveryCodeInOrder) {
    EXPECT_EQ(ErrorMessages[0].Code, 0);
    EXPECT_EQ(ErrorMessages[ERROR_MESSAGE_COUNT - 1].Code, -1);
    EXPECT_STREQ(ErrorMessages[ERROR_MESSAGE_COUNT - 1].Message, "Unknown error");
    for (int i = 1; i < ERROR_MESSAGE_COUNT - 1; ++i)
        EXPECT_LT(ErrorMessages[i - 1].Code, ErrorMessages[i].Code);
    const struct {
        int code;
        const char* text;
    } samples[] = {
        {1002, "QueryReset - out of memory"},
        {1106, "Create error - out of memory"},
        {1108, "Open error - out of memory"},
        {1607, "Query error - A NEW query must precede an OR or AND query"},
        {1601, "Query error - can't query after SORT"},
        {2403, "UnLock error - record isn't already locked"},
        {2704, "Compress error - unable to delete temp db"},
        {2705, "Compress error - unable to open temp file"},
        {1500, "Unknown error"},
        {9999, "Unknown error"},
    };
    // 1500 falls in a gap between existing codes and 9999 lies beyond them, so both ways of
    // missing an entry lead to the text of the last one.
    for (const auto& s : samples) EXPECT_STREQ(FindErrorMessage(s.code), s.text) << s.code;
}
