// DATABASE::Compress: rewrites the database file without its deleted records.
//
// The compacted copy goes to a new file "NAME.new.XXXXXX" beside the database NAME (made
// with exclusive creation, so no planted file or link is ever written through, and named
// after the whole file name, so no other database shares it), every write checked, given
// the database's owner and permission bits, and synced to disk. Then the database is
// hard-linked to a new "NAME.bak.XXXXXX" (where the file system has hard links) and the
// copy is renamed over the database name: one atomic step, so the name always holds a
// complete file, the old one or the new one. The directory is synced, the backup removed
// and the new file opened. Any failure up to the rename leaves the database untouched and
// open and removes the copy. Copies and backups that an interrupted run left behind are
// removed at the next run.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "db/database.h"
#include "db/error_codes.h"
#include "db/file_ops.h"

namespace {

// The file is copied through a buffer of about this size.
constexpr size_t COMPRESS_BUFFER_BYTES = 1024 * 1024;
constexpr char TEMP_INFIX[] = ".new.";
constexpr char BACKUP_INFIX[] = ".bak.";

// The directory of the database and the templates of its copy and backup.
struct COMPRESS_PATHS {
    char Dir[DB_MAX_PATH];
    const char* Name;  // the last component of the database path
    char Temp[DB_MAX_PATH];
    char Backup[DB_MAX_PATH];
};

bool MakeTemplate(char* out, const char* fileName, const char* infix) {
    const int length = std::snprintf(out, DB_MAX_PATH, "%s%s%.*s", fileName, infix,
                                     UNIQUE_SUFFIX_LENGTH, "XXXXXXXX");
    return length > 0 && length < DB_MAX_PATH;
}

bool MakeCompressPaths(const char* fileName, COMPRESS_PATHS* paths) {
    const char* slash = std::strrchr(fileName, '/');
    paths->Name = slash != nullptr ? slash + 1 : fileName;
    if (paths->Name[0] == '\0') return false;
    if (slash == nullptr) {
        std::strcpy(paths->Dir, ".");
    } else if (slash == fileName) {
        std::strcpy(paths->Dir, "/");
    } else {
        const size_t length = size_t(slash - fileName);
        std::memcpy(paths->Dir, fileName, length);
        paths->Dir[length] = '\0';
    }
    return MakeTemplate(paths->Temp, fileName, TEMP_INFIX) &&
           MakeTemplate(paths->Backup, fileName, BACKUP_INFIX);
}

// Removes the copies and backups of earlier runs on this database: regular files (links
// are left alone) of the database's owner named "NAME.new.XXXXXX" or "NAME.bak.XXXXXX".
// A leftover that cannot be removed is no reason to stop.
void RemoveLeftovers(const COMPRESS_PATHS& paths, unsigned owner) {
    char tempStem[DB_MAX_PATH], backupStem[DB_MAX_PATH];
    std::snprintf(tempStem, sizeof tempStem, "%s%s", paths.Name, TEMP_INFIX);
    std::snprintf(backupStem, sizeof backupStem, "%s%s", paths.Name, BACKUP_INFIX);
    DIR* dir = opendir(paths.Dir);
    if (dir == nullptr) return;
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (!HasUniqueSuffix(entry->d_name, tempStem) &&
            !HasUniqueSuffix(entry->d_name, backupStem))
            continue;
        struct stat info;
        if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != owner) continue;
        char path[DB_MAX_PATH];
        const int length = std::snprintf(path, sizeof path, "%s/%s", paths.Dir, entry->d_name);
        if (length > 0 && length < int(sizeof path)) GetFileOps().Remove(path);
    }
    closedir(dir);
}

// Link failures that mean the file system has no hard links, not that the link failed.
bool HardLinksUnsupported(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == EMLINK;
}

}  // namespace

