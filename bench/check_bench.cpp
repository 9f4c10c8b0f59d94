// The tray host's due check over BENCH_RECORDS reminders, as the host runs it: one scan
// of the file that finds nothing due (the copy was checked once beforehand, so what was
// due then is marked), with and without the next-occasion computation riding along, and
// that computation alone over the rows in memory. Named "check/<what>".
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "bench_data.h"
#include "db/database.h"
#include "reminders/reminder_occasion.h"
#include "reminders/reminder_scan.h"

namespace {

// 2024-06-12 13:37 UTC, a Wednesday: any fixed moment will do.
constexpr time_t kMoment = 1718199420;

// A checked copy of the bench file, open; null (with the error set) when it cannot be had.
std::unique_ptr<DATABASE> CheckedCopy(benchmark::State& state, const struct tm* now) {
    const BenchData& data = GetBenchData();
    const std::string path = data.Scratch("check.db");
    if (!data.error.empty() || !CopyBenchFile(data.store, path)) {
        state.SkipWithError("no bench file");
        return nullptr;
    }
    auto db = std::make_unique<DATABASE>(path.c_str());
    if (ScanReminders(db.get(), now, [](long, const REMINDER_DATA&, const char*) {}) < 0) {
        state.SkipWithError("the copy cannot be checked");
        return nullptr;
    }
    return db;
}

void Check(benchmark::State& state, bool withNext) {
    struct tm now;
    localtime_r(&kMoment, &now);
    std::unique_ptr<DATABASE> db = CheckedCopy(state, &now);
    if (!db) return;
    long fired = 0;
    for (auto _ : state) {
        EarliestOccasion next(kMoment);
        const long scanned = ScanReminders(
            db.get(), &now, [&fired](long, const REMINDER_DATA&, const char*) { ++fired; },
            withNext ? &next : nullptr);
        if (scanned != 0 || fired != 0 || (withNext && next.Moment() <= kMoment)) {
            state.SkipWithError("the check fired, or found no later occasion");
            break;
        }
        benchmark::DoNotOptimize(next);
    }
}

void CheckScan(benchmark::State& state) { Check(state, false); }
void CheckScanAndNext(benchmark::State& state) { Check(state, true); }

void CheckNextOnly(benchmark::State& state) {
    const BenchData& data = GetBenchData();
    for (auto _ : state) {
        EarliestOccasion next(kMoment);
        for (const REMINDER_DATA& row : data.rows) next.Consider(row);
        benchmark::DoNotOptimize(next.Moment());
    }
}

}  // namespace

BENCHMARK(CheckScan)->Name("check/scan")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CheckScanAndNext)->Name("check/scan+next")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CheckNextOnly)->Name("check/next")->Unit(benchmark::kMillisecond)->UseRealTime();
