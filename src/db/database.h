// DATABASE: the record store. One file holds one table: a 52-byte header, a table of
// 44-byte column descriptors and a run of fixed-size record slots, each a status byte
// followed by the record data. The object gives access by record number through a read
// cache, keeps one result set with a cursor (queries, sorting), and whole-file
// operations (compress, export, load). No exceptions: 0 / a count / 1 from Read on
// success, -1 on failure with the code kept for GetLastError; cursor steps return null.
// One thread at a time per object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "db/db_file.h"
#include "db/db_types.h"
#include "db/fold_buffers.h"
#include "db/read_cache.h"
#include "db/result_set.h"

class DATABASE {
public:
    // Opens path when it is not null (see Open; the outcome is left for GetLastError).
    explicit DATABASE(const char* path = nullptr);
    // Closes the file: buffered appends and held-back marks are written; held-back counts
    // are not (the header write was off), and the lock goes with the file.
    ~DATABASE();
    DATABASE(const DATABASE&) = delete;
    DATABASE& operator=(const DATABASE&) = delete;

    // ---- Several programs on one file ----
    // Every change below (Write, Update, Append, Delete, UnDelete, Lock, UnLock, QueryUpdate,
    // Load, Compress) takes the file's exclusive lock for its duration, reads the header
    // afresh and, when another program's Compress has renamed a new file over the name,
    // works on that one. A change by a record number handed out before such a replacement is
    // refused with its "invalid record number" code and nothing is written; so are reads by
    // number, until QueryReset or a new Query gives numbers of the file as it is now. Reads
    // take the shared lock, so no record is ever seen half written. A change that reports
    // success has been synced to disk (fdatasync), except Update. On a file open for reading
    // only every change fails with 1304; when the lock cannot be taken, with 1305; the file
    // is then untouched.

    // ---- File and record access ----
    // Create makes a new, empty file, readable and writable by its owner alone (0600),
    // and keeps it open; it never replaces a file or follows a link (1102). It refuses (1103) a
    // path of DB_MAX_PATH characters or more, a file it cannot create and a column table it cannot
    // hold (a negative width after defaults, slots above 32767 bytes); the object is then
    // left as it was. Names and the description are cut to 31 characters.
    int Create(const char* path, const char* description, int numColumns, COLUMN_ENTRY* columns);
    // Open closes what was open, then opens path (read and write, or for reading only when
    // writing is not allowed: see IsReadOnly). It refuses (1103) a path of DB_MAX_PATH
    // characters or more and a file whose header or column table cannot be right; a failed
    // Open leaves an all-zero header and no file. A header may claim slots beyond the end of
    // the file: those do not read (1201). 0 on success.
    int Open(const char* path);
    // Copies the RecordSize - 1 data bytes of record into data and makes it the current
    // record: 1; -1 with 1201 (no such record, or not in the file) or 1202 (deleted), data
    // untouched. Read serves from the read cache, which holds the file as it was when the
    // window was filled; UnBufferedRead goes to the file each time.
    int Read(long record, void* data);
    int UnBufferedRead(long record, void* data);
    // Write replaces the data of a present (or locked) record, which becomes current and
    // active: 0; -1 with 1302 (no such record, the write failed or was not synced) or 1303
    // (deleted), the record as it was unless the write itself failed part way.
    int Write(long record, const void* data);
    // Write on the current record (2101 without one), not synced: the due check's firing
    // marks use it; a mark lost in a crash only lets a reminder fire once more.
    int Update(const void* data);
    // The new record's number; -1 (1103) without an open file, -1 (1302) when the slot
    // or the header cannot be written, the counts unchanged. Slots counted but lost from the
    // file's end are first written as deleted ones, so that the record lands at its number.
    // The record goes after every record any program appended before.
    long Append(const void* data);
    // Delete marks a present record deleted (0; 1402 no such record or the write failed,
    // 1403 deleted already) and drops it from the result set; UnDelete makes a deleted one
    // present and current (0; 1502, 1503 not deleted). Both keep the header's deleted count.
    int Delete(long record);
    int UnDelete(long record);
    // The record's lock mark (a status of its own, kept until UnLock or Compress): Lock 0,
    // or 2301 deleted, 2302 no such record, 2303 locked already; UnLock 0, or 2401, 2402,
    // 2403 not locked; IsLocked 1 or 0, or -1 with 2501 deleted, 2502 no such record.
    int Lock(long record);
    int IsLocked(long record);
    int UnLock(long record);
    // The column at index (0 .. NumberOfColumns - 1) into out: 0, or -1 with 1101.
    int GetColumnInfo(int index, COLUMN_ENTRY* out);
    // The header as this object knows it (as the file held it at the last open, query or
    // change, with this object's changes since): always 0.
    int GetHeaderInfo(DATABASE_HEADER* out);
    long GetNumberOfActiveRecords();
    // With on 0, Append, Delete and UnDelete hold the counts (and Delete's status marks)
    // back and the object keeps the file's lock from its first change on; setting it on
    // again writes the header, syncs and releases the lock: 0, or -1 with 1302 when that
    // write failed. Without a change in between there is nothing to write: 0.
    int SetImmediateHeaderWrite(int on);
    // A read cache of kilobytes (0: none, reads go to the file): 0, or -1 with 2601 (a
    // negative size or no memory; the cache is then off). Empties the window.
    int SetReadCache(int kilobytes);
    // Whether string comparisons of queries respect case (default off); returns on.
    int SetCaseSensitivity(int on);
    // How Export and FormatRecordData write DB_CHAR columns: 1 as characters, any other
    // as numbers (default 2); returns format.
    int SetByteOutputFormat(int format);
    // The code of the last failure (0 when none since the last call), which it clears;
    // text, when not null, takes the message: 64 bytes hold the longest.
    int GetLastError(char* text);
    // The number of the first of the object's invariants (listed in invariants.cpp) that
    // does not hold, or 0. Read-only and cheap enough for tests and fuzzers to run it after
    // every call.
    int CheckInvariants() const;
    // Installs hook (null: none), called with the object whenever a public member that may
    // change it returns to its caller (not from inside another member). Tests and fuzzers
    // install one that fails on CheckInvariants; the program installs none.
    using INVARIANT_HOOK = void (*)(const DATABASE& database);
    static void SetInvariantHook(INVARIANT_HOOK hook);
    // 1 when the open file could only be opened for reading: every change then fails
    // (1304) and nothing is written; 0 otherwise.
    int IsReadOnly();

