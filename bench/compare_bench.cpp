// Each operation on the store and on SQLite over the same BENCH_RECORDS reminders, plus
// the plain read of the store's file. Benchmarks are named "<side>/<operation>"; the
// table of bench_main.cpp pairs the sides. Every run checks its result, so a store or
// SQLite call that did less than the work shows as an error, never as a fast time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench_data.h"
#include "db/database.h"
#include "reminder_rows.h"
#include "sqlite_ops.h"
#include "store_ops.h"

namespace {

std::unique_ptr<DATABASE> OpenStore(const std::string& path) {
    auto db = std::make_unique<DATABASE>(path.c_str());
    return db->GetLastError(nullptr) == 0 ? std::move(db) : nullptr;
}

std::unique_ptr<SqliteFile> OpenSqlite(const std::string& path, bool syncWrites) {
    auto db = std::make_unique<SqliteFile>(path.c_str(), syncWrites);
    return db->IsOpen() ? std::move(db) : nullptr;
}

const BenchData* Data(benchmark::State& state) {
    const BenchData& data = GetBenchData();
    if (data.error.empty()) return &data;
    state.SkipWithError(data.error.c_str());
    return nullptr;
}

// Runs op on one open file, again and again; op must return expected every time.
template <class File, class Op>
void Repeat(benchmark::State& state, const std::unique_ptr<File>& file, long expected, Op op) {
    if (!file) {
        state.SkipWithError("cannot open the file");
        return;
    }
    for (auto _ : state) {
        if (op(*file) != expected) {
            state.SkipWithError("wrong result");
            break;
        }
    }
}

// Each run starts from a fresh copy of source, opened untimed; op and the closing are
// timed, since closing is where buffered writes reach the file.
template <class Open, class Op>
void RepeatOnCopy(benchmark::State& state, const std::string& source, Open open, long expected,
                  Op op) {
    const std::string path = GetBenchData().Scratch("work");
    for (auto _ : state) {
        state.PauseTiming();
        auto file = CopyBenchFile(source, path) ? open(path) : nullptr;
        state.ResumeTiming();
        if (!file || op(*file) != expected) {
            state.SkipWithError("wrong result");
            break;
        }
        file.reset();
    }
}

// Each run writes a new file from the rows; write returns the rows written.
template <class Write>
void RepeatCreate(benchmark::State& state, const char* name, Write write) {
    const BenchData* data = Data(state);
    if (!data) return;
    const std::string path = data->Scratch(name);
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(path.c_str());
        state.ResumeTiming();
        if (write(path.c_str(), data->rows.data()) != BENCH_RECORDS) {
            state.SkipWithError("wrong result");
            break;
        }
    }
}

void StoreAppend(benchmark::State& state) {
    RepeatCreate(state, "append.db", [](const char* path, const REMINDER_DATA* rows) {
        return CreateReminderFile(path, rows, BENCH_RECORDS) == 0 ? BENCH_RECORDS : -1;
    });
}

void SqliteAppend(benchmark::State& state) {
    RepeatCreate(state, "append.sqlite", [](const char* path, const REMINDER_DATA* rows) {
        return SqliteInsertAll(path, rows, BENCH_RECORDS);
    });
}

template <class File, class Walk>
void WalkChecked(benchmark::State& state, const std::unique_ptr<File>& file, Walk walk) {
    const long expected = GetBenchData().checksum;
    Repeat(state, file, BENCH_RECORDS, [&](File& f) {
        long checksum = 0;
        const long records = walk(f, &checksum);
        return checksum == expected ? records : -1;
    });
}

void StoreWalkAll(benchmark::State& state) {
    if (const BenchData* data = Data(state)) WalkChecked(state, OpenStore(data->store), StoreWalk);
}

void SqliteWalkAll(benchmark::State& state) {
    if (const BenchData* data = Data(state))
        WalkChecked(state, OpenSqlite(data->sqlite, false), SqliteWalk);
}

