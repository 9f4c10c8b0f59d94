// The cost of one writer at a time, per single operation: one Append and one unbuffered
// Read on an open store, as they were before the lock (the lock calls of the file table
// made no-ops), with the lock, and with the lock and the sync of an acknowledged change;
// beside them SQLite's one-row INSERT in its own transaction, without and with syncing.
// The table of bench_main.cpp prints the ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

#include "bench_data.h"
#include "db/database.h"
#include "db/file_ops.h"
#include "reminder_rows.h"
#include "sqlite_ops.h"

namespace {

int NoLock(int, int) { return 0; }
int NoSync(int) { return 0; }

// "before": no lock and no sync; "locked": the lock, no sync; "durable": both.
const FILE_OPS& Ops(int mode) {
    static const FILE_OPS before = [] {
        FILE_OPS ops = SystemFileOps;
        ops.Lock = NoLock;
        ops.DataSync = NoSync;
        return ops;
    }();
    static const FILE_OPS locked = [] {
        FILE_OPS ops = SystemFileOps;
        ops.DataSync = NoSync;
        return ops;
    }();
    return mode == 0 ? before : mode == 1 ? locked : SystemFileOps;
}

// A fresh copy of the 100,000 reminders, open.
std::unique_ptr<DATABASE> OpenCopy(benchmark::State& state, const char* name) {
    const BenchData& data = GetBenchData();
    const std::string path = data.Scratch(name);
    if (!data.error.empty() || !CopyBenchFile(data.store, path)) {
        state.SkipWithError("no bench file");
        return nullptr;
    }
    auto db = std::make_unique<DATABASE>(path.c_str());
    if (db->GetLastError(nullptr) != 0) {
        state.SkipWithError("cannot open the file");
        return nullptr;
    }
    return db;
}

void AppendOne(benchmark::State& state, int mode) {
    auto db = OpenCopy(state, "lock-append.db");
    if (!db) return;
    const REMINDER_DATA row = MakeReminder(7);
    SCOPED_FILE_OPS ops(&Ops(mode));
    for (auto _ : state) {
        if (db->Append(&row) < 0) {
            state.SkipWithError("append failed");
            break;
        }
    }
}

void ReadOne(benchmark::State& state, int mode) {
    auto db = OpenCopy(state, "lock-read.db");
    if (!db) return;
    db->SetReadCache(0);
    REMINDER_DATA row;
    long record = 0;
    SCOPED_FILE_OPS ops(&Ops(mode));
    for (auto _ : state) {
        record = (record + 7919) % BENCH_RECORDS;  // spread over the file
        if (db->Read(record, &row) != 1) {
            state.SkipWithError("read failed");
            break;
        }
    }
}

void SqliteInsertOne(benchmark::State& state, bool syncWrites) {
    const BenchData& data = GetBenchData();
    const std::string path = data.Scratch("lock-insert.sqlite");
    if (!data.error.empty() || !CopyBenchFile(data.sqlite, path)) {
        state.SkipWithError("no bench file");
        return;
    }
    SqliteFile file(path.c_str(), syncWrites);
    sqlite3_stmt* insert = nullptr;
    if (!file.IsOpen() ||
        sqlite3_prepare_v2(
            file.Handle(),
            "INSERT INTO reminders (Frequency, Message, Date, Time, RepeatDay, LastDayDone) "
            "VALUES (1, 'one more reminder', 131072, 3600, 0, 0)",
            -1, &insert, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot prepare");
        return;
    }
    for (auto _ : state) {
        if (sqlite3_step(insert) != SQLITE_DONE || sqlite3_reset(insert) != SQLITE_OK) {
            state.SkipWithError("insert failed");
            break;
        }
    }
    sqlite3_finalize(insert);
}

}  // namespace

BENCHMARK_CAPTURE(AppendOne, before, 0)->Name("one/append-before")->UseRealTime();
BENCHMARK_CAPTURE(AppendOne, locked, 1)->Name("one/append-locked")->UseRealTime();
BENCHMARK_CAPTURE(AppendOne, durable, 2)->Name("one/append-durable")->UseRealTime();
BENCHMARK_CAPTURE(ReadOne, before, 0)->Name("one/read-before")->UseRealTime();
BENCHMARK_CAPTURE(ReadOne, locked, 1)->Name("one/read-locked")->UseRealTime();
BENCHMARK_CAPTURE(SqliteInsertOne, off, false)->Name("one/sqlite-insert")->UseRealTime();
BENCHMARK_CAPTURE(SqliteInsertOne, full, true)->Name("one/sqlite-insert-durable")->UseRealTime();
