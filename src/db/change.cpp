// DATABASE: one writer at a time. Every change takes the file's exclusive lock (an
// open-file-description lock on the whole file), follows the name to the file it holds now
// and reads the header again before it writes; reads take the shared lock, so that they
// never see a record half written. See BeginChange in database.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "db/database.h"
#include "db/database_change.h"
#include "db/error_codes.h"
#include "db/file_ops.h"
#include "db/header_check.h"

namespace {

// A name that keeps being replaced while this object follows it: give up after so many.
constexpr int FOLLOW_ATTEMPTS = 100;

}  // namespace

int DATABASE::IsReadOnly() { return File.IsOpen() && ReadOnly ? 1 : 0; }

int DATABASE::BeginChange(int failCode, bool byNumber) {
    if (!File.IsOpen()) return failCode;
    if (!HoldsLock) {
        if (ReadOnly) return DB_ERROR_READ_ONLY;
        const int code = FollowFile(F_WRLCK, failCode);
        if (code != 0) return code;
        HoldsLock = true;
    }
    if (byNumber && NumbersStale) {
        if (ChangeDepth == 0) EndChange(false);
        return failCode;
    }
    ++ChangeDepth;
    return 0;
}

bool DATABASE::EndChange(bool durable) {
    if (ChangeDepth > 0) --ChangeDepth;
    if (!HoldsLock || ChangeDepth > 0 || !ImmediateHeaderWrite) return true;
    return ReleaseLock(durable);
}

bool DATABASE::ReleaseLock(bool durable) {
    bool done = File.Flush();
    const FILE_OPS& ops = GetFileOps();
    if (done && durable && ops.DataSync(File.Descriptor()) != 0) done = false;
    ops.Lock(File.Descriptor(), F_UNLCK);
    HoldsLock = false;
    return done;
}

int DATABASE::FollowFile(int type, int failCode) {
    const FILE_OPS& ops = GetFileOps();
    for (int attempt = 0;; ++attempt) {
        const int fd = File.Descriptor();
        if (ops.Lock(fd, type) != 0) return DB_ERROR_LOCK;
        struct stat named;
        const bool present = ::stat(FileName, &named) == 0;
        if (present && uint64_t(named.st_dev) == FileDevice && uint64_t(named.st_ino) == FileInode)
            break;
        // Writing to a file that no longer has the name would be lost; a reader keeps
        // reading the file it has.
        if (!present || attempt == FOLLOW_ATTEMPTS) {
            if (type == F_RDLCK) break;
            ops.Lock(fd, F_UNLCK);
            return failCode;
        }
        // Replaced (compacted by another process): take the file the name holds now, and
        // lock that one in turn. Our lock on the old file goes with it.
        ops.Lock(fd, F_UNLCK);
        if (!ReopenFile()) {
            if (type != F_RDLCK) return failCode;
            if (ops.Lock(File.Descriptor(), type) != 0) return DB_ERROR_LOCK;
            break;
        }
    }
    if (RefreshHeader() || type == F_RDLCK) return 0;
    ops.Lock(File.Descriptor(), F_UNLCK);
    return failCode;
}

bool DATABASE::ReopenFile() {
    const int fd = GetFileOps().Open(FileName, ReadOnly ? O_RDONLY : O_RDWR);
    if (fd < 0) return false;
    FILE* file = fdopen(fd, ReadOnly ? "rb" : "rb+");
    if (file == nullptr) {
        close(fd);
        return false;
    }
    // Only the header and the column table are compared here: RefreshHeader takes the
    // counts under the lock.
    struct stat info;
    DATABASE_HEADER header{};
    const size_t tableSize = sizeof(COLUMN_ENTRY) * size_t(NumberOfColumns);
    unsigned char* table = new (std::nothrow) unsigned char[tableSize + 1];
    const bool same = table != nullptr && fstat(fd, &info) == 0 &&
                      pread(fd, &header, sizeof header, 0) == ssize_t(sizeof header) &&
                      header.NumberOfColumns == NumberOfColumns &&
                      header.RecordSize == RecordSize &&
                      pread(fd, table, tableSize, sizeof header) == ssize_t(tableSize) &&
                      std::memcmp(table, ColumnTable, tableSize) == 0;
    delete[] table;
    if (!same) {
        std::fclose(file);
        return false;
    }
    File.Flush();
    File.Adopt(file, info.st_size);
    std::setvbuf(file, nullptr, _IOFBF, APPEND_BUFFER_SIZE);
    FileDevice = uint64_t(info.st_dev);
    FileInode = uint64_t(info.st_ino);
    Cache.Empty();
    Results.Drop();
    LastStatement[0] = '\0';
    CurrentRecord = -1;
    NumbersStale = true;
    return true;
}

bool DATABASE::RefreshHeader() {
    if (!File.Flush()) return false;
    struct stat info;
    DATABASE_HEADER header{};
    const int fd = File.Descriptor();
    if (fstat(fd, &info) != 0 || pread(fd, &header, sizeof header, 0) != ssize_t(sizeof header))
        return false;
    if (!HeaderIsSound(header, info.st_size) || header.NumberOfColumns != NumberOfColumns ||
        header.RecordSize != RecordSize)
        return false;
    if (header.NumberOfRecords != NumberOfRecords ||
        header.NumberOfDeletedRecords != NumberOfDeletedRecords || info.st_size != File.Length())
        Cache.Empty();
    Version = header.Version;
    std::memcpy(Description, header.Description, sizeof Description);
    NumberOfRecords = header.NumberOfRecords;
    NumberOfDeletedRecords = header.NumberOfDeletedRecords;
    Reserved = header.Reserved;
    File.SetLength(info.st_size);
    return true;
}

bool DATABASE::BeginRead() {
    if (!File.IsOpen() || HoldsLock) return false;
    return GetFileOps().Lock(File.Descriptor(), F_RDLCK) == 0;
}

void DATABASE::EndRead(bool taken) {
    if (taken) GetFileOps().Lock(File.Descriptor(), F_UNLCK);
}

void DATABASE::RefreshForQuery() {
    if (File.IsOpen() && !HoldsLock && FollowFile(F_RDLCK, 0) == 0)
        GetFileOps().Lock(File.Descriptor(), F_UNLCK);
    NumbersStale = false;
}
