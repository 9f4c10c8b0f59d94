// DATABASE: opening and creating the store file, record access by number, status
// marks, the read cache and the last error.
#include "db/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "db/database_change.h"
#include "db/error_codes.h"
#include "db/error_messages.h"
#include "db/file_ops.h"
#include "db/header_check.h"

namespace {

constexpr int64_t HEADER_SIZE = sizeof(DATABASE_HEADER);
constexpr int64_t COLUMN_SIZE = sizeof(COLUMN_ENTRY);
constexpr int DEFAULT_CACHE_KILOBYTES = 256;
// Lost slots are written in pieces of about this size.
constexpr size_t LOST_SLOTS_CHUNK_BYTES = 64 * 1024;
// A header may claim more record slots than the file holds (the tail was lost); a claim
// beyond twice the slots held, plus this much, cannot be right.
constexpr int64_t MISSING_RECORD_AREA_ALLOWANCE = 256 * 1024;

// Copies text into a field of size bytes: at most size - 1 characters, the rest NUL.
void CopyBounded(char* field, size_t size, const char* text) {
    // Clearing the whole field first guarantees the closing NUL, and a null text simply leaves the
    // field empty. The size must be at least 1.
    std::memset(field, 0, size);
    if (text != nullptr) std::memcpy(field, text, strnlen(text, size - 1));
}

// A zero-filled buffer for the record data of recordSize-byte slots and spare bytes.
unsigned char* AllocateRecord(int16_t recordSize, int spare) {
    // A slot is one status byte followed by the data, so a slot of 8 bytes needs 7 here. The
    // result is null when memory runs out; otherwise the caller frees it with delete[].
    const size_t dataSize = recordSize > 0 ? size_t(recordSize) - 1 : 0;
    return new (std::nothrow) unsigned char[dataSize + size_t(spare)]();
}

bool IsTerminated(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

// Gives -1 on failure, which Open tells apart from an empty file.
int64_t FileLength(FILE* file) {
    struct stat info;
    if (fstat(fileno(file), &info) != 0) return -1;
    return info.st_size;
}

// Checks a table read from disk before column offsets are used to reach into record buffers. With
// a record size of 8, columns of 4 and 3 bytes at offsets 0 and 4 pass; moving the second to
// offset 5 fails, since 5 + 3 exceeds the 7 data bytes.
bool ColumnsAreSound(const COLUMN_ENTRY* columns, int count, int16_t recordSize) {
    int64_t widths = 0;
    for (int i = 0; i < count; ++i) {
        const COLUMN_ENTRY& column = columns[i];
        if (!IsTerminated(column.Name, sizeof column.Name)) return false;
        if (column.Length < 0 || column.Offset < 0) return false;
        if (int64_t{column.Offset} + column.Length > recordSize - 1) return false;
        widths += column.Length;
    }
    // The extra 1 is the status byte. A table without columns therefore needs a record size of
    // exactly 1.
    return widths + 1 == recordSize;
}

int16_t LongestColumn(const COLUMN_ENTRY* columns, int count) {
    int16_t longest = 0;
    for (int i = 0; i < count; ++i) longest = std::max(longest, columns[i].Length);
    return longest;
}

}  // namespace

// Open and RefreshHeader both depend on this test: later code divides by RecordSize and sizes
// buffers from these counts. The sign checks come first so that the arithmetic below works on
// sensible values.
bool HeaderIsSound(const DATABASE_HEADER& header, int64_t fileLength) {
    if (header.NumberOfColumns < 0 || header.RecordSize < 1) return false;
    if (header.NumberOfRecords < 0) return false;
    if (header.NumberOfDeletedRecords < 0 || header.NumberOfDeletedRecords > header.NumberOfRecords)
        return false;
    if (!IsTerminated(header.Description, sizeof header.Description)) return false;
    // The column table must lie wholly inside the file; only the record area after it may be
    // short.
    const int64_t dataOffset = HEADER_SIZE + COLUMN_SIZE * header.NumberOfColumns;
    if (dataOffset > fileLength) return false;
    const int64_t held = fileLength - dataOffset;
    const int64_t claimed = int64_t{header.NumberOfRecords} * header.RecordSize;
    // The shortfall may be as large as the bytes held or the allowance, whichever is greater. With
    // 100,000 bytes held, a claim of up to 362,144 passes; with 1,000,000 held, up to 2,000,000. A
    // file longer than its claim gives a negative difference and passes.
    return claimed - held <= std::max(held, MISSING_RECORD_AREA_ALLOWANCE);
}

// The buffers that a database with a given layout needs; freed unless handed over.
struct DATABASE::OpenBuffers {
    COLUMN_ENTRY* columns = nullptr;
    unsigned char* record = nullptr;
    FOLD_BUFFERS fold;

