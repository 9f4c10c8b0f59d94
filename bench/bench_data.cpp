/*
 * Builds the benchmarks' input once, on the first GetBenchData call: Prepare generates the rows in
 * memory, writes them to a store file and an SQLite file, then copies each and deletes half of the
 * copy. The expected checksum and query count come from the rows, not from the files, so they can
 * check what the files return. A step that fails ends the work, and its message stays in error for
 * later callers, with no second try.
 */
#include "bench_data.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "db/database.h"
#include "reminder_rows.h"
#include "sqlite_ops.h"
#include "store_ops.h"

namespace fs = std::filesystem;

namespace {

// Owns the scratch directory for the life of the program.
struct ScratchDirectory {
    std::string path;
    ScratchDirectory() {
        // mkdtemp overwrites the X's in place, so it needs a writable string; on failure path
        // stays empty, which Prepare tests.
        std::string pattern = (fs::temp_directory_path() / "tocsinet-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

std::string Prepare(BenchData& data) {
    static ScratchDirectory scratch;
    if (scratch.path.empty()) return "could not make a scratch directory";
    data.directory = scratch.path;
    data.rows = MakeReminders(BENCH_RECORDS);
    for (const REMINDER_DATA& r : data.rows) {
        data.checksum += ReminderChecksum(r);
        if (r.Frequency == FREQ_DATE && r.LastDayDone > 0) ++data.queryMatches;
    }

    data.store = data.Scratch("reminders.db");
    data.storeHalfDeleted = data.Scratch("half-deleted.db");
    if (CreateReminderFile(data.store.c_str(), data.rows.data(), BENCH_RECORDS) != 0 ||
        !CopyBenchFile(data.store, data.storeHalfDeleted))
        return "could not make the store files";
    {
        // The inner block closes the database before a benchmark can copy its file, since closing
        // writes out what is still buffered.
        DATABASE db(data.storeHalfDeleted.c_str());
        if (StoreDeleteHalf(db) != BENCH_RECORDS / 2)
            return "could not make the half-deleted store file";
    }

    data.sqlite = data.Scratch("reminders.sqlite");
    data.sqliteHalfDeleted = data.Scratch("half-deleted.sqlite");
    if (SqliteInsertAll(data.sqlite.c_str(), data.rows.data(), BENCH_RECORDS) != BENCH_RECORDS ||
        !CopyBenchFile(data.sqlite, data.sqliteHalfDeleted))
        return "could not make the SQLite files";
    SqliteFile half(data.sqliteHalfDeleted.c_str(), false);
    if (SqliteDeleteHalf(half) != BENCH_RECORDS / 2)
        return "could not make the half-deleted SQLite file";
    return "";
}

}  // namespace

// Needs directory to be set: while that is empty, the result is the bare name, relative to the
// working directory.
std::string BenchData::Scratch(const char* name) const {
    return (fs::path(directory) / name).string();
}

const BenchData& GetBenchData() {
    static const BenchData data = [] {
        BenchData made;
        made.error = Prepare(made);
        return made;
    }();
    return data;
}

bool CopyBenchFile(const std::string& from, const std::string& to) {
    std::error_code error;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
}
