// The benchmarked work on SQLite, the counterpart of store_ops.h operation by operation.
// The table "reminders" has the store's six columns; Date holds the store's packed date
// (Year x 65536 + Month x 256 + Day), Time the seconds since midnight. Each operation
// returns the number of rows it touched, or -1 on an SQLite error.
#pragma once

#include <sqlite3.h>

#include "reminders/reminder_data.h"

// An open connection, closed with the object. With syncWrites false the connection runs
// with synchronous=OFF (no fsync, like the store's record writes); true keeps SQLite's
// default (FULL). The journal stays in its default mode (DELETE).
class SqliteFile {
public:
    SqliteFile(const char* path, bool syncWrites);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    sqlite3* Handle() const { return db_; }
    bool IsOpen() const { return db_ != nullptr; }

private:
    sqlite3* db_ = nullptr;
};

// Creates the table in a new file and inserts the rows in one transaction through one
// prepared statement, then closes the file.
long SqliteInsertAll(const char* path, const REMINDER_DATA* rows, long count);
// SELECT * stepped to the end, every column read back into a REMINDER_DATA.
long SqliteWalk(SqliteFile& db, long* checksum);
// The rows with Frequency = 1 AND LastDayDone > 0.
long SqliteQuery(SqliteFile& db);
// Time + 60 seconds on every row, wrapping at midnight.
long SqliteUpdateTime(SqliteFile& db);
// Every row in the order of Message, COLLATE NOCASE (the store sorts without case).
long SqliteSort(SqliteFile& db);
// Deletes the rows of the odd record numbers (the even rowids) in one transaction.
long SqliteDeleteHalf(SqliteFile& db);
// VACUUM: the file rewritten without the deleted rows. 0 or -1.
long SqliteVacuum(SqliteFile& db);
