/*
 * Supplies the store tests with column tables, filled records and whole store files, and walks a
 * DATABASE cursor while cross-checking it. Tests either let Create build the file through
 * CreateStore, or pass a column table through Packed and HeaderFor into BuildStoreBytes and save
 * the result with WriteFileBytes. The records are raw structs, so their layouts must agree byte
 * for byte with the column tables. The helpers keep no state between calls.
 */
#include "db/support/db_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace dbtest {

std::vector<COLUMN_ENTRY> MakeColumns(std::initializer_list<ColumnDef> defs) {
    std::vector<COLUMN_ENTRY> columns;
    for (const ColumnDef& def : defs) {
        // Offset stays zero here; Packed fills it in for files built by hand.
        COLUMN_ENTRY column{};
        std::snprintf(column.Name, sizeof column.Name, "%s", def.name);
        column.Type = static_cast<int8_t>(def.type);
        column.Length = static_cast<int16_t>(def.length);
        column.Decimals = def.decimals;
        columns.push_back(column);
    }
    return columns;
}

std::vector<COLUMN_ENTRY> ReminderColumns() {
    return MakeColumns({{"Frequency", DB_CHAR, 1},
                        {"Message", DB_STRING, 128},
                        {"Date", DB_DATE, 4},
                        {"Time", DB_TIME, 3},
                        {"RepeatDay", DB_CHAR, 1},
                        {"LastDayDone", DB_CHAR, 1}});
}

std::vector<COLUMN_ENTRY> MixedColumns() {
    // The widths add up to the 38 bytes of MIXED_RECORD; Float takes 8 of them, covering both
    // Float and FloatUnused.
    return MakeColumns({{"Note", DB_STRING, 16},
                        {"Byte", DB_CHAR, 1},
                        {"Short", DB_SHORT, 2},
                        {"Long", DB_LONG, 4},
                        {"Float", DB_FLOAT, 8, 2},
                        {"Date", DB_DATE, 4},
                        {"Time", DB_TIME, 3}});
}

MIXED_RECORD MakeMixed(const char* note, int byte, int shortValue, int32_t longValue,
                       float floatValue, int year, int month, int day, int hour, int minute,
                       int second) {
    // Zeroing first gives FloatUnused and the tail of Note fixed values, so records can be
    // compared as bytes.
    MIXED_RECORD record{};
    // Keeps at most 15 characters plus the NUL; a test that wants all 16 bytes filled must write
    // Note itself.
    std::snprintf(record.Note, sizeof record.Note, "%s", note);
    record.Byte = static_cast<int8_t>(byte);
    record.Short = static_cast<int16_t>(shortValue);
    record.Long = longValue;
    record.Float = floatValue;
    record.Date =
        dbDATE{static_cast<int8_t>(day), static_cast<int8_t>(month), static_cast<int16_t>(year)};
    record.Time =
        dbTIME{static_cast<int8_t>(second), static_cast<int8_t>(minute), static_cast<int8_t>(hour)};
    return record;
}

REMINDER_DATA MakeReminderRecord(int frequency, const char* message, int lastDayDone) {
    REMINDER_DATA record{};
    record.Frequency = static_cast<int8_t>(frequency);
    std::snprintf(record.Message, sizeof record.Message, "%s", message);
    record.LastDayDone = static_cast<int8_t>(lastDayDone);
    return record;
}

// The columns come by value, so whatever Create writes into the array stays out of the caller's
// table.
int CreateStore(DATABASE& db, const std::string& path, std::vector<COLUMN_ENTRY> columns,
                const char* description) {
    return db.Create(path.c_str(), description, static_cast<int>(columns.size()), columns.data());
}

std::vector<COLUMN_ENTRY> Packed(std::vector<COLUMN_ENTRY> columns) {
    // Offsets count from the record data, after the status byte: widths 16, 1, 2 give 0, 16, 17.
    // Widths must be real ones, since a -1 would move the next offset back.
    int16_t offset = 0;
    for (COLUMN_ENTRY& column : columns) {
        column.Offset = offset;
        offset = static_cast<int16_t>(offset + column.Length);
    }
    return columns;
}

DATABASE_HEADER HeaderFor(const std::vector<COLUMN_ENTRY>& columns, int32_t records,
                          int32_t deleted) {
    DATABASE_HEADER header{};
    header.Version = 1.0f;
    std::snprintf(header.Description, sizeof header.Description, "%s", "raw");
    header.NumberOfRecords = records;
    header.NumberOfDeletedRecords = deleted;
    header.NumberOfColumns = static_cast<int16_t>(columns.size());
    // Starts at 1 for the status byte: the mixed table gives 1 + 38 = 39.
    int size = 1;
    for (const COLUMN_ENTRY& column : columns) size += column.Length;
    header.RecordSize = static_cast<int16_t>(size);
    return header;
}

std::string BuildStoreBytes(const DATABASE_HEADER& header, const std::vector<COLUMN_ENTRY>& columns,
                            const std::vector<RawSlot>& slots) {
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    for (const COLUMN_ENTRY& column : columns)
        bytes.append(reinterpret_cast<const char*>(&column), sizeof column);
    for (const RawSlot& slot : slots) {
        bytes.push_back(static_cast<char>(slot.status));
        // Data goes in unpadded, so a slot shorter than RecordSize - 1 shifts the slots after it
        // or leaves the file cut short.
        bytes.append(slot.data);
    }
    return bytes;
}

std::vector<long> WalkRecords(DATABASE& db, bool backward) {
    DATABASE_HEADER header{};
    db.GetHeaderInfo(&header);
    // RecordSize without its status byte; at least one byte, so a header left at zero does not
    // turn into a huge size.
    std::vector<char> copy(size_t(header.RecordSize > 1 ? header.RecordSize - 1 : 1));
    std::vector<long> numbers;
    long number = -1;
    void* data = backward ? db.QueryGetLast(&number) : db.QueryGetFirst(&number);
    for (; data != nullptr; data = backward ? db.QueryGetPrev(&number) : db.QueryGetNext(&number)) {
        numbers.push_back(number);
        // Reads into a separate buffer, so the comparison sets the cursor's data against an
        // independent read. A mismatch is recorded and the walk goes on.
        EXPECT_EQ(db.Read(number, copy.data()), 1) << number;
        EXPECT_EQ(std::memcmp(data, copy.data(), copy.size()), 0) << number;
    }
    return numbers;
}

std::string ReadFileBytes(const std::string& path) {
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
    struct stat info;
    // True for a directory too; every stat failure counts as absent.
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace dbtest
