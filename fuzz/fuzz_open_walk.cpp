// Fuzzes the store with arbitrary database files: the input is the whole file. It is
// opened, its result set walked forward and back, a few records read, every column
// asked for, the file exported, and a copy compressed. Whatever the bytes, nothing may
// crash or read or write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/database.h"
#include "fuzz_files.h"

namespace {

void Walk(DATABASE& db) {
    long record = 0;
    long forward = 0;
    for (void* p = db.QueryGetFirst(&record); p; p = db.QueryGetNext(&record)) ++forward;
    long backward = 0;
    for (void* p = db.QueryGetLast(&record); p; p = db.QueryGetPrev(&record)) ++backward;
    // No record is deleted between the walks, so both see the same records.
    Require(forward == backward, "the backward walk saw other records than the forward walk");
    db.ConvertPhysToLogRecordNumber(record);
}

void ReadSome(DATABASE& db) {
    DATABASE_HEADER header;
    db.GetHeaderInfo(&header);
    // Read copies RecordSize - 1 bytes; the buffer holds at least that.
    std::vector<char> data(header.RecordSize > 1 ? static_cast<size_t>(header.RecordSize) : 1);
    const long last = static_cast<long>(header.NumberOfRecords) - 1;
    for (long record : {-1L, 0L, 1L, last / 2, last, last + 1}) {
        db.Read(record, data.data());
        db.UnBufferedRead(record, data.data());
        db.IsLocked(record);
    }
    COLUMN_ENTRY column;
    for (int i = -1; i <= header.NumberOfColumns; ++i) db.GetColumnInfo(i, &column);
    db.GetLastError(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const std::string input = FuzzPath("input.db");
    static const std::string copy = FuzzPath("copy.db");
    static const std::string exported = FuzzPath("export.txt");
    if (!WriteFuzzFile(input, bytes, size)) return 0;
    {
        DATABASE db(input.c_str());
        db.QueryReset();
        Walk(db);
        ReadSome(db);
        db.IsQueryActive();
        db.Export(exported.c_str(), 1, ",");
        db.Export(exported.c_str(), 0, "\t");
    }
    if (!WriteFuzzFile(copy, bytes, size)) return 0;
    DATABASE db(copy.c_str());
    if (db.Compress(0) == 0) Walk(db);
    return 0;
}
