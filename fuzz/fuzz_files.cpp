/*
 * Gives the fuzz harnesses their scratch files, their starting table and their way to fail.
 * FuzzPath creates the directory on first use, and the other paths made here lie in it.
 * FreshMixedTable builds the table once, keeps its bytes in memory and writes them out again on
 * each call, which spares the store's creation work. Require aborts the process, and a hook set
 * before main applies it to the store's invariants too.
 */
#include "fuzz_files.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "db/database.h"

namespace fs = std::filesystem;

namespace {

struct ScratchDirectory {
    std::string path;
    ScratchDirectory() {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string.
        std::string pattern = (fs::temp_directory_path() / "tocsinet-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("tocsinet fuzz: scratch directory");
            std::abort();
        }
        path = pattern;
    }
    ~ScratchDirectory() {
        // With an error code remove_all does not report failure by throwing, which in a destructor
        // would end the process.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

#pragma pack(push, 1)
// Append takes the raw bytes, so the fields must lie without gaps: Count starts at offset 17,
// right after Letter. PriceSpare fills the second half of the 8 bytes that the price occupies.
struct MixedRecord {
    char Note[16];
    int8_t Letter;
    int16_t Count;
    int32_t Total;
    float Price;
    int32_t PriceSpare;
    dbDATE Day;
    dbTIME At;
};
#pragma pack(pop)

COLUMN_ENTRY Column(const char* name, int type, int length) {
    COLUMN_ENTRY column{};
    std::snprintf(column.Name, sizeof column.Name, "%s", name);
    column.Type = static_cast<int8_t>(type);
    column.Length = static_cast<int16_t>(length);
    if (type == DB_FLOAT) column.Decimals = 2;
    return column;
}

}  // namespace

std::string FuzzPath(const char* name) {
    static const ScratchDirectory scratch;
    return (fs::path(scratch.path) / name).string();
}

bool WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    // fclose comes first so that the file is closed even after a short write; it can itself fail
    // when the last buffered bytes are flushed.
    return std::fclose(f) == 0 && written;
}

std::string ReadFuzzFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

int CreateMixedTable(const char* path) {
    COLUMN_ENTRY columns[] = {
        Column("Note", DB_STRING, 16), Column("Letter", DB_CHAR, -1), Column("Count", DB_SHORT, -1),
        Column("Total", DB_LONG, -1),  Column("Price", DB_FLOAT, -1), Column("Day", DB_DATE, -1),
        Column("At", DB_TIME, -1),
    };
    static_assert(sizeof(MixedRecord) == 16 + 1 + 2 + 4 + 8 + 4 + 3, "the fixed table's record");
    // The position in this list is the record number, from 0. The smallest Total is written as a
    // subtraction because 2147483648 does not fit an int.
    const MixedRecord records[] = {
        {"buy milk", 'A', 3, 100000, 0.1f, 0, {5, 3, 2000}, {0, 30, 9}},
        {"Buy Milk", 'b', -7, -2147483647 - 1, -2.5f, 0, {31, 12, 1999}, {59, 59, 23}},
        {"", 0, 32767, 0, 0.0f, 0, {1, 1, 0}, {0, 0, 0}},
        {"fifteen chars!!", 127, -32768, 2147483647, NAN, 0, {29, 2, 2004}, {5, 0, 12}},
        {"caf\xc3\xa9 Z\xc3\xbcrich", -128, 0, 42, 1e30f, 0, {15, 1, 2030}, {1, 1, 1}},
        {"deleted", 'D', 1, 1, 1.0f, 0, {1, 3, 2001}, {0, 0, 6}},
        {"locked", 'L', 2, 2, 2.0f, 0, {28, 2, 2001}, {0, 15, 18}},
    };
    DATABASE db;
    if (db.Create(path, "all column types", sizeof columns / sizeof columns[0], columns) != 0)
        return -1;
    for (const MixedRecord& record : records) db.Append(&record);
    // Records 5 and 6 are the rows named "deleted" and "locked"; a row put in before them shifts
    // both numbers.
    return db.Delete(5) == 0 && db.Lock(6) == 0 ? 0 : -1;
}

std::string FreshMixedTable(const char* name) {
    // CreateMixedTable's DATABASE is destroyed before the file is read, so the bytes are those of
    // a closed table.
    static const std::string pristine = [] {
        const std::string path = FuzzPath("mixed-pristine.db");
        Require(CreateMixedTable(path.c_str()) == 0, "the fixed table could not be created");
        return ReadFuzzFile(path);
    }();
    const std::string path = FuzzPath(name);
    Require(WriteFuzzFile(path, reinterpret_cast<const uint8_t*>(pristine.data()), pristine.size()),
            "the fixed table could not be written");
    return path;
}

// Unlike assert, this check stays in builds that define NDEBUG.
void Require(bool property, const char* what) {
    if (property) return;
    std::fprintf(stderr, "tocsinet fuzz: property failed: %s\n", what);
    std::abort();
}

namespace {

// Every DATABASE call of a harness is followed by the store's own invariant check.
const bool invariantHookInstalled = [] {
    // The flag exists only so that its initialiser runs this call at program start, before a
    // harness opens a DATABASE.
    DATABASE::SetInvariantHook([](const DATABASE& database) {
        Require(database.CheckInvariants() == 0, "a DATABASE invariant holds");
    });
    return true;
}();

}  // namespace
