// The opening of the store file, the file calls that Compress makes, the positioned
// write that every write of the store goes through, the mapping that its reads go
// through, and the lock and sync of every change, gathered in one table so that a test
// can make any single call fail and check that the database survives. Every call returns
// 0 on success and -1 with errno set on failure; CreateUnique and Open return a file
// descriptor or -1, Map a mapping or null.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>

// Characters that CreateUnique and LinkUnique put in place of the template's XXXXXX.
constexpr int UNIQUE_SUFFIX_LENGTH = 6;

struct FILE_OPS {
    // Creates a new file for writing from pathTemplate, whose last six characters are
    // "XXXXXX" and are replaced with a suffix that makes the name new: exclusive creation,
    // no symbolic link followed, permission bits 0600.
    int (*CreateUnique)(char* pathTemplate);
    // Gives the open file the owner, group and permission bits (mode & 07777) named.
    int (*Own)(int fd, unsigned owner, unsigned group, unsigned mode);
    // Writes every byte of the count parts at position (the parts are used up).
    int (*Write)(int fd, iovec* parts, int count, int64_t position);
    int (*Sync)(int fd);
    int (*Close)(int fd);
    int (*Rename)(const char* from, const char* to);
    // Makes a new hard link to existing at pathTemplate (as for CreateUnique); an entry
    // that exists is never replaced.
    int (*LinkUnique)(const char* existing, char* pathTemplate);
    int (*Remove)(const char* path);
    // Makes the directory's entries durable; a file system that cannot sync a
    // directory counts as success.
    int (*SyncDirectory)(const char* path);
    // Takes the lock of the whole file, waiting while another holder keeps it: F_RDLCK
    // (shared, for reading) or F_WRLCK (exclusive, for a change); F_UNLCK releases it. It is
    // an open-file-description lock: it belongs to this opening of the file, so two
    // openings exclude each other in one process as in two, and closing the file releases it.
    int (*Lock)(int fd, int type);
    // Makes the file's data and size durable (fdatasync).
    int (*DataSync)(int fd);
    // Opens an existing file with flags (O_CLOEXEC added): a file descriptor or -1.
    int (*Open)(const char* path, int flags);
    // Maps the first length bytes of the file for reading, shared with every other opening,
    // in place of mapping (of oldLength bytes; null for none), which it may move: the new
    // mapping, or null with mapping left as it was. Files of network and user-space file
    // systems are not mapped.
    void* (*Map)(int fd, size_t length, void* mapping, size_t oldLength);
};

// The calls of the operating system.
extern const FILE_OPS SystemFileOps;

// The table in force; SystemFileOps unless a test installed another.
const FILE_OPS& GetFileOps();

// GetFileOps().Write of one buffer.
int WriteAt(int fd, const void* data, size_t size, int64_t position);

// Installs ops (null for SystemFileOps) and returns the table that was in force.
const FILE_OPS* SetFileOps(const FILE_OPS* ops);

// Installs a table for its own lifetime: the table in force before comes back when it
// ends, however the scope is left (a failed test assertion returns early).
class SCOPED_FILE_OPS {
public:
    explicit SCOPED_FILE_OPS(const FILE_OPS* ops) : previous_(SetFileOps(ops)) {}
    ~SCOPED_FILE_OPS() { SetFileOps(previous_); }
    SCOPED_FILE_OPS(const SCOPED_FILE_OPS&) = delete;
    SCOPED_FILE_OPS& operator=(const SCOPED_FILE_OPS&) = delete;

private:
    const FILE_OPS* previous_;
};

// Whether name is stem followed by exactly UNIQUE_SUFFIX_LENGTH suffix characters, as
// CreateUnique and LinkUnique make them from the template stem + "XXXXXX".
bool HasUniqueSuffix(const char* name, const char* stem);
