// DATABASE: the byte-level access to the store file. Reads copy from the file's mapping
// (FILE_MAP); appended slots collect in the stdio buffer of DbFile; Delete and UnDelete with
// the header write off patch their status bytes in a span of the record area held in
// memory. Anything else that touches the file writes both out first, so every read sees
// every write.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "db/database.h"
#include "db/file_ops.h"

namespace {

// Bytes of the record area that Delete and UnDelete hold in the status span.
constexpr size_t STATUS_SPAN_SIZE = 16 * 1024;

}  // namespace

size_t DATABASE::ReadAt(int64_t position, void* buffer, size_t size) {
    if (DbFile == nullptr || position < 0) return 0;
    if ((WritePending || StatusSpanStart >= 0) && !FlushFile()) return 0;
    return Mapping.Read(fileno(DbFile), position, buffer, size);
}

bool DATABASE::WriteNow(int64_t position, const void* first, size_t firstSize, const void* second,
                        size_t secondSize) {
    if (DbFile == nullptr || position < 0) return false;
    if ((WritePending || StatusSpanStart >= 0) && !FlushFile()) return false;
    iovec parts[2] = {{const_cast<void*>(first), firstSize},
                      {const_cast<void*>(second), secondSize}};
    if (GetFileOps().Write(fileno(DbFile), parts, 2, position) != 0) return false;
    FileSize = std::max(FileSize, position + int64_t(firstSize + secondSize));
    return true;
}

bool DATABASE::WriteBuffered(int64_t position, unsigned char status, const void* data,
                             size_t size) {
    if (DbFile == nullptr || !WriteBackStatusSpan()) return false;
    if (position != WritePosition && fseeko(DbFile, off_t(position), SEEK_SET) != 0) {
        WritePosition = -1;
        return false;
    }
    WritePosition = -1;
    WritePending = true;
    if (std::fputc(status, DbFile) == EOF || std::fwrite(data, 1, size, DbFile) != size) {
        std::clearerr(DbFile);
        return false;
    }
    WritePosition = position + 1 + int64_t(size);
    FileSize = std::max(FileSize, WritePosition);
    return true;
}

bool DATABASE::FlushFile() {
    if (DbFile == nullptr) return false;
    bool flushed = WriteBackStatusSpan();
    if (WritePending) {
        WritePending = false;
        if (std::fflush(DbFile) != 0) {
            std::clearerr(DbFile);
            WritePosition = -1;
            flushed = false;
        }
    }
    return flushed;
}

bool DATABASE::WriteBackStatusSpan() {
    if (StatusSpanStart < 0) return true;
    const int64_t start = StatusSpanStart;
    const size_t first = StatusDirtyFirst, end = StatusDirtyEnd;
    StatusSpanStart = -1;
    StatusDirtyFirst = StatusDirtyEnd = 0;
    if (end <= first) return true;
    iovec part = {StatusSpan + first, end - first};
    return DbFile != nullptr &&
           GetFileOps().Write(fileno(DbFile), &part, 1, start + int64_t(first)) == 0;
}

bool DATABASE::LoadStatusSpan(int64_t position) {
    if (!FlushFile()) return false;
    if (StatusSpan == nullptr) StatusSpan = new (std::nothrow) unsigned char[STATUS_SPAN_SIZE];
    if (StatusSpan == nullptr) return false;
    // Around position, so that runs of marks in either direction profit, and inside the
    // counted record area, so that an append never lands in it.
    const int64_t start = std::max<int64_t>(DataOffset, position - int64_t(STATUS_SPAN_SIZE / 2));
    const int64_t end = std::min(FileSize, SlotPosition(NumberOfRecords));
    const size_t wanted = size_t(std::clamp<int64_t>(end - start, 0, int64_t(STATUS_SPAN_SIZE)));
    const size_t got = ReadAt(start, StatusSpan, wanted);
    if (start + int64_t(got) <= position) return false;
    StatusSpanStart = start;
    StatusSpanSize = got;
    StatusDirtyFirst = StatusDirtyEnd = 0;
    return true;
}

void DATABASE::CloseDbFile() {
    WriteBackStatusSpan();
    delete[] StatusSpan;
    StatusSpan = nullptr;
    Mapping.Unmap();
    if (DbFile != nullptr) std::fclose(DbFile);
    DbFile = nullptr;
    FileSize = 0;
    WritePosition = -1;
    WritePending = false;
    ReadOnly = false;
    HoldsLock = false;  // closing the file released its lock
    ChangeDepth = 0;
    NumbersStale = false;
    Cache.Empty();
}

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

int DATABASE::WriteDbHeader() {
    if (!ImmediateHeaderWrite || DbFile == nullptr) return 0;
    const DATABASE_HEADER header = HeaderBlock();
    return WriteNow(0, &header, sizeof header) ? 0 : -1;
}