    // ---- Result set and cursor ----
    // QueryReset selects every present record of the file as it is now, in record-number
    // order, and puts the cursor before the first: the count; -1 with 1001/1002 (no memory),
    // the old set gone.
    long QueryReset();
    // The cursor steps: each returns the record data (the object's own, not to be changed,
    // valid until the next call that reads or changes the object; RecordSpare readable bytes
    // follow it) and puts its number into record when that is not null, or null at either
    // end. Without a set they QueryReset
    // first. A record deleted since the set was built is skipped and dropped from the set.
    // QueryGetXXX goes to position start (or, with start negative, step from the cursor)
    // and steps by step until it finds a record.
    void* QueryGetFirst(long* record);
    void* QueryGetNext(long* record);
    void* QueryGetLast(long* record);
    void* QueryGetPrev(long* record);
    void* QueryGetXXX(long start, long step, long* record);
    // 1 when a set selects fewer records than are present, else 0.
    int IsQueryActive();
    // The position of record among the selected ones (0 for the first), or -1.
    long ConvertPhysToLogRecordNumber(long record);

    // ---- Query statements ----
    // Query runs "COLUMN OP VALUE": QUERY_NEW selects anew from the file as it is now,
    // QUERY_AND narrows the set, QUERY_OR widens it. The count selected; -1 with 1601 (AND
    // or OR after a sort), 1602 (no such column), 1603 (operator), 1604/1605 (memory), 1606
    // (contains on a non-string), 1607 (AND or OR without a set), 1608 (statement), the set
    // as it was unless a QUERY_NEW ran out of memory (1605: no set). An empty statement is
    // QueryReset.
    long Query(const char* statement, int kind);
    // Runs the last statement again as a new query.
    long QueryRefresh();
    // name, op and value are buffers of QueryPartSize bytes. A statement of 128
    // characters or more, or a part of 32 or more, is refused like one with a part
    // missing (1).
    static constexpr size_t QueryPartSize = 32;
    int ParseQueryStatement(const char* statement, char* name, char* op, char* value);
    // 1 when text compares to value as op says (QUERY_OP_*; contains: value is inside
    // text), respecting case only when SetCaseSensitivity is on; else 0.
    int CompareStringVals(int op, const char* text, const char* value);

    // ---- Sorting and query update ----
    // Puts the set in ascending order of column (strings without regard to ASCII case,
    // records with equal keys in record-number order): 0; -1 with 1701 (no such column) or
    // 1702-1704 (memory), the set as it was.
    int SortBy(const char* column, int unused);
    // Changes one column of every selected record ("COLUMN OP VALUE", OP = + - * /; see the
    // README): the count changed; -1 with 2201-2205 for the statement (nothing changed) or
    // 1302 when a write failed (the blocks before it stay changed).
    long QueryUpdate(const char* statement);

