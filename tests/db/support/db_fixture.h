// Shared helpers for the record store tests: column tables for the two test layouts, a
// store file built byte by byte (for files the store itself would never write), and
// whole-file read and write.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/db_types.h"
#include "reminders/reminder_data.h"
#include "support/temp_dir.h"

namespace dbtest {

// One column as a test writes it; Length -1 asks Create for the type's default width.
struct ColumnDef {
    const char* name;
    int type;
    int length;
    int decimals = 0;
};
std::vector<COLUMN_ENTRY> MakeColumns(std::initializer_list<ColumnDef> defs);

// The reminders layout: "Frequency" DB_CHAR 1, "Message" DB_STRING 128, "Date" DB_DATE 4,
// "Time" DB_TIME 3, "RepeatDay" DB_CHAR 1, "LastDayDone" DB_CHAR 1 (RecordSize 139).
std::vector<COLUMN_ENTRY> ReminderColumns();

// A table with one column of every type, laid out as MIXED_RECORD (RecordSize 39):
// "Note" DB_STRING 16, "Byte" DB_CHAR 1, "Short" DB_SHORT 2, "Long" DB_LONG 4,
// "Float" DB_FLOAT 8 (2 decimals), "Date" DB_DATE 4, "Time" DB_TIME 3.
std::vector<COLUMN_ENTRY> MixedColumns();

#pragma pack(push, 1)
struct MIXED_RECORD {
    char Note[16];
    int8_t Byte;
    int16_t Short;
    int32_t Long;
    float Float;
    float FloatUnused;
    dbDATE Date;
    dbTIME Time;
};
#pragma pack(pop)
static_assert(sizeof(MIXED_RECORD) == 38, "MIXED_RECORD is the mixed table's record data");

MIXED_RECORD MakeMixed(const char* note, int byte, int shortValue, int32_t longValue,
                       float floatValue, int year, int month, int day, int hour, int minute,
                       int second);
REMINDER_DATA MakeReminderRecord(int frequency, const char* message, int lastDayDone = 0);

// Creates path through DATABASE::Create with the given columns; returns Create's result.
int CreateStore(DATABASE& db, const std::string& path, std::vector<COLUMN_ENTRY> columns,
                const char* description = "test store");

// The bytes of a store file as the format lays them out: header, column table, then
// slots (each one status byte followed by the record data). Columns are written as
// given, Offsets included; nothing is checked, so tests can build broken files.
struct RawSlot {
    uint8_t status;
    std::string data;
};
std::string BuildStoreBytes(const DATABASE_HEADER& header, const std::vector<COLUMN_ENTRY>& columns,
                            const std::vector<RawSlot>& slots);
// A header whose counts and RecordSize match columns (Offsets as the columns hold them).
DATABASE_HEADER HeaderFor(const std::vector<COLUMN_ENTRY>& columns, int32_t records,
                          int32_t deleted = 0);
// Columns with their Offsets filled in as a packed table, as Create would write them.
std::vector<COLUMN_ENTRY> Packed(std::vector<COLUMN_ENTRY> columns);

// The record numbers that a cursor walk returns: QueryGetFirst then QueryGetNext, or
// QueryGetLast then QueryGetPrev. Each step must hand out the record's data as Read
// gives it (a test failure otherwise).
std::vector<long> WalkRecords(DATABASE& db, bool backward = false);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// Test base: a temporary directory and the path "store.db" inside it.
class StoreTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.File("store.db");
};

}  // namespace dbtest
