/*
 * Keeps a single moment in a record store file as a packed UTC date and time. Reading and writing
 * both compare the file's record size and column count with the expected layout before they touch
 * record 0, so a file that differs in either is refused.
 */
#include "reminders/last_check_file.h"

#include <cstdio>
#include <cstring>

#include "db/database.h"
#include "reminders/utc_moment.h"

namespace {

#pragma pack(push, 1)
struct LAST_CHECK_DATA {
    dbDATE CheckDate;  // UTC
    dbTIME CheckTime;  // UTC
};
#pragma pack(pop)

const char* const LAST_CHECK_DESCRIPTION = "Tocsinet last check";
constexpr int LAST_CHECK_RECORD_SIZE = int(sizeof(LAST_CHECK_DATA)) + 1;

bool HoldsLastCheck(DATABASE* file) {
    DATABASE_HEADER header;
    file->GetHeaderInfo(&header);
    return header.RecordSize == LAST_CHECK_RECORD_SIZE && header.NumberOfColumns == 2;
}

int CreateLastCheckFile(DATABASE* file, const char* path) {
    COLUMN_ENTRY columns[2];
    // Zeroing also leaves columns[0].Offset at 0, where CheckDate lies; the second offset, 4,
    // follows its four bytes and must match the packed struct.
    std::memset(columns, 0, sizeof columns);
    std::snprintf(columns[0].Name, sizeof columns[0].Name, "CheckDate");
    columns[0].Type = DB_DATE;
    columns[0].Length = 4;
    std::snprintf(columns[1].Name, sizeof columns[1].Name, "CheckTime");
    columns[1].Type = DB_TIME;
    columns[1].Length = 3;
    columns[1].Offset = 4;
    return file->Create(path, LAST_CHECK_DESCRIPTION, 2, columns);
}

}  // namespace

time_t ReadLastCheck(const char* path) {
    DATABASE file;
    if (file.Open(path) != 0 || !HoldsLastCheck(&file)) return -1;
    LAST_CHECK_DATA data;
    if (file.Read(0, &data) != 1) return -1;
    return GetUtcMoment(data.CheckDate, data.CheckTime);
}

int WriteLastCheck(const char* path, time_t moment) {
    LAST_CHECK_DATA data;
    if (!SetUtcMoment(moment, &data.CheckDate, &data.CheckTime)) return -1;
    DATABASE file;
    if (file.Open(path) != 0 && CreateLastCheckFile(&file, path) != 0) return -1;
    if (!HoldsLastCheck(&file)) return -1;
    DATABASE_HEADER header;
    file.GetHeaderInfo(&header);
    // A newly created file has no record to overwrite, so the first write appends; later writes
    // replace record 0.
    if (header.NumberOfRecords == 0) return file.Append(&data) == 0 ? 0 : -1;
    return file.Write(0, &data) == 0 ? 0 : -1;
}