// The floor for a walk: the store's whole file read into memory.
void FileRead(benchmark::State& state) {
    const BenchData* data = Data(state);
    if (!data) return;
    std::vector<char> buffer;
    for (auto _ : state) {
        std::FILE* f = std::fopen(data->store.c_str(), "rb");
        if (!f) {
            state.SkipWithError("cannot open the file");
            break;
        }
        std::fseek(f, 0, SEEK_END);
        buffer.resize(static_cast<size_t>(std::ftell(f)));
        std::rewind(f);
        const size_t read = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        if (read != buffer.size()) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}

void StoreQueryAnd(benchmark::State& state) {
    if (const BenchData* data = Data(state))
        Repeat(state, OpenStore(data->store), data->queryMatches, StoreQuery);
}

void SqliteQueryAnd(benchmark::State& state) {
    if (const BenchData* data = Data(state))
        Repeat(state, OpenSqlite(data->sqlite, false), data->queryMatches, SqliteQuery);
}

// The updates change a copy, which stays open from run to run.
void StoreUpdate(benchmark::State& state) {
    const BenchData* data = Data(state);
    if (!data) return;
    const std::string path = data->Scratch("update.db");
    Repeat(state, CopyBenchFile(data->store, path) ? OpenStore(path) : nullptr, BENCH_RECORDS,
           StoreUpdateTime);
}

void SqliteUpdate(benchmark::State& state) {
    const BenchData* data = Data(state);
    if (!data) return;
    const std::string path = data->Scratch("update.sqlite");
    Repeat(state, CopyBenchFile(data->sqlite, path) ? OpenSqlite(path, false) : nullptr,
           BENCH_RECORDS, SqliteUpdateTime);
}

void StoreSortAll(benchmark::State& state) {
    if (const BenchData* data = Data(state)) Repeat(state, OpenStore(data->store), 0, StoreSort);
}

void SqliteSortAll(benchmark::State& state) {
    if (const BenchData* data = Data(state))
        Repeat(state, OpenSqlite(data->sqlite, false), BENCH_RECORDS, SqliteSort);
}

void StoreDelete(benchmark::State& state) {
    if (const BenchData* data = Data(state))
        RepeatOnCopy(state, data->store, OpenStore, BENCH_RECORDS / 2, StoreDeleteHalf);
}

void SqliteDelete(benchmark::State& state) {
    if (const BenchData* data = Data(state))
        RepeatOnCopy(
            state, data->sqlite, [](const std::string& p) { return OpenSqlite(p, false); },
            BENCH_RECORDS / 2, SqliteDeleteHalf);
}

// Compress fsyncs the new file before it takes the old one's place, so SQLite keeps
// its default synchronous=FULL here. The records Compress keeps also show that the
// deletes of the prepared file reached it.
void StoreCompressHalf(benchmark::State& state) {
    if (const BenchData* data = Data(state))
        RepeatOnCopy(state, data->storeHalfDeleted, OpenStore, BENCH_RECORDS / 2, StoreCompress);
}

void SqliteVacuumHalf(benchmark::State& state) {
    if (const BenchData* data = Data(state))
        RepeatOnCopy(
            state, data->sqliteHalfDeleted,
            [](const std::string& p) { return OpenSqlite(p, true); }, 0, SqliteVacuum);
}

#define TOCSINET_BENCH(function, name) \
    BENCHMARK(function)->Name(name)->UseRealTime()->Unit(benchmark::kMillisecond)

TOCSINET_BENCH(StoreAppend, "store/append");
TOCSINET_BENCH(SqliteAppend, "sqlite/append");
TOCSINET_BENCH(StoreWalkAll, "store/walk");
TOCSINET_BENCH(SqliteWalkAll, "sqlite/walk");
TOCSINET_BENCH(FileRead, "file/read");
TOCSINET_BENCH(StoreQueryAnd, "store/query");
TOCSINET_BENCH(SqliteQueryAnd, "sqlite/query");
TOCSINET_BENCH(StoreUpdate, "store/update");
TOCSINET_BENCH(SqliteUpdate, "sqlite/update");
TOCSINET_BENCH(StoreSortAll, "store/sort");
TOCSINET_BENCH(SqliteSortAll, "sqlite/sort");
TOCSINET_BENCH(StoreDelete, "store/delete-half");
TOCSINET_BENCH(SqliteDelete, "sqlite/delete-half");
TOCSINET_BENCH(StoreCompressHalf, "store/compress");
TOCSINET_BENCH(SqliteVacuumHalf, "sqlite/compress");

}  // namespace
