// The benchmarks' data: BENCH_RECORDS generated reminders and, in a scratch directory
// that is removed at exit, the store and SQLite files made from them once, which the
// benchmarks open or copy.
#pragma once

#include <string>
#include <vector>

#include "reminders/reminder_data.h"

constexpr long BENCH_RECORDS = 100000;

struct BenchData {
    std::vector<REMINDER_DATA> rows;
    long checksum = 0;              // ReminderChecksum summed over the rows
    long queryMatches = 0;          // rows with Frequency 1 and LastDayDone > 0
    std::string store;              // the rows in a store file
    std::string storeHalfDeleted;   // the same with the odd record numbers deleted
    std::string sqlite;             // the rows in an SQLite file
    std::string sqliteHalfDeleted;  // the same with the same rows deleted
    std::string error;              // what could not be made; "" when all was
    std::string directory;          // the scratch directory

    std::string Scratch(const char* name) const;  // a path in the scratch directory
};

// Made on first use; check error before using the files.
const BenchData& GetBenchData();

// Replaces to with a copy of from; false on failure.
bool CopyBenchFile(const std::string& from, const std::string& to);
