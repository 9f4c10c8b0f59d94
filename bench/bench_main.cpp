// Runs the benchmarks with the usual console output, then prints the comparison table:
// per operation the store's time, SQLite's time and their ratio, and the store's walk
// against the plain read of its file. Times are real (wall-clock) milliseconds per
// operation, the median when runs are repeated.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_data.h"

namespace {

// ReportRuns gathers times and failures under each benchmark's name while the benchmarks run;
// PrintTable turns them into medians and ratios afterwards. order_ keeps the names as first seen,
// because the map would sort them alphabetically.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as mean and median; taken
            // as times, they would distort Median.
            if (run.run_type != Run::RT_Iteration) continue;
            // function_name leaves out suffixes such as "/real_time", so the key is the plain
            // registered name, which PrintTable looks up.
            const std::string& name = run.run_name.function_name;
            if (!times_.count(name)) order_.push_back(name);
            // Makes the entry even for a failed run, so a count check in PrintTable means "was
            // reported", not "has a time".
            std::vector<double>& times = times_[name];
            if (run.error_occurred || run.iterations == 0)
                failed_.push_back(name);
            else
                times.push_back(run.real_accumulated_time * 1e3 /
                                static_cast<double>(run.iterations));
        }
    }

    void PrintTable() {
        std::printf("\nStore against SQLite, %ld reminder records; milliseconds per operation\n\n",
                    BENCH_RECORDS);
        std::printf("%-12s %10s %10s %13s  %s\n", "operation", "store", "SQLite", "store/SQLite",
                    "target (<= 1)");
        for (const std::string& name : order_) {
            if (name.rfind("store/", 0) != 0) continue;
            // "store/" has six characters, so "store/sort" leaves "sort", which is then paired
            // with "sqlite/sort".
            const std::string operation = name.substr(6);
            const double store = Median("store/" + operation);
            const double sqlite = Median("sqlite/" + operation);
            // Below 1 the store is faster: 12 ms against 16 ms gives 0.75, "met". If either side
            // is NaN so is the ratio, and NaN <= 1.0 is false.
            const double ratio = store / sqlite;
            std::printf("%-12s %10.2f %10.2f %13.2f  %s\n", operation.c_str(), store, sqlite, ratio,
                        Verdict(ratio <= 1.0));
        }
        // Leaves the line out when a filter skipped either benchmark. count is used because
        // times_[name] would add the missing entry.
        if (times_.count("store/walk") && times_.count("file/read")) {
            const double walk = Median("store/walk");
            const double read = Median("file/read");
            std::printf(
                "\nstore walk / plain read of the file: %.2f / %.2f = %.2f  target (<= 1.5) %s\n",
                walk, read, walk / read, Verdict(walk / read <= 1.5));
        }
        if (times_.count("check/scan+next")) {
            const double check = Median("check/scan+next");
            std::printf(
                "\ntray host's due check with the next occasion: %.2f ms (scan alone %.2f, "
                "next occasion alone %.2f)  target (< 20) %s\n",
                check, Median("check/scan"), Median("check/next"), Verdict(check < 20.0));
        }
        // Tests one name for the whole section; others that did not run print as "nan". The factor
        // 1e3 turns milliseconds into microseconds: 0.004 becomes 4.
        if (times_.count("one/append-locked")) {
            const double before = Median("one/append-before") * 1e3,
                         locked = Median("one/append-locked") * 1e3;
            const double durable = Median("one/append-durable") * 1e3;
            const double insert = Median("one/sqlite-insert") * 1e3;
            const double insertDurable = Median("one/sqlite-insert-durable") * 1e3;
            const double readBefore = Median("one/read-before") * 1e3,
                         read = Median("one/read-locked") * 1e3;
            std::printf("\nOne operation on an open file of %ld reminders, microseconds\n\n",
                        BENCH_RECORDS);
            std::printf(
                "append: before the lock %.2f, locked %.2f (x %.2f), locked and synced %.2f\n",
                before, locked, locked / before, durable);
            std::printf(
                "SQLite one-row INSERT: synchronous=OFF %.2f (store locked / SQLite %.2f), FULL "
                "%.2f "
                "(store synced / SQLite %.2f)\n",
                insert, locked / insert, insertDurable, durable / insertDurable);
            std::printf("read (no cache): before the lock %.2f, locked %.2f (x %.2f)\n", readBefore,
                        read, read / readBefore);
        }
        // A name is listed once per failed run, so repetitions can show it several times.
        for (const std::string& name : failed_) std::printf("FAILED: %s\n", name.c_str());
    }

private:
    // NaN when the benchmark did not run or failed, which shows as "nan" and misses.
    double Median(const std::string& name) {
        std::vector<double>& times = times_[name];
        if (times.empty()) return __builtin_nan("");
        // Sorting in place is harmless, as the order of runs is not used. An even count takes the
        // upper middle: 3, 5, 8, 9 gives index 2, so 8.
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    static const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

    std::vector<std::string> order_;
    std::map<std::string, std::vector<double>> times_;
    std::vector<std::string> failed_;
};

}  // namespace

int main(int argc, char** argv) {
    // Initialize removes the flags it knows from argv; anything left over ends the program with 1
    // before a benchmark runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