    // ---- Compress, load and export ----
    // Rewrites the file without its deleted records (the others renumbered from 0, lock marks
    // dropped) through a new file renamed over the name, keeping owner and mode, and opens
    // it: 0. A failure before the rename leaves the file untouched and open (2701, 2702,
    // 2705-2707); after it, the new file is in place (2703 directory sync, 2704 backup
    // left). No result set and no current record afterwards.
    int Compress(int unused);
    // Writes each record (all: every present one in record-number order; else the set in
    // its order) as a text line to path, created afresh (never the store file itself): the
    // lines written; -1 with 1901 (cannot create), 1902/1903 (memory), 1904 (write failed).
    long Export(const char* path, int all, const char* delimiter);
    // Appends one record per non-empty line of path (not the store file itself), fields
    // split at any run of delimiters. The first line must have as many fields as the table
    // has columns and no line may be longer than MaxLoadLine, or nothing is appended (1802);
    // 1801 when path cannot be opened or read. The records appended; -1 when an append
    // fails part way (those before it stay: GetLoadCount).
    long Load(const char* path, const char* delimiters);
    // Longest line Load reads, its newline not counted.
    static constexpr size_t MaxLoadLine = 1024 * 1024;
    // The records that the last Load appended, also when it failed part way.
    long GetLoadCount();
    // Fills line (lineSize bytes) with the text line of record; a line that does not
    // fit is cut at lineSize - 1 bytes, always NUL-terminated.
    void FormatRecordData(char* line, size_t lineSize, const char* record, const char* delimiter);
    // A line size for the table's text lines (not a bound: Export sizes its own line).
    long CalculateIOBufferSize();

    // ---- Date and time helpers ----
    void SetToCurrentDate(dbDATE* date);
    void SetToCurrentTime(dbTIME* time);
    // -1, 0 or 1 as a is before, equal to or after b.
    int CompareDates(const dbDATE* a, const dbDATE* b);
    int CompareTimes(const dbTIME* a, const dbTIME* b);
    void ConvertTo12HourTime(const dbTIME* in, dbTIME* out);
    // Both write at most 31 characters and a NUL into out, which holds 32 bytes.
    int GetFormattedDateString(const dbDATE* date, char* out, int format);
    int GetFormattedTimeString(const dbTIME* time, char* out, int format);

private:
    // Placed first in every public member that may change the object: runs the invariant
    // hook when the outermost one returns.
    class INVARIANT_CHECK {
    public:
        explicit INVARIANT_CHECK(const DATABASE* database) : database_(database) {
            ++database_->PublicDepth;
        }
        ~INVARIANT_CHECK() {
            if (--database_->PublicDepth == 0 && InvariantHook != nullptr)
                InvariantHook(*database_);
        }
        INVARIANT_CHECK(const INVARIANT_CHECK&) = delete;
        INVARIANT_CHECK& operator=(const INVARIANT_CHECK&) = delete;

    private:
        const DATABASE* database_;
    };
    mutable int PublicDepth = 0;
    static INVARIANT_HOOK InvariantHook;

    // ---- One writer at a time (change.cpp) ----
    // Every change runs between BeginChange and EndChange. BeginChange takes the file's
    // exclusive lock (when this object does not hold it already), follows the name to the
    // file it holds now (a compaction by another process renames a new file over it) and
    // reads the header again, so that the change works on the file as it is. It returns 0,
    // or the code to fail the change with: failCode when there is no file, the file is gone
    // or no longer sound, and for a change by record number (byNumber) when the record
    // numbers the caller holds belong to a file that has been replaced since; 1304 for a
    // file open for reading only, 1305 when the lock cannot be taken. Nothing is held then.
    int BeginChange(int failCode, bool byNumber);
    // Ends a change that BeginChange began. The outermost one writes out what is buffered,
    // syncs the data when durable, and releases the lock, unless the header write is off:
    // then the lock stays until it is set on again or the file is closed, so that the
    // counts held back are never overwritten by another process's. False when the
    // writing out or the sync failed.
    bool EndChange(bool durable);
    // Writes out what is buffered, syncs it when durable, and releases the exclusive lock.
    bool ReleaseLock(bool durable);
    // Runs body (returning a result, negative for a failure that set LastError) as one
    // change; a change that succeeded but could not be made durable fails with failCode.
    template <typename Body>
    long Changed(int failCode, bool byNumber, bool durable, Body body);
    // Follows the name to the file it holds now and reads that file's header again, with
    // the lock of type held on the file (kept on success); for reading, a name that is
    // gone or holds an unusable file keeps the open file. 0 or the code as for BeginChange.
    int FollowFile(int type, int failCode);
    // Opens the file the name holds now in place of DbFile: it must have this object's
    // layout. Record numbers handed out before become stale (the result set is dropped).
    bool ReopenFile();
    // Reads the header of the open file again and takes its counts; false when it cannot
    // be read, is not sound or describes another layout.
    bool RefreshHeader();
    // Takes the shared lock for a read, unless this object holds the file's lock already;
    // true when it was taken (and must be released with EndRead).
    bool BeginRead();
    void EndRead(bool taken);
    // QueryReset and a new Query start from the file as it is now.
    void RefreshForQuery();
    // Record access without the lock (the callers hold it).
    int WriteRecord(long record, const void* data);
    long AppendRecord(const void* data);
    int DeleteRecord(long record);
    int UnDeleteRecord(long record);
    int SetStatusMark(long record, bool lock);
    // QueryUpdate's run over the selection, with the column, operator and value checked.
    long UpdateSelected(long column, int op, const char* value);
    // Load's second pass: appends one record per line of in through line's buffer.
    long LoadLines(FILE* in, char* line, const char* delimiters);