// Writes the compacted copy to fd and syncs it: 0, or the failure's code.
int DATABASE::WriteCompressedCopy(int fd) {
    const FILE_OPS& ops = GetFileOps();
    const int32_t bufferSlots =
        std::max<int32_t>(1, int32_t(COMPRESS_BUFFER_BYTES / size_t(RecordSize)));
    std::unique_ptr<unsigned char[]> buffer(
        new (std::nothrow) unsigned char[size_t(bufferSlots) * RecordSize]);
    if (!buffer) return DB_ERROR_COMPRESS_MEMORY;

    const size_t tableBytes = sizeof(COLUMN_ENTRY) * size_t(NumberOfColumns);
    if (tableBytes > 0 && WriteAt(fd, ColumnTable, tableBytes, sizeof(DATABASE_HEADER)) != 0)
        return DB_ERROR_COMPRESS_WRITE;

    int64_t written = DataOffset;
    int32_t kept = 0;
    int skipped = 0;  // the code of the last record left out: deleted 1202, not in the file 1201
    for (int32_t first = 0; first < NumberOfRecords; first += bufferSlots) {
        const int32_t count = std::min(bufferSlots, NumberOfRecords - first);
        const int64_t position = SlotPosition(first);
        const size_t wanted = size_t(count) * RecordSize;
        // Slots past the end of the file are not there to copy (its header claims more
        // than it holds); a read that ends before the end of the file has failed.
        const size_t present =
            size_t(std::clamp<int64_t>(File.Length() - position, 0, int64_t(wanted)));
        const size_t got = File.ReadAt(position, buffer.get(), wanted);
        if (got < present) return DB_ERROR_COMPRESS_READ;

        const int32_t held = int32_t(got / size_t(RecordSize));
        size_t used = 0;
        for (int32_t k = 0; k < held; ++k) {
            unsigned char* slot = &buffer[size_t(k) * RecordSize];
            if (slot[0] == RECORD_DELETED) {
                skipped = DB_ERROR_READ_DELETED;
                continue;
            }
            if (slot != &buffer[used]) std::memmove(&buffer[used], slot, size_t(RecordSize));
            buffer[used] = RECORD_ACTIVE;  // locks do not survive
            used += size_t(RecordSize);
            ++kept;
        }
        if (used > 0 && WriteAt(fd, buffer.get(), used, written) != 0)
            return DB_ERROR_COMPRESS_WRITE;
        written += int64_t(used);
        if (held < count) {
            skipped = DB_ERROR_READ_NUMBER;
            break;
        }
    }
    // The records left out fail to read as Read would have them fail.
    if (skipped != 0) LastError = skipped;

    DATABASE_HEADER header = HeaderBlock();
    header.NumberOfRecords = kept;
    header.NumberOfDeletedRecords = 0;
    if (WriteAt(fd, &header, sizeof header, 0) != 0) return DB_ERROR_COMPRESS_WRITE;
    return ops.Sync(fd) == 0 ? 0 : DB_ERROR_COMPRESS_WRITE;
}

int DATABASE::Compress(int /*unused*/) {
    const INVARIANT_CHECK check(this);
    if (!File.IsOpen()) return SetError(DB_ERROR_COMPRESS_READ);
    COMPRESS_PATHS paths;
    if (!MakeCompressPaths(FileName, &paths)) return SetError(DB_ERROR_COMPRESS_CREATE);
    // The lock is held from the copy to the rename: no change can land in the old file
    // after it was copied. Whoever waits for it then finds the new file under the name.
    if (const int code = BeginChange(DB_ERROR_COMPRESS_READ, false)) return SetError(code);
    auto fail = [this](int code) {
        EndChange(false);
        return SetError(code);
    };
    // Appended records still in the stream's buffer belong to what is copied.
    if (!File.Flush()) return fail(DB_ERROR_COMPRESS_READ);
    struct stat info;
    if (fstat(File.Descriptor(), &info) != 0) return fail(DB_ERROR_COMPRESS_READ);
    RemoveLeftovers(paths, info.st_uid);

    const FILE_OPS& ops = GetFileOps();
    const int fd = ops.CreateUnique(paths.Temp);
    if (fd < 0) return fail(DB_ERROR_COMPRESS_CREATE);
    // Run by another user (root), the new file must still be the database owner's.
    int code = ops.Own(fd, info.st_uid, info.st_gid, info.st_mode) == 0 ? WriteCompressedCopy(fd)
                                                                        : DB_ERROR_COMPRESS_CREATE;
    if (ops.Close(fd) != 0 && code == 0) code = DB_ERROR_COMPRESS_WRITE;
    // A file system without hard links (FAT, some network shares) gets no backup: the
    // rename alone still replaces the database in one step.
    bool backedUp = false;
    if (code == 0) {
        if (ops.LinkUnique(FileName, paths.Backup) == 0) {
            backedUp = true;
        } else if (!HardLinksUnsupported(errno)) {
            code = DB_ERROR_COMPRESS_BACKUP;
        }
    }
    if (code == 0 && ops.Rename(paths.Temp, FileName) != 0) code = DB_ERROR_COMPRESS_RENAME;
    if (code != 0) {
        if (backedUp) ops.Remove(paths.Backup);
        ops.Remove(paths.Temp);
        return fail(code);
    }

    // The compacted file holds the database name now. Until its new entry is known to be
    // on disk the backup stays.
    if (ops.SyncDirectory(paths.Dir) != 0) {
        code = DB_ERROR_COMPRESS_RENAME;
    } else if (backedUp && ops.Remove(paths.Backup) != 0 && errno != ENOENT) {
        code = DB_ERROR_COMPRESS_REMOVE;
    }

    // Record numbers are new: no result set and no record to update. Closing the old
    // file releases its lock.
    char path[DB_MAX_PATH];
    std::memcpy(path, FileName, sizeof path);
    if (Open(path) != 0) return -1;
    return code == 0 ? 0 : SetError(code);
}
