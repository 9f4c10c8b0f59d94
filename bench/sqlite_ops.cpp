/*
 * Runs the benchmark steps on an SQLite file through the C API. SqliteInsertAll opens its own
 * connection and creates the table, so it has to come before the other operations, which borrow a
 * connection the caller holds open. Reads that only need a row count go through CountRows, and
 * statements that alter the file through Change. SqliteWalk instead rebuilds each record, undoing
 * the date and time packing of the insert, so that its checksum can be compared with the store's.
 */
#include "sqlite_ops.h"

#include <cstring>

#include "reminder_rows.h"

namespace {

// A prepared statement, finalised with the object.
class Statement {
public:
    // A failed prepare leaves stmt_ null, which callers test through get(); finalising null does
    // nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Steps the statement to the end; the number of rows, or -1 on an error.
long CountRows(sqlite3* db, const char* sql) {
    Statement s(db, sql);
    if (!s.get()) return -1;
    long rows = 0;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) ++rows;
    // The loop also ends on errors such as a busy database, so only SQLITE_DONE proves that the
    // count is complete.
    return rc == SQLITE_DONE ? rows : -1;
}

// Runs one statement that changes rows; the number changed, or -1 on an error.
long Change(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return -1;
    return sqlite3_changes(db);
}

// Reads back by shifts and sorts by date: 28 December 2029 gives 2029 * 65536 + 12 * 256 + 28 =
// 132975644.
int PackedDate(const REMINDER_DATA& r) { return r.Year * 65536 + r.Month * 256 + r.Day; }
int SecondsOfDay(const REMINDER_DATA& r) { return r.Hour * 3600 + r.Minute * 60 + r.Second; }

}  // namespace

SqliteFile::SqliteFile(const char* path, bool syncWrites) {
    // SQLite usually hands out a connection even when opening fails, and it must still be closed.
    // The null handle then marks the object as not open and makes the destructor's close harmless.
    if (sqlite3_open(path, &db_) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    if (!syncWrites) sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
}

SqliteFile::~SqliteFile() { sqlite3_close(db_); }

long SqliteInsertAll(const char* path, const REMINDER_DATA* rows, long count) {
    SqliteFile file(path, false);
    sqlite3* db = file.Handle();
    // The table is committed on its own; BEGIN then holds all inserts in one transaction instead
    // of one for each row. An existing table of this name makes the call return -1.
    if (!db || sqlite3_exec(db,
                            "CREATE TABLE reminders (Frequency INTEGER, Message TEXT, Date INTEGER,"
                            " Time INTEGER, RepeatDay INTEGER, LastDayDone INTEGER);"
                            "BEGIN",
                            nullptr, nullptr, nullptr) != SQLITE_OK)
        return -1;
    // Declared after file and so destroyed before it: sqlite3_close refuses a connection that
    // still has a statement.
    Statement insert(db, "INSERT INTO reminders VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!insert.get()) return -1;
    sqlite3_stmt* s = insert.get();
    for (long i = 0; i < count; ++i) {
        const REMINDER_DATA& r = rows[i];
        sqlite3_bind_int(s, 1, r.Frequency);
        // SQLITE_STATIC makes SQLite use the caller's bytes without a copy, so rows must stay
        // unchanged while the statement runs. The length -1 needs a NUL-terminated message.
        sqlite3_bind_text(s, 2, r.Message, -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 3, PackedDate(r));
        sqlite3_bind_int(s, 4, SecondsOfDay(r));
        sqlite3_bind_int(s, 5, r.RepeatDay);
        sqlite3_bind_int(s, 6, r.LastDayDone);
        // Returning here closes the connection with the transaction open, which rolls back the
        // rows inserted so far.
        if (sqlite3_step(s) != SQLITE_DONE) return -1;
        // A stepped statement takes no new bindings until it is reset.
        sqlite3_reset(s);
    }
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? count : -1;
}

long SqliteWalk(SqliteFile& file, long* checksum) {
    Statement select(
        file.Handle(),
        "SELECT Frequency, Message, Date, Time, RepeatDay, LastDayDone FROM reminders");
    sqlite3_stmt* s = select.get();
    if (!s) return -1;
    long rows = 0, sum = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        // Zeroed for each row: the copy below brings no NUL, so the zero bytes after it end the
        // message.
        REMINDER_DATA r{};
        r.Frequency = static_cast<int8_t>(sqlite3_column_int(s, 0));
        // The text is fetched before its size, so that the byte count refers to the UTF-8 form.
        const unsigned char* text = sqlite3_column_text(s, 1);
        const int bytes = sqlite3_column_bytes(s, 1);
        // A text that would leave no room for the NUL is not copied, and the message stays empty.
        if (bytes < REMINDER_MESSAGE_SIZE) memcpy(r.Message, text, static_cast<size_t>(bytes));
        const int date = sqlite3_column_int(s, 2);
        r.Day = static_cast<int8_t>(date & 0xFF);
        r.Month = static_cast<int8_t>((date >> 8) & 0xFF);
        r.Year = static_cast<int16_t>(date >> 16);
        const int time = sqlite3_column_int(s, 3);
        // 34200 seconds give 34200 / 3600 = 9 hours and 34200 / 60 % 60 = 30 minutes.
        r.Hour = static_cast<int8_t>(time / 3600);
        r.Minute = static_cast<int8_t>(time / 60 % 60);
        r.Second = static_cast<int8_t>(time % 60);
        r.RepeatDay = static_cast<int8_t>(sqlite3_column_int(s, 4));
        r.LastDayDone = static_cast<int8_t>(sqlite3_column_int(s, 5));
        sum += ReminderChecksum(r);
        ++rows;
    }
    *checksum = sum;
    return rc == SQLITE_DONE ? rows : -1;
}

long SqliteQuery(SqliteFile& file) {
    return CountRows(file.Handle(),
                     "SELECT rowid FROM reminders WHERE Frequency = 1 AND LastDayDone > 0");
}

long SqliteUpdateTime(SqliteFile& file) {
    // 23:59:00 is 86340, and 86400 % 86400 brings it to 0.
    return Change(file.Handle(), "UPDATE reminders SET Time = (Time + 60) % 86400");
}

long SqliteSort(SqliteFile& file) {
    // NOCASE folds only the ASCII letters, so "Ü" and "ü" stay different.
    return CountRows(file.Handle(), "SELECT rowid FROM reminders ORDER BY Message COLLATE NOCASE");
}

long SqliteDeleteHalf(SqliteFile& file) {
    // Rowids in the new table start at 1 and record numbers at 0, so record 1 is rowid 2.
    return Change(file.Handle(), "DELETE FROM reminders WHERE rowid % 2 = 0");
}

// VACUUM has no changed-row count of its own, so only the failure is passed on.
long SqliteVacuum(SqliteFile& file) { return Change(file.Handle(), "VACUUM") < 0 ? -1 : 0; }