    OpenBuffers() = default;
    OpenBuffers(const OpenBuffers&) = delete;
    OpenBuffers& operator=(const OpenBuffers&) = delete;
    // After Install both pointers are null and nothing is deleted here; on an early return this
    // frees whatever had been allocated.
    ~OpenBuffers() {
        delete[] columns;
        delete[] record;
    }
    bool AllocateFold(int16_t longestColumn) { return fold.Ensure(size_t(longestColumn) + 1); }
};

// Makes the object describe the file that File already holds. The old buffers must have been
// released by CloseDatabase before, because the pointers are overwritten here without being freed.
void DATABASE::Install(const DATABASE_HEADER& header, OpenBuffers& buffers) {
    Version = header.Version;
    std::memcpy(Description, header.Description, sizeof Description);
    NumberOfRecords = header.NumberOfRecords;
    NumberOfDeletedRecords = header.NumberOfDeletedRecords;
    NumberOfColumns = header.NumberOfColumns;
    RecordSize = header.RecordSize;
    Reserved = header.Reserved;
    DataOffset = int32_t(HEADER_SIZE + COLUMN_SIZE * header.NumberOfColumns);
    ColumnTable = buffers.columns;
    RecordBuffer = buffers.record;
    Fold = std::move(buffers.fold);
    // Ownership has moved to the object; left set, these pointers would be deleted a second time
    // by the destructor of buffers.
    buffers.columns = nullptr;
    buffers.record = nullptr;
    // FollowFile compares this device and inode with those found under the name to notice that the
    // file was replaced.
    struct stat info;
    if (fstat(File.Descriptor(), &info) == 0) {
        FileDevice = uint64_t(info.st_dev);
        FileInode = uint64_t(info.st_ino);
    }
    NumbersStale = false;
}

// A constructor has no result to return, so a failed Open shows only through GetLastError. Without
// cache memory the object still works, as Read then goes to UnBufferedRead.
DATABASE::DATABASE(const char* path) {
    SetReadCache(DEFAULT_CACHE_KILOBYTES);
    if (path != nullptr) Open(path);
}

DATABASE::~DATABASE() { CloseDatabase(); }

// Returning -1 lets a caller record the code and fail in one statement. A later success does not
// clear the code; GetLastError does.
int DATABASE::SetError(int code) {
    LastError = code;
    return -1;
}

unsigned char* DATABASE::NewRecordBuffer() const { return AllocateRecord(RecordSize, RecordSpare); }

// The block is a copy, so Compress can change the counts in it without touching the open database.
DATABASE_HEADER DATABASE::HeaderBlock() const {
    DATABASE_HEADER header{};
    header.Version = Version;
    std::memcpy(header.Description, Description, sizeof header.Description);
    header.NumberOfRecords = NumberOfRecords;
    header.NumberOfDeletedRecords = NumberOfDeletedRecords;
    header.NumberOfColumns = NumberOfColumns;
    header.RecordSize = RecordSize;
    header.Reserved = Reserved;
    return header;
}

// ---- Closing ----

void DATABASE::CloseDbFile() {
    // Drops the file and what depends on it, but not the layout and buffers. That is enough for a
    // failing Open, which has called CloseDatabase already and has not yet reached Install.
    File.Close();
    ReadOnly = false;
    HoldsLock = false;  // closing the file released its lock
    ChangeDepth = 0;
    NumbersStale = false;
    Cache.Empty();
}

// Brings the object back to its empty state. It can run repeatedly, as the pointers are nulled
// after deletion. FileName, LastError and the settings are kept.
void DATABASE::CloseDatabase() {
    CloseDbFile();
    Results.Drop();
    delete[] ColumnTable;
    delete[] RecordBuffer;
    ColumnTable = nullptr;
    RecordBuffer = nullptr;
    Fold.Free();
    Version = 0;
    std::memset(Description, 0, sizeof Description);
    NumberOfRecords = 0;
    NumberOfDeletedRecords = 0;
    NumberOfColumns = 0;
    RecordSize = 0;
    Reserved = 0;
    DataOffset = 0;
    CurrentRecord = -1;
}

// With immediate writing off this reports success without writing, and the counts live only in
// memory until SetImmediateHeaderWrite turns it on again.
int DATABASE::WriteDbHeader() {
    if (!ImmediateHeaderWrite || !File.IsOpen()) return 0;
    const DATABASE_HEADER header = HeaderBlock();
    return File.WriteNow(0, &header, sizeof header) ? 0 : -1;
}

// ---- Create and Open ----

int DATABASE::AdjustColumnSize(COLUMN_ENTRY* column) {
    static const int16_t defaultLength[] = {0, 1, 2, 4,
                                            8, 4, 3};  // by type code, DB_STRING has none
    // Only a negative length asks for the default; 0 is kept as given. The range test also keeps
    // the index inside the table. A DB_STRING with a negative length stays negative, and Create
    // refuses it.
    if (column->Length < 0 && column->Type >= DB_CHAR && column->Type <= DB_TIME)
        column->Length = defaultLength[column->Type];
    return 0;
}

// Everything is prepared and the new file fully written before the current database is closed, so
// a failure leaves that one open and usable.
int DATABASE::Create(const char* path, const char* description, int numColumns,
                     COLUMN_ENTRY* columns) {
    const INVARIANT_CHECK check(this);
    if (path == nullptr || strnlen(path, DB_MAX_PATH) >= DB_MAX_PATH)
        return SetError(DB_ERROR_OPEN);
    if (access(path, F_OK) == 0) return SetError(DB_ERROR_EXISTS);
    // The header stores the column count in 16 bits.
    if (numColumns < 0 || numColumns > INT16_MAX || (numColumns > 0 && columns == nullptr))
        return SetError(DB_ERROR_OPEN);

    OpenBuffers buffers;
    buffers.columns = new (std::nothrow) COLUMN_ENTRY[std::max(numColumns, 1)]();
    if (buffers.columns == nullptr) return SetError(DB_ERROR_CREATE_COLUMNS_MEMORY);
    // Starts at 1 for the status byte, while offsets count from the byte after it. Columns of 4
    // and 3 bytes get offsets 0 and 4 and end with a record size of 8.
    int64_t recordSize = 1;
    for (int i = 0; i < numColumns; ++i) {
        COLUMN_ENTRY& column = buffers.columns[i];
        CopyBounded(column.Name, sizeof column.Name, columns[i].Name);
        column.Type = columns[i].Type;
        column.Length = columns[i].Length;
        AdjustColumnSize(&column);
        if (column.Length < 0) return SetError(DB_ERROR_OPEN);  // a width the table cannot hold
        column.Offset = static_cast<int16_t>(recordSize - 1);
        // A float column whose low four bits of Decimals are 0 gets 2; a value such as 3 is kept.
        // Other types keep the 0 from the cleared table.
        if (column.Type == DB_FLOAT)
            column.Decimals = (columns[i].Decimals & 0xF) != 0 ? columns[i].Decimals : 2;
        recordSize += column.Length;
        // Tested after each column, so the next offset always fits its 16-bit field.
        if (recordSize > INT16_MAX) return SetError(DB_ERROR_OPEN);
    }

    DATABASE_HEADER header{};
    header.Version = 1.0f;
    CopyBounded(header.Description, sizeof header.Description, description);
    header.NumberOfColumns = static_cast<int16_t>(numColumns);
    header.RecordSize = static_cast<int16_t>(recordSize);

    // Memory is obtained before the file is created, so that running out of it leaves no file
    // behind.
    buffers.record = AllocateRecord(header.RecordSize, RecordSpare);
    if (buffers.record == nullptr) return SetError(DB_ERROR_CREATE_RECORD_MEMORY);
    if (!buffers.AllocateFold(LongestColumn(buffers.columns, numColumns)))
        return SetError(DB_ERROR_FOLD_MEMORY);

    // Exclusive creation: a file (or link) that appeared since the test above is left
    // alone. Reminders are private: the new file is its owner's alone, whatever the umask.
    const int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return SetError(errno == EEXIST ? DB_ERROR_EXISTS : DB_ERROR_OPEN);
    FILE* file = fdopen(fd, "wb+");
    if (file == nullptr) {
        // A failed fdopen does not take over the descriptor, so it is closed here, and the empty
        // file just created is removed.
        close(fd);
        std::remove(path);
        return SetError(DB_ERROR_OPEN);
    }
    std::setvbuf(file, nullptr, _IOFBF, APPEND_BUFFER_SIZE);
    const size_t tableSize = size_t(COLUMN_SIZE) * size_t(numColumns);
    // fwrite returns 0 for a size of 0, hence the separate case for a table without columns. The
    // flush brings out write errors while the file can still be removed.
    const bool written =
        std::fwrite(&header, sizeof header, 1, file) == 1 &&
        (tableSize == 0 || std::fwrite(buffers.columns, tableSize, 1, file) == 1) &&
        std::fflush(file) == 0;
    if (!written) {
        std::fclose(file);
        std::remove(path);
        return SetError(DB_ERROR_OPEN);
    }

    // Must come before Adopt and Install, which put the new file and buffers in the place of the
    // old ones.
    CloseDatabase();
    std::memcpy(FileName, path, strnlen(path, DB_MAX_PATH) + 1);
    File.Adopt(file, HEADER_SIZE + int64_t(tableSize));
    Install(header, buffers);
    return 0;
}

// The current database is closed first, so after a failure nothing is open. The path must not
// point at this object's own FileName, which is emptied below; Compress passes a copy for that
// reason.
int DATABASE::Open(const char* path) {
    const INVARIANT_CHECK check(this);
    CloseDatabase();
    FileName[0] = '\0';
    if (path == nullptr) return SetError(DB_ERROR_OPEN);
    const size_t length = strnlen(path, DB_MAX_PATH);
    if (length >= DB_MAX_PATH) return SetError(DB_ERROR_OPEN);  // never open a shortened path
    std::memcpy(FileName, path, length + 1);

    // A file that may not be written is still read: every change then fails.
    const FILE_OPS& ops = GetFileOps();
    int fd = ops.Open(path, O_RDWR);
    // Only a refusal to write leads to the second try. A missing file fails at once.
    const bool readOnly = fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
    if (readOnly) fd = ops.Open(path, O_RDONLY);
    FILE* file = fd >= 0 ? fdopen(fd, readOnly ? "rb" : "rb+") : nullptr;
    if (file == nullptr) {
        if (fd >= 0) close(fd);
        return SetError(DB_ERROR_OPEN);
    }
    File.Adopt(file, 0);  // lets ReadAt work; dropped again on any failure below
    ReadOnly = readOnly;
    // The header and the column table are read as one writer left them.
    const bool locked = BeginRead();
    // The lock is released while the descriptor is still open, then the file is dropped. If
    // BeginRead could not get the lock, opening goes on without it and EndRead does nothing.
    auto fail = [this, locked](int code) {
        EndRead(locked);
        CloseDbFile();
        return SetError(code);
    };
    // Taken under the same lock as the header, so that the length and the counts belong to the
    // same state of the file.
    const int64_t fileLength = FileLength(file);
    DATABASE_HEADER header{};
    if (fileLength < 0 || File.ReadAt(0, &header, sizeof header) != sizeof header ||
        !HeaderIsSound(header, fileLength))
        return fail(DB_ERROR_OPEN);

    OpenBuffers buffers;
    buffers.columns = new (std::nothrow) COLUMN_ENTRY[std::max<int>(header.NumberOfColumns, 1)]();
    if (buffers.columns == nullptr) return fail(DB_ERROR_OPEN_COLUMNS_MEMORY);
    const size_t tableSize = size_t(COLUMN_SIZE) * size_t(header.NumberOfColumns);
    // The table is checked before anything relies on it; on failure the destructor of buffers
    // frees it.
    if (File.ReadAt(HEADER_SIZE, buffers.columns, tableSize) != tableSize ||
        !ColumnsAreSound(buffers.columns, header.NumberOfColumns, header.RecordSize))
        return fail(DB_ERROR_OPEN);
    buffers.record = AllocateRecord(header.RecordSize, RecordSpare);
    if (buffers.record == nullptr) return fail(DB_ERROR_OPEN_RECORD_MEMORY);
    if (!buffers.AllocateFold(LongestColumn(buffers.columns, header.NumberOfColumns)))
        return fail(DB_ERROR_FOLD_MEMORY);

    EndRead(locked);
    File.SetLength(fileLength);
    Install(header, buffers);
    std::setvbuf(file, nullptr, _IOFBF, APPEND_BUFFER_SIZE);
    return 0;
}

// ---- Record access ----

bool DATABASE::FillCache(long record, int64_t window) {
    // Emptied before reading, so a failed fill leaves no window that points at overwritten bytes.
    Cache.Empty();
    // The window is cut at the last record: asked for 64 slots from record 990 of 1000, it reads
    // 10.
    const int64_t count = std::min<int64_t>(window, int64_t{NumberOfRecords} - record);
    const size_t wanted = size_t(count) * size_t(RecordSize);
    const bool locked = BeginRead();
    // The division drops a slot that was read only in part: 30 bytes of 8-byte slots give 3
    // complete ones.
    const int64_t complete =
        int64_t(File.ReadAt(SlotPosition(record), Cache.Fill(), wanted) / size_t(RecordSize));
    EndRead(locked);
    if (complete == 0) return false;
    Cache.SetWindow(int32_t(record), int32_t(record + complete - 1));
    return true;
}

// Returns 1 on success, not 0, and copies RecordSize - 1 bytes to data. A miss loads a window that
// begins at the asked record, so a forward walk finds the following ones in memory. A failed read
// leaves CurrentRecord as it was.
int DATABASE::Read(long record, void* data) {
    const INVARIANT_CHECK check(this);
    if (!Cache.HasBuffer()) return UnBufferedRead(record, data);
    // Once the file has been replaced by a compacted one, old numbers may name other records, so
    // they are refused until RefreshForQuery or a new Open.
    if (NumbersStale || !IsValidRecord(record) || data == nullptr)
        return SetError(DB_ERROR_READ_NUMBER);
    if (!Cache.Holds(record)) {
        const int64_t window = Cache.WindowRecords(RecordSize);
        // Not even one record fits the cache, so this one is read directly.
        if (window == 0) return UnBufferedRead(record, data);
        if (!FillCache(record, window)) return SetError(DB_ERROR_READ_NUMBER);
    }
    const unsigned char* slot = Cache.Slot(record, RecordSize);
    // The window holds deleted slots too, so the status is tested on each read.
    if (slot[0] == RECORD_DELETED) return SetError(DB_ERROR_READ_DELETED);
    std::memcpy(data, slot + 1, size_t(RecordSize) - 1);
    CurrentRecord = int32_t(record);
    return 1;
}

int DATABASE::UnBufferedRead(long record, void* data) {
    const INVARIANT_CHECK check(this);
    if (NumbersStale || !IsValidRecord(record) || data == nullptr)
        return SetError(DB_ERROR_READ_NUMBER);
    const int64_t position = SlotPosition(record);
    // A slot that the header counts but the file holds only in part or not at all is treated as a
    // bad number.
    if (position + RecordSize > File.Length()) return SetError(DB_ERROR_READ_NUMBER);
    const size_t dataSize = size_t(RecordSize) - 1;
    unsigned char status = 0;
    const bool locked = BeginRead();
    // The status is read first, and a deleted record leaves data untouched.
    const bool read =
        File.ReadAt(position, &status, 1) == 1 &&
        (status == RECORD_DELETED || File.ReadAt(position + 1, data, dataSize) == dataSize);
    EndRead(locked);
    if (!read) return SetError(DB_ERROR_READ_NUMBER);
    if (status == RECORD_DELETED) return SetError(DB_ERROR_READ_DELETED);
    CurrentRecord = int32_t(record);
    return 1;
}

// Gives the status byte, or -1 if the slot cannot be read. It sets no error, so that each caller
// can report its own code.
int DATABASE::ReadStatus(long record, bool holdBack) {
    if (!IsValidRecord(record)) return -1;
    const int64_t position = SlotPosition(record);
    if (position + RecordSize > File.Length()) return -1;
    // The span is asked before the file because a held-back mark may so far exist only there.
    const int spanned = File.SpanByte(position);
    if (spanned >= 0) return spanned;
    // The span lies inside the counted record area, so that an append never lands in it.
    if (holdBack &&
        File.LoadSpan(position, DataOffset, std::min(File.Length(), SlotPosition(NumberOfRecords))))
        return File.SpanByte(position);
    unsigned char status = 0;
    const bool locked = BeginRead();
    const bool read = File.ReadAt(position, &status, 1) == 1;
    EndRead(locked);
    return read ? status : -1;
}

// Changes the status byte alone, which is why a deleted record's data can be brought back. The
// callers have checked the record through ReadStatus. A mark outside the span goes straight to the
// file.
bool DATABASE::WriteStatus(long record, unsigned char status, bool holdBack) {
    const int64_t position = SlotPosition(record);
    return (holdBack && File.PatchSpan(position, status)) || File.WriteNow(position, &status, 1);
}

int DATABASE::Write(long record, const void* data) {
    const INVARIANT_CHECK check(this);
    return int(Changed(DB_ERROR_WRITE_NUMBER, true, true,
                       [&] { return long{WriteRecord(record, data)}; }));
}

// The due check's firing marks go through Update: they need not reach the disk before the
// call returns (a mark lost in a crash only lets a reminder fire once more).
int DATABASE::Update(const void* data) {
    const INVARIANT_CHECK check(this);
    if (CurrentRecord < 0) return SetError(DB_ERROR_UPDATE_NO_RECORD);
    // Copied before the change begins, since taking the lock can reopen a replaced file and reset
    // CurrentRecord to -1. The change is then refused because the numbers are stale.
    const long record = CurrentRecord;
    return int(Changed(DB_ERROR_WRITE_NUMBER, true, false,
                       [&] { return long{WriteRecord(record, data)}; }));
}

int DATABASE::WriteRecord(long record, const void* data) {
    // Null data takes the same failure path as an unreadable slot.
    const int status = data != nullptr ? ReadStatus(record) : -1;
    if (status < 0) return SetError(DB_ERROR_WRITE_NUMBER);
    if (status == RECORD_DELETED) return SetError(DB_ERROR_WRITE_DELETED);
    // Writing a record also ends its lock: whatever mark it had, it becomes active.
    const unsigned char active = RECORD_ACTIVE;
    if (!File.WriteNow(SlotPosition(record), &active, 1, data, size_t(RecordSize) - 1))
        return SetError(DB_ERROR_WRITE_NUMBER);
    CurrentRecord = int32_t(record);
    // The cached copy of this slot is out of date now.
    Cache.CutBefore(record);
    return 0;
}

// Gives the slots that the header counts but the file lacks real bytes, marked deleted, so that an
// append follows without a gap. With 8-byte slots, 27 bytes of record area and 6 records counted,
// 3 slots are whole and slots 3 to 5 are written.
bool DATABASE::FillLostSlots() {
    const int64_t held = std::max<int64_t>(0, (File.Length() - DataOffset) / RecordSize);
    // A slot cut short may still show its status byte: deleted, it is counted already.
    unsigned char cutStatus = RECORD_ACTIVE;
    if (SlotPosition(held) < File.Length()) File.ReadAt(SlotPosition(held), &cutStatus, 1);
    const int64_t lost = int64_t{NumberOfRecords} - held;
    // AppendRecord calls this only when the file is too short, so at least one slot is lost and
    // the bounds are in order. For 8-byte slots a chunk is at most 8192 slots.
    const int64_t chunk =
        std::clamp<int64_t>(int64_t(LOST_SLOTS_CHUNK_BYTES) / RecordSize, 1, lost);
    std::unique_ptr<unsigned char[]> slots(
        new (std::nothrow) unsigned char[size_t(chunk) * size_t(RecordSize)]());
    if (!slots) return false;
    for (int64_t k = 0; k < chunk; ++k) slots[size_t(k) * size_t(RecordSize)] = RECORD_DELETED;
    for (int64_t done = 0; done < lost; done += chunk) {
        const int64_t count = std::min(chunk, lost - done);
        if (!File.WriteNow(SlotPosition(held + done), slots.get(),
                           size_t(count) * size_t(RecordSize)))
            return false;
    }
    // In that example, with 1 record counted as deleted and the cut slot already marked so, the
    // count becomes 1 + 3 - 1 = 3.
    const int64_t deleted =
        int64_t{NumberOfDeletedRecords} + lost - (cutStatus == RECORD_DELETED ? 1 : 0);
    NumberOfDeletedRecords = int32_t(std::min<int64_t>(deleted, NumberOfRecords));
    return true;
}

long DATABASE::Append(const void* data) {
    const INVARIANT_CHECK check(this);
    if (!File.IsOpen()) return SetError(DB_ERROR_OPEN);
    // An append names no existing record, so it is allowed even when the old numbers are stale.
    return Changed(DB_ERROR_WRITE_NUMBER, false, true, [&] { return AppendRecord(data); });
}

long DATABASE::AppendRecord(const void* data) {
    if (data == nullptr || NumberOfRecords == INT32_MAX) return SetError(DB_ERROR_WRITE_NUMBER);
    // Read only once the change has begun, as taking the lock refreshes the count and another
    // process may have appended.
    const int32_t record = NumberOfRecords;
    if (File.Length() < SlotPosition(record) && !FillLostSlots())
        return SetError(DB_ERROR_WRITE_NUMBER);
    // The record goes out before the header that counts it. With immediate writing off it may stay
    // in the stream's buffer.
    if (!File.WriteBuffered(SlotPosition(record), RECORD_ACTIVE, data, size_t(RecordSize) - 1) ||
        (ImmediateHeaderWrite && !File.Flush()))
        return SetError(DB_ERROR_WRITE_NUMBER);
    // Not counted in the file's header, the slot would be taken by the next append.
    NumberOfRecords = record + 1;
    // The header is built from the member, so the count is raised first and taken back if the
    // write fails.
    if (WriteDbHeader() != 0) {
        NumberOfRecords = record;
        return SetError(DB_ERROR_WRITE_NUMBER);
    }
    CurrentRecord = record;
    return record;
}

int DATABASE::Delete(long record) {
    const INVARIANT_CHECK check(this);
    return int(
        Changed(DB_ERROR_DELETE_NUMBER, true, true, [&] { return long{DeleteRecord(record)}; }));
}

// Only marks the slot: the other records keep their numbers, and the space is regained by
// Compress.
int DATABASE::DeleteRecord(long record) {
    const bool holdBack = !ImmediateHeaderWrite;
    const int status = ReadStatus(record, holdBack);
    if (status < 0) return SetError(DB_ERROR_DELETE_NUMBER);
    if (status == RECORD_DELETED) return SetError(DB_ERROR_DELETE_DELETED);
    if (!WriteStatus(record, RECORD_DELETED, holdBack)) return SetError(DB_ERROR_DELETE_NUMBER);
    // Counts that lag behind the marks (the header was off when the file was last
    // closed) never leave 0..NumberOfRecords, where Open would refuse them.
    NumberOfDeletedRecords = std::min(NumberOfDeletedRecords + 1, NumberOfRecords);
    WriteDbHeader();
    // Update must not write after a deletion until a record is read or otherwise made current
    // again.
    CurrentRecord = -1;
    Cache.Empty();
    Results.Remove(record);
    return 0;
}

int DATABASE::UnDelete(long record) {
    const INVARIANT_CHECK check(this);
    return int(Changed(DB_ERROR_UNDELETE_NUMBER, true, true,
                       [&] { return long{UnDeleteRecord(record)}; }));
}

// The record comes back as active even if it was locked when deleted. It is not put back into an
// existing result set.
int DATABASE::UnDeleteRecord(long record) {
    const bool holdBack = !ImmediateHeaderWrite;
    const int status = ReadStatus(record, holdBack);
    if (status < 0) return SetError(DB_ERROR_UNDELETE_NUMBER);
    if (status != RECORD_DELETED) return SetError(DB_ERROR_UNDELETE_PRESENT);
    if (!WriteStatus(record, RECORD_ACTIVE, holdBack)) return SetError(DB_ERROR_UNDELETE_NUMBER);
    // Kept at 0 or above for the same reason that DeleteRecord caps it.
    NumberOfDeletedRecords = std::max(NumberOfDeletedRecords - 1, 0);
    WriteDbHeader();
    CurrentRecord = int32_t(record);
    Cache.Empty();
    return 0;
}

int DATABASE::Lock(long record) {
    const INVARIANT_CHECK check(this);
    return int(Changed(DB_ERROR_LOCK_NUMBER, true, true,
                       [&] { return long{SetStatusMark(record, true)}; }));
}

int DATABASE::UnLock(long record) {
    const INVARIANT_CHECK check(this);
    return int(Changed(DB_ERROR_UNLOCK_NUMBER, true, true,
                       [&] { return long{SetStatusMark(record, false)}; }));
}

// The mark is stored in the file, so it outlasts this object. It does not stop writing or
// deleting, as WriteRecord and DeleteRecord refuse only deleted records.
int DATABASE::SetStatusMark(long record, bool lock) {
    const int status = ReadStatus(record);
    if (status < 0) return SetError(lock ? DB_ERROR_LOCK_NUMBER : DB_ERROR_UNLOCK_NUMBER);
    if (status == RECORD_DELETED)
        return SetError(lock ? DB_ERROR_LOCK_DELETED : DB_ERROR_UNLOCK_DELETED);
    if (lock && status == RECORD_LOCKED) return SetError(DB_ERROR_LOCK_LOCKED);
    if (!lock && status != RECORD_LOCKED) return SetError(DB_ERROR_UNLOCK_UNLOCKED);
    if (!WriteStatus(record, lock ? RECORD_LOCKED : RECORD_ACTIVE))
        return SetError(lock ? DB_ERROR_LOCK_NUMBER : DB_ERROR_UNLOCK_NUMBER);
    // The cache need not be emptied: its status bytes are compared only with the deleted mark, and
    // IsLocked goes through ReadStatus.
    CurrentRecord = int32_t(record);
    return 0;
}

int DATABASE::IsLocked(long record) {
    const INVARIANT_CHECK check(this);
    // No change is begun here, so stale numbers have to be refused by this test.
    const int status = NumbersStale ? -1 : ReadStatus(record);
    if (status < 0) return SetError(DB_ERROR_ISLOCKED_NUMBER);
    if (status == RECORD_DELETED) return SetError(DB_ERROR_ISLOCKED_DELETED);
    return status == RECORD_LOCKED ? 1 : 0;
}

// ---- Information and settings ----

int DATABASE::GetColumnInfo(int index, COLUMN_ENTRY* out) {
    // With no database open the column count is 0, so every index fails.
    if (index < 0 || index >= NumberOfColumns || out == nullptr) return SetError(DB_ERROR_COLUMN);
    *out = ColumnTable[index];
    return 0;
}

int DATABASE::GetHeaderInfo(DATABASE_HEADER* out) {
    if (out != nullptr) *out = HeaderBlock();
    return 0;
}

long DATABASE::GetNumberOfActiveRecords() { return long{NumberOfRecords} - NumberOfDeletedRecords; }

// The match is exact whatever SetCaseSensitivity says, and the first of equal names wins. A miss
// gives -1 without setting an error.
long DATABASE::FindColumn(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < NumberOfColumns; ++i)
        if (std::strcmp(ColumnTable[i].Name, name) == 0) return i;
    return -1;
}