    int WriteDbHeader();
    int AdjustColumnSize(COLUMN_ENTRY* column);
    int SetError(int code);             // stores code in LastError, returns -1
    long FindColumn(const char* name);  // index of the column, or -1
    int WriteCompressedCopy(int fd);    // Compress: the compacted file into fd; 0 or a code

    // Every record buffer holds the RecordSize - 1 bytes of record data followed by
    // RecordSpare zero bytes: a caller may read a DB_TIME value in the last column of
    // RecordBuffer as 4 bytes.
    static constexpr int RecordSpare = 4;
    // A zero-filled record buffer of RecordSize - 1 + RecordSpare bytes (new[], free with
    // delete[]), or null when memory is short.
    unsigned char* NewRecordBuffer() const;

    // Closes the file (writing out what is held back), which releases its lock, and empties
    // the cache window; the header, the column table and the result set stay as they are.
    void CloseDbFile();
    // Closes the file and forgets the database: all-zero header, no column table, no
    // record or fold buffers, no result set, empty cache window, CurrentRecord -1.
    void CloseDatabase();
    bool FillCache(long record, int64_t window);
    int64_t SlotPosition(long record) const {
        return int64_t{DataOffset} + int64_t{record} * RecordSize;
    }
    // Writes the slots that the header counts but the file does not hold in full as
    // deleted slots, counting them deleted; false when the file refuses.
    bool FillLostSlots();
    bool IsValidRecord(long record) const { return record >= 0 && record < NumberOfRecords; }
    // The status byte of a valid record whose slot the file holds in full, else -1.
    // With holdBack, the byte comes from the file's status span (loaded when needed):
    // Delete and UnDelete with the header write off hold their status bytes back there,
    // as the counts are.
    int ReadStatus(long record, bool holdBack = false);
    // Sets the status byte of a record that ReadStatus accepted; with holdBack, in the
    // status span when it holds the byte.
    bool WriteStatus(long record, unsigned char status, bool holdBack = false);
    DATABASE_HEADER HeaderBlock() const;
    // Takes over the header and the buffers for the layout of the file just adopted.
    struct OpenBuffers;
    void Install(const DATABASE_HEADER& header, OpenBuffers& buffers);

    // The header, as in the file.
    float Version = 0;
    char Description[32] = {};
    int32_t NumberOfRecords = 0;
    int32_t NumberOfDeletedRecords = 0;
    int16_t NumberOfColumns = 0;
    int16_t RecordSize = 0;
    int32_t Reserved = 0;

    COLUMN_ENTRY* ColumnTable = nullptr;
    char FileName[DB_MAX_PATH] = {};
    // The owned parts, each keeping the invariant its header states (CheckInvariants).
    DB_FILE File;        // the open file at byte level
    READ_CACHE Cache;    // the window of slots last read
    RESULT_SET Results;  // the selection and its cursor
    FOLD_BUFFERS Fold;   // for case-blind "contains"
    unsigned char* RecordBuffer = nullptr;
    char LastStatement[256] = {};
    int Sorted = 0;
    int ImmediateHeaderWrite = 1;
    int CaseSensitive = 0;
    int32_t DataOffset = 0;
    int32_t LastError = 0;
    int32_t CurrentRecord = -1;
    int ByteOutputFormat = 2;

    // The lock: whether this object holds the file's exclusive lock, how many changes are
    // running inside it, and the file the lock is on (its device and inode), so that a
    // replaced file is noticed.
    bool ReadOnly = false;
    bool HoldsLock = false;
    int ChangeDepth = 0;
    bool NumbersStale = false;  // the file was replaced since the caller's record numbers
    uint64_t FileDevice = 0;
    uint64_t FileInode = 0;
    long LoadCount = 0;
};