// While this is off, EndChange keeps the exclusive lock after the first change, so other processes
// cannot change the file until it is turned on or the file is closed.
int DATABASE::SetImmediateHeaderWrite(int on) {
    const INVARIANT_CHECK check(this);
    const bool wasOff = !ImmediateHeaderWrite;
    ImmediateHeaderWrite = on;
    // Set on again: the counts held back are written and the lock that the changes took
    // while it was off is released.
    if (on == 0 || !wasOff || !HoldsLock) return 0;
    // The setting must already be on here, or WriteDbHeader would skip the write.
    const bool written = WriteDbHeader() == 0;
    // ReleaseLock stands first so that the lock is given up even when the header could not be
    // written.
    return ReleaseLock(true) && written ? 0 : SetError(DB_ERROR_WRITE_NUMBER);
}

int DATABASE::SetReadCache(int kilobytes) {
    const INVARIANT_CHECK check(this);
    // Zero bytes after the window: a record the cursor hands out in place is followed by
    // RecordSpare readable bytes, the last one of a full window too.
    return Cache.Resize(kilobytes, RecordSpare) ? 0 : SetError(DB_ERROR_CACHE_MEMORY);
}

int DATABASE::SetCaseSensitivity(int on) {
    CaseSensitive = on;
    return on;
}

int DATABASE::SetByteOutputFormat(int format) {
    ByteOutputFormat = format;
    return format;
}

// Reading the error clears it, so a second call gives 0. The buffer must have room for the whole
// message; null asks for the code alone.
int DATABASE::GetLastError(char* text) {
    const int code = LastError;
    if (text != nullptr) std::strcpy(text, FindErrorMessage(code));
    LastError = 0;
    return code;
}
